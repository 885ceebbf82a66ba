/*
 * Rebuilds the reminder schedule at start and, if the run shows due notifications itself, polls
 * for them from Update. SetService has to come first: without a service Start schedules nothing
 * and Update returns at once. Initialize clears the old entries, then the Send methods add new
 * ones through Schedule, with times from NextOccurrence or a day offset. CheckDue lets the service
 * fire what is due on a worker thread, one at a time, and OnDestroy waits for it.
 */
#include "shell/GameNotificationManager.h"

#include <ctime>
#include <mutex>
#include <random>

#include "data/Log.h"
#include "data/Tools.h"
#include "engine/FrameRequests.h"
#include "engine/Time.h"
#include "notifications/LocalNotificationService.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr std::int64_t kHourMs = 3600000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

struct ManagerState {
  std::shared_ptr<LocalNotificationService> service;
  bool showDue = false;
  std::function<int(int)> draw;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

int PlatformDraw(int count) {
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  // The generator is shared by all callers and is not thread-safe by itself, so each draw holds
  // the lock. Both bounds are inclusive: a count of 7 gives 0 to 6.
  std::lock_guard<std::mutex> guard(mutex);
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

int DrawText() {
  const auto& draw = State().draw;
  const int index = draw ? draw(GameNotificationManager::TextsPerReminder) : PlatformDraw(GameNotificationManager::TextsPerReminder);
  // A draw set from outside may return anything, and the index goes unchecked into the text
  // arrays, so -1 or 7 becomes 0.
  return index < 0 || index >= GameNotificationManager::TextsPerReminder ? 0 : index;
}

const std::string kMorningTexts[GameNotificationManager::TextsPerReminder] = {
    "🏆It's time to relax!",
    "🏆Challenge for Highter Score!🤔",
    "🧠Time to train your skill!🏆",
    "🏆Eliminate more gems💎 and get high scores!",
    "💎Tease your brain with the sparkling jewels💎",
    "🏆Relax and wait for Jewels to break!",
    "🏆Tap here to get new your best🏆",
};

// One entry short of TextsPerReminder: EveningText builds the last one from the app's name.
const std::string kEveningTexts[GameNotificationManager::TextsPerReminder - 1] = {
    "It is time to relax🧠! Make your brain healthy and sharp!",
    "🏆Challenge for Highter Score!🤔",
    "✨Use your ultra-high IQ🧠. Challenge for high score",
    "🏆Eliminate more gems💎 and get high scores!",
    "💎Tease your brain with the sparkling jewels💎",
    "🤔Reduce stress and increase positive social interactions",
};

const std::string kRetentionTexts[3] = {
    "We really MISS you. 🏆Challenge for Highter Score!",
    "It is time to relax🧠! Make your brain healthy and sharp!",
    "✨Use your ultra-high IQ🧠. Challenge for high score!",
};

}  // namespace

void GameNotificationManager::SetService(std::shared_ptr<LocalNotificationService> service, bool showDueWhileRunning) {
  State().service = std::move(service);
  State().showDue = showDueWhileRunning;
}

void GameNotificationManager::SetTextDraw(std::function<int(int count)> draw) { State().draw = std::move(draw); }

void GameNotificationManager::ResetState() {
  State() = ManagerState{};
  ResetSingleton();
}

NotificationChannel GameNotificationManager::GameChannel() {
  NotificationChannel c;
  c.id = channelId;
  c.name = "Gem Glide Default Channel";
  c.description = "Gem Glide Generic notifications";
  c.importance = NotificationImportance::High;
  return c;
}

const std::string& GameNotificationManager::MorningText(int index) { return kMorningTexts[index]; }

std::string GameNotificationManager::EveningText(int index) {
  // Index 6 must be caught here, since kEveningTexts ends at 5.
  if (index == TextsPerReminder - 1) return std::string(AppName) + " is the best way to relax✨";
  return kEveningTexts[index];
}

std::int64_t GameNotificationManager::NextOccurrence(int hour, std::int64_t nowUtcMs) {
  const std::time_t now = static_cast<std::time_t>(nowUtcMs / 1000);
  std::tm today{};
  localtime_r(&now, &today);
  today.tm_hour = 0;
  today.tm_min = 0;
  today.tm_sec = 0;
  today.tm_isdst = -1;  // whatever the zone says for midnight
  const std::int64_t midnightMs = static_cast<std::int64_t>(std::mktime(&today)) * 1000;
  std::int64_t at = midnightMs + hour * kHourMs;
  // At 09:30 with hour 8, today's 08:00 has passed and the result is a day later; at 07:00 it is
  // today's. At exactly 08:00 the test fails and the present moment is returned.
  if (nowUtcMs > at) at += kDayMs;
  return at;
}

void GameNotificationManager::Start() {
  // A copy that is not the singleton stops here, so it does not cancel and rebuild the schedule a
  // second time.
  if (&Instance() != this) return;
  Initialize();
  _sinceCheck = 0.0f;
  // The first check is made right away instead of after a full interval.
  if (State().showDue) CheckDue();
}

void GameNotificationManager::Update(float /*deltaTime*/) {
  if (!State().showDue || !State().service) return;
  _sinceCheck += Time::UnscaledDeltaTime();
  if (_sinceCheck < DueCheckSeconds) {
    // With 12 of the 30 seconds counted, this asks for a frame 18 seconds from now.
    FrameRequests::After(DueCheckSeconds - _sinceCheck);  // a resting loop wakes for the check
    return;
  }
  _sinceCheck = 0.0f;
  CheckDue();
}

void GameNotificationManager::OnDestroy() {
  // The worker writes to a flag inside this component, so it has to end before the component goes.
  WaitForDueCheck();
  SingletonComponent<GameNotificationManager>::OnDestroy();
}

void GameNotificationManager::WaitForDueCheck() { _dueCheck.Join(); }

// The done flag starts true, is cleared before a worker starts and is set again as the worker's
// last step, so checks never overlap.
void GameNotificationManager::CheckDue() {
  if (!_dueCheck.done) return;  // the last one is still talking to the server
  // A finished thread still has to be joined: assigning a new one over a joinable std::thread ends
  // the program.
  _dueCheck.Join();
  _dueCheck.done = false;
  // The worker gets its own shared pointer, which keeps the service alive even if SetService
  // replaces it meanwhile.
  std::shared_ptr<LocalNotificationService> service = State().service;
  if (!service) {
    // Without this the flag would stay false and every later check would return at the top.
    _dueCheck.done = true;
    return;
  }
  const std::int64_t now = Tools::GetCurrentTimeMillis();
  _dueCheck.thread = std::thread([service, now, done = &_dueCheck.done] {
    service->FireDue(now);
    *done = true;
  });
}

void GameNotificationManager::Initialize() {
  const auto& service = State().service;
  if (!service) return;
  channel = GameChannel();
  service->RegisterChannel(channel);
  service->CancelAllDisplayedNotifications();
  // Cancelling has to come before the Send calls, or it would take out the new entries too.
  service->CancelAllScheduledNotifications();
  SendNotification_8h();
  SendNotification_20h();
  SendNotification_Rentention_3_7_Day();
}

void GameNotificationManager::Schedule(const std::string& kind, const std::string& title, const std::string& text,
                                       std::int64_t fireTimeMs, std::int64_t repeatMs) {
  const auto& service = State().service;
  if (!service) return;
  ScheduledNotification n;
  n.channelId = channelId;
  n.kind = kind;
  n.title = title;
  n.text = text;
  n.smallIcon = SmallIcon;
  n.largeIcon = LargeIcon;
  n.fireTimeMs = fireTimeMs;
  // A repeat of 0 leaves the interval unset, as the come-back reminders ask for; the morning and
  // evening ones pass 4 and 5 days.
  if (repeatMs > 0) n.repeatIntervalMs = repeatMs;
  if (service->ScheduleNotification(n) == 0) Log::Error(Tag, "could not schedule", title);
}

void GameNotificationManager::SendNotification_8h() {
  Schedule(MorningKind, "Good Morning", MorningText(DrawText()),
           NextOccurrence(MorningHour, Tools::GetCurrentTimeMillis()), MorningRepeatDays * kDayMs);
}

void GameNotificationManager::SendNotification_20h() {
  Schedule(EveningKind, "Good Evening", EveningText(DrawText()),
           NextOccurrence(EveningHour, Tools::GetCurrentTimeMillis()), EveningRepeatDays * kDayMs);
}

void GameNotificationManager::SendNotification_Rentention_3_7_Day() {
  const std::int64_t now = Tools::GetCurrentTimeMillis();
  // All three count from the same now, so they fall due exactly 3, 7 and 14 times 24 hours after
  // it.
  for (int i = 0; i < 3; ++i) Schedule(RetentionKind, AppName, kRetentionTexts[i], now + RetentionDays[i] * kDayMs, 0);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameNotificationManager", [] {
  GameNotificationManager::ResetState();
});

}  // namespace gemglide
