/*
 * Forwards background tasks to the general loop and writes the base record at most once a day,
 * using a switch and a save path held in process-wide state.
 */
#include "eventlog/AsyncThread.h"

#include <charconv>

#include "data/Tools.h"
#include "eventlog/ESDataBase.h"
#include "eventlog/ESDataLoopThread.h"
#include "profile/ManagerLocalData.h"
#include "tasks/GameDataLoopThread.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {
struct FacadeState {
  std::string _savePath;
  bool _submitAdData2ESEnabled = false;
};
FacadeState& State() {
  static FacadeState state;
  return state;
}

// The stored millisecond stamp; a missing or unreadable value is 0.
std::int64_t StoredStamp(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x" parses as 12 but stops before the end, so it counts as
  // 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}
}  // namespace

void AsyncThread::SubmitData2ES(const std::string&, const nlohmann::json&) {}

void AsyncThread::SubmitAdData2ES(const std::string&, const std::string&, bool) {}

bool AsyncThread::SubmitBaseData2ES() {
  if (!State()._submitAdData2ESEnabled) return false;
  const std::int64_t last = StoredStamp(ManagerLocalData::GetStringData(BaseDataTimeKey));
  // HaveData is tested as well, so that the 0 standing for a missing stamp is never taken for a
  // real date.
  if (ManagerLocalData::HaveData(BaseDataTimeKey) && Tools::IsToday(last)) return false;
  // The stamp is set before the work, so a second call on the same day returns false even if the
  // write fails. The facts are refreshed before the write is asked for.
  ManagerLocalData::SetStringData(BaseDataTimeKey, std::to_string(Tools::GetCurrentTimeMillis()));
  ESDataBase::UpdateBaseData();
  ESDataLoopThread::Instance().WriteBaseData(State()._savePath);
  return true;
}

void AsyncThread::AddTask(LoopAction action) { GameDataLoopThread::AddTask(std::move(action)); }

void AsyncThread::SetSavePath(std::string path) { State()._savePath = std::move(path); }
const std::string& AsyncThread::SavePath() { return State()._savePath; }
void AsyncThread::SetSubmitAdData2ESEnabled(bool enabled) { State()._submitAdData2ESEnabled = enabled; }

void AsyncThread::ResetState() { State() = {}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AsyncThread", [] {
  AsyncThread::ResetState();
});

}  // namespace gemglide
