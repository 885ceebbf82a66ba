/*
 * Runs the maintainer commands inside the test process and checks the exit code, both output
 * streams and the files left behind. The queue commands work on files in a temporary directory.
 * The flush tests fill queue files, write settings that point to a collector on the loopback
 * address, and compare what the command prints with what the collector received. A queue opened by
 * a test has to be closed before a command runs on its file, since a file takes one opener at a
 * time.
 */
#include "eventlog/QueueCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackCollector.h"
#include "TempDir.h"
#include "data/Log.h"
#include "eventlog/FileRecordQueue.h"

namespace gemglide {
namespace {

using testing::ReadBytes;

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

CommandRun Command(std::vector<std::string> args) {
  args.insert(args.begin(), "gemglide");
  // Points into the strings of args, so it is filled only after the insert, which can move them.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  const int code = RunMaintainerCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

class QueueCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([](LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override { Log::SetSink(nullptr); }
  testing::TempDir dir;
};

TEST_F(QueueCommandsTest, Dispatch) {
  const char* queue[] = {"gemglide", "queue"};
  const char* game[] = {"gemglide", "--seed", "3"};
  EXPECT_TRUE(IsMaintainerCommand(2, queue));
  EXPECT_FALSE(IsMaintainerCommand(3, game));
  // With a count of 1 there is no command word, so the answer must be no.
  EXPECT_FALSE(IsMaintainerCommand(1, game));
  // Help succeeds without FILE, which is otherwise an error.
  EXPECT_EQ(Command({"queue", "dump", "--help"}).code, 0);
  EXPECT_NE(Command({"queue"}).code, 0);
  EXPECT_NE(Command({"queue", "dump"}).code, 0);  // FILE is required
}

TEST_F(QueueCommandsTest, AppendThenDumpPrintsRecordsOldestFirst) {
  const std::string file = dir.File("q.dat");
  EXPECT_EQ(Command({"queue", "append", file, "first record", "{\"a\":1}"}).code, 0);
  EXPECT_EQ(Command({"queue", "append", file, "third"}).code, 0);
  const CommandRun dump = Command({"queue", "dump", file});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out, "first record\n{\"a\":1}\nthird\n");
  EXPECT_EQ(ReadBytes(file).size(), 16u + 3u * 20480u);  // the worker's geometry by default

  const std::string small = dir.File("small.dat");
  // Eleven bytes with the zero take two of the three slots, so dump also has to join a record.
  EXPECT_EQ(Command({"queue", "append", small, "abcdefghij", "--record-size", "8", "--max-records", "3"}).code, 0);
  EXPECT_EQ(Command({"queue", "dump", small, "--record-size", "8", "--max-records", "3"}).out, "abcdefghij\n");
  // Every argument is one record exactly as typed, brackets and all.
  const std::string lists = dir.File("lists.dat");
  // The "--" ends the options, so that -5 is taken as a text.
  EXPECT_EQ(Command({"queue", "append", lists, "--", "-5", "[a,b,c]", "[]", "\x01[x]"}).code, 0);
  EXPECT_EQ(Command({"queue", "dump", lists}).out, "-5\n[a,b,c]\n[]\n\x01[x]\n");
  // 30 characters and the zero are 31 bytes: four slots, where the ring has three.
  const CommandRun tooLong = Command({"queue", "append", small, std::string(30, 'x'), "--record-size", "8",
                               "--max-records", "3"});
  EXPECT_EQ(tooLong.code, 1);
  EXPECT_NE(tooLong.err.find("record too long"), std::string::npos);
}

TEST_F(QueueCommandsTest, OtherGeometryOrDamageIsReportedAndLeftAlone) {
  const std::string file = dir.File("q.dat");
  ASSERT_EQ(Command({"queue", "append", file, "keep me", "--record-size", "64", "--max-records", "5"}).code, 0);
  const auto before = ReadBytes(file);
  // Opening a FileRecordQueue with another geometry starts the file over, so the commands have to
  // compare sizes first and refuse. Both run here with the default sizes.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"queue", "dump", file}, std::vector<std::string>{"queue", "append", file, "x"}}) {
    const CommandRun run = Command(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("slot size 64 and 5 slots"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(file), before);

  auto damaged = before;
  // Offset 6 is the low byte of recCount, and the ring has 5 slots. Opening the queue would reset
  // such a file too, so dump must report it without touching a byte.
  damaged[6] = 99;  // recCount beyond the ring
  testing::WriteBytes(file, damaged);
  const CommandRun run = Command({"queue", "dump", file, "--record-size", "64", "--max-records", "5"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("recCount"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(file), damaged);

  EXPECT_EQ(Command({"queue", "dump", dir.File("missing.dat")}).code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.dat")));
}

void WriteSettings(const std::string& file, int port) {
  const EventLogSettings settings = testing::CollectorSettings(port);
  nlohmann::json json = {{"collector_url", settings.collectorUrl}, {"sig_key", settings.sigKey},
                         {"hash_key", settings.hashKey},           {"hash_table", settings.hashTable},
                         {"timeout_ms", settings.timeout.count()}};
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // command reads it.
  std::ofstream(file) << json.dump();
}

TEST_F(QueueCommandsTest, FlushUploadsEverythingOrReportsWhatWasRequeued) {
  testing::LoopbackCollector collector;
  WriteSettings(dir.File("eventlog.json"), collector.Port());
  {
    // The scope closes both queues before the command opens their files. Nothing waits for the
    // writer here: the test relies on closing to store what is still queued.
    FileRecordQueue game(dir.File("es.dat"), 20480, 100);
    for (int n = 0; n < 23; ++n) game.WriteRecord(nlohmann::json{{"n", n}}.dump());
    FileRecordQueue ad(dir.File("es_ad.dat"), 20480, 100);
    ad.WriteRecord(R"({"n": 100})");
  }
  // Without --settings the command finds eventlog.json in the data directory; the later run names
  // it explicitly.
  const CommandRun ok = Command({"eventlog", "flush", "--data-dir", dir.Path()});
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.out, "game: 23 accepted, 0 requeued\nad: 1 accepted, 0 requeued\ntotal: 24 accepted, 0 requeued\n");
  EXPECT_EQ(collector.AcceptedRecords().size(), 24u);

  {
    FileRecordQueue game(dir.File("es.dat"), 20480, 100);
    for (int n = 0; n < 3; ++n) game.WriteRecord(nlohmann::json{{"n", n}}.dump());
  }
  // The HTTP status alone has to fail the upload, since the body of this reply still says code
  // 200.
  collector.SetReply(testing::Reply::Status500);
  const CommandRun failed = Command({"eventlog", "flush", "--data-dir", dir.Path(), "--settings", dir.File("eventlog.json")});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.out.find("game: 0 accepted, 3 requeued"), std::string::npos) << failed.out;
  // All three records went back to the tail in turn, so their order is unchanged.
  EXPECT_EQ(Command({"queue", "dump", dir.File("es.dat")}).out, "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(QueueCommandsTest, FlushOfADamagedQueueFailsWithItsMessage) {
  testing::LoopbackCollector collector;
  WriteSettings(dir.File("eventlog.json"), collector.Port());
  RecHeader header;
  header.recSize = 20480;
  header.recMax = 100;
  header.recCount = 1;
  header.recLast = 1;
  const auto headerBytes = header.GetBytes();
  std::vector<unsigned char> bytes(headerBytes.begin(), headerBytes.end());
  // Slot 0 holds no zero, so the record would go on into slot 1, where recLast says the ring ends.
  bytes.resize(16 + 20480, 'x');  // a record whose continuation runs into the tail
  testing::WriteBytes(dir.File("es.dat"), bytes);
  const CommandRun run = Command({"eventlog", "flush", "--data-dir", dir.Path()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("FileRecordQueue::FetchRecord: loop record"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir.File("es.dat")), bytes);
  EXPECT_TRUE(collector.Uploads().empty());
}

TEST_F(QueueCommandsTest, FlushThatDropsUnreadableRecordsFails) {
  testing::LoopbackCollector collector;
  WriteSettings(dir.File("eventlog.json"), collector.Port());
  {
    FileRecordQueue game(dir.File("es.dat"), 20480, 100);
    for (const char* text : {"not json", "{broken"}) game.WriteRecord(text);
  }
  // Nothing is left to requeue, yet the command must return 1, because dropped records count as a
  // failure.
  const CommandRun run = Command({"eventlog", "flush", "--data-dir", dir.Path()});
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("total: 0 accepted, 0 requeued, 2 unreadable record(s) dropped"), std::string::npos)
      << run.out;
  EXPECT_TRUE(collector.Uploads().empty());
}

TEST_F(QueueCommandsTest, FlushWithoutSettingsSaysWhatIsMissing) {
  const CommandRun run = Command({"eventlog", "flush", "--data-dir", dir.Path()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cannot upload"), std::string::npos);
}

}  // namespace
}  // namespace gemglide
