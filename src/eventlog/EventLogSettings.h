// EventLogSettings: the deployment settings of the event log — where the
// collector is, the key identifier, the scrambled signing key with its
// substitution table, an extra certificate authority bundle and the upload
// time-out.
//
// They come from a JSON settings file and from the environment, which wins
// (GEMGLIDE_COLLECTOR_URL, GEMGLIDE_SIG_KEY, GEMGLIDE_HASH_KEY,
// GEMGLIDE_HASH_TABLE, GEMGLIDE_CA_FILE), never from code. The signing key
// is a secret: nothing here prints it, and Describe() leaves it out, as it
// leaves out a password in the collector's address.
#pragma once

#include <chrono>
#include <string>

namespace gemglide {

struct EventLogSettings {
  static constexpr std::chrono::milliseconds DefaultTimeout{10000};
  static constexpr std::size_t HashKeyLength = 32;
  static constexpr int PrintableFirst = 32;   // ' '
  static constexpr int PrintableLast = 126;   // '~'
  static constexpr std::size_t HashTableLength = PrintableLast - PrintableFirst + 1;  // 95

  std::string collectorUrl;  // https, or http for a loopback collector
  std::string sigKey;        // key identifier sent as "sig_kv"
  std::string hashKey;       // the 32 scrambled characters of the signing key
  std::string hashTable;     // at i, what the character 32 + i unscrambles to
  std::string caFile;        // extra certificate authority bundle, optional
  std::chrono::milliseconds timeout = DefaultTimeout;

  // Reads the members "collector_url", "sig_key", "hash_key", "hash_table",
  // "ca_file" and "timeout_ms" of a JSON object file; a member that is
  // absent keeps its value in base. Throws std::runtime_error naming the
  // file and the field at fault.
  static EventLogSettings LoadFile(const std::string& path, EventLogSettings base);
  static EventLogSettings LoadFile(const std::string& path);
  // base with every GEMGLIDE_* variable that is set put over it.
  static EventLogSettings WithEnvironment(EventLogSettings base);
  // The settings of a data folder: settingsFile when given, else
  // DefaultFileName in dataDir when there is one, then the environment.
  static EventLogSettings Load(const std::string& dataDir, const std::string& settingsFile);
  static constexpr const char* DefaultFileName = "eventlog.json";

  // Empty when uploads can go ahead; otherwise why not (never the key).
  std::string SendProblem() const;
  // A one-line summary for logs, without the key or its table.
  std::string Describe() const;
};

// The address with the password of a "user:password@" part shown as "***",
// for logs and messages.
std::string RedactedUrl(const std::string& url);

// True for "https://..." and for "http://" to 127.0.0.0/8, ::1 or
// localhost; *why says what is wrong otherwise (never with the password).
bool IsAcceptableCollectorUrl(const std::string& url, std::string* why);

}  // namespace gemglide
