// SoundSynth: the small additive synthesiser that makes the game's sounds.
//
// A sound is a few voices laid into a buffer: tones (a few partials of one
// pitch, optionally gliding and with vibrato, each partial fading at its own
// rate, which is what makes bells ring and plucks thin out) and filtered
// noise (clicks, wind, rumble). A looping buffer wraps tails around to its
// start, so a loop joins without a seam. Oscillators read one shared sine
// table, which keeps a whole clip to a few milliseconds of work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioClip.h"

// The building blocks have plain names (Tone, Noise, ...); they live in
// their own namespace so that they never meet other parts of the game.
namespace gemglide::synth {

struct Partial {
  float ratio = 1.0f;      // frequency as a multiple of the tone's
  float amplitude = 1.0f;  // relative to the tone's gain
  float decayScale = 1.0f; // the partial fades this many times faster
};

// Timbres: sets of partials.
struct Timbre {
  static constexpr std::size_t MaxPartials = 4;
  std::array<Partial, MaxPartials> partials{};
  std::size_t count = 1;

  static Timbre Sine();
  static Timbre Bell();      // inharmonic upper partials, fast to fade
  static Timbre Pluck();     // harmonics that thin out
  static Timbre Soft();      // odd harmonics: a rounded square
  static Timbre Voice();     // strong second and third harmonics: an open vowel
  static Timbre Pad();       // fundamental and octave
};

// Shape over time: rise over attack, fall exponentially with time constant
// decay (0: hold), fade to silence over the last release seconds.
struct Envelope {
  float attack = 0.002f;
  float decay = 0.0f;
  float release = 0.01f;
};

struct Tone {
  float start = 0.0f;    // seconds into the clip
  float length = 0.2f;   // seconds until silent
  float frequency = 440.0f;
  float endFrequency = 0.0f;  // glide target; 0 keeps the pitch
  float gain = 1.0f;
  Timbre timbre = Timbre::Sine();
  Envelope envelope;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // fraction of the frequency
};

struct Noise {
  float start = 0.0f;
  float length = 0.1f;
  float gain = 1.0f;
  Envelope envelope;
  float lowpassHz = 0.0f;      // 0: no low-pass
  float endLowpassHz = 0.0f;   // sweep target; 0 keeps the cut-off
  float highpassHz = 0.0f;     // 0: no high-pass
};

class ClipBuilder {
 public:
  // A one-shot buffer of the given length, or a loop of exactly that length.
  // Long sounds without high partials can be built at the clip rate divided
  // by rateDivider, for that much less work, and are stretched back in
  // Finish().
  ClipBuilder(float seconds, bool loop, std::uint32_t noiseSeed = 1, int rateDivider = 1);

  // While silent (runs without a sound device), clips keep their length but
  // are not synthesised: every sample is 0.
  static void SetSilent(bool silent);

  void Add(const Tone& tone);
  void Add(const Noise& noise);
  // Scales the loudest sample to peak (0..1 of full scale) and, for one-shots,
  // fades the last few milliseconds so the clip never ends on a click.
  AudioClip Finish(std::string name, float peak) const;

  const std::vector<float>& Buffer() const { return _buffer; }

 private:
  void Put(std::size_t index, float value);
  // The buffer at the clip sample rate.
  std::vector<float> AtClipRate() const;

  int _rateDivider;
  float _rate;
  std::vector<float> _buffer;
  bool _loop;
  std::uint32_t _noiseState;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteFrequency(int midiNote);

}  // namespace gemglide::synth
