// RotatingFile: a text file in a folder that never grows without bound — the
// game's log and the analytics file.
//
// Text is appended to folder/name; once the file would pass its size cap it
// is renamed to the first of `keep` older generations ("analytics.jsonl"
// becomes "analytics.1.jsonl", the newest, and so on up to
// "analytics.N.jsonl", the oldest, which is deleted) and a new file is
// started. So the folder holds at most (keep + 1) × cap bytes of it. The file
// is opened on the first write and kept open; a write that fails (full disk,
// read-only folder) says why, and the next write starts afresh (it reopens
// the file) and first ends any line that a failure or a crash cut short.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/LineStorage.h"

namespace gemglide {

struct RotatingFileSettings {
  std::filesystem::path folder;
  std::string name;
  std::uintmax_t maxBytes = 1024 * 1024;  // per file
  int keep = 3;                           // older generations kept
};

class RotatingFile : public LineStorage {
 public:
  explicit RotatingFile(RotatingFileSettings settings);
  ~RotatingFile() override;
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  bool Write(const std::string& lines, std::string& error) override;

  std::filesystem::path Path() const { return _settings.folder / _settings.name; }
  // The path of generation n (1 = the newest older file).
  std::filesystem::path Generation(int n) const;

 private:
  bool EnsureOpen(std::string& error);
  void Close();
  bool Rotate(std::string& error);

  RotatingFileSettings _settings;
  std::FILE* _file = nullptr;
  std::uintmax_t _size = 0;
  bool _lineCut = false;  // the file ends in the middle of a line
};

}  // namespace gemglide
