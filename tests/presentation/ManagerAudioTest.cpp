#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "audio/SilentAudioDevice.h"
#include "presentation/audio/ManagerAudio.h"
#include "profile/ManagerLocalData.h"

namespace gemglide {
namespace {

// Six of these steps use up the 0.1 s clip, and 120 use up the 2.0 s one.
constexpr double kFrame = 1.0 / 60.0;

// Completes loads only when told, as a real loader completes in a later frame.
class LaterClipLoader : public AudioClipLoader {
 public:
  void LoadClipAsync(const std::string& key, AudioClipCallback done) override {
    requests.push_back(key);
    pending.emplace_back(key, std::move(done));
  }
  // Takes the queue out before running the callbacks, so a load asked for inside a callback waits
  // for the next round instead of changing the vector being walked. A key missing from clips is
  // answered with null, which stands for a failed load.
  void CompleteAll() {
    auto now = std::move(pending);
    // A moved-from vector is only promised to be valid, so clear makes it surely empty.
    pending.clear();
    for (auto& [key, done] : now) {
      const auto it = clips.find(key);
      done(it == clips.end() ? nullptr : it->second);
    }
  }
  std::map<std::string, AudioClipPtr> clips;
  std::vector<std::string> requests;
  std::vector<std::pair<std::string, AudioClipCallback>> pending;
};

// Keeps every source it makes, so tests can look at what plays.
class RecordingDevice : public SilentAudioDevice {
 public:
  // Keeps a second reference beside the returned one, so a source the carrier has dropped can
  // still be inspected.
  std::shared_ptr<AudioSource> CreateSource() override {
    made.push_back(SilentAudioDevice::CreateSource());
    return made.back();
  }
  std::vector<std::shared_ptr<AudioSource>> made;
};

class CountingStore : public MemoryPreferencesStore {
 public:
  bool Flush() override {
    ++flushes;
    return true;
  }
  int flushes = 0;
};

// The length comes from the sample count alone: 0.1 s gives a tenth of SampleRate samples, with
// any fraction cut off.
AudioClipPtr ClipOf(const std::string& name, double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.resize(static_cast<std::size_t>(seconds * AudioClip::SampleRate), 1);
  return clip;
}

class ManagerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerLocalData::ResetState();
    ManagerAudio::ResetState();
    ManagerLocalData::SetStore(store);
    loader->clips = {{"userMove", ClipOf("userMove", 0.1)}, {"bg", ClipOf("bg", 2.0)}};
    ManagerAudio::SetClipLoader(loader);
    ManagerAudio::SetSettingsClickReporter([this](const std::string& event) { reported.push_back(event); });
  }
  void TearDown() override {
    ManagerAudio::ResetState();
    ManagerLocalData::ResetState();
  }

  // One frame: the loader completes, the sound device advances, the carrier
  // runs its watches.
  void Frame() {
    // Loads go first so that a sound whose clip has just arrived takes part in this device step;
    // the carrier goes last so its watches see where that step left the sources.
    loader->CompleteAll();
    device->Update(kFrame);
    carrier->Tick();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Init() { ManagerAudio::InitData(carrier); }

  std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
  std::shared_ptr<LaterClipLoader> loader = std::make_shared<LaterClipLoader>();
  std::shared_ptr<RecordingDevice> device = std::make_shared<RecordingDevice>();
  // The fixture is the owner: one test resets this pointer and expects the music source to go with
  // it.
  std::shared_ptr<AudioCarrier> carrier = std::make_shared<AudioCarrier>(device);
  std::vector<std::string> reported;
};

TEST_F(ManagerAudioTest, FirstRunStoresTheDefaultsWithoutAClickReport) {
  Init();
  EXPECT_EQ(ManagerLocalData::GetStringData("MUSIC_ON_OFF"), "on");
  EXPECT_EQ(ManagerLocalData::GetStringData("SOUND_ON_OFF"), "on");
  EXPECT_FLOAT_EQ(ManagerLocalData::GetFloatData("MUSIC_VOLUME"), 1.0f);
  EXPECT_FLOAT_EQ(ManagerLocalData::GetFloatData("SOUND_VOLUME"), 1.0f);
  // Setting the defaults is not enough; they must also have been flushed.
  EXPECT_GT(store->flushes, 0);
  EXPECT_TRUE(reported.empty());
}

TEST_F(ManagerAudioTest, StoredSettingsAreReadBack) {
  struct Case {
    const char* soundStored;  // nullptr: the key is missing
    bool soundOn;
  };
  // The music keys are stored, so this is no first run and missing values are not filled with
  // defaults: without a stored switch, sound reads as off.
  for (const Case c : {Case{"on", true}, Case{"off", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.soundStored ? c.soundStored : "missing");
    ManagerAudio::ResetState();
    ManagerLocalData::DeleteAll();
    ManagerLocalData::SetStringData("MUSIC_ON_OFF", "off");
    ManagerLocalData::SetFloatData("MUSIC_VOLUME", 0.3f);
    if (c.soundStored) ManagerLocalData::SetStringData("SOUND_ON_OFF", c.soundStored);
    Init();
    EXPECT_FALSE(ManagerAudio::GetMusicEnabled());
    EXPECT_FLOAT_EQ(ManagerAudio::MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(ManagerAudio::SoundVolume(), 0.0f);  // not stored: 0
    EXPECT_EQ(ManagerAudio::GetSoundEnabled(), c.soundOn);
    EXPECT_FALSE(ManagerLocalData::HaveData("SOUND_VOLUME"));  // nothing rewritten
  }
}

TEST_F(ManagerAudioTest, VolumesAreStoredSeparately) {
  Init();
  ManagerAudio::SetMusicVolume(0.2f);
  // Set after the music volume, so a key shared by both would overwrite the 0.2 checked below.
  ManagerAudio::SetSoundVolume(1.0f);
  EXPECT_FLOAT_EQ(ManagerLocalData::GetFloatData("SOUND_VOLUME"), 1.0f);
  EXPECT_FLOAT_EQ(ManagerLocalData::GetFloatData("MUSIC_VOLUME"), 0.2f);
}

TEST_F(ManagerAudioTest, SoundsPlayWhenTheirClipArrivesAndClipsAreCached) {
  Init();
  ManagerAudio::SetSoundVolume(0.8f);
  ManagerAudio::PlaySound("userMove");
  ManagerAudio::PlaySound("userMove", 0.3f);
  EXPECT_EQ(loader->requests.size(), 2u);  // both asked before either arrived
  // A source is borrowed when the sound is asked for, before its clip is there.
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 2u);
  EXPECT_EQ(ManagerAudio::CachedClipCount(), 0u);
  Frame();
  EXPECT_EQ(ManagerAudio::CachedClipCount(), 1u);
  ASSERT_EQ(device->made.size(), 2u);
  EXPECT_EQ(device->made[0]->clip(), device->made[1]->clip());  // the one cached clip
  ManagerAudio::PlaySound("userMove");  // cached: plays at once, no load
  EXPECT_EQ(loader->requests.size(), 2u);
  // The first two sounds are only one frame into their 0.1 s, so the third needs a source of its
  // own.
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 3u);
  Frames(10);  // the 0.1 s clips have ended
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 0u);
  EXPECT_EQ(ManagerAudio::IdleSourceCount(), 3u);
}

TEST_F(ManagerAudioTest, OneShotVolumeIsTheGivenOneOrTheDefault) {
  Init();
  ManagerAudio::SetSoundVolume(0.8f);
  ManagerAudio::PlaySound("userMove");
  // Brings the clip into the cache, so the next two calls play at once and their volumes can be
  // read without another frame.
  Frame();
  ManagerAudio::PlaySound("userMove", 0.3f);
  // A negative volume falls back to the sound volume of 0.8, just as leaving the argument out
  // does.
  ManagerAudio::PlaySound("userMove", -1.0f);
  ASSERT_EQ(device->made.size(), 3u);
  EXPECT_FLOAT_EQ(device->made[0]->volume(), 0.8f);
  EXPECT_FLOAT_EQ(device->made[1]->volume(), 0.3f);
  EXPECT_FLOAT_EQ(device->made[2]->volume(), 0.8f);
  for (const auto& source : device->made) {
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->loop());
  }
}

TEST_F(ManagerAudioTest, TenSoundsAtOnceLeaveSevenIdleSources) {
  Init();
  for (int i = 0; i < 10; ++i) ManagerAudio::PlaySound("userMove");
  Frame();
  EXPECT_EQ(carrier->SourceCount(), 10u);
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 10u);
  Frames(10);
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 0u);
  EXPECT_EQ(ManagerAudio::IdleSourceCount(), ManagerAudio::MaxIdleSources);
  EXPECT_EQ(carrier->SourceCount(), 7u);  // three destroyed
  // The recording list holds one reference to each source, so a count above 1 means something else
  // still keeps it: 7 of the 10.
  EXPECT_EQ(std::count_if(device->made.begin(), device->made.end(), [](const auto& s) { return s.use_count() > 1; }),
            7);

  ManagerAudio::PlaySound("userMove");  // reuses an idle source
  EXPECT_EQ(carrier->SourceCount(), 7u);
  EXPECT_EQ(ManagerAudio::IdleSourceCount(), 6u);
}

TEST_F(ManagerAudioTest, SoundsOffBorrowAndLoadNothing) {
  Init();
  ManagerAudio::PlaySound("userMove");
  Frame();
  ManagerAudio::SetSoundOff();
  EXPECT_EQ(ManagerLocalData::GetStringData("SOUND_ON_OFF"), "off");
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 1u);  // the playing sound finishes
  ManagerAudio::PlaySound("userMove");
  // This clip is not cached, so it would show up as a second request if the switch were checked
  // too late; userMove would need no load either way.
  ManagerAudio::PlaySound("frozen");
  EXPECT_EQ(loader->requests.size(), 1u);
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 1u);
  ManagerAudio::SetSoundOn();
  EXPECT_TRUE(ManagerAudio::GetSoundEnabled());
  // Switching off and switching on report one event each.
  EXPECT_EQ(reported, (std::vector<std::string>{"setting_sound", "setting_sound"}));
}

TEST_F(ManagerAudioTest, AClipThatCannotBeLoadedPlaysNothing) {
  Init();
  ManagerAudio::PlaySound("no_such_sound");
  Frame();
  // The failed load must hand its borrowed source back to the idle ones, and null must not enter
  // the cache.
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 0u);
  EXPECT_EQ(ManagerAudio::IdleSourceCount(), 1u);
  EXPECT_EQ(ManagerAudio::CachedClipCount(), 0u);

  ManagerAudio::SetClipLoader(nullptr);  // no loader at all
  // userMove has not been loaded in this test, so the cache cannot supply it.
  ManagerAudio::PlaySound("userMove");
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 0u);
}

TEST_F(ManagerAudioTest, NothingPlaysBeforeInitData) {
  ManagerAudio::PlaySound("userMove");
  ManagerAudio::PlayMusic("bg");
  ManagerAudio::PauseBgm();
  ManagerAudio::ResumeBgm();
  // Calls made too early are dropped, not queued for a later InitData.
  EXPECT_TRUE(loader->requests.empty());
  EXPECT_EQ(ManagerAudio::MusicSource(), nullptr);
}

TEST_F(ManagerAudioTest, MusicLoopsAtTheMusicVolumeAndPausesForAdverts) {
  Init();
  ManagerAudio::SetMusicVolume(0.2f);
  ManagerAudio::PlayMusic("bg");
  Frame();
  const auto music = ManagerAudio::MusicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.2f);
  // 180 frames are 3 s against a clip of 2 s.
  Frames(180);  // longer than the clip: it loops
  EXPECT_TRUE(music->IsPlaying());

  ManagerAudio::PauseBgm();
  EXPECT_FALSE(music->IsPlaying());
  ManagerAudio::ResumeBgm();
  EXPECT_TRUE(music->IsPlaying());
  ManagerAudio::SetMusicVolume(0.5f);  // applied while it plays
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

TEST_F(ManagerAudioTest, MusicSwitchedOffStaysInaudibleThroughAnAdvert) {
  Init();
  ManagerAudio::SetMusicOff();
  EXPECT_EQ(ManagerLocalData::GetStringData("MUSIC_ON_OFF"), "off");
  // The music is still loaded and given a source while switched off, but it stays muted and
  // stopped, ready for SetMusicOn.
  ManagerAudio::PlayMusic("bg", 0.2f);
  Frame();
  const auto music = ManagerAudio::MusicSource();
  EXPECT_TRUE(music->mute());
  EXPECT_FALSE(music->IsPlaying());

  ManagerAudio::PauseBgm();
  ManagerAudio::ResumeBgm();  // the advert closed
  EXPECT_TRUE(music->mute());

  ManagerAudio::SetMusicOn();
  EXPECT_FALSE(music->mute());
  // Switching on starts the music asked for earlier, with no second PlayMusic.
  EXPECT_TRUE(music->IsPlaying());
  // The music switch reports under the same event name as the sound switch.
  EXPECT_EQ(reported, (std::vector<std::string>{"setting_sound", "setting_sound"}));
}

TEST_F(ManagerAudioTest, StartingTheMusicAgainReplacesIt) {
  Init();
  ManagerAudio::PlaySound("userMove");  // a source lent out meanwhile
  ManagerAudio::PlayMusic("bg");
  Frame();
  ManagerAudio::PlayMusic("bg");
  ManagerAudio::PlayMusic("bg");
  Frame();
  // Looks through every source made so far; one-shot sounds do not loop, so a count of 1 means
  // each restart stopped the music before it.
  const auto playing = std::count_if(device->made.begin(), device->made.end(), [](const auto& s) {
    return s->IsPlaying() && s->loop();
  });
  EXPECT_EQ(playing, 1);
  EXPECT_TRUE(ManagerAudio::MusicSource()->IsPlaying());
}

TEST_F(ManagerAudioTest, WhenThePlayScreenGoesItsSoundsGoWithIt) {
  Init();
  ManagerAudio::PlayMusic("bg");
  Frame();
  // This copy outlives the carrier, so the source can be checked after the manager has let go of
  // it.
  const auto music = ManagerAudio::MusicSource();
  ManagerAudio::PlaySound("userMove");
  carrier.reset();  // the scene object is destroyed
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(ManagerAudio::MusicSource(), nullptr);
  ManagerAudio::ResumeBgm();
  EXPECT_FALSE(music->IsPlaying());
  const auto made = device->made.size();
  ManagerAudio::PlaySound("userMove");
  // Frame would tick the carrier that is gone, so only the loader runs. The load asked for before
  // the reset arrives now too, and must not create a source.
  loader->CompleteAll();
  EXPECT_EQ(device->made.size(), made);
}

TEST_F(ManagerAudioTest, ANewSceneForgetsTheOldScenesSoundsAndLoads) {
  Init();
  ManagerAudio::PlayMusic("bg");
  ManagerAudio::PlaySound("userMove");
  auto nextCarrier = std::make_shared<AudioCarrier>(device);
  ManagerAudio::InitData(nextCarrier);  // the loads above are still pending
  EXPECT_EQ(ManagerAudio::MusicSource(), nullptr);
  // Delivers both old loads and ticks the old carrier; the new one has to be ticked by hand.
  Frame();
  nextCarrier->Tick();
  EXPECT_EQ(ManagerAudio::MusicSource(), nullptr);
  EXPECT_EQ(ManagerAudio::LentSourceCount(), 0u);
  EXPECT_EQ(ManagerAudio::IdleSourceCount(), 0u);
  // Clips that arrive for the old scene are not cached either.
  EXPECT_EQ(ManagerAudio::CachedClipCount(), 0u);
  EXPECT_EQ(nextCarrier->SourceCount(), 0u);
}

}  // namespace
}  // namespace gemglide
