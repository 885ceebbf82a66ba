/*
 * Turns the guide's JSON into a GuideTexts and finds the line for a move in it. Parse works from
 * top to bottom and stops at the first fault, so the caller gets either a complete table or none
 * with one reason. StepText then searches that table by version and both cells.
 */
#include "presentation/guide/GuideTexts.h"

#include <nlohmann/json.hpp>

namespace gemglide {

namespace {

// Reads a string member; false (with the reason) when it is missing or not text.
bool Text(const nlohmann::json& object, const char* member, std::string& out, std::string& error,
          const std::string& where) {
  const auto it = object.find(member);
  // An empty line counts as missing.
  if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
    error = where + "\"" + member + "\" is missing or not a line of text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<GuideTexts> GuideTexts::Parse(const std::string& json, std::string& error) {
  // The false turns exceptions off: broken JSON gives a discarded value, which is no object and
  // fails the next check.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GuideTexts texts;
  const auto steps = doc.find("steps");
  if (steps == doc.end() || !steps->is_array()) {
    error = "\"steps\" is missing or not a list";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const nlohmann::json& row = (*steps)[i];
    const std::string where = "steps[" + std::to_string(i) + "].";
    Step step;
    // The order matters: the row must be an object before its members are looked up, and a member
    // must exist before it is read with [].
    if (!row.is_object() || !row.contains("from") || !row["from"].is_number_integer() || !row.contains("to") ||
        !row["to"].is_number_integer()) {
      error = where + "\"from\" and \"to\" must be cell numbers";
      return std::nullopt;
    }
    step.from = row["from"].get<int>();
    step.to = row["to"].get<int>();
    // A row without a version gets the empty one and matches only a guide whose version is empty
    // too.
    step.version = row.value("version", "");
    if (!Text(row, "text", step.text, error, where)) return std::nullopt;
    texts.steps.push_back(std::move(step));
  }
  const auto praise = doc.find("praise");
  if (praise == doc.end() || !praise->is_array() || praise->empty()) {
    error = "\"praise\" must be a list of lines";
    return std::nullopt;
  }
  for (const auto& line : *praise) {
    if (!line.is_string()) {
      error = "\"praise\" must be a list of lines";
      return std::nullopt;
    }
    texts.praise.push_back(line.get<std::string>());
  }
  if (!Text(doc, "wrongBlock", texts.wrongBlock, error, "") ||
      !Text(doc, "wrongDistance", texts.wrongDistance, error, "") || !Text(doc, "ready", texts.ready, error, "")) {
    return std::nullopt;
  }
  return texts;
}

const std::string* GuideTexts::StepText(const std::string& version, int from, int to) const {
  // The first match wins if a move is listed twice. The result points into steps, so it is valid
  // only while the table lives unchanged.
  for (const Step& step : steps) {
    if (step.version == version && step.from == from && step.to == to) return &step.text;
  }
  return nullptr;
}

}  // namespace gemglide
