// The data folder: its default from the environment, creation when
// missing, and clear errors naming the folder when it cannot be used.
#include "store/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../support/TempFolder.h"

namespace gemglide {
namespace {

TEST(DataFolderTest, DefaultFollowsTheXdgRules) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/gemglide"},
      {nullptr, "/home/p", "/home/p/.local/share/gemglide"},
      {"", "/home/p", "/home/p/.local/share/gemglide"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/gemglide"},  // ignored, as the rules say
  };
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DataFolderTest, MissingFoldersAreCreated) {
  testing::TempFolder temp;
  const auto folder = temp / "a/b/gemglide";
  const TaskResult result = PrepareDataFolder(folder);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));  // the write test leaves nothing behind
  EXPECT_TRUE(PrepareDataFolder(folder).ok);        // and an existing folder is fine
}

TEST(DataFolderTest, UnusableFoldersAreNamedInTheError) {
  testing::TempFolder temp;
  std::ofstream(temp / "file") << "x";
  struct Case {
    std::filesystem::path folder;
    const char* says;
  };
  const Case cases[] = {
      {temp / "file" / "gemglide", "cannot create the data folder"},  // a file stands in the way
      {temp / "file", "cannot create the data folder"},
      // Even root cannot make files in a process's /proc folder.
      {"/proc/1", "is not writable"},
      {"", "--data-dir"},
  };
  for (const Case& c : cases) {
    const TaskResult result = PrepareDataFolder(c.folder);
    EXPECT_FALSE(result.ok) << c.folder;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.folder.string()), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace gemglide
