// MoveAside: keeps a damaged file out of the way without losing it.
//
// The file and its SQLite journal files are renamed together, so that the
// set can still be opened (and perhaps repaired) by hand, and so that no
// stale write-ahead log is left next to the fresh database that replaces it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gemglide {

// Renames file, and each of file-wal, file-shm, file-journal that exists, to
// "<file>.damaged-<UTC date>-<time>" (with "-2", "-3", ... when that name is
// taken) plus the same suffix. Answers the file's new path, or nullopt with
// *error saying what failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* error);

}  // namespace gemglide
