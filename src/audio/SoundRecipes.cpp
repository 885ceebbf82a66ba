#include "audio/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "audio/SoundSynth.h"

namespace gemglide {

namespace {

using namespace synth;

// MIDI note numbers used below (C4 = 60, middle C).
enum Note : int {
  F2 = 41, G2 = 43, A2 = 45,
  C3 = 48, F3 = 53, G3 = 55, A3 = 57, B3 = 59,
  C4 = 60, D4 = 62, Eb4 = 63, E4 = 64, Fs4 = 66, G4 = 67, Gs4 = 68, A4 = 69,
  C5 = 72, D5 = 74, E5 = 76, G5 = 79, A5 = 81, B5 = 83,
  C6 = 84, D6 = 86, E6 = 88, G6 = 91, Gs6 = 92, A6 = 93, B6 = 95,
  C7 = 96, E7 = 100, B7 = 107,
};

// Loudness of the finished clips, as a fraction of full scale: clicks sit
// under the music, chimes and fanfares above it.
constexpr float kPeakClick = 0.45f;
constexpr float kPeakEffect = 0.7f;
constexpr float kPeakMusic = 0.6f;

float Hz(int note) { return NoteFrequency(note); }

Tone Voiced(float start, int note, float length, float gain, Timbre timbre, Envelope envelope) {
  return Tone{.start = start, .length = length, .frequency = Hz(note), .gain = gain, .timbre = timbre, .envelope = envelope};
}

Tone Bell(float start, int note, float length, float gain, float decay) {
  return Voiced(start, note, length, gain, Timbre::Bell(), {0.003f, decay, 0.05f});
}

// "clear_1" .. "clear_6": a bright three-note chime rising through a major
// pentatonic ladder, with more sparkle the longer the chain.
AudioClip Clear(int pass) {
  static constexpr std::array<int, 6> kRoots = {C5, D5, E5, G5, A5, C6};
  constexpr float kNoteGap = 0.055f;
  const int root = kRoots[static_cast<std::size_t>(std::clamp(pass, 1, 6) - 1)];
  ClipBuilder b(0.6f, false);
  const std::array<int, 3> chord = {root, root + 4, root + 7};
  for (std::size_t i = 0; i < chord.size(); ++i) {
    b.Add(Bell(kNoteGap * static_cast<float>(i), chord[i], 0.55f - kNoteGap * static_cast<float>(i), 0.8f, 0.16f));
  }
  for (int s = 0; s < pass - 2; ++s) {  // sparkle on top for longer chains
    b.Add(Bell(0.12f + 0.04f * static_cast<float>(s), root + 24 + (s % 2) * 7, 0.2f, 0.25f, 0.05f));
  }
  return b.Finish("clear_" + std::to_string(pass), kPeakEffect);
}

AudioClip UserMove() {  // a soft, short wooden click
  ClipBuilder b(0.045f, false, 7);
  b.Add(Tone{.length = 0.04f, .frequency = 1500.0f, .endFrequency = 850.0f, .envelope = {0.001f, 0.008f, 0.005f}});
  b.Add(Noise{.length = 0.012f, .gain = 0.35f, .envelope = {0.0005f, 0.003f, 0.002f}, .highpassHz = 2500.0f});
  return b.Finish("userMove", kPeakClick);
}

AudioClip ButtonDown() {  // a rising pop, rounder than the move click
  ClipBuilder b(0.09f, false, 11);
  b.Add(Tone{.length = 0.085f,
             .frequency = 520.0f,
             .endFrequency = 980.0f,
             .timbre = Timbre::Pad(),
             .envelope = {0.002f, 0.03f, 0.02f}});
  return b.Finish("sound_ButtonDown", kPeakClick);
}

AudioClip BlockUp() {  // a soft upward push with a breath of air
  ClipBuilder b(0.26f, false, 13);
  b.Add(Tone{.length = 0.24f,
             .frequency = 150.0f,
             .endFrequency = 280.0f,
             .timbre = Timbre::Soft(),
             .envelope = {0.01f, 0.09f, 0.05f}});
  b.Add(Noise{.length = 0.2f, .gain = 0.4f, .envelope = {0.03f, 0.08f, 0.06f}, .lowpassHz = 400.0f, .endLowpassHz = 1600.0f});
  return b.Finish("blockUp", kPeakEffect);
}

AudioClip Frozen() {  // glassy shimmer of high bells over a faint hiss
  ClipBuilder b(0.8f, false, 17);
  const std::array<int, 5> notes = {E6, B6, Gs6, E7, B7};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Tone t = Bell(0.05f * static_cast<float>(i), notes[i], 0.7f, 0.5f, 0.22f);
    t.vibratoHz = 7.0f;
    t.vibratoDepth = 0.004f;
    b.Add(t);
  }
  b.Add(Noise{.length = 0.6f, .gain = 0.12f, .envelope = {0.02f, 0.2f, 0.2f}, .highpassHz = 4000.0f});
  return b.Finish("frozen", kPeakEffect);
}

AudioClip ToStone() {  // a heavy, gritty thud
  ClipBuilder b(0.45f, false, 19);
  b.Add(Tone{.length = 0.4f, .frequency = 120.0f, .endFrequency = 50.0f, .envelope = {0.002f, 0.12f, 0.08f}});
  b.Add(Noise{.length = 0.3f, .gain = 0.6f, .envelope = {0.001f, 0.07f, 0.05f}, .lowpassHz = 900.0f, .endLowpassHz = 300.0f});
  return b.Finish("toStone", kPeakEffect);
}

AudioClip Thunder() {  // a sharp crack, then a rolling rumble
  ClipBuilder b(1.2f, false, 23);
  b.Add(Noise{.length = 0.08f, .gain = 0.8f, .envelope = {0.001f, 0.02f, 0.02f}, .highpassHz = 1500.0f});
  for (int roll = 0; roll < 2; ++roll) {
    b.Add(Noise{.start = 0.02f + 0.3f * static_cast<float>(roll),
                .length = 0.85f,
                .gain = 1.0f - 0.35f * static_cast<float>(roll),
                .envelope = {0.05f, 0.3f, 0.3f},
                .lowpassHz = 260.0f,
                .endLowpassHz = 120.0f});
  }
  return b.Finish("thunder", kPeakEffect);
}

AudioClip Wind() {  // a swelling gust with a faint whistle
  ClipBuilder b(1.0f, false, 29);
  b.Add(Noise{.length = 1.0f,
              .envelope = {0.45f, 0.0f, 0.5f},
              .lowpassHz = 500.0f,
              .endLowpassHz = 2200.0f,
              .highpassHz = 200.0f});
  b.Add(Tone{.start = 0.2f,
             .length = 0.7f,
             .frequency = 880.0f,
             .endFrequency = 1150.0f,
             .gain = 0.08f,
             .envelope = {0.3f, 0.0f, 0.35f},
             .vibratoHz = 5.0f,
             .vibratoDepth = 0.01f});
  return b.Finish("wind", kPeakEffect);
}

// Notes played one after another: (start, note, length) in a soft timbre.
struct Step {
  float start;
  int note;
  float length;
};

AudioClip Phrase(const std::string& name, float seconds, std::initializer_list<Step> steps, Timbre timbre,
                 Envelope envelope) {
  ClipBuilder b(seconds, false);
  for (const Step& s : steps) b.Add(Voiced(s.start, s.note, s.length, 0.7f, timbre, envelope));
  return b.Finish(name, kPeakEffect);
}

AudioClip LevelUp() {  // a bright rising major arpeggio
  return Phrase("levelUp", 0.85f,
                {{0.0f, C5, 0.2f}, {0.09f, E5, 0.2f}, {0.18f, G5, 0.2f}, {0.27f, C6, 0.55f}},
                Timbre::Soft(), {0.005f, 0.25f, 0.1f});
}

AudioClip NewBest() {  // a shining bell chord with sparkles
  ClipBuilder b(1.05f, false);
  const std::array<int, 4> chord = {G5, B5, D6, G6};
  for (std::size_t i = 0; i < chord.size(); ++i) {
    b.Add(Bell(0.05f * static_cast<float>(i), chord[i], 0.9f, 0.6f, 0.35f));
  }
  for (int s = 0; s < 4; ++s) b.Add(Bell(0.3f + 0.08f * static_cast<float>(s), (s % 2 ? D6 : G6) + 12, 0.25f, 0.2f, 0.06f));
  return b.Finish("newBest", kPeakEffect);
}

AudioClip NewRecord() {  // a "ta-da" fanfare that rings on
  ClipBuilder b(1.5f, false);
  const Envelope brass{0.01f, 0.2f, 0.06f};
  b.Add(Voiced(0.0f, C5, 0.13f, 0.6f, Timbre::Soft(), brass));
  b.Add(Voiced(0.14f, E5, 0.13f, 0.6f, Timbre::Soft(), brass));
  b.Add(Voiced(0.28f, G5, 0.13f, 0.6f, Timbre::Soft(), brass));
  for (int note : {C6, E6, G6}) b.Add(Voiced(0.42f, note, 1.05f, 0.45f, Timbre::Soft(), {0.01f, 0.5f, 0.3f}));
  for (int s = 0; s < 3; ++s) b.Add(Bell(0.5f + 0.12f * static_cast<float>(s), C7 + 4 * s, 0.3f, 0.2f, 0.08f));
  return b.Finish("newRecord", kPeakEffect);
}

AudioClip NumChange() {  // a tiny high blip
  ClipBuilder b(0.05f, false);
  b.Add(Voiced(0.0f, A6, 0.048f, 1.0f, Timbre::Sine(), {0.001f, 0.015f, 0.01f}));
  return b.Finish("numChange", kPeakClick);
}

AudioClip GameOver() {  // a gentle falling minor phrase
  ClipBuilder b(1.4f, false);
  const Envelope soft{0.02f, 0.35f, 0.1f};
  b.Add(Voiced(0.0f, G4, 0.32f, 0.7f, Timbre::Soft(), soft));
  b.Add(Voiced(0.3f, Eb4, 0.32f, 0.7f, Timbre::Soft(), soft));
  Tone last = Voiced(0.6f, C4, 0.78f, 0.75f, Timbre::Soft(), {0.02f, 0.5f, 0.25f});
  last.vibratoHz = 5.0f;
  last.vibratoDepth = 0.006f;
  b.Add(last);
  return b.Finish("gameOver", kPeakEffect);
}

AudioClip CountDown() {  // a clean tick-tock beep
  return Phrase("countDown", 0.16f, {{0.0f, A5, 0.15f}}, Timbre::Soft(), {0.002f, 0.06f, 0.03f});
}

AudioClip Laugh() {  // "ha-ha-ha-ha": four falling voiced syllables
  ClipBuilder b(0.72f, false, 31);
  const std::array<int, 4> pitches = {A4, Gs4, G4, Fs4};
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    const float start = 0.16f * static_cast<float>(i);
    Tone ha = Voiced(start, pitches[i], 0.13f, 0.8f, Timbre::Voice(), {0.01f, 0.06f, 0.04f});
    ha.endFrequency = ha.frequency * 0.92f;
    b.Add(ha);
    b.Add(Noise{.start = start,
                .length = 0.06f,
                .gain = 0.15f,
                .envelope = {0.005f, 0.02f, 0.02f},
                .lowpassHz = 3000.0f,
                .highpassHz = 800.0f});
  }
  return b.Finish("laugh", kPeakEffect);
}

AudioClip Ok() {  // a two-note confirming ding
  ClipBuilder b(0.36f, false);
  b.Add(Bell(0.0f, E6, 0.3f, 0.6f, 0.1f));
  b.Add(Bell(0.08f, A6, 0.28f, 0.7f, 0.12f));
  return b.Finish("ok", kPeakEffect);
}

// "bg": four bars in C major (C, Am, F, G) at an easy tempo: a soft pad, a
// plucked arpeggio and a round bass. Tails wrap to the start of the loop.
AudioClip Background() {
  constexpr float kBeat = 0.6f;  // 100 beats per minute
  constexpr int kBeatsPerBar = 4;
  constexpr float kBar = kBeat * kBeatsPerBar;
  struct Chord {
    int bass;
    std::array<int, 3> pad;
  };
  const std::array<Chord, 4> chords = {{{C3, {C4, E4, G4}}, {A2, {A3, C4, E4}}, {F2, {F3, A3, C4}}, {G2, {G3, B3, D4}}}};
  // Arpeggio over the pad notes an octave up: index into pad, 3 = pad[0] + octave.
  constexpr std::array<int, 8> kPattern = {0, 1, 2, 1, 3, 2, 1, 2};

  // Nothing in the tune reaches a quarter of the clip rate: build it at half.
  constexpr int kRateDivider = 2;
  ClipBuilder b(kBar * static_cast<float>(chords.size()), true, 37, kRateDivider);
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const float barStart = kBar * static_cast<float>(c);
    for (int note : chords[c].pad) {
      b.Add(Voiced(barStart, note, kBar + 0.4f, 0.16f, Timbre::Pad(), {0.35f, 0.0f, 0.6f}));
    }
    for (int beat = 0; beat < kBeatsPerBar; beat += 2) {
      b.Add(Voiced(barStart + kBeat * static_cast<float>(beat), chords[c].bass, kBeat * 1.8f, 0.4f, Timbre::Pluck(),
                   {0.01f, 0.5f, 0.2f}));
    }
    for (std::size_t step = 0; step < kPattern.size(); ++step) {
      const int index = kPattern[step];
      const int note = (index == 3 ? chords[c].pad[0] + 12 : chords[c].pad[static_cast<std::size_t>(index)]) + 12;
      b.Add(Voiced(barStart + kBeat / 2 * static_cast<float>(step), note, 0.5f, 0.22f, Timbre::Pluck(),
                   {0.004f, 0.18f, 0.1f}));
    }
  }
  return b.Finish("bg", kPeakMusic);
}

using Recipe = std::function<AudioClip()>;

const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = [] {
    std::map<std::string, Recipe> r = {
        {"bg", Background},          {"sound_ButtonDown", ButtonDown}, {"userMove", UserMove},
        {"blockUp", BlockUp},        {"frozen", Frozen},               {"toStone", ToStone},
        {"thunder", Thunder},        {"wind", Wind},                   {"levelUp", LevelUp},
        {"newBest", NewBest},        {"newRecord", NewRecord},         {"numChange", NumChange},
        {"gameOver", GameOver},      {"countDown", CountDown},         {"laugh", Laugh},
        {"ok", Ok},
    };
    for (int pass = 1; pass <= 6; ++pass) r["clear_" + std::to_string(pass)] = [pass] { return Clear(pass); };
    return r;
  }();
  return recipes;
}

}  // namespace

const std::vector<std::string>& SoundRecipes::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"bg"};
    for (const auto& [key, recipe] : Recipes()) {
      if (key != "bg") n.push_back(key);
    }
    return n;
  }();
  return names;
}

bool SoundRecipes::Has(const std::string& key) { return Recipes().count(key) != 0; }

std::optional<AudioClip> SoundRecipes::Make(const std::string& key) {
  const auto it = Recipes().find(key);
  if (it == Recipes().end()) return std::nullopt;
  return it->second();
}

bool SoundRecipes::Loops(const std::string& key) { return key == "bg"; }

}  // namespace gemglide
