/*
 * Keeps one process-wide record of why the frame loop must not rest. BeginFrame clears the record,
 * code run during the frame fills it through Next and After, and the loop then reads it back
 * before deciding how long to wait. The wake mark is atomic and the waker has a lock, while the
 * other two fields have neither and belong to one thread.
 */
#include "engine/FrameRequests.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct RequestState {
  bool next = false;
  std::optional<double> after;
  std::atomic<bool> woken{false};
  std::mutex wakerLock;  // Wake may run on any thread
  std::function<void()> waker;
};

RequestState& State() {
  static RequestState state;
  return state;
}

}  // namespace

void FrameRequests::Next() { State().next = true; }

void FrameRequests::After(double seconds) {
  auto& after = State().after;
  const double s = std::max(0.0, seconds);
  // After(2.0) followed by After(0.5) leaves 0.5; a negative delay counts as 0.
  after = after ? std::min(*after, s) : s;
}

void FrameRequests::Wake() {
  RequestState& state = State();
  // Marked before the waker runs, so a loop that stirs at once already finds NextRequested true.
  // The waker is called with the lock held and must not call Wake or SetWaker itself, as
  // std::mutex is not recursive.
  state.woken.store(true);
  std::lock_guard<std::mutex> lock(state.wakerLock);
  if (state.waker) state.waker();
}

void FrameRequests::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(State().wakerLock);
  State().waker = std::move(waker);
}

void FrameRequests::BeginFrame() {
  RequestState& state = State();
  state.next = false;
  state.after.reset();
  state.woken.store(false);
}

bool FrameRequests::NextRequested() { return State().next || State().woken.load(); }

std::optional<double> FrameRequests::EarliestAfter() { return State().after; }

void FrameRequests::ResetState() {
  BeginFrame();
  SetWaker(nullptr);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("FrameRequests", [] {
  FrameRequests::ResetState();
});

}  // namespace gemglide
