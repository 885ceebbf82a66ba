// The ad layer on the headless engine: clean process-wide state, frames run
// in the game's order (the network's events of the last frame first, then
// the main-thread tasks, the updates with the network's tick and the delayed
// calls), every "ad" line
// recorded with its game time, and a stand-in plug-in whose events come
// from another thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../engine/EngineFixture.h"
#include "ads/AdAnalytics.h"
#include "ads/AdController.h"
#include "ads/AdEventBridges.h"
#include "ads/AdLog.h"
#include "ads/AppLovinMediationAdapter.h"
#include "ads/HouseAdNetwork.h"
#include "ads/ManagerAd.h"
#include "engine/Node.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "shell/PlatformBridge.h"
#include "tasks/MainThreadTask.h"

namespace gemglide::test {

// Records the calls it gets; Fire delivers an event from a thread of its own.
class FakePlugin : public MediationPlugin {
 public:
  std::string Name() const override { return "fake"; }
  void Subscribe(MediationEvents e) override { events = std::move(e); }
  bool Initialize(const std::string& key, const std::vector<std::string>& units, std::string&) override {
    initializedWith = key;
    adUnits = units;
    return true;
  }
  void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void LoadRewardedVideo() override { calls.push_back("LoadRewardedVideo"); }
  bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
  void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }
  void LoadBanner() override { calls.push_back("LoadBanner"); }
  void DisplayBanner() override { calls.push_back("DisplayBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "Pause" : "Resume"); }

  // Runs the handler chosen by pick on another thread and waits for it.
  void Fire(const std::function<void(const MediationEvents&)>& pick) {
    std::thread([this, pick] { pick(events); }).join();
  }

  MediationEvents events;
  std::string initializedWith;
  std::vector<std::string> adUnits;
  std::vector<std::string> calls;
  bool interstitialReady = true;
  bool rewardedAvailable = true;
};

class AdsFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetAds();
    MainThreadTask::Initialize();
    AdLog::SetSink([this](const nlohmann::json& fields) {
      nlohmann::json line = fields;
      line["t"] = Time::GameTime();
      adLines.push_back(line);
    });
  }
  void TearDown() override {
    ResetAds();
    EngineFixture::TearDown();
  }
  void ResetAds() {
    Scene::ResetState();  // the controller's object goes first
    MainThreadTask::ResetState();
    AdController::ResetState();
    ManagerAd::ResetState();
    AppLovinMediationAdapter::ResetState();
    AdEventBridges::ResetState();
    AdAnalytics::Set({});
    AdLog::SetSink(nullptr);
    PlatformBridge::ResetState();
    ManagerLocalData::ResetState();
    Player::ResetState();
    network.reset();
  }
  // One frame of the game loop.
  void Frame() {
    Time::Advance(Time::FrameSeconds);
    if (network) network->WaitForEvents();
    MainThreadTask::RunFrameTasks();
    Scene::Update(Time::DeltaTime());
    if (network && tickNetwork) network->Tick();  // as the overlay does in the game
    Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
    Delay::Advance(Time::DeltaTime());
    Scene::LateUpdate(Time::DeltaTime());
  }
  void RunSeconds(double seconds) {
    const double end = Time::GameTime() + seconds;
    while (Time::GameTime() < end - 1e-9) Frame();
  }
  // The "ad" lines with this op (and format, when given).
  std::vector<nlohmann::json> Lines(const std::string& op, const std::string& format = "") const {
    std::vector<nlohmann::json> found;
    for (const auto& line : adLines) {
      if (line.value("op", "") == op && (format.empty() || line.value("format", "") == format)) found.push_back(line);
    }
    return found;
  }
  // A house network on the game clock, given to a started controller.
  HouseAdNetwork& StartHouseNetwork(HouseAdNetwork::Settings settings = {}, FaultPlan plan = {}) {
    network = std::make_shared<HouseAdNetwork>(settings, std::move(plan), [] { return Time::GameTime(); });
    AdController::Configure(network, AdSettingsKey());
    AdController::Instance();
    Frame();  // the controller starts
    return *network;
  }
  static std::string AdSettingsKey() { return "0123abcde"; }

  std::shared_ptr<HouseAdNetwork> network;
  bool tickNetwork = true;  // off when an overlay in the scene ticks it
  std::vector<nlohmann::json> adLines;
};

}  // namespace gemglide::test
