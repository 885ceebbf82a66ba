// InputEvent: a list of handlers that an event source calls in the order they
// subscribed.
//
// Handlers often subscribe or unsubscribe while the event is being raised
// (a screen that closes on a tap); raising works on a snapshot, so a handler
// removed during the call is not called afterwards and one added during the
// call waits for the next raise.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gemglide {

template <typename... Args>
class InputEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = int;

  Token Subscribe(Handler handler) {
    const Token token = ++_lastToken;
    _handlers.push_back(std::make_shared<Entry>(Entry{token, std::move(handler), true}));
    return token;
  }
  void Unsubscribe(Token token) {
    for (auto& entry : _handlers) {
      if (entry->token == token) entry->live = false;
    }
    std::erase_if(_handlers, [token](const auto& entry) { return entry->token == token; });
  }
  void Clear() {
    for (auto& entry : _handlers) entry->live = false;
    _handlers.clear();
  }
  bool Empty() const { return _handlers.empty(); }

  void Invoke(Args... args) const {
    const auto snapshot = _handlers;
    for (const auto& entry : snapshot) {
      if (entry->live) entry->handler(args...);
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> _handlers;
  Token _lastToken = 0;
};

}  // namespace gemglide
