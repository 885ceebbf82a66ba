#include "data/RotatingFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace gemglide {

namespace {

std::string Describe(const std::filesystem::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

// A file that a crash or a failed write left in the middle of a line.
bool EndsWithNewline(const std::filesystem::path& path) {
  std::FILE* in = std::fopen(path.string().c_str(), "rb");
  if (!in) return true;
  const bool ends = std::fseek(in, -1, SEEK_END) != 0 || std::fgetc(in) == '\n';
  std::fclose(in);
  return ends;
}

}  // namespace

RotatingFile::RotatingFile(RotatingFileSettings settings) : _settings(std::move(settings)) {}

RotatingFile::~RotatingFile() { Close(); }

std::filesystem::path RotatingFile::Generation(int n) const {
  const std::filesystem::path plain(_settings.name);
  return _settings.folder / (plain.stem().string() + "." + std::to_string(n) + plain.extension().string());
}

void RotatingFile::Close() {
  if (_file) std::fclose(_file);
  _file = nullptr;
}

bool RotatingFile::EnsureOpen(std::string& error) {
  if (_file) return true;
  const std::filesystem::path path = Path();
  errno = 0;
  _file = std::fopen(path.string().c_str(), "ab");
  if (!_file) {
    error = "cannot open " + Describe(path, errno);
    return false;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  _size = ec ? 0 : size;
  _lineCut = _size > 0 && !EndsWithNewline(path);
  return true;
}

bool RotatingFile::Rotate(std::string& error) {
  Close();
  std::error_code ec;
  std::filesystem::remove(Generation(_settings.keep), ec);
  for (int n = _settings.keep - 1; n >= 1; --n) {
    if (std::filesystem::exists(Generation(n), ec)) std::filesystem::rename(Generation(n), Generation(n + 1), ec);
  }
  if (_settings.keep > 0) {
    std::filesystem::rename(Path(), Generation(1), ec);
  } else {
    std::filesystem::remove(Path(), ec);
  }
  if (ec) {
    error = "cannot rotate " + Path().string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool RotatingFile::Write(const std::string& lines, std::string& error) {
  if (lines.empty()) return true;
  if (!EnsureOpen(error)) return false;
  // A rotation that fails drops these lines rather than let the file grow
  // past its cap; the next write tries again.
  if (_size > 0 && _size + lines.size() > _settings.maxBytes && (!Rotate(error) || !EnsureOpen(error))) return false;
  // Every line stays one JSON object: a line cut short is ended first.
  const std::string text = _lineCut ? "\n" + lines : lines;
  errno = 0;
  const std::size_t done = std::fwrite(text.data(), 1, text.size(), _file);
  if (done != text.size() || std::fflush(_file) != 0) {
    error = "cannot write " + Describe(Path(), errno != 0 ? errno : EIO);
    Close();  // reopening looks at what reached the file
    return false;
  }
  _lineCut = false;
  _size += text.size();
  return true;
}

}  // namespace gemglide
