// Event-log costs: appending through the record queue against the bare
// pwrite floor, building + signing + compressing a batch, and what posting
// a record costs the game thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "eventlog/ESDataBase.h"
#include "eventlog/ESDataConfig.h"
#include "eventlog/ESDataHelper.h"
#include "eventlog/ESDataLoopThread.h"
#include "eventlog/ESDataSender.h"
#include "eventlog/FileRecordQueue.h"

namespace {

using namespace gemglide;
using nlohmann::json;

constexpr int kSlotSize = ESDataConfig::_esRecordSize;
constexpr int kSlots = ESDataConfig::_esRecordMaxCount;

std::string BenchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("gemglide-bench-") + name)).string();
}

json TypicalContent(int i) {
  return json{{"level", 1 + i % 12}, {"score", 1000 + 37 * i}, {"combo", i % 5}, {"gameStatus", 2},
              {"playTime", 63.5 + i}};
}

std::string TypicalRecordText(int i) {
  return ESDataBase::GenerateData("slide_block", TypicalContent(i)).dump();
}

// One-slot records appended through the writer thread into a ring with
// room (each round fills the emptied ring once); a round waits until all
// its records are in the file.
// state.range(0) is the number of slots, and the records of one round.
void BM_QueueAppendOneSlot(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  const std::string file = BenchFile("append.dat");
  std::filesystem::remove(file);
  FileRecordQueue queue(file, kSlotSize, slots);
  const std::string text = TypicalRecordText(1);
  for (auto _ : state) {
    for (int i = 0; i < slots; ++i) queue.WriteRecord(text);
    queue.Writer().WaitUntilDone();
    state.PauseTiming();
    queue.RemoveRecord(slots);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * slots);
  queue.RemoveFile();
}
BENCHMARK(BM_QueueAppendOneSlot)->Arg(kSlots)->Arg(10 * kSlots)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Appends into a full ring, where each one drops the oldest record: the
// header goes out once without it before the slot is reused.
void BM_QueueAppendOneSlotFullRing(benchmark::State& state) {
  const std::string file = BenchFile("append-full.dat");
  std::filesystem::remove(file);
  FileRecordQueue queue(file, kSlotSize, kSlots);
  const std::string text = TypicalRecordText(1);
  for (int i = 0; i < kSlots; ++i) queue.WriteRecord(text);
  queue.Writer().WaitUntilDone();
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) queue.WriteRecord(text);
    queue.Writer().WaitUntilDone();
  }
  state.SetItemsProcessed(state.iterations() * kSlots);
  queue.RemoveFile();
}
BENCHMARK(BM_QueueAppendOneSlotFullRing)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: the same slot and header bytes written with plain pwrite to the
// same offsets; headerWrites 2 matches the full ring's extra header write.
void PwriteFloor(benchmark::State& state, int headerWrites, int slots) {
  const std::string file = BenchFile("floor.dat");
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  std::vector<unsigned char> slot(kSlotSize, 0);
  const std::string text = TypicalRecordText(1);
  std::copy(text.begin(), text.end(), slot.begin());
  RecHeader header;
  header.recSize = kSlotSize;
  header.recMax = static_cast<std::int16_t>(slots);
  for (auto _ : state) {
    for (int last = 0; last < slots; ++last) {
      const auto before = header.GetBytes();
      if (headerWrites > 1) benchmark::DoNotOptimize(::pwrite(fd, before.data(), before.size(), 0));
      benchmark::DoNotOptimize(
          ::pwrite(fd, slot.data(), slot.size(), static_cast<off_t>(16 + static_cast<std::int64_t>(last) * kSlotSize)));
      header.recLast = static_cast<std::int16_t>((last + 1) % slots);
      header.recCount = static_cast<std::int16_t>(std::min<int>(header.recCount + 1, slots));
      const auto bytes = header.GetBytes();
      benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * slots);
  ::close(fd);
  std::filesystem::remove(file);
}
void BM_PwriteFloorOneSlot(benchmark::State& state) { PwriteFloor(state, 1, static_cast<int>(state.range(0))); }
void BM_PwriteFloorOneSlotFullRing(benchmark::State& state) { PwriteFloor(state, 2, kSlots); }
BENCHMARK(BM_PwriteFloorOneSlot)->Arg(kSlots)->Arg(10 * kSlots)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PwriteFloorOneSlotFullRing)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The send step's work on a batch of 20 stored records: parse, build the
// batch text, sign, form-encode and gzip.
void BM_BatchBuildSignCompress(benchmark::State& state) {
  std::vector<std::string> stored;
  for (int i = 0; i < ESDataConfig::_esMaxSendCount; ++i) stored.push_back(TypicalRecordText(i));
  std::string table;
  for (int c = 126; c >= 32; --c) table.push_back(static_cast<char>(c));
  const std::string hashKey = "0123456789abcdefghijklmnopqrstuv";
  std::size_t formBytes = 0;
  std::size_t gzipBytes = 0;
  for (auto _ : state) {
    json batch = json::array();
    for (const std::string& text : stored) batch.push_back(json::parse(text));
    const std::string content = json{{"data", batch}}.dump();
    const FormFields fields = {{"sig_kv", "B1234567"},
                               {"signature", ESDataHelper::GetESSignature(content, hashKey, table)},
                               {"content", content},
                               {"cten", "p"}};
    const std::string form = ESDataSender::BuildFormBody(fields);
    const std::string body = ESDataSender::GzipCompress(form);
    formBytes = form.size();
    gzipBytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.counters["form_bytes"] = static_cast<double>(formBytes);
  state.counters["gzip_bytes"] = static_cast<double>(gzipBytes);
  state.counters["ratio"] = static_cast<double>(formBytes) / static_cast<double>(gzipBytes);
}
BENCHMARK(BM_BatchBuildSignCompress)->Unit(benchmark::kMicrosecond);

// What the game thread pays to hand a play event to the worker. The worker
// has no collector, so the records only go to the queue file.
void BM_PostGameRecord(benchmark::State& state) {
  const std::string dir = BenchFile("post");
  std::filesystem::create_directories(dir);
  {
    ESDataLoopThread worker(EventLogSettings{});
    // The game builds each event's content and hands it over.
    std::vector<json> contents(static_cast<std::size_t>(state.max_iterations), TypicalContent(3));
    std::size_t next = 0;
    for (auto _ : state) worker.WriteGameRecord(dir, "slide_block", std::move(contents[next++]));
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
// A bounded number of posts: the worker drains them after the timing.
BENCHMARK(BM_PostGameRecord)->Iterations(20000)->Unit(benchmark::kNanosecond);

}  // namespace

namespace {
// The bare cost of posting an empty action to a loop thread, for comparison.
void BM_PostEmptyAction(benchmark::State& state) {
  gemglide::ZorbLoopThread loop;
  loop.Start("bench");
  for (auto _ : state) loop.Handler().Post([] {});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostEmptyAction)->Iterations(200000)->Unit(benchmark::kNanosecond);
}  // namespace
namespace {
void BM_CopyContent(benchmark::State& state) {
  const nlohmann::json content = TypicalContent(3);
  for (auto _ : state) {
    nlohmann::json copy = content;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyContent)->Unit(benchmark::kNanosecond);
}  // namespace
