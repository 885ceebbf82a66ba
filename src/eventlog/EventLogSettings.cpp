/*
 * Builds the event log's settings in layers and checks them before use. Load picks a file,
 * LoadFile lays its members over the defaults, and WithEnvironment lays the variables over that,
 * so a later layer wins field by field. The layers check no more than JSON types and a positive
 * time-out; whether an upload can go ahead is decided by SendProblem, which hands the address to
 * IsAcceptableCollectorUrl. Messages that quote the address pass it through RedactedUrl first.
 */
#include "eventlog/EventLogSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <nlohmann/json.hpp>

#include "eventlog/Curl.h"

namespace gemglide {

namespace {

struct EnvironmentName {
  const char* variable;
  std::string EventLogSettings::*member;
};

constexpr unsigned char kLoopbackNet = 127;  // 127.0.0.0/8

// Pointers to members let one loop fill the fields. The time-out is not a string and has no
// variable: it comes from the file or the default.
const EnvironmentName kEnvironment[] = {
    {"GEMGLIDE_COLLECTOR_URL", &EventLogSettings::collectorUrl},
    {"GEMGLIDE_SIG_KEY", &EventLogSettings::sigKey},
    {"GEMGLIDE_HASH_KEY", &EventLogSettings::hashKey},
    {"GEMGLIDE_HASH_TABLE", &EventLogSettings::hashTable},
    {"GEMGLIDE_CA_FILE", &EventLogSettings::caFile},
};

struct FileField {
  const char* name;
  std::string EventLogSettings::*member;
};

const FileField kFileFields[] = {
    {"collector_url", &EventLogSettings::collectorUrl}, {"sig_key", &EventLogSettings::sigKey},
    {"hash_key", &EventLogSettings::hashKey},           {"hash_table", &EventLogSettings::hashTable},
    {"ca_file", &EventLogSettings::caFile},
};

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  // s_addr is in network byte order, so its first byte in memory is the first number of the
  // address on any machine.
  return reinterpret_cast<const unsigned char*>(&address.s_addr)[0] == kLoopbackNet;
}

// libcurl allocates the text, so it is copied and then released with libcurl's own free. A part
// the URL lacks comes back as an empty string.
std::string UrlPart(const CurlApi& curl, CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl.url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return "";
  std::string result(text);
  curl.free(text);
  return result;
}

}  // namespace

// base is a copy, so a throw halfway leaves the caller's settings as they were. A member that is
// present but empty still replaces the value in base, and unknown members are ignored.
EventLogSettings EventLogSettings::LoadFile(const std::string& path, EventLogSettings base) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the settings file " + path);
  // With exceptions turned off, a syntax error gives a discarded value, which is reported below
  // with the file's name.
  nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (root.is_discarded() || !root.is_object())
    throw std::runtime_error("the settings file " + path + " is not a JSON object");
  for (const FileField& field : kFileFields) {
    if (!root.contains(field.name)) continue;
    if (!root[field.name].is_string())
      throw std::runtime_error("the settings file " + path + ": \"" + field.name + "\" must be a string");
    base.*field.member = root[field.name].get<std::string>();
  }
  if (root.contains("timeout_ms")) {
    if (!root["timeout_ms"].is_number_integer() || root["timeout_ms"].get<long long>() <= 0)
      throw std::runtime_error("the settings file " + path + ": \"timeout_ms\" must be a positive integer");
    base.timeout = std::chrono::milliseconds(root["timeout_ms"].get<long long>());
  }
  return base;
}

EventLogSettings EventLogSettings::LoadFile(const std::string& path) { return LoadFile(path, EventLogSettings{}); }

// A variable that is set but empty counts as set and blanks the field.
EventLogSettings EventLogSettings::WithEnvironment(EventLogSettings base) {
  for (const EnvironmentName& name : kEnvironment) {
    if (const char* value = std::getenv(name.variable)) base.*name.member = value;
  }
  return base;
}

EventLogSettings EventLogSettings::Load(const std::string& dataDir, const std::string& settingsFile) {
  std::string file = settingsFile;
  const std::filesystem::path inDataDir = std::filesystem::path(dataDir) / DefaultFileName;
  std::error_code error;
  // The error_code form does not throw: a folder that cannot be looked at counts as having no
  // file. A missing default file is therefore fine, while a missing settingsFile makes LoadFile
  // throw.
  if (file.empty() && std::filesystem::exists(inDataDir, error)) file = inDataDir.string();
  return WithEnvironment(file.empty() ? EventLogSettings{} : LoadFile(file));
}

// Reports the first obstacle only. The key and the table are checked by length alone.
std::string EventLogSettings::SendProblem() const {
  if (collectorUrl.empty()) return "no collector address is set (GEMGLIDE_COLLECTOR_URL)";
  std::string why;
  if (!IsAcceptableCollectorUrl(collectorUrl, &why)) return why;
  if (sigKey.empty()) return "no key identifier is set (GEMGLIDE_SIG_KEY)";
  if (hashKey.size() != HashKeyLength)
    return "the signing key (GEMGLIDE_HASH_KEY) must be " + std::to_string(HashKeyLength) + " characters";
  if (hashTable.size() != HashTableLength)
    return "the substitution table (GEMGLIDE_HASH_TABLE) must be " + std::to_string(HashTableLength) + " characters";
  return "";
}

std::string EventLogSettings::Describe() const {
  return "collector " + (collectorUrl.empty() ? std::string("(none)") : RedactedUrl(collectorUrl)) + ", key id " +
         (sigKey.empty() ? std::string("(none)") : sigKey) + ", signing key " +
         (hashKey.empty() ? "not set" : "set") + ", time-out " + std::to_string(timeout.count()) + " ms" +
         (caFile.empty() ? std::string() : ", extra CA bundle " + caFile);
}

bool IsAcceptableCollectorUrl(const std::string& text, std::string* why) {
  std::string missing;
  const CurlApi* curl = Curl(&missing);
  if (!curl) {
    if (why) *why = "the collector address " + RedactedUrl(text) + " cannot be checked: " + missing;
    return false;
  }
  std::unique_ptr<CURLU, decltype(curl->url_cleanup)> url(curl->url(), curl->url_cleanup);
  // Without flags libcurl refuses an address that has no scheme instead of guessing one.
  if (!url || curl->url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    if (why) *why = "the collector address " + RedactedUrl(text) + " is not a valid URL";
    return false;
  }
  const std::string scheme = UrlPart(*curl, url.get(), CURLUPART_SCHEME);
  if (scheme == "https") return true;
  if (scheme == "http") {
    if (IsLoopbackHost(UrlPart(*curl, url.get(), CURLUPART_HOST))) return true;
    if (why) *why = "the collector address " + RedactedUrl(text) + " must use https (plain http only for loopback addresses)";
    return false;
  }
  if (why) *why = "the collector address " + RedactedUrl(text) + " must use https";
  return false;
}

std::string RedactedUrl(const std::string& url) {
  // By hand rather than through a URL parser, so that an address that does
  // not parse is shown without its password too. Everything from the first
  // ':' after the scheme to the last '@' goes: rather too much than a
  // password with a '/' in it.
  const std::size_t schemeEnd = url.find("://");
  const std::size_t authority = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  const std::size_t end = url.find_first_of("?#", authority);
  // The search stops at a query or fragment, so the '@' in host/?to=a@b is not taken for the end
  // of a password.
  const std::size_t at = url.substr(0, end).rfind('@');
  if (at == std::string::npos || at < authority) return url;
  const std::size_t colon = url.find(':', authority);
  if (colon == std::string::npos || colon > at) return url;  // a user name only
  // For user:pa/ss@host after the scheme, colon is the one behind user and at is the '@' before
  // host, which gives user:***@host.
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace gemglide
