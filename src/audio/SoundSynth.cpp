/*
 * Builds sound clips by adding tones and filtered noise into a float buffer and converting the sum
 * to 16-bit samples. A builder is sized once, takes any number of Add calls, and Finish then
 * stretches a reduced-rate buffer to the clip rate, normalises it and fades its end. Both Add
 * overloads write through Put, which alone decides whether samples past the end wrap or are
 * dropped. Tones read one shared sine table; noise draws from a generator state kept in the
 * builder, so the order of noise calls affects the result. One process-wide flag turns synthesis
 * off for every builder.
 */
#include "audio/SoundSynth.h"
#include "data/ProcessState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gemglide::synth {

namespace {

constexpr int kTableBits = 12;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
constexpr float kConcertPitch = 440.0f;
constexpr int kConcertNote = 69;
constexpr int kSemitonesPerOctave = 12;
constexpr float kEndFadeSeconds = 0.004f;
constexpr float kFullScale = 32767.0f;
constexpr int kFractionBits = 32 - kTableBits;
constexpr std::uint32_t kFractionMask = (std::uint32_t{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / static_cast<float>(std::uint32_t{1} << kFractionBits);
constexpr double kPhaseTurn = 4294967296.0;  // one turn in 32-bit fixed point
constexpr float kHalfNoiseRange = 2147483648.0f;  // half the range of a 32-bit draw

// Built on first use and shared afterwards. The extra last entry closes the turn, so interpolation
// can read index + 1 at the highest index, 4095, without wrapping.
const std::array<float, kTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (std::size_t i = 0; i <= kTableSize; ++i) {
      t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / kTableSize));
    }
    return t;
  }();
  return table;
}

// Sine of a phase given in turns, [0, 1).
inline float SineOfPhase(const std::array<float, kTableSize + 1>& table, double phase) {
  const double pos = phase * kTableSize;
  const auto index = static_cast<std::size_t>(pos);
  const float frac = static_cast<float>(pos - static_cast<double>(index));
  return table[index] + (table[index + 1] - table[index]) * frac;
}

// Multiplies three factors: a linear attack, an exponential decay counted from the end of the
// attack, and a linear release counted back from length. With attack 0.002, t = 0.001 gives 0.5;
// one decay time after the attack, decayScale 1 leaves about 0.37 and decayScale 2 about 0.14.
// Outside [0, length) the result is 0.
float EnvelopeAt(const Envelope& env, float t, float length, float decayScale) {
  if (t < 0.0f || t >= length) return 0.0f;
  float level = env.attack > 0.0f && t < env.attack ? t / env.attack : 1.0f;
  if (env.decay > 0.0f) {
    const float since = std::max(0.0f, t - env.attack);
    level *= std::exp(-since * decayScale / env.decay);
  }
  const float left = length - t;
  if (env.release > 0.0f && left < env.release) level *= left / env.release;
  return level;
}

// Envelopes change slowly: they are computed every few samples and followed
// in straight lines in between (held in steps, they would add faint tones at
// the step rate).
constexpr std::size_t kEnvelopeStep = 16;

}  // namespace

Timbre Timbre::Sine() { return {}; }
// Each triple is ratio, amplitude and decayScale, and the trailing number is count. Count must
// match the filled entries and stay within MaxPartials, because Add uses it to index arrays of
// that size. At 440 Hz the second partial here sounds at 1214.4 Hz.
Timbre Timbre::Bell() { return {{{{1.0f, 1.0f, 1.0f}, {2.76f, 0.35f, 2.0f}, {5.40f, 0.15f, 3.5f}, {2.0f, 0.2f, 1.4f}}}, 4}; }
Timbre Timbre::Pluck() { return {{{{1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 1.8f}, {3.0f, 0.25f, 2.6f}, {4.0f, 0.12f, 3.4f}}}, 4}; }
Timbre Timbre::Soft() { return {{{{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 1.3f}, {5.0f, 0.15f, 1.6f}, {7.0f, 0.07f, 2.0f}}}, 4}; }
Timbre Timbre::Voice() { return {{{{1.0f, 0.6f, 1.0f}, {2.0f, 1.0f, 1.0f}, {3.0f, 0.8f, 1.2f}, {4.0f, 0.3f, 1.5f}}}, 4}; }
Timbre Timbre::Pad() { return {{{{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 1.0f}}}, 2}; }

// Equal temperament: each 12 notes double the frequency, so 57 gives 220 Hz and 81 gives 880 Hz.
float NoteFrequency(int midiNote) {
  return kConcertPitch * std::pow(2.0f, static_cast<float>(midiNote - kConcertNote) / kSemitonesPerOctave);
}

// Members initialise in declaration order: the divider sets the rate and the rate sizes the
// buffer, so that order must hold. A zero seed becomes 1 because xorshift would stay at zero
// forever.
ClipBuilder::ClipBuilder(float seconds, bool loop, std::uint32_t noiseSeed, int rateDivider)
    : _rateDivider(std::max(1, rateDivider)),
      _rate(static_cast<float>(AudioClip::SampleRate) / static_cast<float>(_rateDivider)),
      _buffer(static_cast<std::size_t>(std::max(0.0f, seconds) * _rate), 0.0f),
      _loop(loop),
      _noiseState(noiseSeed ? noiseSeed : 1) {}

// Adds rather than overwrites, so overlapping voices mix. The empty check must come first, as the
// modulo below would otherwise divide by zero.
void ClipBuilder::Put(std::size_t index, float value) {
  if (_buffer.empty()) return;
  if (index >= _buffer.size()) {
    if (!_loop) return;
    index %= _buffer.size();
  }
  _buffer[index] += value;
}

namespace {
bool gSilent = false;
}  // namespace

// Affects only later Add calls; whatever a builder already holds stays in its buffer.
void ClipBuilder::SetSilent(bool silent) { gSilent = silent; }

void ClipBuilder::Add(const Tone& tone) {
  if (gSilent) return;
  const auto& table = SineTable();
  const float rate = _rate;
  const auto first = static_cast<std::size_t>(std::max(0.0f, tone.start) * rate);
  const auto count = static_cast<std::size_t>(std::max(0.0f, tone.length) * rate);
  const float endFrequency = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
  // The inner min keeps the unsigned subtraction from going below zero when the tone starts past
  // the end. With 1000 samples, a start at 900 and a count of 300, a one-shot renders 100 samples;
  // a loop renders all 300 and the last 200 land on 0 to 199.
  const std::size_t limit = _loop ? count : std::min(count, _buffer.size() - std::min(first, _buffer.size()));

  // Phases are 32-bit fixed-point turns: the top bits index the table, the
  // rest interpolate, and wrapping around is free.
  std::array<std::uint32_t, Timbre::MaxPartials> phase{};
  std::array<std::uint32_t, Timbre::MaxPartials> step{};
  std::array<float, Timbre::MaxPartials> level{};
  std::array<float, Timbre::MaxPartials> levelStep{};
  for (std::size_t block = 0; block < limit; block += kEnvelopeStep) {
    // Pitch is set once per block of samples; loudness ramps across it.
    const float t = static_cast<float>(block) / rate;
    const float blockEndTime = static_cast<float>(block + kEnvelopeStep) / rate;
    float frequency = tone.frequency + (endFrequency - tone.frequency) * (t / tone.length);
    if (tone.vibratoDepth > 0.0f) {
      // Only the fractional turn is kept, as the table lookup needs a phase below 1. At 5 Hz and t
      // = 0.25 the phase is 1.25, reduced to 0.25, where the sine peaks and the pitch rises by the
      // full depth.
      const double vib = std::fmod(static_cast<double>(tone.vibratoHz) * t, 1.0);
      frequency *= 1.0f + tone.vibratoDepth * SineOfPhase(table, vib);
    }
    for (std::size_t p = 0; p < tone.timbre.count; ++p) {
      const Partial& partial = tone.timbre.partials[p];
      const float partialFrequency = frequency * partial.ratio;
      // Partials above half the sample rate would fold back as noise.
      const bool audible = partialFrequency < rate / 2;
      const float gain = audible ? tone.gain * partial.amplitude : 0.0f;
      level[p] = gain * EnvelopeAt(tone.envelope, t, tone.length, partial.decayScale);
      // Past the tone's end the envelope is 0, so the last block ramps towards silence.
      const float endLevel = gain * EnvelopeAt(tone.envelope, blockEndTime, tone.length, partial.decayScale);
      levelStep[p] = (endLevel - level[p]) / static_cast<float>(kEnvelopeStep);
      // A partial at a quarter of the rate steps 2^30, or 1024 table entries per sample. The
      // audible test keeps the step under half a turn, so it fits 32 bits.
      step[p] = audible ? static_cast<std::uint32_t>(partialFrequency / rate * kPhaseTurn) : 0;
    }
    const std::size_t blockLength = std::min(limit, block + kEnvelopeStep) - block;
    std::array<float, kEnvelopeStep> samples{};
    for (std::size_t p = 0; p < tone.timbre.count; ++p) {
      float partialLevel = level[p];
      for (std::size_t i = 0; i < blockLength; ++i) {
        const std::uint32_t index = phase[p] >> kFractionBits;
        const float frac = static_cast<float>(phase[p] & kFractionMask) * kFractionScale;
        samples[i] += partialLevel * (table[index] + (table[index + 1] - table[index]) * frac);
        // The phase carries over between blocks, so a change of pitch bends the wave without a
        // jump.
        phase[p] += step[p];
        partialLevel += levelStep[p];
      }
    }
    for (std::size_t i = 0; i < blockLength; ++i) Put(first + block + i, samples[i]);
  }
}

// Shapes white noise with the low-pass, then the optional high-pass, then the envelope. Samples
// beyond a one-shot's end are still drawn, and Put drops them.
void ClipBuilder::Add(const Noise& noise) {
  if (gSilent) return;
  const float rate = _rate;
  const auto first = static_cast<std::size_t>(std::max(0.0f, noise.start) * rate);
  const auto count = static_cast<std::size_t>(std::max(0.0f, noise.length) * rate);
  const float endLowpass = noise.endLowpassHz > 0.0f ? noise.endLowpassHz : noise.lowpassHz;
  // Two one-pole stages: 12 dB per octave, so a low-passed noise is a rumble
  // or a gust rather than a hiss.
  float low1 = 0.0f;
  float low2 = 0.0f;
  float highState = 0.0f;
  float level = 0.0f;
  float levelStep = 0.0f;
  float lowCoefficient = 1.0f;
  const float highCoefficient =
      noise.highpassHz > 0.0f ? std::exp(-2.0f * std::numbers::pi_v<float> * noise.highpassHz / rate) : 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    if (i % kEnvelopeStep == 0) {
      level = noise.gain * EnvelopeAt(noise.envelope, t, noise.length, 1.0f);
      const float blockEndTime = static_cast<float>(i + kEnvelopeStep) / rate;
      levelStep = (noise.gain * EnvelopeAt(noise.envelope, blockEndTime, noise.length, 1.0f) - level) /
                  static_cast<float>(kEnvelopeStep);
      const float cutoff = noise.lowpassHz + (endLowpass - noise.lowpassHz) * (t / noise.length);
      // A coefficient of 1 makes both stages copy their input, which is how a cut-off of 0 means
      // no low-pass.
      lowCoefficient = cutoff > 0.0f ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / rate) : 1.0f;
    }
    // xorshift32: cheap, and the same sound every run.
    _noiseState ^= _noiseState << 13;
    _noiseState ^= _noiseState >> 17;
    _noiseState ^= _noiseState << 5;
    const float white = static_cast<float>(_noiseState) / kHalfNoiseRange - 1.0f;
    low1 += lowCoefficient * (white - low1);
    low2 += lowCoefficient * (low1 - low2);
    float sample = low2;
    if (noise.highpassHz > 0.0f) {
      // highState follows the slow part of the signal; subtracting it leaves what lies above the
      // cut-off.
      highState = highCoefficient * highState + (1.0f - highCoefficient) * sample;
      sample -= highState;
    }
    Put(first + i, level * sample);
    level += levelStep;
  }
}

// Measures the loudest sample after the stretch, since smoothing can lower peaks. An all-zero
// buffer gets scale 0, avoiding a division by zero.
AudioClip ClipBuilder::Finish(std::string name, float peak) const {
  const std::vector<float> full = AtClipRate();
  AudioClip clip;
  clip.name = std::move(name);
  float loudest = 0.0f;
  for (float v : full) loudest = std::max(loudest, std::fabs(v));
  const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) / loudest : 0.0f;
  const std::size_t size = full.size();
  const auto fade = _loop ? 0 : std::min(size, static_cast<std::size_t>(kEndFadeSeconds * AudioClip::SampleRate));
  clip.samples.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    float v = full[i] * scale;
    const std::size_t fromEnd = size - i;
    // Reaches exactly 0 on the last sample, where fromEnd is 1. A clip shorter than the fade fades
    // over its whole length. For loops fade is 0 and fromEnd is at least 1, so the division never
    // runs.
    if (fromEnd <= fade) v *= static_cast<float>(fromEnd - 1) / static_cast<float>(fade);
    clip.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * kFullScale));
  }
  return clip;
}

std::vector<float> ClipBuilder::AtClipRate() const {
  if (_rateDivider == 1) return _buffer;
  const auto divider = static_cast<std::size_t>(_rateDivider);
  const std::size_t size = _buffer.size() * divider;
  const auto at = [&](std::size_t i) {
    // A loop's neighbours wrap around; a one-shot's last sample holds.
    if (i >= _buffer.size()) return _loop ? _buffer[i % _buffer.size()] : _buffer.back();
    return _buffer[i];
  };
  // Straight lines between the built samples...
  std::vector<float> lines(size);
  for (std::size_t i = 0; i < size; ++i) {
    const float frac = static_cast<float>(i % divider) / static_cast<float>(divider);
    const float a = at(i / divider);
    lines[i] = a + (at(i / divider + 1) - a) * frac;
  }
  // ... then a gentle (1/4, 1/2, 1/4) smoothing, which silences the faint
  // mirror images that the lines leave near the top of the hearing range.
  std::vector<float> smooth(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t before = i > 0 ? i - 1 : (_loop ? size - 1 : 0);
    const std::size_t after = i + 1 < size ? i + 1 : (_loop ? 0 : size - 1);
    smooth[i] = 0.25f * lines[before] + 0.5f * lines[i] + 0.25f * lines[after];
  }
  return smooth;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ClipBuilder", [] {
  // The silent flag is the only process-wide state here that changes after it is built; buffers
  // and noise states belong to their builders.
  ClipBuilder::SetSilent(false);
});

}  // namespace gemglide::synth
