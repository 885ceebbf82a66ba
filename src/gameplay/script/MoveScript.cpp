#include "gameplay/script/MoveScript.h"

#include <cmath>
#include <sstream>

namespace gemglide {

namespace {

constexpr int kBoardCells = 80;
constexpr int kMaxDelta = 7;

std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// Whole-token integer parse: "3x" is not a number.
std::optional<long> ParseInt(const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const long v = std::stol(token, &used);
    if (used != token.size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

MoveScript MoveScript::Parse(std::istream& in, const std::string& source) {
  MoveScript script;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    MoveCommand command;
    command.line = number;
    command.text = line;
    const auto fail = [&](const std::string& why) {
      script.error = source + ":" + std::to_string(number) + ": " + why + ": \"" + line + "\"";
    };
    if (tokens[0] == "press") {
      if (tokens.size() != 2) {
        fail("expected \"press NAME\"");
        return script;
      }
      command.kind = MoveCommand::Kind::Press;
      command.name = tokens[1];
    } else if (tokens[0] == "wait-ad") {
      if (tokens.size() != 1) {
        fail("expected \"wait-ad\" alone");
        return script;
      }
      command.kind = MoveCommand::Kind::WaitAd;
    } else if (tokens[0] == "wait") {
      float seconds = -1.0f;
      try {
        std::size_t used = 0;
        if (tokens.size() == 2) seconds = std::stof(tokens[1], &used);
        if (tokens.size() != 2 || used != tokens[1].size()) seconds = -1.0f;
      } catch (const std::exception&) {
        seconds = -1.0f;
      }
      if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        fail("expected \"wait SECONDS\" with a number of seconds of 0 or more");
        return script;
      }
      command.kind = MoveCommand::Kind::Wait;
      command.seconds = seconds;
    } else {
      const auto pos = tokens.size() == 2 ? ParseInt(tokens[0]) : std::nullopt;
      const auto delta = tokens.size() == 2 ? ParseInt(tokens[1]) : std::nullopt;
      if (!pos || !delta) {
        fail("expected \"POS DELTA\", \"press NAME\", \"wait SECONDS\" or \"wait-ad\"");
        return script;
      }
      if (*pos < 0 || *pos >= kBoardCells) {
        fail("POS must be a cell from 0 to 79");
        return script;
      }
      if (*delta == 0 || *delta < -kMaxDelta || *delta > kMaxDelta) {
        fail("DELTA must be a number of columns from -7 to 7, not 0");
        return script;
      }
      command.pos = static_cast<int>(*pos);
      command.delta = static_cast<int>(*delta);
    }
    script.commands.push_back(command);
  }
  return script;
}

}  // namespace gemglide
