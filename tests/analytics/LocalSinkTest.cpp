// The local analytics file: capped and rotated, written on its own thread
// so that a slow or failing disk never holds up the caller, and a failure
// reported once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "../support/TempFolder.h"
#include "analytics/LocalAnalyticsSink.h"
#include "data/Log.h"
#include "data/RotatingFile.h"

namespace gemglide {
namespace {

// A final newline adds no empty entry, and a file that can't be opened gives an empty list.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Forty lines of 20 bytes are 800 bytes, or eight full files. The current file and two older
// generations survive with 15 lines, and the oldest 25 are gone.
TEST(RotatingFileTest, RotatesAtItsCapAndKeepsOnlyItsGenerations) {
  testing::TempFolder folder;
  RotatingFile file({folder.Path(), "analytics.jsonl", 100, 2});
  const std::string line(19, 'x');  // 20 bytes with the newline: five fill a file
  std::string error;
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(file.Write(line + "\n", error)) << error;

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
    EXPECT_LE(std::filesystem::file_size(entry.path()), 100u) << entry.path();
  }
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"analytics.1.jsonl", "analytics.2.jsonl", "analytics.jsonl"}));
  // The last write filled the current file to exactly 100 bytes and it is still there, so rotation
  // waits for a write that would pass the cap.
  EXPECT_EQ(Lines(file.Path()).size(), 5u);
  EXPECT_EQ(Lines(file.Generation(2)).size(), 5u);
}

TEST(RotatingFileTest, AFullDiskSaysWhyAndTheNextGoodWriteStartsOnAFreshLine) {
  testing::TempFolder folder;
  // On Linux every write to /dev/full fails with the "no space" error, so the link gives a full
  // disk inside the temporary folder.
  std::filesystem::create_symlink("/dev/full", folder / "full.log");
  RotatingFile full({folder.Path(), "full.log"});
  std::string error;
  EXPECT_FALSE(full.Write("lost\n", error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_NE(error.find("full.log"), std::string::npos) << error;

  // A write (or a run) cut short leaves half a line behind; the next write
  // ends it first.
  { std::ofstream(folder / "cut.log") << "{\"whole\":0}\n{\"half\":"; }
  RotatingFile file({folder.Path(), "cut.log"});
  ASSERT_TRUE(file.Write("{\"whole\":1}\n", error));
  EXPECT_TRUE(file.Write("{\"whole\":2}\n", error));
  // The half line keeps its text and gets only its newline. The second write adds no blank line,
  // since the file then already ends in one.
  EXPECT_EQ(Lines(folder / "cut.log"),
            (std::vector<std::string>{"{\"whole\":0}", "{\"half\":", "{\"whole\":1}", "{\"whole\":2}"}));
}

// A storage that blocks until released, then fails or succeeds as told.
class GatedStorage : public LineStorage {
 public:
  // The write is counted before it blocks, so WaitForWrite can return while the writer is still
  // held here. Waiting releases the mutex, which is what lets Open get in.
  bool Write(const std::string& lines, std::string& error) override {
    std::unique_lock<std::mutex> lock(mutex);
    ++writes;
    entered.notify_all();
    opened.wait(lock, [this] { return open; });
    if (fail) {
      error = "disk on fire";
      return false;
    }
    text += lines;
    return true;
  }
  // The gate stays open from the first call on; a later call only switches between failing and
  // succeeding.
  void Open(bool failing) {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    fail = failing;
    opened.notify_all();
  }
  void WaitForWrite() {
    std::unique_lock<std::mutex> lock(mutex);
    entered.wait(lock, [this] { return writes > 0; });
  }

  std::mutex mutex;
  std::condition_variable opened, entered;
  bool open = false, fail = false;
  int writes = 0;
  std::string text;
};

class AsyncWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink may be called from the writer's thread, hence the mutex. It captures this fixture,
    // so TearDown has to remove it.
    Log::SetSink([this](LogLevel level, const std::string&, const std::string& text) {
      std::lock_guard<std::mutex> lock(logMutex);
      if (level != LogLevel::Info) warnings.push_back(text);
    });
  }
  void TearDown() override { Log::SetSink(nullptr); }
  std::mutex logMutex;
  std::vector<std::string> warnings;
};

TEST_F(AsyncWriterTest, AStuckDiskNeverHoldsUpTheCallerAndExcessLinesAreDropped) {
  auto owned = std::make_unique<GatedStorage>();
  GatedStorage& storage = *owned;
  AsyncLineWriter writer(std::move(owned), "test file", 3);
  writer.Append("first");
  // Without this wait "first" could still be in the queue and take one of its three places, and
  // three lines would be dropped instead of two.
  storage.WaitForWrite();  // the writer is stuck inside the storage now
  for (int i = 0; i < 5; ++i) writer.Append("queued " + std::to_string(i));  // returns at once
  EXPECT_EQ(writer.Dropped(), 2u);
  storage.Open(false);
  // The gate must be open before this, as flushing waits for the storage.
  writer.Flush();
  EXPECT_EQ(storage.text, "first\nqueued 0\nqueued 1\nqueued 2\n");
  EXPECT_EQ(writer.Written(), 4u);
}

TEST_F(AsyncWriterTest, AFailingDiskIsReportedOnceAndClosingWritesWhatIsQueued) {
  auto owned = std::make_unique<GatedStorage>();
  GatedStorage& storage = *owned;
  storage.Open(true);
  auto writer = std::make_unique<AsyncLineWriter>(std::move(owned), "analytics file /x/analytics.jsonl");
  // Flushing after each line makes three separate failing writes, so a single warning can't be the
  // result of one batch.
  for (int i = 0; i < 3; ++i) {
    writer->Append("lost");
    writer->Flush();
  }
  {
    // The lock must end with this block. The log sink takes the same mutex, so a message from the
    // writer while the test waits in Close would hang both.
    std::lock_guard<std::mutex> lock(logMutex);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/x/analytics.jsonl"), std::string::npos);
    EXPECT_NE(warnings[0].find("disk on fire"), std::string::npos);
  }
  // Lines that were queued but failed to write count as dropped too.
  EXPECT_EQ(writer->Dropped(), 3u);
  storage.Open(false);
  writer->Append("kept");
  writer->Close();  // closing drains the queue
  // Only the new line arrives: the three failed ones are not tried again. A line appended after
  // closing is refused and counted, which makes four.
  EXPECT_EQ(storage.text, "kept\n");
  writer->Append("too late");
  EXPECT_EQ(writer->Dropped(), 4u);
}

TEST(LocalAnalyticsSinkTest, EachEventIsOneJsonLineInTheFolderTheSettingsName) {
  testing::TempFolder folder;
  std::string error;
  auto sink = LocalAnalyticsSink::Open({folder.Path()}, error);
  ASSERT_TRUE(sink) << error;
  sink->Send("game", "game_start", {{"type", "design"}});
  sink->Send("service", "play_inning");
  // Lines are written on another thread, so the file is complete only after the flush.
  sink->Flush();
  const auto lines = Lines(folder / LocalAnalyticsSink::FileName);
  ASSERT_EQ(lines.size(), 2u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["sdk"], "game");
  EXPECT_EQ(first["event"], "game_start");
  EXPECT_EQ(first["type"], "design");
  EXPECT_GT(first["time"].get<std::int64_t>(), 0);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "play_inning");

  // A missing folder is not created; opening gives no sink and the error names the path.
  EXPECT_FALSE(LocalAnalyticsSink::Open({folder / "no" / "such"}, error));
  EXPECT_NE(error.find("no/such"), std::string::npos) << error;
}

}  // namespace
}  // namespace gemglide
