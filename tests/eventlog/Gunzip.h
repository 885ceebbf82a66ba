// Inflates a gzip body in tests (the collector's side of an upload).
#pragma once

#include <stdexcept>
#include <string>

#include <zlib.h>

namespace gemglide::testing {

inline std::string Gunzip(const std::string& compressed) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept only a gzip wrapper, so a bare zlib
  // stream is refused.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char chunk[4096];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    // Input that ends early lands here too: inflate can make no progress and returns Z_BUF_ERROR,
    // so the loop cannot spin.
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw std::runtime_error("not a gzip stream");
    }
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace gemglide::testing
