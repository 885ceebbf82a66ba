// StoreKeys: every key the game reads or writes in the player's store, in
// one place so that no two parts of the game spell a key differently. The
// value stored under each is described next to it.
#pragma once

namespace gemglide::StoreKey {

// Scores and flags of the game in progress; "SCORE_CUR" being present gates
// loading of the next seven keys.
inline constexpr const char* ScoreCur = "SCORE_CUR";                 // int
inline constexpr const char* ScoreBest = "SCORE_BEST";               // int, only ever raised
inline constexpr const char* NewBestStatus = "NEW_BEST_STATUS";      // "yes" / "no"
inline constexpr const char* SecondChanceUsed = "SECONDCHANCE_USED";  // "yes" / "no"
inline constexpr const char* TotalRound = "TOTAL_ROUND";             // int
inline constexpr const char* TotalScore = "TOTAL_SCORE";             // int
inline constexpr const char* IceTipGuide = "ICE_TIP_GUIDE";          // int, 1 = shown
inline constexpr const char* StoneTipGuide = "STONE_TIP_GUIDE";      // int, 1 = shown

inline constexpr const char* AdRevenue = "ADREVENUE";                // float
inline constexpr const char* Rate = "RATE";                          // JSON RateData
inline constexpr const char* Login = "LOGIN";                        // JSON LoginData
inline constexpr const char* Guide = "GUIDE";                        // JSON GuideData
inline constexpr const char* Gold = "GOLD";                          // int
inline constexpr const char* PropData = "PROP_DATA";                 // JSON object, prop id to int
inline constexpr const char* LeftInningTime = "LEFT_INNING_TIME";    // float, seconds
inline constexpr const char* NewBestRound = "NEW_BEST_ROUND";        // int

inline constexpr const char* BlocksData = "BLOCKS_DATA";             // JSON board of the game in progress
inline constexpr const char* GameStatus = "GAME_STATUS";             // JSON GameStatus
// What a relaunch needs besides the board to go on exactly as the game would
// have: the ready rows, where the random draws stand and the counters the
// rules carry between turns; it names the board it belongs to.
inline constexpr const char* BlocksResume = "BLOCKS_RESUME";         // JSON resume record

// The keys of the game in progress, which each game mode keeps for itself:
// in a mode other than the normal game they are stored under the mode's
// prefix ("PRACTICE_BLOCKS_DATA"), see ManagerLocalData::UseGameSlot.
inline constexpr const char* GameSlotKeys[] = {ScoreCur,   ScoreBest,  NewBestStatus, SecondChanceUsed,
                                               BlocksData, GameStatus, BlocksResume};
inline constexpr const char* PracticeSlot = "PRACTICE_";
inline constexpr const char* DailySlot = "DAILY_";

// The game modes.
inline constexpr const char* PlayMode = "GAME_MODE";                 // "normal" / "practice" / "daily"
inline constexpr const char* PracticeHistory = "PRACTICE_HISTORY";   // JSON {"at": turn shown, "count": turns}
inline constexpr const char* PracticeTurn = "PRACTICE_TURN_";        // + 0, 1, ...: JSON settled turn of the history
inline constexpr const char* DailyDate = "DAILY_DATE";               // "YYYY-MM-DD" of the daily game in its slot
inline constexpr const char* DailyScores = "DAILY_SCORES";           // JSON {"YYYY-MM-DD": best score of that day}

// Audio and vibration settings; "MUSIC_ON_OFF" being present gates loading
// of the three audio keys after it.
inline constexpr const char* MusicOnOff = "MUSIC_ON_OFF";            // "on" / "off"
inline constexpr const char* MusicVolume = "MUSIC_VOLUME";           // float 0..1
inline constexpr const char* SoundOnOff = "SOUND_ON_OFF";            // "on" / "off"
inline constexpr const char* SoundVolume = "SOUND_VOLUME";           // float 0..1
inline constexpr const char* VibrateSwitch = "VIBRATE_SWITCH";       // "on" / "off" / "dontShow"
// "off": no preview of where a dragged block lands; absent or "on": shown.
inline constexpr const char* DragPreview = "DRAG_PREVIEW";           // "on" / "off"
// "on": the decorative loops (hint pointers, sky, mascot idle) stay still;
// absent or anything else: they play.
inline constexpr const char* ReduceMotion = "REDUCE_MOTION";         // "on" / "off"

// Attribution and event-log bookkeeping.
inline constexpr const char* AttributionFlags = "AF";                // JSON attribution-flags record
inline constexpr const char* AfPlayDay = "AF_PLAY_DAY";              // "true"
inline constexpr const char* SubmitBaseDataTime = "SubmitBaseDataTime";  // decimal local-clock epoch ms

// The player's answer to the advert consent dialog.
inline constexpr const char* ConsentAds = "CONSENT_ADS";             // "yes" / "no"

}  // namespace gemglide::StoreKey
