// AsyncThread: the game's facade over the event log and the general
// background loop.
//
// In this configuration the game feeds the event log nothing: the two
// submit operations accept their arguments and return, and the daily base
// record is written only while its switch is on, which nothing in the game
// turns on. The worker's own operations (ESDataLoopThread) are complete.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tasks/ZorbLoop.h"

namespace gemglide {

class AsyncThread {
 public:
  static constexpr const char* BaseDataTimeKey = "SubmitBaseDataTime";

  static void SubmitData2ES(const std::string& h5Action, const nlohmann::json& content);
  static void SubmitAdData2ES(const std::string& content, const std::string& adChance, bool isBannerReturn);
  // Once a day while the switch is on: refresh the device facts and write
  // the base record. Answers whether it wrote one.
  static bool SubmitBaseData2ES();
  static void AddTask(LoopAction action);

  // The data folder where the queue files live.
  static void SetSavePath(std::string path);
  static const std::string& SavePath();
  static void SetSubmitAdData2ESEnabled(bool enabled);

  static void ResetState();
};

}  // namespace gemglide
