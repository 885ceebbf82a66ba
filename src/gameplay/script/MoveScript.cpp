/*
 * Reads a script line by line into checked commands and stops at the first mistake. The error then
 * names the source and the line, and the commands read before it stay in the result, so a caller
 * must look at error before running them. ReadLine bounds a single line while the running byte
 * count bounds the whole script. Parse wraps this loop and turns an exception from reading into an
 * error with no commands.
 */
#include "gameplay/script/MoveScript.h"

#include <cmath>
#include <sstream>

namespace gemglide {

namespace {

constexpr int kBoardCells = 80;
// The messages in ParseLines spell out 79 and 7 as text, so a change to either bound has to be
// made there too.
constexpr int kMaxDelta = 7;
// Every character that isspace() knows in the C locale.
constexpr const char* kWhitespace = " \t\r\n\v\f";

// Also takes off the carriage return of a Windows line ending: "  12 -3\r" becomes "12 -3".
std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(kWhitespace);
  if (begin == std::string::npos) return "";
  const auto end = s.find_last_not_of(kWhitespace);
  return s.substr(begin, end - begin + 1);
}

// Whole-token integer parse: "3x" is not a number.
std::optional<long> ParseInt(const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    // stol takes a sign, so "+3" reads as 3; it throws when there are no digits or the number does
    // not fit a long.
    const long v = std::stol(token, &used);
    if (used != token.size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

enum class LineRead { Line, End, TooLong };

// Reads one line of at most maxLength characters (without its newline);
// stops reading as soon as the line is longer than that.
LineRead ReadLine(std::streambuf& in, std::string& line, std::size_t maxLength, std::size_t& bytesRead) {
  line.clear();
  for (;;) {
    const auto c = in.sbumpc();
    // A last line without a newline still counts as a line; the next call finds nothing and
    // reports the end. A blank line is a Line with empty text, not an End.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
    ++bytesRead;
    if (c == '\n') return LineRead::Line;
    // Tested after the newline, so a line of exactly maxLength characters passes and one more
    // character makes it too long.
    if (line.size() == maxLength) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

MoveScript MoveScript::Parse(std::istream& in, const std::string& source) {
  try {
    return ParseLines(in, source);
  } catch (const std::exception& e) {
    // The stream's buffer throws on a read error (a folder, a device).
    MoveScript script;
    script.error = source + ": cannot read it: " + e.what();
    return script;
  }
}

MoveScript MoveScript::ParseLines(std::istream& in, const std::string& source) {
  MoveScript script;
  std::string raw;
  int number = 0;
  std::size_t bytesRead = 0;
  // Reading goes straight to the buffer because the stream's own read functions would by default
  // catch its exceptions and just set a flag, and Parse would have nothing to report.
  std::streambuf* buffer = in.rdbuf();
  while (buffer) {
    const LineRead read = ReadLine(*buffer, raw, MaxLineLength, bytesRead);
    if (read == LineRead::End) break;
    // Blank lines and comments are counted too, so the number matches what an editor shows.
    ++number;
    const std::string where = source + ":" + std::to_string(number) + ": ";
    if (read == LineRead::TooLong) {
      script.error = where + "the line is longer than " + std::to_string(MaxLineLength) + " characters";
      return script;
    }
    // Checked once a line is in, so reading can pass the limit by no more than one line.
    if (bytesRead > MaxScriptBytes) {
      script.error = where + "the script is longer than " + std::to_string(MaxScriptBytes) + " bytes";
      return script;
    }
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    MoveCommand command;
    command.line = number;
    command.text = line;
    // Sets the error only; the caller still has to return.
    const auto fail = [&](const std::string& why) { script.error = where + why + ": \"" + line + "\""; };
    if (tokens.empty()) {
      // Bytes that the stream's word splitting treats as spaces but the trim
      // does not (a NUL, say).
      fail("expected \"POS DELTA\", \"press NAME\" or \"wait SECONDS\"");
      return script;
    }
    if (tokens[0] == "press") {
      if (tokens.size() != 2) {
        fail("expected \"press NAME\"");
        return script;
      }
      command.kind = MoveCommand::Kind::Press;
      command.name = tokens[1];
    } else if (tokens[0] == "wait-ad" || tokens[0] == "background" || tokens[0] == "foreground") {
      if (tokens.size() != 1) {
        fail("expected \"" + tokens[0] + "\" alone");
        return script;
      }
      command.kind = tokens[0] == "wait-ad"      ? MoveCommand::Kind::WaitAd
                     : tokens[0] == "background" ? MoveCommand::Kind::Background
                                                 : MoveCommand::Kind::Foreground;
    } else if (tokens[0] == "wait") {
      // -1 stands for "no usable number". "wait 1.5s" ends up there: stod reads 1.5 but uses 3 of
      // the 4 characters.
      double seconds = -1.0;
      try {
        std::size_t used = 0;
        if (tokens.size() == 2) seconds = std::stod(tokens[1], &used);
        if (tokens.size() != 2 || used != tokens[1].size()) seconds = -1.0;
      } catch (const std::exception&) {
        seconds = -1.0;
      }
      // Written as a negation so that NaN, which compares false with everything, is refused;
      // isfinite refuses "inf".
      if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        fail("expected \"wait SECONDS\" with a number of seconds of 0 or more");
        return script;
      }
      if (seconds > MaxWaitSeconds) {
        // A stream prints the limit as 3600, where std::to_string would give 3600.000000.
        std::ostringstream limit;
        limit << MaxWaitSeconds;
        fail("a wait can last at most " + limit.str() + " seconds");
        return script;
      }
      command.kind = MoveCommand::Kind::Wait;
      command.seconds = seconds;
    } else {
      // With one word or three, both values stay empty and the general message below is used.
      const auto pos = tokens.size() == 2 ? ParseInt(tokens[0]) : std::nullopt;
      const auto delta = tokens.size() == 2 ? ParseInt(tokens[1]) : std::nullopt;
      if (!pos || !delta) {
        fail("expected \"POS DELTA\", \"press NAME\", \"wait SECONDS\", \"wait-ad\", \"background\" or \"foreground\"");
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
      // The range checks above come first, so narrowing from long cannot change the values.
      command.pos = static_cast<int>(*pos);
      command.delta = static_cast<int>(*delta);
    }
    script.commands.push_back(command);
  }
  return script;
}

}  // namespace gemglide
