// RecHeader: the 16-byte header at the start of a record queue file.
//
// Eight signed 16-bit fields, little-endian, no gaps: sign, recSize, recMax,
// recCount, recFirst, recLast and two reserved zeros. Other tools read these
// files, so the bytes are encoded explicitly rather than by copying memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gemglide {

struct RecHeader {
  static constexpr std::size_t HEADER_SIZE = 16;
  using Bytes = std::array<unsigned char, HEADER_SIZE>;

  std::int16_t sign = 1;
  std::int16_t recSize = 0;
  std::int16_t recMax = 0;
  std::int16_t recCount = 0;
  std::int16_t recFirst = 0;
  std::int16_t recLast = 0;
  std::int16_t reserved1 = 0;
  std::int16_t reserved2 = 0;

  Bytes GetBytes() const;
  static RecHeader FromBytes(const Bytes& bytes);

  // Empty when the counts and indices fit the ring; otherwise what is wrong,
  // naming the field.
  std::string RangeProblem() const;

  bool operator==(const RecHeader&) const = default;
};

}  // namespace gemglide
