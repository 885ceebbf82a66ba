/*
 * Runs Blocks::InitData on small tables, which come either from files in a temporary folder or
 * from a loader the test answers by hand. The start-up asks for six tables, and its callback runs
 * when the last answer is in. Success empties the board, while a bad table leaves the board alone
 * and passes on an error naming the asset or its file. The loader, the board and the loaded tables
 * are shared static state, so the fixture sets them up afresh around each test.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;

// Each table is kept to the few rows the tests look at. The two length rows have easy sums of 4,
// and the second starts at score 30, which the row choice is tested against. The only length table
// is the one for difficulty 6, so a successful start-up from these files depends on that
// difficulty.
const std::map<std::string, std::string> kTables = {
    {"data_hangNumByScore", R"({"data":[{"id":1,"score_min":0,"hangNum":4}]})"},
    {"data_unitScore", R"({"data":[{"id":1,"score_min":0,"score_unit":10}]})"},
    {"data_SPC_rate", R"({"data":[{"id":1,"combo_num":1,"rate_die":1,"rate_notDie":1}]})"},
    {"data_length_6", R"({"data":[{"id":1,"score_min":0,"rate_1":1,"rate_2":1,"rate_3":1,"rate_4":1},
                                  {"id":2,"score_min":30,"rate_1":3,"rate_2":1,"rate_3":0,"rate_4":0}]})"},
    {"data_level_1", R"({"data":[{"level":1,"score":0},{"level":2,"score":1000}]})"},
    {"data_SP_D_1", R"({"data":[{"id":1,"bestScore_min":0,"bestScore_max":100}]})"},
};

// Holds every request until the test completes it, like a loader that
// answers in a later frame.
class DeferredLoader : public TextAssetLoader {
 public:
  // Requests are kept in the order they were made, so the index given to Complete is that order.
  void LoadTextAsync(const std::string& key, TextAssetCallback done) override {
    requests.emplace_back(key, std::move(done));
  }
  // Answers one request by index: a key in kTables gets its text, and another key gets an error
  // worded like a file that cannot be read.
  void Complete(std::size_t i) {
    auto& [key, done] = requests[i];
    TextAssetResult r;
    r.key = key;
    r.source = key + ".json";
    const auto it = kTables.find(key);
    r.ok = it != kTables.end();
    if (r.ok) r.text = it->second;
    else r.error = "asset \"" + key + "\": cannot read " + r.source;
    done(r);
  }
  std::vector<std::pair<std::string, TextAssetCallback>> requests;
};

class TableLoadTest : public test::CoreStateTest {
 protected:
  void SetUp() override {
    CoreStateTest::SetUp();
    // The process id and the test name keep the folders of tests running side by side apart.
    dir = fs::temp_directory_path() / ("gemglide-tables-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "data");
    for (const auto& [key, text] : kTables) Write(key, text);
    Tools::SetAssetLoader(std::make_shared<FileTextAssetLoader>(dir.string()));
  }
  void TearDown() override {
    fs::remove_all(dir);
    CoreStateTest::TearDown();
  }
  void Write(const std::string& key, const std::string& text) {
    std::ofstream(dir / "data" / (key + ".json")) << text;
  }
  // The callback writes to a local variable by reference, so this works only with a loader that
  // answers before InitData returns, as the file loader does. An empty result means the callback
  // never ran.
  std::optional<TaskResult> Init() {
    std::optional<TaskResult> outcome;
    Blocks::InitData([&](const TaskResult& r) { outcome = r; });
    return outcome;
  }
  fs::path dir;
};

// A block on the board tells whether the load emptied it.
void PutABlock() {
  Blocks::SetBlockDataByIndex(0, MakeRecord(1, 1, 0));
  Blocks::UpdateMap();
}

TEST_F(TableLoadTest, InitLoadsTheSixTablesAndEmptiesTheBoard) {
  PutABlock();
  const auto outcome = Init();
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ok) << outcome->error;
  EXPECT_EQ(Blocks::State().loadNum, 6);
  EXPECT_TRUE(Blocks::GetHangNumByScoreTable() && Blocks::GetUnitScoreTable() && Blocks::GetSpcTable() &&
              Blocks::GetLengthRate() && Blocks::GetLevelData() && Blocks::GetSpTable());
  EXPECT_NE(Blocks::State().blocksTip, nullptr);
  EXPECT_FALSE(Blocks::HaveBlock(0));  // ResetData ran
  EXPECT_EQ(Blocks::GetDifficulty(), 6);
}

TEST_F(TableLoadTest, LengthWeightsBecomeCumulativePercentages) {
  ASSERT_TRUE(Init()->ok);
  const auto& rows = Blocks::GetLengthRate()->data;
  // Each weight is added to the ones before it and taken as a percentage of the row's sum. The
  // second row, 3, 1, 0, 0, sums to 4: 3 of 4 is 75, 4 of 4 is 100, and the zero weights stay at
  // 100.
  EXPECT_EQ((std::array<int, 4>{rows[0].rate_1, rows[0].rate_2, rows[0].rate_3, rows[0].rate_4}),
            (std::array<int, 4>{25, 50, 75, 100}));
  EXPECT_EQ((std::array<int, 4>{rows[1].rate_1, rows[1].rate_2, rows[1].rate_3, rows[1].rate_4}),
            (std::array<int, 4>{75, 100, 100, 100}));

  // No row is chosen until a score is given. The choice is the last row whose score_min is not
  // above the score, so 29 still gives row 1 and 30 already gives row 2.
  EXPECT_FALSE(Blocks::GetCurLengthRate());
  Blocks::UpdateLengthRate(29);
  EXPECT_EQ(Blocks::GetCurLengthRate()->id, 1);
  Blocks::UpdateLengthRate(30);
  EXPECT_EQ(Blocks::GetCurLengthRate()->id, 2);
  Blocks::UpdateLengthRate(-1);  // no row qualifies: the choice stays
  EXPECT_EQ(Blocks::GetCurLengthRate()->id, 2);
}

TEST_F(TableLoadTest, TheDifficultyPicksTheLengthTable) {
  auto loader = std::make_shared<DeferredLoader>();
  Tools::SetAssetLoader(loader);
  Constant::DifficultyLevel = 3;
  // The requests are only listed, never answered, so no data_length_3 table has to exist.
  Blocks::InitData([](const TaskResult&) {});
  std::vector<std::string> keys;
  for (const auto& request : loader->requests) keys.push_back(request.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"data_hangNumByScore", "data_unitScore", "data_SPC_rate",
                                            "data_length_3", "data_level_1", "data_SP_D_1"}));
}

TEST_F(TableLoadTest, InitCompletesOnlyAfterAllTablesArrivedInAnyOrder) {
  auto loader = std::make_shared<DeferredLoader>();
  Tools::SetAssetLoader(loader);
  std::optional<TaskResult> outcome;
  PutABlock();
  Blocks::InitData([&](const TaskResult& r) { outcome = r; });
  ASSERT_EQ(loader->requests.size(), 6u);
  // The condition tests i before lowering it, so the body sees 5, 4, 3, 2, 1 and request 0 is held
  // back for the end.
  for (std::size_t i = loader->requests.size(); i-- > 1;) {
    loader->Complete(i);
    EXPECT_FALSE(outcome) << "completed with a table still missing";
  }
  EXPECT_TRUE(Blocks::HaveBlock(0));  // the board is not emptied early
  loader->Complete(0);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok) << outcome->error;
}

TEST_F(TableLoadTest, AFailingTableStopsStartUpWithItsKeyAndFile) {
  struct Case {
    const char* name;
    const char* key;
    std::optional<std::string> text;  // nullopt: the file is missing
    std::vector<std::string> messageParts;
  };
  const Case cases[] = {
      {"missing file", "data_level_1", std::nullopt, {"asset \"data_level_1\"", "data_level_1.json", "cannot read"}},
      {"not JSON", "data_unitScore", "{\"data\": [{\"id\": 1,,}]}", {"asset \"data_unitScore\"", "data_unitScore.json",
                                                                    "not valid JSON at byte"}},
      {"data not an array", "data_SP_D_1", "{\"data\": 5}", {"asset \"data_SP_D_1\"", "\"data\" is not an array"}},
      {"bad field", "data_length_6", "{\"data\": [{\"rate_1\": \"x\"}]}", {"data_length_6.json", "data[0].rate_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Blocks::ResetState();
    // Writes all the tables again, which undoes the damage of the previous case. Then a single
    // table is broken or removed.
    for (const auto& [key, text] : kTables) Write(key, text);
    if (c.text) Write(c.key, *c.text);
    else fs::remove(dir / "data" / (std::string(c.key) + ".json"));
    PutABlock();
    const auto outcome = Init();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok);
    for (const std::string& part : c.messageParts) EXPECT_NE(outcome->error.find(part), std::string::npos) << outcome->error;
    // The other five tables loaded well, yet the block is still there: the board is emptied only
    // after complete success.
    EXPECT_TRUE(Blocks::HaveBlock(0));  // the board is left as it was
  }
}

TEST_F(TableLoadTest, KeysThatLeaveTheAssetsFolderAreRefused) {
  FileTextAssetLoader loader(dir.string());
  for (const char* key : {"../secret", "/etc/passwd", "data/../../x", "a//b", "", "a b", "./x"}) {
    SCOPED_TRACE(key);
    const TextAssetResult r = loader.Load(key);
    EXPECT_FALSE(r.ok);
    // Most of these keys would fail as missing files anyway, so the wording is checked to show
    // that the key itself was refused.
    EXPECT_NE(r.error.find("not a valid asset key"), std::string::npos) << r.error;
  }
  // A plain key still loads, so the loader does not simply refuse everything.
  EXPECT_TRUE(loader.Load("data_unitScore").ok);
}

}  // namespace
}  // namespace gemglide
