// Moving a damaged database aside: a new, unused name next to it, and its
// journal files moved along so that none is replayed into a fresh database.
#include "store/MoveAside.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../support/TempFolder.h"
#include "../support/UtcTime.h"
#include "data/Tools.h"

namespace gemglide {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MoveAsideTest : public ::testing::Test {
 protected:
  void SetUp() override { Tools::SetClock([] { return testing::UtcMillis(2026, 12, 23, 4, 5) + 6000; }); }
  void TearDown() override { Tools::SetClock(nullptr); }
  testing::TempFolder temp;
};

TEST_F(MoveAsideTest, FileAndJournalsMoveTogetherUnderAFreeName) {
  const auto db = temp / "profile.sqlite";
  std::ofstream(db) << "first";
  std::ofstream(db.string() + "-wal") << "log";
  std::string error;
  const auto first = MoveAside(db, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(*first, temp / "profile.sqlite.damaged-20261223-040506");
  EXPECT_EQ(Read(*first), "first");
  EXPECT_EQ(Read(first->string() + "-wal"), "log");
  EXPECT_FALSE(std::filesystem::exists(db));
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));

  // A second damaged file in the same second never replaces the first.
  std::ofstream(db) << "second";
  const auto second = MoveAside(db, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(*second, temp / "profile.sqlite.damaged-20261223-040506-2");
  EXPECT_EQ(Read(*first), "first");
  EXPECT_EQ(Read(*second), "second");
}

TEST_F(MoveAsideTest, JournalWithoutItsDatabaseIsMovedToo) {
  const auto db = temp / "profile.sqlite";
  std::ofstream(db.string() + "-journal") << "hot";
  std::string error;
  const auto moved = MoveAside(db, &error);
  ASSERT_TRUE(moved) << error;
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-journal"));
  EXPECT_EQ(Read(moved->string() + "-journal"), "hot");
}

}  // namespace
}  // namespace gemglide
