/*
 * Reads typed members out of a JSON object on behalf of the records' from_json functions. Each
 * ReadMember overload looks its name up through Find, leaves the output alone when nothing is
 * found, and otherwise checks the JSON type before converting. A mismatch or an integer that does
 * not fit ends in a RecordError.
 */
#include "profile/RecordJson.h"

#include <limits>

namespace gemglide::recordjson {

namespace {

[[noreturn]] void WrongType(const char* name, const char* expected, const nlohmann::json& found) {
  throw RecordError(std::string("member \"") + name + "\" is not " + expected + " (found " + found.type_name() + ")");
}

// The pointer refers into j and is valid only while j is unchanged. Null means absent, which is
// not the same as a member holding JSON null.
const nlohmann::json* Find(const nlohmann::json& j, const char* name) {
  const auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

// An integer member within [lo, hi]; nlohmann keeps values above INT64_MAX
// as unsigned, so both forms are checked.
template <typename T>
T ReadInteger(const nlohmann::json& v, const char* name) {
  // A value written as 3.0 is refused too, because nlohmann keeps it as a floating-point number.
  if (!v.is_number_integer()) WrongType(name, "an integer", v);
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  // Comparing before the cast prevents wrapping: for int, 3000000000 exceeds 2147483647 and falls
  // through to the throw.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(hi)) return static_cast<T>(u);
  } else {
    const auto s = v.get<std::int64_t>();
    if (s >= lo && s <= hi) return static_cast<T>(s);
  }
  throw RecordError(std::string("member \"") + name + "\" is out of range");
}

}  // namespace

void RequireObject(const nlohmann::json& j, const char* recordName) {
  if (!j.is_object()) {
    throw RecordError(std::string(recordName) + " is not a JSON object (found " + j.type_name() + ")");
  }
}

void ReadMember(const nlohmann::json& j, const char* name, int& out) {
  if (const auto* v = Find(j, name)) out = ReadInteger<int>(*v, name);
}

void ReadMember(const nlohmann::json& j, const char* name, std::int64_t& out) {
  if (const auto* v = Find(j, name)) out = ReadInteger<std::int64_t>(*v, name);
}

void ReadMember(const nlohmann::json& j, const char* name, float& out) {
  if (const auto* v = Find(j, name)) {
    // Integers pass this test as well, so a stored 5 reads as 5.0.
    if (!v->is_number()) WrongType(name, "a number", *v);
    out = v->get<float>();
  }
}

void ReadMember(const nlohmann::json& j, const char* name, bool& out) {
  if (const auto* v = Find(j, name)) {
    if (!v->is_boolean()) WrongType(name, "true or false", *v);
    out = v->get<bool>();
  }
}

void ReadMember(const nlohmann::json& j, const char* name, std::string& out) {
  if (const auto* v = Find(j, name)) {
    if (!v->is_string()) WrongType(name, "a string", *v);
    out = v->get<std::string>();
  }
}

void ReadMember(const nlohmann::json& j, const char* name, std::vector<int>& out) {
  const auto* v = Find(j, name);
  if (!v) return;
  // Cleared only once the member is found, so a missing list keeps its initial value while null
  // empties it.
  out.clear();
  if (v->is_null()) return;
  if (!v->is_array()) WrongType(name, "a list", *v);
  out.reserve(v->size());
  for (const auto& element : *v) out.push_back(ReadInteger<int>(element, name));
}

}  // namespace gemglide::recordjson
