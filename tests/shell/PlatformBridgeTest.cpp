/*
 * Checks the bridge between the game and its host: fixed answers to configuration queries, notices
 * passed on to an ad adapter, and the privacy page opened in an outside program. Notices arrive by
 * name at NativeCall, which hands them to the adapter once the bridge has taken one from its
 * source. The privacy page goes from the current ShellSettings through an address check to the
 * launcher, a separate process whose work the tests see through a file it writes. Refusals are
 * seen in the fixture's list of logged messages.
 */
#include "shell/PlatformBridge.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ShellFixture.h"
#include "engine/Node.h"
#include "shell/AdAdapter.h"
#include "shell/BrowserLauncher.h"

namespace gemglide {
namespace {

using PlatformBridgeTest = ShellFixture;

// The configuration getters hand back the default they are given, as the same key answering both
// true and false shows; the list getter takes no default and answers with empty text. The last
// check pins an enumerator's number, which would shift if another were inserted before it.
TEST_F(PlatformBridgeTest, AnswersAreTheFixedValuesTheGameReliesOn) {
  EXPECT_TRUE(PlatformBridge::getConfigBoolean("ad/switch", true));
  EXPECT_FALSE(PlatformBridge::getConfigBoolean("ad/switch", false));
  EXPECT_EQ(PlatformBridge::getConfigInt("k", 7), 7);
  EXPECT_FLOAT_EQ(PlatformBridge::getConfigFloat("k", 0.5f), 0.5f);
  EXPECT_EQ(PlatformBridge::getConfigString("anything", "x"), "x");
  EXPECT_EQ(PlatformBridge::getConfigList("k"), "");
  EXPECT_EQ(PlatformBridge::getESIDandSwitchFlag(), "|off");
  EXPECT_EQ(PlatformBridge::GetBannerHeight(), 150);
  EXPECT_TRUE(PlatformBridge::isFirstDay());
  EXPECT_EQ(PlatformBridge::getPackageName("com.x"), "com.x");
  // Both are false while no adapter is taken; the notices test sees the interstitial answer turn
  // true after one is.
  EXPECT_FALSE(PlatformBridge::isRewardVideoReady());
  EXPECT_FALSE(PlatformBridge::isInterstitialReady());
  EXPECT_EQ(static_cast<int>(PlatformBridge::eVibratorMode::bestscore_roundover), 6);
}

// Counts the two notices under test and ignores the show and load calls. It reports one
// interstitial and none of the other kinds.
struct FakeAdapter : AdAdapter {
  int splash = 0, restarts = 0;
  int InterstitialCount() const override { return 1; }
  int RewardVideoCount() const override { return 0; }
  int FiveSecInterstitialCount() const override { return 0; }
  void ShowInterstitialAd(bool) override {}
  void Show5sInterstitialAd(bool) override {}
  void LoadInterstitialAd() override {}
  void ShowRewardVideoAd() override {}
  void LoadRewardVideoAd() override {}
  void OnMainSceneOnRestart() override { ++restarts; }
  void OnSplashFinish() override { ++splash; }
};

TEST_F(PlatformBridgeTest, NoticesReachTheAdapterOnceItIsTaken) {
  auto adapter = std::make_shared<FakeAdapter>();
  Node& holder = Scene::Root().AddChild("NativeCall");
  holder.AddComponent<NativeCall>();
  // Adding the component renames its node, so lookups by name must use the new one.
  EXPECT_EQ(holder.Name(), "PlatformBridge");
  EXPECT_EQ(Scene::Find("PlatformBridge"), &holder);
  ASSERT_NE(NativeCall::Instance(), nullptr);

  EXPECT_TRUE(NativeCall::Instance()->Receive("OnSplashFinish"));  // no adapter yet: nothing
  // Setting the source does not connect anything yet; the init call after it takes the adapter.
  // The test keeps its own shared pointer to read the counters.
  PlatformBridge::SetAdapterSource([adapter] { return adapter; });
  PlatformBridge::InitAppLovinAdapter();
  EXPECT_TRUE(PlatformBridge::isInterstitialReady());
  EXPECT_TRUE(NativeCall::Instance()->Receive("OnSplashFinish"));
  EXPECT_TRUE(NativeCall::Instance()->Receive("OnMainSceneOnRestart"));
  // An unknown name is refused with false, while a known one gives true even when no adapter was
  // there to hear it.
  EXPECT_FALSE(NativeCall::Instance()->Receive("rm -rf"));
  // One, although the notice was sent twice: the first came before the adapter and was dropped,
  // not kept for later.
  EXPECT_EQ(adapter->splash, 1);
  EXPECT_EQ(adapter->restarts, 1);
}

// A launcher that writes each argument it gets on its own line.
std::string RecordingLauncher(const std::string& dir) {
  const std::string script = dir + "/launcher.sh";
  // The arguments go to a temporary name and are then renamed, so a reader that sees the final
  // file sees all of it. The stream is a temporary that closes at the end of this statement, so
  // the script is complete before anyone can start it.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << dir << "/args.tmp\"\n"
                        << "mv \"" << dir << "/args.tmp\" \"" << dir << "/args\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

// The launcher may still be running when ShowPrivacy returns, so this polls for up to 500 x 10 ms
// = 5 s. If the file never appears the list comes back empty and the caller's comparison fails.
std::vector<std::string> WaitForArgs(const std::string& dir) {
  const std::string path = dir + "/args";
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(path);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  return args;
}

TEST_F(PlatformBridgeTest, ShowPrivacyStartsTheLauncherWithTheAddressAsOneArgument) {
  const std::string dir = ::testing::TempDir() + "/privacy-" + std::to_string(::getpid());
  // A leftover args file would end the wait at once with old content.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ShellSettings settings;
  settings.browser = RecordingLauncher(dir);
  // Shell syntax in the address stays text: no shell ever sees it.
  settings.privacySite = "https://example.org/$(touch%20" + dir + "/pwned);x/";
  ShellSettings::SetCurrent(settings);
  PlatformBridge::ShowPrivacy();
  const auto args = WaitForArgs(dir);
  // The page path is added straight after the site's closing slash, and a list of exactly one
  // entry proves the address was not split.
  EXPECT_EQ(args, std::vector<std::string>{"https://example.org/$(touch%20" + dir + "/pwned);x/GemGlide/privacy_policy.html"});
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(PlatformBridgeTest, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool accepted;
  };
  // The scheme may be in either case, but a host must follow it, and spaces or line breaks are
  // refused. A leading dash is refused too, since a launcher could read such an argument as an
  // option.
  for (const Case c : {Case{"https://example.org/p.html", true}, Case{"HTTP://example.org", true},
                       Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                       Case{"https://", false}, Case{"https:///path", false}, Case{"https://a b", false},
                       Case{"https://a\nb", false}, Case{"-https://x", false}, Case{"", false}}) {
    EXPECT_EQ(BrowserLauncher::IsWebAddress(c.url), c.accepted) << c.url;
  }
  ShellSettings settings;
  settings.privacySite = "file:///etc";
  settings.browser = "/bin/false";
  ShellSettings::SetCurrent(settings);
  PlatformBridge::ShowPrivacy();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("not an http or https address"), std::string::npos);

  std::string error;
  // A launcher that cannot be started is reported to the caller through the return value and an
  // error naming its path.
  EXPECT_FALSE(BrowserLauncher::Open("/no/such/launcher", "https://example.org", error));
  EXPECT_NE(error.find("/no/such/launcher"), std::string::npos);
}

// The fixture has just put back default settings, which name no site.
TEST_F(PlatformBridgeTest, ShowPrivacyWithoutASiteOnlyLogs) {
  PlatformBridge::ShowPrivacy();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("no privacy page configured"), std::string::npos);
}

}  // namespace
}  // namespace gemglide
