// The interface through which the game asks for text assets by key.
//
// Completion is always through the callback: a real loader completes on the
// main thread in a later frame, the file-backed one below completes before
// LoadTextAsync returns. Callers must work with either.
#pragma once

#include <functional>
#include <string>

namespace gemglide {

struct TextAssetResult {
  bool ok = false;
  std::string key;     // the address that was asked for
  std::string source;  // where it came from (a file path), for messages
  std::string text;    // the asset's text when ok
  std::string error;   // what went wrong, naming key and source, when not ok
};

using TextAssetCallback = std::function<void(const TextAssetResult&)>;

class TextAssetLoader {
 public:
  virtual ~TextAssetLoader() = default;
  virtual void LoadTextAsync(const std::string& key, TextAssetCallback done) = 0;
};

// Serves key K from the file <root>/data/K.json. Keys that would leave that
// folder are refused.
class FileTextAssetLoader : public TextAssetLoader {
 public:
  explicit FileTextAssetLoader(std::string assetsRoot);
  void LoadTextAsync(const std::string& key, TextAssetCallback done) override;
  // Synchronous form, for loaders that defer only the completion.
  TextAssetResult Load(const std::string& key) const;
  // The file a key maps to, or "" for a key that is not allowed.
  std::string PathFor(const std::string& key) const;

 private:
  std::string _root;
};

}  // namespace gemglide
