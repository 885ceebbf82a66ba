/*
 * Turns a running game's output into lines of JSON by placing a callback in each source. Attach
 * installs the callbacks; each gathers its fields and hands them to Write, which stamps,
 * serialises and flushes one line. Lines reach a file only after Open has succeeded. The callbacks
 * hold a pointer to this object, so the destructor runs Detach to take them out of the static
 * sources.
 */
#include "gameplay/script/Trace.h"

#include "board/Blocks.h"
#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "engine/Time.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/modes/GameModes.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/dialogs/Toast.h"
#include "presentation/effects/EffectController.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"

namespace gemglide {

// Call it once per Trace: opening a stream that is already open sets its fail bit, and Write then
// drops what it is given.
bool Trace::Open(const std::string& path, std::string& error) {
  _out.open(path, std::ios::trunc);
  if (!_out) {
    error = "cannot write the trace file \"" + path + "\"";
    return false;
  }
  return true;
}

Trace::~Trace() { Detach(); }

// The fields must be a JSON object, or null for none, because key() throws on an array. They are
// copied after the stamp, so a field called "t" or "kind" would replace it.
void Trace::Write(const std::string& kind, nlohmann::json fields) {
  if (!_out) return;
  nlohmann::json line = nlohmann::json::object();
  line["t"] = Time::GameTime();
  line["kind"] = kind;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  _out << line.dump() << '\n';
  _out.flush();  // a killed run keeps what it traced
}

namespace {

// The board in its stored form (80 records of six integers), built from the
// records as they are rather than written out as text and read back.
nlohmann::json BoardFields() {
  nlohmann::json board = nlohmann::json::array();
  for (const CellRecord& r : Blocks::GetBlocksData()) board.push_back(r.values);
  return board;
}

}  // namespace

// "board" is a list of records, while "ready" has one level more: rows, then the records of each
// row, then their integers.
nlohmann::json Trace::TurnFields() {
  nlohmann::json ready = nlohmann::json::array();
  for (const RowList& row : ReadyQueue::ReadyBlocksData()) {
    nlohmann::json records = nlohmann::json::array();
    for (const CellRecord& r : row) records.push_back(r.values);
    ready.push_back(records);
  }
  return {{"score", Player::GetCurScore()},
          {"best", Player::GetBestScore()},
          {"level", Blocks::CurLevel()},
          {"slides", CurrentGameStatus().SlideNumber},
          {"board", BoardFields()},
          {"ready", ready}};
}

void Trace::Attach(GamePlayDialog& screen) {
  _attached = true;
  ManagerAudio::SetSoundListener([this](const std::string& name) { Write("sound", {{"name", name}}); });
  // Sounds of the play screen go through ManagerAudio and are not written here, since a Write in
  // both callbacks would list each of them twice.
  GamePlayDialog::SetSoundPlayer([this](const std::string& name) {
    ManagerAudio::PlaySound(name);  // heard by the listener above
  });
  EffectController::SetOperationSink([this](const std::string& op, const std::string& args) {
    Write("effect", {{"op", op}, {"args", args}});
  });
  ManagerDialog::SetEventSink([this](const std::string& name, const std::string& action) {
    Write("dialog", {{"name", name}, {"action", action}});
  });
  Statistics::SetSink([this](const std::string& operation, const std::string& name, const nlohmann::json& params) {
    Write("event", {{"name", name}, {"op", operation}, {"params", params}});
  });
  ManagerLocalData::SetFlushListener([this](bool ok) {
    nlohmann::json fields = {{"ok", ok}};
    if (!ok) fields["problem"] = SaveProblemText(ManagerLocalData::LastSaveProblem());
    Write("flush", fields);
  });
  Toast::SetListener([this](const std::string& text) { Write("toast", {{"text", text}}); });
  screen.onTurnEnd = [this] { Write("turn", TurnFields()); };
  // Undo and redo show the turn they went to, as a settled turn would.
  GameModes::SetEventSink([this](const std::string& kind, const nlohmann::json& fields) {
    // The sink gets its fields as const, so they are copied before the turn is merged in; on equal
    // names update() lets the turn's value win.
    nlohmann::json line = fields;
    if (kind == "undo" || kind == "redo") line.update(TurnFields());
    Write(kind, line);
  });
  // The higher of the two scores is written as best, so a record counts even if the stored best
  // has not caught up: best 900 and score 1000 give 1000.
  screen.onGameOverShown = [this] {
    Write("gameover", {{"score", Player::GetCurScore()},
                       {"best", std::max(Player::GetBestScore(), Player::GetCurScore())},
                       {"stars", Player::ScoreToStar(Player::GetCurScore())}});
  };
}

void Trace::Detach() {
  // A Trace that was never attached must not clear listeners that belong to another one, and a
  // second call does nothing.
  if (!_attached) return;
  _attached = false;
  ManagerAudio::SetSoundListener(nullptr);
  GamePlayDialog::SetSoundPlayer(nullptr);
  EffectController::SetOperationSink(nullptr);
  ManagerDialog::SetEventSink(nullptr);
  Statistics::SetSink(nullptr);
  ManagerLocalData::SetFlushListener(nullptr);
  Toast::SetListener(nullptr);
  GameModes::SetEventSink(nullptr);
}

}  // namespace gemglide
