// ProcessState: the one list of the process-wide state of every layer, each
// entry with the reset that puts it back to its start-up value.
//
// The game keeps its models, managers, sinks and hooks in static state that
// lives for the process. Each of them registers its reset here, next to the
// state itself (a registration at namespace scope in the file that owns the
// state), so nothing can be forgotten by a hand-kept list: a test harness
// that calls ResetAll() gets a process as fresh as a new one, which is what
// lets every test binary run all its cases in one process.
//
// Header only, on the standard library only, so that every layer (the touch
// library links nothing else) may register with it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace gemglide {

class ProcessState {
 public:
  // Objects whose teardown runs code of their own (the scene and what loads
  // into it) go first; plain state after them, so that nothing the teardown
  // touches is left behind.
  enum class Stage { Objects, State };
  using Reset = std::function<void()>;

  // Adds a reset to the list; returns true, to initialise the static that
  // registers it.
  static bool Register(const char* name, Reset reset, Stage stage = Stage::State) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.entries.push_back({name, std::move(reset), stage});
    return true;
  }

  // Runs every reset: the objects first, then the state, each in the order
  // of registration.
  static void ResetAll() {
    std::vector<Entry> entries;
    {
      Registry& registry = TheRegistry();
      std::lock_guard<std::mutex> lock(registry.mutex);
      entries = registry.entries;
    }
    for (Stage stage : {Stage::Objects, Stage::State}) {
      for (const Entry& entry : entries) {
        if (entry.stage == stage && entry.reset) entry.reset();
      }
    }
  }

  // What is registered, in order, for tests and diagnostics.
  static std::vector<std::string> Names() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<std::string> names;
    for (const Entry& entry : registry.entries) names.push_back(entry.name);
    return names;
  }

 private:
  struct Entry {
    std::string name;
    Reset reset;
    Stage stage;
  };
  struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
  };
  // Made on first use, so registrations from the static initialisers of any
  // file find it ready.
  static Registry& TheRegistry() {
    static Registry registry;
    return registry;
  }
};

}  // namespace gemglide
