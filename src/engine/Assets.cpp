/*
 * Keeps a registry that maps each key to its maker and the asset it made, and a queue of requests
 * that Pump completes. Assets are stored as shared_ptr<void> beside their type_index, and that
 * index is compared before one is handed out, which is what makes the casts back to T in the
 * header valid. A load only queues a closure; lookup and making happen when Pump runs it, so a key
 * registered in between is still found.
 */
#include "engine/Assets.h"

#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "data/Log.h"
#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

const std::string kTag = "Assets-------";

struct Entry {
  // type_index has no default constructor, and registry[key] needs a default Entry to assign over.
  std::type_index type = typeid(void);
  Assets::Maker<void> maker;
  std::shared_ptr<void> cached;
  // A null cached cannot tell a failed maker from one not yet run, so this flag stops MakeWaiting
  // from repeating the failed ones.
  bool madeAhead = false;  // MakeWaiting ran its maker
};

struct AssetState {
  // Sorted order matters: the prefix scans rely on matching keys standing next to each other.
  std::map<std::string, Entry> registry;
  std::shared_ptr<FileTextAssetLoader> files;
  std::vector<std::function<void()>> pending;
  std::set<std::string> reported;
};

AssetState& State() {
  static AssetState state;
  return state;
}

// Logs a failed key once, however often it is asked for.
void ReportOnce(const std::string& key, const std::string& error) {
  // The key alone decides, so a later failure of the same key for a different reason is not logged
  // either.
  if (State().reported.insert(key).second) Log::Error(kTag, error);
}

// The message for a key that GetErased could not serve.
std::string ErrorFor(const std::string& key, std::type_index type) {
  const auto it = State().registry.find(key);
  if (it == State().registry.end()) return "unknown asset key \"" + key + "\"";
  if (it->second.type != type) return "asset \"" + key + "\" is not of the requested kind";
  return "asset \"" + key + "\" could not be made";
}

}  // namespace

void Assets::RegisterErased(const std::string& key, std::type_index type, Maker<void> maker) {
  // Replacing an entry also drops its cached asset and its madeAhead flag, so the new maker gets
  // its turn. Those who hold the old asset keep it.
  State().registry[key] = Entry{type, std::move(maker), nullptr};
}

std::size_t Assets::MakeWaitingErased(std::type_index type, double seconds, const std::string& prefix) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t waiting = 0;
  auto& registry = State().registry;
  // lower_bound finds the first key not below the prefix, and the scan stops at the first key that
  // does not start with it. An empty prefix covers the whole registry.
  for (auto it = registry.lower_bound(prefix); it != registry.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    Entry& entry = it->second;
    if (entry.type != type || entry.cached || entry.madeAhead || !entry.maker) continue;
    // The time is tested between makers, so one slow maker can overrun the limit. After that the
    // loop goes on just to count; with seconds at 0 it makes nothing.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) {
      ++waiting;
      continue;
    }
    entry.madeAhead = true;
    entry.cached = entry.maker();
  }
  return waiting;
}

std::vector<std::string> Assets::KeysErased(std::type_index type, const std::string& prefix) {
  std::vector<std::string> keys;
  const auto& registry = State().registry;
  for (auto it = registry.lower_bound(prefix); it != registry.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    if (it->second.type == type) keys.push_back(it->first);
  }
  return keys;
}

bool Assets::IsRegistered(const std::string& key) { return State().registry.count(key) != 0; }

std::shared_ptr<void> Assets::GetErased(const std::string& key, std::type_index type) {
  auto& registry = State().registry;
  const auto it = registry.find(key);
  if (it != registry.end() && it->second.type == type) {
    // A null result is not remembered, so the next request runs the maker again.
    if (!it->second.cached && it->second.maker) it->second.cached = it->second.maker();
    if (it->second.cached) return it->second.cached;
  }
  ReportOnce(key, ErrorFor(key, type));
  return nullptr;
}

void Assets::LoadErased(const std::string& key, std::type_index type, ErasedDone done) {
  FrameRequests::Next();  // completes in the next frame
  State().pending.push_back([key, type, done = std::move(done)]() {
    // Runs even when done is empty, so a load without a callback still fills the cache.
    std::shared_ptr<void> asset = GetErased(key, type);
    if (!done) return;
    if (asset) {
      done(asset, "");
    } else {
      done(nullptr, ErrorFor(key, type));
    }
  });
}

void Assets::InstantiateAsync(const std::string& key, Node* parent, Done<Node> done) {
  std::weak_ptr<Node> weakParent = parent ? parent->weak_from_this() : std::weak_ptr<Node>{};
  // An expired weak pointer looks like one that was never set; this flag tells a lost parent from
  // a copy that was meant to be unattached.
  const bool hasParent = parent != nullptr;
  LoadAsync<Node>(key, [key, weakParent, hasParent, done = std::move(done)](std::shared_ptr<Node> prefab, const std::string& error) {
    if (!prefab) {
      if (done) done(nullptr, error);
      return;
    }
    auto parentNode = weakParent.lock();
    // Other owners can keep a destroyed node in memory, so a successful lock is not enough.
    if (hasParent && (!parentNode || parentNode->IsDestroyed())) {
      if (done) done(nullptr, "the parent for a copy of \"" + key + "\" is gone");
      return;
    }
    auto copy = Instantiate(*prefab, parentNode.get());
    if (done) done(copy, "");
  });
}

void Assets::SetTextSource(std::shared_ptr<FileTextAssetLoader> files) { State().files = std::move(files); }

void Assets::LoadTextAsync(const std::string& key, TextAssetCallback done) {
  FrameRequests::Next();  // completes in the next frame
  State().pending.push_back([key, done = std::move(done)]() {
    TextAssetResult result;
    result.key = key;
    // Read when the request completes, so a source set after the call but before Pump is used.
    if (State().files) {
      result = State().files->Load(key);
    } else {
      result.error = "no text asset source for \"" + key + "\"";
    }
    if (!result.ok) ReportOnce(key, result.error);
    if (done) done(result);
  });
}

void Assets::Pump() {
  std::vector<std::function<void()>> due;
  // Completions may queue new requests, and growing the vector during the loop would invalidate
  // its iterators.
  due.swap(State().pending);
  for (auto& complete : due) complete();
}

// Requests that Pump is completing right now are already out of the queue and not counted.
int Assets::PendingCount() { return static_cast<int>(State().pending.size()); }

// Queued requests are dropped without their callbacks being called, and keys have to be registered
// again.
void Assets::ResetState() { State() = AssetState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Assets", [] {
  Assets::ResetState();
});

}  // namespace gemglide
