// A fixture that gives every profile test a fresh process state: a memory
// store that counts writes per key, default tunables, the system clock, and a
// log whose warnings the test can read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Constant.h"
#include "data/Log.h"
#include "data/Tools.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"

namespace gemglide::testing {

class CountingStore : public MemoryPreferencesStore {
 public:
  void Set(const std::string& key, PreferenceValue value) override {
    ++writes[key];
    MemoryPreferencesStore::Set(key, std::move(value));
  }
  bool Flush() override {
    ++flushes;
    return true;
  }
  std::map<std::string, int> writes;
  int flushes = 0;
};

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Constant::ResetToDefaults();
    Player::ResetState();
    ManagerLocalData::ResetState();
    store = std::make_shared<CountingStore>();
    ManagerLocalData::SetStore(store);
    Log::SetSink([this](LogLevel level, const std::string& tag, const std::string& text) {
      if (level != LogLevel::Info) warnings.push_back(tag + " " + text);
    });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Tools::SetClock(nullptr);
  }

  std::shared_ptr<CountingStore> store;
  std::vector<std::string> warnings;
};

}  // namespace gemglide::testing
