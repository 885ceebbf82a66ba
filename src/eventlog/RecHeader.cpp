/*
 * Converts the queue header between its eight fields and 16 bytes, and checks that its numbers fit
 * a ring. GetBytes and FromBytes must keep the same field order, or files would read back wrongly.
 */
#include "eventlog/RecHeader.h"

namespace gemglide {

namespace {
constexpr int kFieldCount = 8;
constexpr int kBitsPerByte = 8;
constexpr unsigned kByteMask = 0xFF;
}  // namespace

RecHeader::Bytes RecHeader::GetBytes() const {
  const std::int16_t fields[kFieldCount] = {sign, recSize, recMax, recCount, recFirst, recLast, reserved1, reserved2};
  Bytes bytes{};
  for (int i = 0; i < kFieldCount; ++i) {
    // Unsigned, so that the shift brings in zeros for negative values too. A recSize of 512 is
    // stored as the bytes 0 and 2.
    const auto value = static_cast<std::uint16_t>(fields[i]);
    bytes[2 * i] = static_cast<unsigned char>(value & kByteMask);
    bytes[2 * i + 1] = static_cast<unsigned char>(value >> kBitsPerByte);
  }
  return bytes;
}

RecHeader RecHeader::FromBytes(const Bytes& bytes) {
  std::int16_t fields[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) {
    // The inverse: bytes 0 and 2 give 512, and two bytes of 255 give -1.
    fields[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                          static_cast<std::uint16_t>(bytes[2 * i + 1] << kBitsPerByte));
  }
  RecHeader header;
  header.sign = fields[0];
  header.recSize = fields[1];
  header.recMax = fields[2];
  header.recCount = fields[3];
  header.recFirst = fields[4];
  header.recLast = fields[5];
  header.reserved1 = fields[6];
  header.reserved2 = fields[7];
  return header;
}

// Answers the first problem found. recMax is tested before the fields whose limits depend on it.
std::string RecHeader::RangeProblem() const {
  if (recSize <= 0) return "recSize " + std::to_string(recSize) + " is not positive";
  if (recMax <= 0) return "recMax " + std::to_string(recMax) + " is not positive";
  // recCount may equal recMax, a full ring, while the indices stop one below.
  if (recCount < 0 || recCount > recMax)
    return "recCount " + std::to_string(recCount) + " is outside 0.." + std::to_string(recMax);
  if (recFirst < 0 || recFirst >= recMax)
    return "recFirst " + std::to_string(recFirst) + " is outside 0.." + std::to_string(recMax - 1);
  if (recLast < 0 || recLast >= recMax)
    return "recLast " + std::to_string(recLast) + " is outside 0.." + std::to_string(recMax - 1);
  return "";
}

}  // namespace gemglide
