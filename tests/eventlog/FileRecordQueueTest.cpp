/*
 * Checks a ring of fixed-size slots kept in a file, both through the queue's calls and through the
 * raw bytes left on disk. Tests append through a background writer, wait for it, then compare the
 * records read back, the header indices or the whole file with what the slot arithmetic predicts.
 * Damaged files are written by hand while no queue has the file open, because a second opener is
 * refused. The fixture gives each test its own temporary directory and collects the log texts.
 */
#include "eventlog/FileRecordQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "data/Log.h"

namespace gemglide {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Bytes = std::vector<unsigned char>;

// The casts let a case put a value such as -1 or -3 into a 16-bit field. Fields not set here keep
// RecHeader's defaults.
Bytes HeaderBytes(int size, int max, int count, int first, int last) {
  RecHeader header;
  header.recSize = static_cast<std::int16_t>(size);
  header.recMax = static_cast<std::int16_t>(max);
  header.recCount = static_cast<std::int16_t>(count);
  header.recFirst = static_cast<std::int16_t>(first);
  header.recLast = static_cast<std::int16_t>(last);
  const auto bytes = header.GetBytes();
  return {bytes.begin(), bytes.end()};
}

// The text must not be longer than size, as the copy does not check. A text of exactly size leaves
// no zero in the slot, which means that the record goes on in the next one: with 8 bytes,
// "abcdefgh" continues and "ij" ends.
Bytes Slot(const std::string& text, int size) {
  Bytes slot(static_cast<std::size_t>(size), 0);
  std::copy(text.begin(), text.end(), slot.begin());
  return slot;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Appends through the writer and waits until it is stored.
void Append(FileRecordQueue& queue, std::initializer_list<std::string> texts) {
  for (const std::string& text : texts) queue.WriteRecord(text);
  queue.Writer().WaitUntilDone();
}

std::vector<std::string> All(FileRecordQueue& queue) {
  // An empty queue gives no list at all, so value_or turns that into an empty vector that can be
  // compared.
  return queue.FetchRecord(FileRecordQueue::MaxGeometry, false).value_or(std::vector<std::string>{});
}

class FileRecordQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to take it out before the fixture is
    // destroyed.
    Log::SetSink([this](LogLevel, const std::string&, const std::string& text) { logged.push_back(text); });
  }
  void TearDown() override { Log::SetSink(nullptr); }
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::string file = dir.File("q.dat");
  std::vector<std::string> logged;
};

TEST_F(FileRecordQueueTest, FileBytesAreExactForSingleAndMultiSlotRecords) {
  {
    FileRecordQueue queue(file, 8, 4);
    // Opening a new file writes the header at once but no slots; the file grows as records are
    // stored.
    EXPECT_EQ(ReadBytes(file), HeaderBytes(8, 4, 0, 0, 0));
    Append(queue, {"ab", "abcdefghij"});
  }
  // "abcdefghij" and its zero need 11 bytes: two slots, the first full.
  EXPECT_EQ(ReadBytes(file), Concat({HeaderBytes(8, 4, 2, 0, 3), Slot("ab", 8), Slot("abcdefgh", 8), Slot("ij", 8)}));
  // HeaderBytes goes through GetBytes itself, so the comparisons above would still pass if the
  // field layout changed. The literal bytes pin it.
  EXPECT_EQ(HeaderBytes(8, 4, 2, 0, 3),
            (Bytes{1, 0, 8, 0, 4, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0}));  // little-endian, in field order
  FileRecordQueue reopened(file, 8, 4);
  EXPECT_EQ(All(reopened), (std::vector<std::string>{"ab", "abcdefghij"}));
  EXPECT_EQ(reopened.Capacity(), 3);
}

TEST_F(FileRecordQueueTest, SlotBoundaryAtTheWorkerSlotSize) {
  FileRecordQueue queue(file, 20480, 100);
  // With its closing zero the first text fills 20480 bytes exactly; the second needs 20481 and
  // spills into another slot.
  Append(queue, {std::string(20479, 'a'), std::string(20480, 'b')});
  EXPECT_EQ(queue.Header().recLast, 3);  // one slot, then two
  EXPECT_EQ(All(queue), (std::vector<std::string>{std::string(20479, 'a'), std::string(20480, 'b')}));
  EXPECT_EQ(FileRecordQueue::SlotCount(20479, 20480), 1);
  EXPECT_EQ(FileRecordQueue::SlotCount(20480, 20480), 2);
}

TEST_F(FileRecordQueueTest, FullRingDropsWholeOldestRecordsAndReadsWrappedRecords) {
  // recLast is the slot after the newest record. In a full ring it equals recFirst, as in an empty
  // one, and recCount tells the two apart.
  FileRecordQueue queue(file, 8, 4);
  Append(queue, {"A", "B-two-slots", "C"});  // slots 0, 1-2, 3: full
  Append(queue, {"D"});                       // needs slot 0: A goes
  EXPECT_EQ(All(queue), (std::vector<std::string>{"B-two-slots", "C", "D"}));
  // Freeing slot 1 alone would leave the second half of B at the head, to be read as a record of
  // its own. Afterwards C is at 3, D at 0, E at 1, and slot 2 is free.
  Append(queue, {"E"});  // needs slot 1, the first of B: B goes whole
  EXPECT_EQ(All(queue), (std::vector<std::string>{"C", "D", "E"}));
  Append(queue, {"F-2-and-3"});  // slots 2-3: C goes
  EXPECT_EQ(All(queue), (std::vector<std::string>{"D", "E", "F-2-and-3"}));
  Append(queue, {"G-0-and-1"});  // slots 0-1: D and E go
  EXPECT_EQ(queue.Header().recCount, 2);
  EXPECT_EQ(All(queue), (std::vector<std::string>{"F-2-and-3", "G-0-and-1"}));
  queue.RemoveRecord(1);
  Append(queue, {"H", "I-wrapping"});  // H at 2; I at 3 and 0, over G
  EXPECT_EQ(All(queue), (std::vector<std::string>{"H", "I-wrapping"}));
  EXPECT_EQ(queue.Header().recFirst, 2);
  EXPECT_EQ(queue.Header().recLast, 1);
}

TEST_F(FileRecordQueueTest, WrappedRecordSurvivesAReopen) {
  {
    FileRecordQueue queue(file, 8, 3);
    Append(queue, {"a", "b"});
    // The reset decides the layout: if recLast stayed at 2, c would take slot 2, d slot 0 and the
    // long text slots 1 and 2, and nothing would wrap.
    queue.RemoveRecord(2);  // empty again: indices back to 0
    Append(queue, {"c", "d", "wrapping!"});  // fills 0, 1, then 2 and 0 over c
  }
  FileRecordQueue reopened(file, 8, 3);
  EXPECT_EQ(All(reopened), (std::vector<std::string>{"d", "wrapping!"}));
}

TEST_F(FileRecordQueueTest, FetchAndRemoveFollowTheirRules) {
  FileRecordQueue queue(file, 16, 10);
  EXPECT_FALSE(queue.FetchRecord(3, false).has_value());  // empty: no list at all
  Append(queue, {"one", "two", "three"});
  const Bytes before = ReadBytes(file);
  EXPECT_EQ(queue.FetchRecord(5, false).value(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(ReadBytes(file), before);  // reading leaves the header alone
  // A limit of 0 gives no list although records are there, and removes nothing despite the true.
  EXPECT_FALSE(queue.FetchRecord(0, true).has_value());
  EXPECT_EQ(queue.FetchRecord(1, true).value(), (std::vector<std::string>{"one"}));
  EXPECT_EQ(queue.Header().recFirst, 1);
  EXPECT_EQ(queue.FetchRecord(5, true).value().size(), 2u);
  // Decodes the header from the file instead of asking the queue, to show that the reset to zero
  // reached the disk.
  const RecHeader emptied = RecHeader::FromBytes([&] {
    RecHeader::Bytes bytes{};
    const Bytes all = ReadBytes(file);
    std::copy(all.begin(), all.begin() + 16, bytes.begin());
    return bytes;
  }());
  EXPECT_EQ(emptied.recCount, 0);
  EXPECT_EQ(emptied.recFirst, 0);
  EXPECT_EQ(emptied.recLast, 0);

  Append(queue, {"a", "b"});
  queue.RemoveRecord(50);  // more than there are
  EXPECT_EQ(queue.RecordCount(), 0);
  EXPECT_EQ(queue.Header().recLast, 0);

  Append(queue, {"c", ""});  // an empty text is accepted and ignored
  EXPECT_EQ(All(queue), (std::vector<std::string>{"c"}));
  queue.ClearAll();
  EXPECT_EQ(std::filesystem::file_size(file), 16u);
}

TEST_F(FileRecordQueueTest, RequeueHeadMovesRecordsToTheTailInOrder) {
  FileRecordQueue queue(file, 8, 6);
  Append(queue, {"a", "b", "c", "d"});
  // The copies of a and b take the free slots 4 and 5, and the originals leave slots 0 and 1.
  EXPECT_EQ(queue.RequeueHead(2), 2);
  EXPECT_EQ(All(queue), (std::vector<std::string>{"c", "d", "a", "b"}));
  // In a full ring the copies push their own originals out.
  Append(queue, {"e", "f"});
  // All six slots are taken, so storing c at the tail already drops the c at the head, and
  // likewise d and a. Removing three more records afterwards would lose b, e and f.
  EXPECT_EQ(queue.RequeueHead(3), 3);
  EXPECT_EQ(All(queue), (std::vector<std::string>{"b", "e", "f", "c", "d", "a"}));
}

TEST_F(FileRecordQueueTest, WriterDropsAFailingJobAndGoesOn) {
  FileRecordQueue queue(file, 8, 4);
  // The exception must stay inside the writer, which logs its text once and takes the next job.
  queue.Writer().DoAction([](FileRecordQueue&) { throw std::runtime_error("disk on fire"); });
  queue.WriteRecord("after");
  queue.Writer().WaitUntilDone();
  EXPECT_TRUE(queue.Writer().isDone());
  EXPECT_EQ(All(queue), (std::vector<std::string>{"after"}));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("disk on fire"), std::string::npos);
  // Jobs still waiting when the file goes are dropped quietly.
  ManualResetEvent hold;
  // Blocks the writer so that "late" cannot be stored before the file is removed. RemoveFile has
  // to return without waiting for the writer, since hold is set only after it.
  queue.Writer().DoAction([&](FileRecordQueue&) { hold.Wait(); });
  queue.WriteRecord("late");
  queue.RemoveFile();
  hold.Set();
  // hold is destroyed before queue, so no job may still be using it when the test ends.
  queue.Writer().WaitUntilDone();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileRecordQueueTest, ErrorsCarryTheirMessages) {
  FileRecordQueue queue(file, 8, 2);
  try {
    // The length is checked in the call itself, not in the writer's job, so the caller gets the
    // exception.
    queue.WriteRecord(std::string(16, 'x'));  // 17 bytes: three slots of two
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "FileRecordQueue::WriteRecord: record too long");
  }
  queue.RemoveFile();
  EXPECT_FALSE(std::filesystem::exists(file));
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"WriteRecord", [&] { queue.WriteRecord("x"); }},
      {"FetchRecord", [&] { queue.FetchRecord(1, false); }},
      {"RemoveRecord", [&] { queue.RemoveRecord(1); }},
      {"ClearAll", [&] { queue.ClearAll(); }},
  };
  for (const auto& [name, call] : calls) {
    try {
      call();
      ADD_FAILURE() << name << " did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "FileRecordQueue::" + name + ": file not open");
    }
  }
  // Proves that the constructor throws. The try below checks only the text and would pass silently
  // if nothing were thrown.
  EXPECT_THROW(FileRecordQueue(dir.File("missing/q.dat"), 8, 2), std::runtime_error);
  try {
    FileRecordQueue(dir.File("missing/q.dat"), 8, 2);
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file: " + dir.File("missing/q.dat"));
  }
  // A slot of 0 bytes cannot hold even the closing zero, and 40000 slots exceed the header's
  // signed 16-bit field, which ends at 32767.
  EXPECT_THROW(FileRecordQueue(file, 0, 2), std::invalid_argument);
  EXPECT_THROW(FileRecordQueue(file, 8, 40000), std::invalid_argument);
}

TEST_F(FileRecordQueueTest, SecondOpenerOfTheSameFileIsRefused) {
  FileRecordQueue first(file, 8, 2);
  EXPECT_THROW(FileRecordQueue(file, 8, 2), std::runtime_error);
}

// Damaged files: what opening and reading them does.
struct Damage {
  const char* name;
  Bytes content;
  std::vector<std::string> expected;  // records read after opening
  bool loopRecord = false;            // FetchRecord reports "loop record"
  Bytes headerAfter;                  // the header after opening, when checked
  bool truncated = false;             // the file is cut to the header
};

TEST_F(FileRecordQueueTest, DamagedFilesAreDetectedOrRejected) {
  const Bytes twoRecords = Concat({HeaderBytes(8, 4, 2, 0, 2), Slot("ab", 8), Slot("cd", 8)});
  // A header that is short, out of range or of another geometry makes opening start over with an
  // empty ring. One that passes is kept even if the slots are bad: a full slot 0 that would
  // continue into slot 1, where recLast stands, is noticed only on reading, and slots beyond the
  // end of the file read as empty texts.
  const std::vector<Damage> cases = {
      {"short header", Bytes{1, 0, 8, 0, 4}, {}, false, HeaderBytes(8, 4, 0, 0, 0), false},
      {"other slot size", Concat({HeaderBytes(16, 4, 1, 0, 1), Slot("ab", 16)}), {}, false, HeaderBytes(8, 4, 0, 0, 0),
       true},
      {"other slot count", Concat({HeaderBytes(8, 5, 1, 0, 1), Slot("ab", 8)}), {}, false, HeaderBytes(8, 4, 0, 0, 0),
       true},
      {"count above the ring", Concat({HeaderBytes(8, 4, 9, 0, 1), Slot("ab", 8)}), {}, false,
       HeaderBytes(8, 4, 0, 0, 0), true},
      {"negative count", Concat({HeaderBytes(8, 4, -1, 0, 1), Slot("ab", 8)}), {}, false, HeaderBytes(8, 4, 0, 0, 0),
       true},
      {"first index out of range", Concat({HeaderBytes(8, 4, 1, 7, 1), Slot("ab", 8)}), {}, false,
       HeaderBytes(8, 4, 0, 0, 0), true},
      {"last index negative", Concat({HeaderBytes(8, 4, 1, 0, -3), Slot("ab", 8)}), {}, false,
       HeaderBytes(8, 4, 0, 0, 0), true},
      {"continuation runs into the tail", Concat({HeaderBytes(8, 4, 1, 0, 1), Slot("abcdefgh", 8)}), {}, true,
       HeaderBytes(8, 4, 1, 0, 1), false},
      {"slots missing from the file", HeaderBytes(8, 4, 2, 0, 2), {"", ""}, false, HeaderBytes(8, 4, 2, 0, 2), false},
      {"sound file", twoRecords, {"ab", "cd"}, false, HeaderBytes(8, 4, 2, 0, 2), false},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    WriteBytes(file, damage.content);
    FileRecordQueue queue(file, 8, 4);
    const Bytes after = ReadBytes(file);
    ASSERT_GE(after.size(), 16u);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 16), damage.headerAfter);
    if (damage.truncated) {
      EXPECT_EQ(after.size(), 16u);
    }
    if (damage.loopRecord) {
      try {
        // Asks for removal, so the unchanged header below shows that a failed read takes nothing
        // out.
        queue.FetchRecord(4, true);
        ADD_FAILURE() << "no loop record";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FileRecordQueue::FetchRecord: loop record");
      }
      const Bytes unchanged = ReadBytes(file);
      EXPECT_EQ(Bytes(unchanged.begin(), unchanged.begin() + 16), damage.headerAfter);
    } else {
      EXPECT_EQ(All(queue), damage.expected);
    }
  }
}

TEST_F(FileRecordQueueTest, RandomDamageNeverCrashesOrBreaksTheRing) {
  // The fixed seed makes each run repeat the same damage.
  std::mt19937 random(20240601);
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    {
      FileRecordQueue queue(file, 8, 6);
      queue.ClearAll();
      const int records = static_cast<int>(random() % 8);
      // Up to 20 characters and the zero take at most three of the six slots, so no text is too
      // long, yet seven records can overflow the ring.
      for (int i = 0; i < records; ++i) queue.WriteRecord(std::string(1 + random() % 20, static_cast<char>('a' + i)));
      queue.Writer().WaitUntilDone();
    }
    Bytes bytes = ReadBytes(file);
    switch (random() % 3) {
      case 0:  // flip bytes anywhere, the header included
        for (int i = 0, flips = 1 + static_cast<int>(random() % 6); i < flips && !bytes.empty(); ++i) {
          bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        }
        break;
      case 1:  // cut the file short
        // The new size runs from 0 to the full size, so an empty file and an uncut one can both
        // come up.
        bytes.resize(random() % (bytes.size() + 1));
        break;
      default:  // keep the geometry, randomise everything else
        // recSize and recMax end at byte 5, so the file passes the geometry check and the noise
        // reaches the count, the indices and the texts.
        for (std::size_t i = 6; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(random());
        break;
    }
    WriteBytes(file, bytes);
    FileRecordQueue queue(file, 8, 6);
    EXPECT_EQ(queue.Header().RangeProblem(), "");
    for (int step = 0; step < 3; ++step) {
      try {
        queue.FetchRecord(10, random() % 2 == 0);
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FileRecordQueue::FetchRecord: loop record");
      }
      // Outside the try: an exception from removing or writing fails the test, even after a fetch
      // that reported a loop.
      queue.RemoveRecord(1);
      queue.WriteRecord("fresh");
      queue.Writer().WaitUntilDone();
      EXPECT_EQ(queue.Header().RangeProblem(), "");
      EXPECT_LE(std::filesystem::file_size(file), 16u + 6u * 8u);
    }
  }
}

}  // namespace
}  // namespace gemglide
