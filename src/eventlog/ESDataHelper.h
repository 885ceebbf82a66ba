// ESDataHelper: the signature of an upload — HMAC-SHA256 (OpenSSL) in
// lowercase hex, under the signing key unscrambled through the deployment's
// substitution table. The unscrambled key is kept in memory only and is
// never logged.
#pragma once

#include <optional>
#include <string>

namespace gemglide {

class ESDataHelper {
 public:
  static constexpr const char* TAG = "ESDataHelper----------";

  // HMAC of contentStr under UnObfuscateString(hashKey, table), computed
  // once per key and kept. An empty key logs "no hashkey" and signs anyway.
  static std::string GetESSignature(const std::string& contentStr, const std::string& hashKey,
                                    const std::string& table);
  static std::string HmacSha256(const std::string& message, const std::string& secret);
  // Each of the 32 characters replaced through the table (the character
  // with code 32 + i becomes table[i]); nullopt when str is not 32
  // characters, a character is not printable ASCII or the table is not 95
  // characters.
  static std::optional<std::string> UnObfuscateString(const std::string& str, const std::string& table);

  // Forgets the unscrambled key, for tests.
  static void ResetState();
};

}  // namespace gemglide
