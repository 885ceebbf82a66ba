/*
 * Collects facts about the device, the user and the network and builds the event log's JSON
 * records from them. The getters ask the native source and cache the answers in one shared state;
 * the Generate functions load the native facts themselves but take the time stamp, network and
 * login day from the cache. UpdateBaseData should therefore run first, or those members hold their
 * start values or old ones. A single lock guards the state, and it is recursive because locked
 * functions call one another.
 */
#include "eventlog/ESDataBase.h"

#include <mutex>
#include <stdexcept>

#include "data/Log.h"
#include "data/Tools.h"
#include "eventlog/ESDataConfig.h"
#include "profile/ManagerLocalData.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

using nlohmann::json;

constexpr const char* kTag = "ESDataBase----------";
constexpr std::int64_t kMillisPerHour = 3600000;
constexpr int kBannerReturnEventType = 4;

// A field added here must also be put back in ResetState(), which clears them one by one because
// the mutex rules out assigning a fresh state.
struct BaseState {
  std::recursive_mutex lock;
  std::shared_ptr<NativeSource> native = std::make_shared<NativeSource>();
  std::function<int()> loginDaySource;
  std::optional<json> _nativeData;
  std::optional<json> _appsFlyerConversionData;
  bool _appsFlyerLoaded = false;
  bool _wifiEnabled = false;
  std::string _adId;
  std::string _ip;
  std::int64_t _nowTimeStamp = 0;
  std::string _networkStatus;
  int _loginDay = 0;
};

BaseState& State() {
  static BaseState state;
  return state;
}

// A member of the native facts, or null.
json Native(const char* name) {
  // Takes no lock, so the caller must hold it, and must have called GetNativeData() first, or
  // every member comes out null.
  const std::optional<json>& data = State()._nativeData;
  if (!data || !data->is_object()) return nullptr;
  const auto it = data->find(name);
  return it == data->end() ? json(nullptr) : *it;
}

// The members that ad and base records share.
void AddDeviceMembers(json& record, const BaseState& state) {
  record["gdpr_status"] = Native("gdpr_status");
  record["ip"] = state._ip;
  record["gaid"] = state._adId;
  record["customer_user_id"] = state._adId;
  record["network_type"] = state._networkStatus;
  record["app_bundle"] = Native("app_bundle");
  record["app_version_name"] = Native("version");
  record["app_version_code"] = Native("code");
  record["platform"] = ESDataBase::AppPlatform;
  record["apiy"] = 1;
  record["install_time"] = Native("install_time");
}

// Zero, false and empty objects or arrays do count as values; only null and "" are empty.
bool IsEmptyValue(const json& value) { return value.is_null() || (value.is_string() && value.get<std::string>().empty()); }

}  // namespace

void ESDataBase::SetNativeSource(std::shared_ptr<NativeSource> source) {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  // A null source is replaced by the default one, so native can be called without a test. Facts
  // already cached from the former source stay until ResetState().
  State().native = source ? std::move(source) : std::make_shared<NativeSource>();
}

void ESDataBase::SetLoginDaySource(std::function<int()> source) {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  State().loginDaySource = std::move(source);
}

void ESDataBase::ResetState() {
  BaseState& state = State();
  std::lock_guard<std::recursive_mutex> lock(state.lock);
  state.native = std::make_shared<NativeSource>();
  state.loginDaySource = nullptr;
  state._nativeData.reset();
  state._appsFlyerConversionData.reset();
  state._appsFlyerLoaded = false;
  state._wifiEnabled = false;
  state._adId.clear();
  state._ip.clear();
  state._nowTimeStamp = 0;
  state._networkStatus.clear();
  state._loginDay = 0;
}

std::optional<json> ESDataBase::GetNativeData() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  // Asked for until there is an answer, then kept: later changes on the native side are not seen
  // before a reset.
  if (!State()._nativeData) State()._nativeData = State().native->NativeData();
  return State()._nativeData;
}

bool ESDataBase::GetWifiEnabled() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  State()._wifiEnabled = State().native->Reachability() == NetworkReachability::ViaLocalArea;
  return State()._wifiEnabled;
}

std::string ESDataBase::GetAdId() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  return State()._adId;
}

std::string ESDataBase::GetIp() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  // An empty address means not known yet, so a failed call is tried again next time, while a found
  // address is kept.
  if (State()._ip.empty()) State()._ip = State().native->CallString("getIp").value_or("");
  return State()._ip;
}

std::int64_t ESDataBase::GetNativeTimeStamp() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  // Without a native clock the records carry this machine's clock rather
  // than a time stamp of 0.
  State()._nowTimeStamp = State().native->CallLong("getTimeStamp").value_or(Tools::GetCurrentTimeMillis());
  return State()._nowTimeStamp;
}

std::string ESDataBase::GetNetworkStatus() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  BaseState& state = State();
  state._networkStatus = state.native->Reachability() == NetworkReachability::NotReachable ? NoNetwork : Connected;
  // The native text, when there is one, replaces the answer just derived from reachability, which
  // serves as the fallback.
  if (auto status = state.native->CallString("getNetworkStatus")) state._networkStatus = *status;
  return state._networkStatus;
}

int ESDataBase::GetLoginDay() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  // The source is called with the lock held; on this thread it may call back into this class, but
  // it must not wait for another thread that does.
  State()._loginDay = State().loginDaySource ? State().loginDaySource() : 0;
  return State()._loginDay;
}

void ESDataBase::UpdateBaseData() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  GetNativeTimeStamp();
  GetIp();
  GetAppsFlyerData();
  GetWifiEnabled();
  GetNetworkStatus();
  GetLoginDay();
}

std::optional<json> ESDataBase::GetAppsFlyerData() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  BaseState& state = State();
  if (!state._appsFlyerLoaded && ManagerLocalData::HaveData(ESDataConfig::AppsFlyerConversionDataKey)) {
    // Set before parsing, so unreadable stored text is warned about once and not on every call.
    // While nothing is stored the flag stays false, and data stored later is still picked up.
    state._appsFlyerLoaded = true;
    json parsed = json::parse(ManagerLocalData::GetStringData(ESDataConfig::AppsFlyerConversionDataKey), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      Log::Warning(kTag, "stored attribution data is not a JSON object; ignored");
    } else {
      state._appsFlyerConversionData = std::move(parsed);
    }
  }
  return state._appsFlyerConversionData;
}

void ESDataBase::SetAppsFlyerData(const std::string& conversionData) {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  BaseState& state = State();
  // Loads what an earlier run stored, so that new data is merged into it below instead of
  // replacing it.
  GetAppsFlyerData();
  const json incoming = json::parse(conversionData, nullptr, false);
  if (!state._appsFlyerConversionData) {
    ManagerLocalData::SetStringData(ESDataConfig::AppsFlyerConversionDataKey, conversionData);
    state._appsFlyerLoaded = true;
    if (!incoming.is_discarded() && incoming.is_object()) state._appsFlyerConversionData = incoming;
    return;
  }
  if (incoming.is_discarded() || !incoming.is_object()) {
    Log::Warning(kTag, "attribution data is not a JSON object; ignored");
    return;
  }
  json& stored = *state._appsFlyerConversionData;
  bool changed = false;
  // Empty incoming values never erase known ones, and keys that are not sent stay. Stored
  // {"a":1,"b":2} with incoming {"a":"","b":3,"c":4} becomes {"a":1,"b":3,"c":4}. The text is
  // written back and saved only if something changed.
  for (const auto& [key, value] : incoming.items()) {
    if (IsEmptyValue(value)) continue;
    if (!stored.contains(key) || stored[key] != value) {
      stored[key] = value;
      changed = true;
    }
  }
  if (changed) {
    ManagerLocalData::SetStringData(ESDataConfig::AppsFlyerConversionDataKey, stored.dump());
    ManagerLocalData::SaveData();
  }
}

std::optional<std::string> ESDataBase::GetAppsFlyerDataByKey(const std::string&) { return std::nullopt; }

std::string ESDataBase::TimeZoneText() {
  const std::int64_t utc = Tools::GetCurrentTimeMillis();
  // Whole hours, cut towards zero: an offset of 19800000 ms (5.5 hours) gives 5 and the text "+5";
  // no offset gives "+0".
  const std::int64_t hours = (Tools::ToLocal(utc).wallMillis - utc) / kMillisPerHour;
  std::string text(1, hours < 0 ? '-' : '+');
  text += std::to_string(hours < 0 ? -hours : hours);
  return text;
}

std::int64_t ESDataBase::MillisSince1970() {
  return Tools::Now().wallMillis - Tools::ToLocal(0).wallMillis;
}

json ESDataBase::GenerateData(const std::string& h5Action, const json& content) {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  GetNativeData();
  const BaseState& state = State();
  json record;
  // A braced list becomes a JSON object only while every item is a pair that starts with a string;
  // any other item would turn it into an array.
  record["device"] = {{"wifi", state._wifiEnabled},       {"language", Native("language")},
                      {"time-zone", TimeZoneText()},       {"timestamp", MillisSince1970()},
                      {"country", Native("country")},      {"os_version", Native("sdk_int")}};
  record["user"] = {{"media_source", nullptr},
                    {"campaign_id", nullptr},
                    {"campaign", nullptr},
                    {"agency", nullptr},
                    {"adset", nullptr},
                    {"adsetId", nullptr},
                    {"site_id", nullptr},
                    {"af_channel", nullptr},
                    {"config_version", Native("config_version")},
                    {"debug", Native("debug")},
                    {"segment", Native("segment")},
                    {"user_id", Native("user_id")},
                    {"install_type", nullptr},
                    {"ad_id", state._adId},
                    {"day", state._loginDay}};
  record["app"] = {{"network", state._networkStatus},     {"name", Native("name")},
                   {"version", Native("version")},        {"first_version", Native("first_version")},
                   {"time", Native("time")},              {"first_code", Native("first_code")},
                   {"code", Native("code")},              {"type", AppPlatform}};
  record["h5Action"] = h5Action;
  // A null content leaves the member out altogether instead of writing null.
  if (!content.is_null()) record["h5Para"] = content;
  return record;
}

json ESDataBase::GenerateAdData(const std::string& jsonData, const std::string& adChance, bool isBannerReturn) {
  // Parsed without exceptions; the test below turns bad text and non-objects into one
  // invalid_argument, thrown before the lock is taken.
  json record = json::parse(jsonData, nullptr, false);
  if (record.is_discarded() || !record.is_object())
    throw std::invalid_argument("ad event data is not a JSON object");
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  GetNativeData();
  const BaseState& state = State();
  if (isBannerReturn) {
    record["event_name"] = "ad_return";
    record["event_type"] = kBannerReturnEventType;
    std::int64_t duration = 0;
    if (record.contains("event_time")) {
      // The duration must be taken before event_time is overwritten: with a cached stamp of 10000
      // and an event_time of 7000 it is 3000 and event_time becomes 10000. An event_time that is
      // not a number gives 0, and a missing one is not added.
      if (record["event_time"].is_number()) duration = state._nowTimeStamp - record["event_time"].get<std::int64_t>();
      record["event_time"] = state._nowTimeStamp;
    }
    if (record.contains("event_meta") && record["event_meta"].is_object()) record["event_meta"]["duration"] = duration;
  }
  // Runs after the caller's data is parsed, so the device facts replace members of the same name.
  AddDeviceMembers(record, state);
  for (const char* name : {"uuid", "time_zone", "country"}) record[name] = Native(name);
  if (record.contains("event_meta") && record["event_meta"].is_object()) record["event_meta"]["ad_chance_name"] = adChance;
  return record;
}

json ESDataBase::GenerateBaseData() {
  std::lock_guard<std::recursive_mutex> lock(State().lock);
  GetNativeData();
  const BaseState& state = State();
  json record;
  AddDeviceMembers(record, state);
  // Facts the native source lacks are written as null, so the record has the same members on every
  // device.
  for (const char* name : {"fingerprint", "os_version", "country", "country_source", "device_band", "device_model",
                           "language", "sdk_int", "uuid", "time_zone"})
    record[name] = Native(name);
  record["event_time"] = state._nowTimeStamp;
  return record;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ESDataBase", [] {
  ESDataBase::ResetState();
});

}  // namespace gemglide
