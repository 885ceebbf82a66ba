/*
 * Signs upload text with a key that is first unscrambled through a substitution table.
 * GetESSignature takes the key from a one-entry cache guarded by a mutex, refills the entry when
 * its inputs change, and passes a copy to HmacSha256 once the lock is released, so hashing never
 * holds up another caller.
 */
#include "eventlog/ESDataHelper.h"

#include <array>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "data/Log.h"
#include "eventlog/EventLogSettings.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct KeyCache {
  std::mutex lock;
  std::string scrambled;  // the input the cached key was made from
  std::string table;
  std::string key;
  bool filled = false;
};

KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned kNibble = 4;
constexpr unsigned kNibbleMask = 0xF;

}  // namespace

std::string ESDataHelper::HmacSha256(const std::string& message, const std::string& secret) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
  std::string hex;
  hex.reserve(2 * length);
  // High half of the byte first, so 0xAF becomes "af" and a 32-byte digest gives 64 characters.
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHexDigits[digest[i] >> kNibble]);
    hex.push_back(kHexDigits[digest[i] & kNibbleMask]);
  }
  return hex;
}

std::optional<std::string> ESDataHelper::UnObfuscateString(const std::string& str, const std::string& table) {
  if (str.size() != EventLogSettings::HashKeyLength || table.size() != EventLogSettings::HashTableLength)
    return std::nullopt;
  std::string result;
  result.reserve(str.size());
  for (const char c : str) {
    const int code = static_cast<unsigned char>(c);
    if (code < EventLogSettings::PrintableFirst || code > EventLogSettings::PrintableLast) return std::nullopt;
    // For 'A' (code 65) the index is 65 - 32 = 33; the range check above keeps it between 0 and
    // 94, inside the 95-character table.
    result.push_back(table[static_cast<std::size_t>(code - EventLogSettings::PrintableFirst)]);
  }
  return result;
}

std::string ESDataHelper::GetESSignature(const std::string& contentStr, const std::string& hashKey,
                                         const std::string& table) {
  std::string key;
  {
    KeyCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.lock);
    // Both inputs are compared, so a new key or a new table each cause a refill. A failed
    // unscrambling is cached too, as an empty key with filled set, and is not tried again for the
    // same inputs.
    if (!cache.filled || cache.scrambled != hashKey || cache.table != table) {
      cache.key = UnObfuscateString(hashKey, table).value_or("");
      cache.scrambled = hashKey;
      cache.table = table;
      cache.filled = true;
    }
    key = cache.key;
  }
  if (key.empty()) Log::Error(TAG, "no hashkey");
  return HmacSha256(contentStr, key);
}

void ESDataHelper::ResetState() {
  KeyCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.scrambled.clear();
  cache.table.clear();
  cache.key.clear();
  cache.filled = false;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ESDataHelper", [] {
  ESDataHelper::ResetState();
});

}  // namespace gemglide
