// Assets: the asset loader — everything the game asks for by key (sprites,
// templates of effects and dialogs, skeletons, sound clips, the balance
// tables) arrives through here.
//
// A request always completes on the main thread in a later frame (Pump runs
// in the frame's task phase), never inside the call that made it, exactly as
// the game expects of a real asynchronous loader. Art and sounds are not
// files: each key is registered with a function that makes the asset, run on
// first request and cached, so start-up draws only what the first screen
// shows and the rest is made while the loader screen is up. Text keys that
// nobody registered are read by the file-backed text loader from assets/.
// An unknown key completes with an error that is logged once per key.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "data/AssetLoader.h"

namespace gemglide {

class Node;
class Sprite;

class Assets {
 public:
  template <typename T>
  using Maker = std::function<std::shared_ptr<T>()>;
  template <typename T>
  using Done = std::function<void(std::shared_ptr<T> asset, const std::string& error)>;

  // Registers (or replaces) the maker of key.
  template <typename T>
  static void Register(const std::string& key, Maker<T> maker) {
    RegisterErased(key, typeid(T), [maker = std::move(maker)]() -> std::shared_ptr<void> { return maker(); });
  }
  // Asks for key as a T; done receives the asset, or nullptr and the error.
  template <typename T>
  static void LoadAsync(const std::string& key, Done<T> done) {
    LoadErased(key, typeid(T), [done = std::move(done)](std::shared_ptr<void> asset, const std::string& error) {
      if (done) done(std::static_pointer_cast<T>(asset), error);
    });
  }
  // The asset at once, for the very first screen, which cannot wait a frame
  // (the loader screen); null, with the error logged once, when it fails.
  template <typename T>
  static std::shared_ptr<T> Get(const std::string& key) {
    return std::static_pointer_cast<T>(GetErased(key, typeid(T)));
  }
  // Loads a template and places a copy of it under parent (null: unattached).
  static void InstantiateAsync(const std::string& key, Node* parent, Done<Node> done);

  // Text assets (the balance tables) by key, from the file-backed loader.
  static void LoadTextAsync(const std::string& key, TextAssetCallback done);
  static void SetTextSource(std::shared_ptr<FileTextAssetLoader> files);

  static bool IsRegistered(const std::string& key);
  // Makes registered assets of type T whose keys start with prefix and that
  // nobody asked for yet, in key order, until about seconds have passed;
  // returns how many still wait. The window runs it while the loader shows,
  // so that play never stops to paint a picture the first time it is needed.
  // Each maker runs once here, even when it fails.
  template <typename T>
  static std::size_t MakeWaiting(double seconds, const std::string& prefix = "") {
    return MakeWaitingErased(typeid(T), seconds, prefix);
  }
  // The registered keys of type T that start with prefix, in key order.
  template <typename T>
  static std::vector<std::string> Keys(const std::string& prefix) {
    return KeysErased(typeid(T), prefix);
  }
  // Completes every request made before this call (requests made by the
  // completions themselves wait for the next frame).
  static void Pump();
  static int PendingCount();
  static void ResetState();

 private:
  using ErasedDone = std::function<void(std::shared_ptr<void>, const std::string&)>;
  static void RegisterErased(const std::string& key, std::type_index type, Maker<void> maker);
  static void LoadErased(const std::string& key, std::type_index type, ErasedDone done);
  static std::shared_ptr<void> GetErased(const std::string& key, std::type_index type);
  static std::size_t MakeWaitingErased(std::type_index type, double seconds, const std::string& prefix);
  static std::vector<std::string> KeysErased(std::type_index type, const std::string& prefix);
};

// The rules core's text loader (installed with Tools::SetAssetLoader): table
// loads go through Assets and complete in a later frame.
class EngineTextAssetLoader : public TextAssetLoader {
 public:
  void LoadTextAsync(const std::string& key, TextAssetCallback done) override { Assets::LoadTextAsync(key, std::move(done)); }
};

}  // namespace gemglide
