// The cost of making a settled turn durable: ManagerLocalData::SaveData
// after the board, the per-game counters and the score were written, set
// side by side with its floor, one write of the same bytes to a file plus
// one fsync. BM_SaveVsRawFsync times both alternately in one loop, so that
// both see the same disk at the same moment, and reports their ratio.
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

  // The same bytes written over one file, then one fsync.
  bool RawWrite(int turn) {
    Constant::GameStatusData->SlideNumber = turn;
    const std::string bytes = Blocks::ToJson(Blocks::GetBlocksData()) +
                              nlohmann::json(*Constant::GameStatusData).dump() + std::to_string(turn * 10);
    _bytes = bytes.size();
    return ::pwrite(_rawFd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::fsync(_rawFd) == 0;
  }

  std::size_t Bytes() const { return _bytes; }

 private:
  testing::TempFolder _folder;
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

void BM_RawWriteFsync(benchmark::State& state) {
  SettledTurn turn;
  int n = 0;
  for (auto _ : state) {
    if (!turn.RawWrite(++n)) state.SkipWithError("write or fsync failed");
  }
  state.counters["bytes"] = static_cast<double>(turn.Bytes());
}
BENCHMARK(BM_RawWriteFsync)->Unit(benchmark::kMicrosecond);

void BM_SaveVsRawFsync(benchmark::State& state) {
  SettledTurn turn;
  double saveSeconds = 0, rawSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    const auto t0 = Clock::now();
    const bool saved = turn.Save(n);
    const auto t1 = Clock::now();
    const bool written = turn.RawWrite(n);
    const auto t2 = Clock::now();
    if (!saved || !written) state.SkipWithError("a save failed");
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["save_us"] = saveSeconds / n * 1e6;
  state.counters["raw_fsync_us"] = rawSeconds / n * 1e6;
  state.counters["ratio"] = saveSeconds / rawSeconds;
  state.counters["bytes"] = static_cast<double>(turn.Bytes());
}
BENCHMARK(BM_SaveVsRawFsync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gemglide
