// The cost of saving a settled turn: ManagerLocalData::SaveData after the
// board, the per-game counters and the score were written. Two figures, each
// beside its floor and timed alternately with it in one loop, so that both
// see the same disk at the same moment:
//   BM_SaveVsRawWrite         what the saving frame waits for (the commit
//                             into the log), against one write of the same
//                             bytes to a file
//   BM_DurableSaveVsRawFsync  the save until the worker has synced the log
//                             to the disk, against the same write plus one
//                             fsync
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "../tests/support/TempFolder.h"
#include "board/Blocks.h"
#include "data/Constant.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"
#include "store/SqlitePreferencesStore.h"

namespace gemglide {
namespace {

using Clock = std::chrono::steady_clock;

// A store in a fresh temporary folder with a half-full board and a game's
// worth of counters, as after a turn in the middle of a game.
class SettledTurn {
 public:
  SettledTurn() {
    OpenedStore opened = SqlitePreferencesStore::Open(_folder / SqlitePreferencesStore::kFileName);
    if (!opened.store) throw std::runtime_error(opened.error);
    _store = opened.store;
    ManagerLocalData::SetStore(opened.store);

    Blocks::ResetData();
    for (int hang = 0; hang < 5; ++hang) {
      for (int lie = 0; lie + 2 < Constant::Lie; lie += 3) {
        Blocks::SetBlockDataByIndex(hang * Constant::Lie + lie, MakeRecord(2, 1 + (hang + lie) % 5, lie));
      }
    }
    auto status = std::make_shared<GameStatus>();
    status->SlideNumber = 140;
    status->RemoveNumber = 61;
    status->TotalBlockCount = 420;
    status->InningTime = 512.25f;
    Constant::GameStatusData = status;
    _rawFile = _folder / "raw.bin";
    _rawFd = ::open(_rawFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (_rawFd < 0) throw std::runtime_error("cannot open " + _rawFile.string());
  }
  ~SettledTurn() {
    ::close(_rawFd);
    ManagerLocalData::SetStore(nullptr);
  }

  // What the end of a settled turn writes, then the flush.
  bool Save(int turn) {
    Constant::GameStatusData->SlideNumber = turn;
    ManagerLocalData::SetStringData(StoreKey::BlocksData, Blocks::ToJson(Blocks::GetBlocksData()));
    Player::SaveGameStatusData();
    Player::SetCurScore(turn * 10);
    return ManagerLocalData::SaveData();
  }
  // The same, until the log is synced to the disk.
  bool DurableSave(int turn) { return Save(turn) && _store->FlushBeforeClose(); }

  // The same bytes written over one file, then (with sync) one fsync.
  bool RawWrite(int turn, bool sync) {
    Constant::GameStatusData->SlideNumber = turn;
    const std::string bytes = Blocks::ToJson(Blocks::GetBlocksData()) +
                              nlohmann::json(*Constant::GameStatusData).dump() + std::to_string(turn * 10);
    _bytes = bytes.size();
    return ::pwrite(_rawFd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           (!sync || ::fsync(_rawFd) == 0);
  }

  std::size_t Bytes() const { return _bytes; }

 private:
  testing::TempFolder _folder;
  std::shared_ptr<SqlitePreferencesStore> _store;
  std::filesystem::path _rawFile;
  int _rawFd = -1;
  std::size_t _bytes = 0;
};

void BM_SaveData(benchmark::State& state) {
  SettledTurn turn;
  int n = 0;
  for (auto _ : state) {
    if (!turn.Save(++n)) state.SkipWithError("SaveData failed");
  }
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

// Times save and raw alternately; reports both means and their ratio under
// the given counter names.
template <typename Save, typename Raw>
void SideBySide(benchmark::State& state, Save save, Raw raw, const char* saveName, const char* rawName) {
  SettledTurn turn;
  double saveSeconds = 0, rawSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    const auto t0 = Clock::now();
    const bool saved = save(turn, n);
    const auto t1 = Clock::now();
    const bool written = raw(turn, n);
    const auto t2 = Clock::now();
    if (!saved || !written) state.SkipWithError("a save failed");
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters[saveName] = saveSeconds / n * 1e6;
  state.counters[rawName] = rawSeconds / n * 1e6;
  state.counters["ratio"] = saveSeconds / rawSeconds;
  state.counters["bytes"] = static_cast<double>(turn.Bytes());
}

void BM_SaveVsRawWrite(benchmark::State& state) {
  SideBySide(
      state, [](SettledTurn& t, int n) { return t.Save(n); }, [](SettledTurn& t, int n) { return t.RawWrite(n, false); },
      "save_us", "raw_us");
}
BENCHMARK(BM_SaveVsRawWrite)->Unit(benchmark::kMicrosecond);

void BM_DurableSaveVsRawFsync(benchmark::State& state) {
  SideBySide(
      state, [](SettledTurn& t, int n) { return t.DurableSave(n); },
      [](SettledTurn& t, int n) { return t.RawWrite(n, true); }, "durable_us", "raw_fsync_us");
}
BENCHMARK(BM_DurableSaveVsRawFsync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gemglide
