// Tween: a value that changes over time — a node moving, growing, turning or
// fading, a number counting up — and Sequence, tweens chained on one timeline.
//
// A tween is positioned by time rather than stepped, through Goto(seconds
// since it began, delay included), so a sequence drives its children exactly
// and the headless clock gives the same positions as a fixed formula. The
// start value is taken when the tween first runs (after its delay), as the
// effects expect: a move "to" a point starts from wherever the node then is.
// Tweens on a node keep only a weak reference; when the node is destroyed
// the tween ends silently. Create tweens with the functions of Tweens.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ease.h"

namespace gemglide {

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  static constexpr int Endless = -1;

  virtual ~Tween() = default;

  Tween& SetEase(Ease ease) { _ease = ease; return *this; }
  Tween& SetDelay(float seconds) { _delay = seconds; return *this; }
  // loops: how many times to play (Endless = forever); yoyo plays every other
  // loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { _loops = loops; _loopType = type; return *this; }
  // Runs on unscaled time: unaffected by the game's time scale.
  Tween& SetUnscaled(bool unscaled = true) { _unscaled = unscaled; return *this; }
  Tween& SetId(std::string id) { _id = std::move(id); return *this; }
  // End values are offsets from the start values.
  Tween& SetRelative(bool relative = true) { _relative = relative; return *this; }
  Tween& OnComplete(std::function<void()> fn) { _onComplete = std::move(fn); return *this; }
  Tween& OnUpdate(std::function<void()> fn) { _onUpdate = std::move(fn); return *this; }

  // Stops the tween where it stands; with complete it first jumps to its end
  // (and runs its completion).
  void Kill(bool complete = false);
  // A paused tween stands still: its clock does not run until it is
  // resumed, so it goes on from where it stood.
  void SetPaused(bool paused) { _paused = paused; }
  bool IsPaused() const { return _paused; }

  const std::string& Id() const { return _id; }
  bool IsUnscaled() const { return _unscaled; }
  bool IsKilled() const { return _killed; }
  bool IsComplete() const { return _completed; }
  bool IsActive() const { return !_killed && !_completed; }
  float Duration() const { return _duration; }
  float Delay() const { return _delay; }
  // Delay plus every loop; infinity for endless loops.
  float FullDuration() const;

  // Shows the tween at `time` seconds after it began (delay included).
  void Goto(float time);
  // Moves the tween's own clock forward (used for top-level tweens).
  void Advance(float seconds) {
    _elapsed += seconds;
    Goto(static_cast<float>(_elapsed));
  }

 protected:
  explicit Tween(float duration) : _duration(duration < 0.0f ? 0.0f : duration) {}
  // Takes the start values; called once, when the tween first runs.
  virtual void OnStart() {}
  // Shows the eased progress of one loop (0 = start values, 1 = end values).
  virtual void Apply(float /*eased*/) {}
  // Shows the loop's own time; the default eases it and calls Apply.
  virtual void Seek(float loopTime, int loopIndex);
  // False once the target is gone; the tween then ends silently.
  virtual bool TargetAlive() const { return true; }
  // Back to its state before the first run of a loop (sequences, on restart).
  virtual void Rewind();
  bool IsRelative() const { return _relative; }
  void SetDuration(float duration) { _duration = duration; }
  Ease GetEase() const { return _ease; }

 private:
  friend class Sequence;
  friend class Tweens;

  float _duration;
  float _delay = 0.0f;
  // Engine tweens and most effects default to a gentle out-quad.
  Ease _ease = Ease::OutQuad;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  bool _unscaled = false;
  bool _relative = false;
  std::string _id;
  std::function<void()> _onComplete;
  std::function<void()> _onUpdate;
  double _elapsed = 0.0;  // double: long loops must not drift
  bool _started = false;
  bool _completed = false;
  bool _killed = false;
  bool _inSequence = false;
  bool _paused = false;
};

// Tweens and calls on one timeline. Append puts a tween after everything so
// far, Join runs it alongside the last appended one, Insert at a fixed time.
class Sequence : public Tween {
 public:
  Sequence() : Tween(0.0f) {}

  Sequence& Append(std::shared_ptr<Tween> tween);
  Sequence& Join(std::shared_ptr<Tween> tween);
  Sequence& Insert(float atTime, std::shared_ptr<Tween> tween);
  Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
  Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
  Sequence& Insert(float atTime, Tween& tween) { return Insert(atTime, tween.shared_from_this()); }
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

 protected:
  void Seek(float loopTime, int loopIndex) override;
  void Rewind() override;

 private:
  struct Entry {
    float start;
    std::shared_ptr<Tween> tween;
  };
  void Add(float start, std::shared_ptr<Tween> tween);

  std::vector<Entry> _entries;
  float _cursor = 0.0f;     // where the next Append goes
  float _lastStart = 0.0f;  // where the last appended tween began (for Join)
  int _loopShown = 0;
};

}  // namespace gemglide
