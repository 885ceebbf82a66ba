// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace gemglide::testing {

// Gives a test its own randomly named folder on disk for as long as the object lives, along with
// helpers that write and read whole files as raw bytes.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    _path = std::filesystem::temp_directory_path() / ("gemglide-eventlog-" + std::to_string(seed()) + "-" +
                                                      std::to_string(seed()));
    std::filesystem::create_directories(_path);
  }
  ~TempDir() {
    // The error_code overload reports a failure through its argument instead of throwing; an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  std::string Path() const { return _path.string(); }
  std::string File(const std::string& name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

inline std::vector<unsigned char> ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& file, const std::vector<unsigned char>& bytes) {
  // Truncating drops whatever the file held, so shorter new bytes leave no old tail behind them;
  // binary mode keeps newline bytes untranslated.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gemglide::testing
