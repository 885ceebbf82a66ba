/*
 * Positions tweens by absolute time and lets a sequence drive its children the same way. Goto
 * takes off the delay, finds the loop and the time within it, and passes both to Seek, which
 * either eases and applies a value or, in a sequence, calls Goto on each child that is due.
 * Completed and killed tweens ignore Goto, so a looping sequence has to rewind its children before
 * they can play again.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

namespace gemglide {

float Tween::FullDuration() const {
  if (_loops < 0) return std::numeric_limits<float>::infinity();
  return _delay + _duration * static_cast<float>(std::max(1, _loops));
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete) {
    const float end = FullDuration();
    // Goto runs the completion, so it must come before _killed is set; an endless tween has no end
    // to jump to.
    if (std::isfinite(end)) Goto(end);
  }
  _killed = true;
}

void Tween::Goto(float time) {
  if (!IsActive()) return;
  if (!TargetAlive()) {
    _killed = true;
    return;
  }
  const float t = time - _delay;
  if (t < 0.0f) return;
  if (!_started) {
    _started = true;
    OnStart();
  }
  const int loops = _loops < 0 ? -1 : std::max(1, _loops);
  bool finished = false;
  int loopIndex = 0;
  float loopTime = 0.0f;
  if (_duration <= 0.0f) {
    finished = true;
  } else {
    const float total = loops < 0 ? std::numeric_limits<float>::infinity() : _duration * loops;
    finished = t >= total;
    if (finished) {
      loopIndex = loops - 1;
      loopTime = _duration;
    } else {
      loopIndex = static_cast<int>(std::floor(t / _duration));
      loopTime = t - loopIndex * _duration;
    }
  }
  // A finished yoyo of two loops has loopIndex 1, so its loopTime turns from the full duration to
  // 0 and it ends on its start values.
  if (_loopType == LoopType::Yoyo && loopIndex % 2 == 1) loopTime = _duration - loopTime;
  Seek(loopTime, loopIndex);
  if (_onUpdate) _onUpdate();
  // Seek or the update callback may have killed the tween, and then its completion must not run.
  if (finished && IsActive()) {
    _completed = true;
    if (_onComplete) {
      auto done = _onComplete;  // the callback may replace or drop this tween
      done();
    }
  }
}

void Tween::Seek(float loopTime, int /*loopIndex*/) {
  const float progress = _duration <= 0.0f ? 1.0f : std::clamp(loopTime / _duration, 0.0f, 1.0f);
  Apply(Evaluate(_ease, progress));
}

void Tween::Rewind() {
  // _started stays set, so a replay reuses the start values taken on the first run.
  if (_started && !_killed) Seek(0.0f, 0);
  _completed = false;
}

void Sequence::Add(float start, std::shared_ptr<Tween> tween) {
  if (!tween) return;
  tween->_inSequence = true;
  // An endless child counts as its delay and one pass, which keeps the sequence's own duration
  // finite.
  const float end = start + (std::isfinite(tween->FullDuration()) ? tween->FullDuration() : tween->Delay() + tween->Duration());
  _entries.push_back({start, std::move(tween)});
  SetDuration(std::max(Duration(), end));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
  if (!tween) return *this;
  const float length = std::isfinite(tween->FullDuration()) ? tween->FullDuration() : tween->Duration();
  _lastStart = _cursor;
  Add(_cursor, std::move(tween));
  _cursor += length;
  return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
  if (!tween) return *this;
  const float end = _lastStart + tween->FullDuration();
  Add(_lastStart, std::move(tween));
  // Joining a longer tween pushes the next Append back; an endless one leaves the cursor alone.
  if (std::isfinite(end)) _cursor = std::max(_cursor, end);
  return *this;
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
  Add(atTime, std::move(tween));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  _cursor += std::max(0.0f, seconds);
  SetDuration(std::max(Duration(), _cursor));
  return *this;
}

namespace {

// A zero-length tween that only runs its completion: a call on a timeline.
class CallTween : public Tween {
 public:
  explicit CallTween(std::function<void()> fn) : Tween(0.0f) { OnComplete(std::move(fn)); }
};

}  // namespace

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // The cursor does not move, so a tween appended next starts at the same time as the call.
  return InsertCallback(_cursor, std::move(fn));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  Add(atTime, std::make_shared<CallTween>(std::move(fn)));
  return *this;
}

void Sequence::Seek(float loopTime, int loopIndex) {
  if (loopIndex != _loopShown) {
    _loopShown = loopIndex;
    Rewind();
  }
  // Entries are run in the order they were added, each to its own time.
  const auto entries = _entries;  // a callback may kill or extend the sequence
  for (const Entry& e : entries) {
    if (!IsActive()) return;
    if (loopTime >= e.start) e.tween->Goto(loopTime - e.start);
  }
}

void Sequence::Rewind() {
  _completed = false;
  // Backwards, so that when several children drive the same value, the earliest added one writes
  // its start last.
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) it->tween->Rewind();
}

}  // namespace gemglide
