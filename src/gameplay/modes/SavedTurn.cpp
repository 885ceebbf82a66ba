/*
 * Turns a game's flow and its whole turns into JSON and reads them back, checking types and ranges
 * on the way in. The small readers stop at the first bad member, put the reason in why and return
 * false; their callers prefix the name of the enclosing part, which gives messages such as "flow:
 * rules: ...". The two public readers fill a local value and return it after the last check, so a
 * caller never gets a half-read one. Member names are spelled out in writers and readers alike and
 * must stay in step.
 */
#include "gameplay/modes/SavedTurn.h"

#include <charconv>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "profile/RecordJson.h"
#include "profile/StoredRanges.h"

namespace gemglide {

namespace {

using nlohmann::json;

// More rows than ever wait in the queue (two, and the can-clear rows that
// jump it) mean the record is not the game's.
constexpr std::size_t kMaxReadyRows = 16;
// The help table gives a handful of can-clear rows at a time.
constexpr int kMaxHelpRows = 100;

// The constant false lets a reader set the reason and leave in one return statement.
bool Fail(std::string& why, const std::string& message) {
  why = message;
  return false;
}

// A whole number member from 0 to max.
bool ReadCount(const json& j, const char* name, std::uint64_t max, std::uint64_t& out, std::string& why) {
  const auto it = j.find(name);
  if (it == j.end()) return Fail(why, std::string("\"") + name + "\" is missing");
  // The sign is checked before the value is taken as unsigned, because -1 would turn into
  // 18446744073709551615. A number such as 2.0 is refused as well, since JSON holds it as a
  // floating-point value.
  if (!it->is_number_integer() || (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() < 0) ||
      it->get<std::uint64_t>() > max) {
    return Fail(why, std::string("\"") + name + "\" is not a whole number from 0 to " + std::to_string(max));
  }
  out = it->get<std::uint64_t>();
  return true;
}

// The result fits an int because max is one; max must not be negative, or the cast would make it a
// huge limit. On failure out keeps its old value.
bool ReadInt(const json& j, const char* name, int max, int& out, std::string& why) {
  std::uint64_t value = 0;
  if (!ReadCount(j, name, static_cast<std::uint64_t>(max), value, why)) return false;
  out = static_cast<int>(value);
  return true;
}

json FlowJson(const GameFlow& flow) {
  // The board code hands over text; parsing it nests the rows as real JSON instead of a quoted
  // string.
  return {{"ready", json::parse(Board::RowsToJson(flow.ready))},
          // The seed as text: it is 64 bits wide, more than many JSON readers keep.
          {"random", {{"seed", std::to_string(flow.random.seed)}, {"draws", flow.random.draws}, {"shuffles", flow.random.shuffles}}},
          {"rules", {{"iceStep", flow.rules.iceStep}, {"stoneRows", flow.rules.stoneRows}, {"rainbowRows", flow.rules.rainbowRows}}},
          {"helpRows", flow.helpRows},
          {"stepScore", flow.stepScore}};
}

// On failure the flow may already be partly overwritten, so the caller has to discard it.
bool ReadFlow(const json& j, GameFlow& flow, std::string& why) {
  if (!j.is_object()) return Fail(why, "expected an object");
  const auto ready = j.find("ready");
  if (ready == j.end()) return Fail(why, "\"ready\" is missing");
  std::string rowsWhy;
  const auto rows = Board::RowsFromJson(ready->dump(), &rowsWhy);
  if (!rows) return Fail(why, rowsWhy);
  if (rows->empty() || rows->size() > kMaxReadyRows) {
    return Fail(why, "ready rows: expected 1 to " + std::to_string(kMaxReadyRows) + " rows");
  }
  flow.ready = *rows;

  const auto random = j.find("random");
  if (random == j.end() || !random->is_object()) return Fail(why, "\"random\" is not an object");
  const auto seed = random->find("seed");
  // A missing seed and one that is not a string both become empty text, which the check below
  // refuses.
  const std::string seedText = seed != random->end() && seed->is_string() ? seed->get<std::string>() : "";
  const char* end = seedText.data() + seedText.size();
  const auto [stop, error] = std::from_chars(seedText.data(), end, flow.random.seed);
  // The whole text must be used up: "12x" parses as 12 but stops at the x, and a number too large
  // for the type sets error.
  if (seedText.empty() || error != std::errc() || stop != end) return Fail(why, "random: \"seed\" is not a 64-bit whole number in text");
  if (!ReadCount(*random, "draws", Tools::MaxRestoredDraws, flow.random.draws, why) ||
      !ReadCount(*random, "shuffles", Tools::MaxRestoredDraws, flow.random.shuffles, why)) {
    why = "random: " + why;
    return false;
  }

  const auto rules = j.find("rules");
  if (rules == j.end() || !rules->is_object()) return Fail(why, "\"rules\" is not an object");
  if (!ReadInt(*rules, "iceStep", StoredRanges::MaxCount, flow.rules.iceStep, why) ||
      !ReadInt(*rules, "stoneRows", StoredRanges::MaxCount, flow.rules.stoneRows, why) ||
      !ReadInt(*rules, "rainbowRows", StoredRanges::MaxCount, flow.rules.rainbowRows, why)) {
    why = "rules: " + why;
    return false;
  }
  // These two sit directly in the flow, so their messages get no prefix of their own. The && keeps
  // the first reason from being overwritten by a second one.
  return ReadInt(j, "helpRows", kMaxHelpRows, flow.helpRows, why) &&
         ReadInt(j, "stepScore", StoredRanges::MaxCount, flow.stepScore, why);
}

}  // namespace

std::string BoardMark(const std::string& boardJson) {
  // 64-bit FNV-1a: a few bytes that tell one stored board from another.
  constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t hash = kOffset;
  // Bytes are taken as unsigned: where plain char is signed, a byte above 127 would be
  // sign-extended and change the upper bits of the hash.
  for (const unsigned char c : boardJson) {
    hash ^= c;
    // The product wraps modulo 2^64, which is well defined for unsigned types and is what the hash
    // expects.
    hash *= kPrime;
  }
  std::ostringstream out;
  // Padding keeps the mark 16 digits long: a hash of 0xab becomes "00000000000000ab".
  out << std::hex << std::setw(16) << std::setfill('0') << hash;
  return out.str();
}

// The mark covers the exact text, so boardJson must be the very string that is stored; the same
// board with other spacing or member order gets another mark.
std::string ResumeRecordJson(const GameFlow& flow, const std::string& boardJson) {
  json record = FlowJson(flow);
  record["board"] = BoardMark(boardJson);
  return record.dump();
}

std::optional<GameFlow> ReadResumeRecord(const std::string& text, const std::string& boardJson, std::string& why) {
  json record;
  try {
    record = json::parse(text);
  } catch (const json::parse_error& e) {
    Fail(why, "not valid JSON at byte " + std::to_string(e.byte));
    return std::nullopt;
  }
  if (!record.is_object()) {
    Fail(why, "expected an object");
    return std::nullopt;
  }
  // The mark is checked before the flow is read, so a record for a different board is reported as
  // such even when its flow is damaged too.
  const auto mark = record.find("board");
  if (mark == record.end() || !mark->is_string() || mark->get<std::string>() != BoardMark(boardJson)) {
    Fail(why, "it belongs to another board");
    return std::nullopt;
  }
  GameFlow flow;
  if (!ReadFlow(record, flow, why)) return std::nullopt;
  return flow;
}

json SavedTurnJson(const SavedTurn& turn) {
  return {{"blocks", json::parse(Board::ToJson(turn.blocks))},
          {"flow", FlowJson(turn.flow)},
          {"score", turn.score},
          {"newBest", turn.newBest},
          {"secondChanceUsed", turn.secondChanceUsed},
          {"status", turn.status}};
}

// A turn carries its own board, so it needs no mark to tie it to one.
std::optional<SavedTurn> ReadSavedTurn(const std::string& text, std::string& why) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Fail(why, "not valid JSON at byte " + std::to_string(e.byte));
    return std::nullopt;
  }
  if (!j.is_object()) {
    Fail(why, "expected an object");
    return std::nullopt;
  }
  SavedTurn turn;
  const auto blocks = j.find("blocks");
  std::string boardWhy;
  // Board::FromJson takes text, so the nested value is written out again before it is read.
  const auto board = blocks != j.end() ? Board::FromJson(blocks->dump(), &boardWhy) : std::nullopt;
  if (!board) {
    Fail(why, blocks == j.end() ? "\"blocks\" is missing" : boardWhy);
    return std::nullopt;
  }
  turn.blocks = *board;
  const auto flow = j.find("flow");
  if (flow == j.end()) {
    Fail(why, "\"flow\" is missing");
    return std::nullopt;
  }
  if (!ReadFlow(*flow, turn.flow, why)) {
    why = "flow: " + why;
    return std::nullopt;
  }
  if (!ReadInt(j, "score", StoredRanges::MaxScore, turn.score, why)) return std::nullopt;
  // Leaves why alone; the caller sets one message for both flags. A number such as 1 does not pass
  // for true.
  const auto flag = [&j](const char* name, bool& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  if (!flag("newBest", turn.newBest) || !flag("secondChanceUsed", turn.secondChanceUsed)) {
    Fail(why, "\"newBest\" and \"secondChanceUsed\" must be true or false");
    return std::nullopt;
  }
  const auto status = j.find("status");
  try {
    // Thrown so that a missing status is worded by the same handler as one that fails to convert.
    if (status == j.end()) throw RecordError("\"status\" is missing");
    turn.status = status->get<GameStatus>();
  } catch (const std::exception& e) {
    Fail(why, std::string("status: ") + e.what());
    return std::nullopt;
  }
  // The counters go through StoredRanges::Clamp here, whereas a score out of range has already
  // refused the turn above.
  StoredRanges::Clamp(turn.status);
  return turn;
}

}  // namespace gemglide
