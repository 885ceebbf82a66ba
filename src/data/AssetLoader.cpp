/*
 * Turns an asset key into a JSON file path under the root and reads that file whole. Key check,
 * open and read each end in a result that carries either the text or an error, and the callback
 * receives that result in both cases.
 */
#include "data/AssetLoader.h"

#include <fstream>
#include <sstream>

namespace gemglide {

namespace {

// Asset keys are folder-like names; anything that could climb out of the
// assets folder or name an absolute path is not a key.
bool IsSafeKey(const std::string& key) {
  if (key.empty() || key.front() == '/') return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '/' || c == '.';
    if (!ok) return false;
  }
  std::size_t start = 0;
  // The bound includes key.size() so that a trailing slash yields an empty last part and is
  // refused: "a/" gives "a", then "".
  while (start <= key.size()) {
    const std::size_t end = key.find('/', start);
    const std::string part = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

FileTextAssetLoader::FileTextAssetLoader(std::string assetsRoot) : _root(std::move(assetsRoot)) {}

std::string FileTextAssetLoader::PathFor(const std::string& key) const {
  if (!IsSafeKey(key)) return "";
  return _root + "/data/" + key + ".json";
}

TextAssetResult FileTextAssetLoader::Load(const std::string& key) const {
  TextAssetResult result;
  result.key = key;
  result.source = PathFor(key);
  // An empty path means the key was refused, so no file is opened.
  if (result.source.empty()) {
    result.error = "asset \"" + key + "\": not a valid asset key";
    return result;
  }
  // Binary mode keeps the bytes unchanged, line endings included.
  std::ifstream in(result.source, std::ios::binary);
  if (!in) {
    result.error = "asset \"" + key + "\": cannot read " + result.source;
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    result.error = "asset \"" + key + "\": error while reading " + result.source;
    return result;
  }
  result.ok = true;
  result.text = text.str();
  return result;
}

// Runs done before returning, on the caller's thread, for failures too.
void FileTextAssetLoader::LoadTextAsync(const std::string& key, TextAssetCallback done) {
  done(Load(key));
}

}  // namespace gemglide
