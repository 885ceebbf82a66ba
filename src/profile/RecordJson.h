// RecordJson: the JSON form of the small records kept in the player's store.
//
// A record is written as one object keyed by member name. Reading is strict
// about types and lenient about presence: a missing member keeps its initial
// value (records written by older versions lack newer members), while a
// member of the wrong JSON type, or a top level that is not an object,
// throws RecordError naming the member, so that the facade reads the whole
// value as "no record" instead of loading half-wrong counters.
//
// Each record lists its members once in an X-macro, X(type, name, initial),
// from which GEMGLIDE_RECORD_MEMBERS declares them and GEMGLIDE_RECORD_JSON
// defines to_json/from_json.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gemglide {

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace recordjson {

// Throws RecordError unless j is an object.
void RequireObject(const nlohmann::json& j, const char* recordName);

// Each reads member `name` of the object j into out when it is present.
void ReadMember(const nlohmann::json& j, const char* name, int& out);
void ReadMember(const nlohmann::json& j, const char* name, std::int64_t& out);
void ReadMember(const nlohmann::json& j, const char* name, float& out);
void ReadMember(const nlohmann::json& j, const char* name, bool& out);
void ReadMember(const nlohmann::json& j, const char* name, std::string& out);
// A null list reads as an empty one.
void ReadMember(const nlohmann::json& j, const char* name, std::vector<int>& out);

}  // namespace recordjson
}  // namespace gemglide

#define GEMGLIDE_RECORD_DECLARE_MEMBER(type, name, init) type name = init;
#define GEMGLIDE_RECORD_MEMBERS(FIELDS) FIELDS(GEMGLIDE_RECORD_DECLARE_MEMBER)

#define GEMGLIDE_RECORD_WRITE_MEMBER(type, name, init) j[#name] = r.name;
#define GEMGLIDE_RECORD_READ_MEMBER(type, name, init) ::gemglide::recordjson::ReadMember(j, #name, r.name);

// Defines to_json/from_json for Type (in the enclosing namespace, for ADL).
#define GEMGLIDE_RECORD_JSON(Type, FIELDS)                                  \
  inline void to_json(nlohmann::json& j, const Type& r) {                   \
    j = nlohmann::json::object();                                           \
    FIELDS(GEMGLIDE_RECORD_WRITE_MEMBER)                                    \
  }                                                                         \
  inline void from_json(const nlohmann::json& j, Type& r) {                 \
    ::gemglide::recordjson::RequireObject(j, #Type);                        \
    r = Type{};                                                             \
    FIELDS(GEMGLIDE_RECORD_READ_MEMBER)                                     \
  }
