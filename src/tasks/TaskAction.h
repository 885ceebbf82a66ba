// TaskAction: an action with an identity, so that a queue can tell whether
// "the same" action is already waiting (the ignoreIfExists rule of the
// main-thread queue).
//
// A plain function is the same action as another wrapping the same function;
// a member function bound to an object (Bind) is the same as another binding
// the same method to the same object; any other callable is the same only as
// an action made with the same explicit key. An action without identity (a
// lambda with no key) equals no other action; two empty actions are equal.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace gemglide {

// An object with a single operation, queued by reference: the same object
// queued twice is the same runnable.
class IRunnable {
 public:
  virtual ~IRunnable() = default;
  virtual void Run() = 0;
};

class TaskAction {
 public:
  TaskAction() = default;
  TaskAction(void (*function)())  // NOLINT: implicit, like a delegate
      : _call(function), _target(nullptr) {
    std::memcpy(_method, &function, sizeof function);
    _hasIdentity = function != nullptr;
  }
  template <typename F,
            typename = std::enable_if_t<!std::is_pointer_v<std::decay_t<F>> &&
                                        !std::is_function_v<std::remove_reference_t<F>> &&
                                        std::is_invocable_v<F&> &&
                                        !std::is_same_v<std::decay_t<F>, TaskAction>>>
  TaskAction(F&& callable)  // NOLINT: implicit, any callable is an action
      : _call(std::forward<F>(callable)) {}

  // A callable whose identity is the given key (any stable address).
  template <typename F>
  static TaskAction WithKey(const void* key, F&& callable) {
    TaskAction action(std::function<void()>(std::forward<F>(callable)));
    action._target = key;
    action._hasIdentity = key != nullptr;
    return action;
  }
  // The method of an object; the same object and method give equal actions.
  template <typename T>
  static TaskAction Bind(T* object, void (T::*method)()) {
    TaskAction action(std::function<void()>([object, method] { (object->*method)(); }));
    action._target = object;
    static_assert(sizeof method <= sizeof action._method);
    std::memcpy(action._method, &method, sizeof method);
    action._hasIdentity = true;
    return action;
  }

  explicit operator bool() const { return static_cast<bool>(_call); }
  void operator()() const { _call(); }

  // Two empty actions are equal (a runnable's runner has no action).
  bool operator==(const TaskAction& other) const {
    if (!_call && !other._call) return true;
    return _hasIdentity && other._hasIdentity && _target == other._target &&
           std::memcmp(_method, other._method, sizeof _method) == 0;
  }

 private:
  std::function<void()> _call;
  const void* _target = nullptr;
  unsigned char _method[2 * sizeof(void*)] = {};
  bool _hasIdentity = false;
};

}  // namespace gemglide
