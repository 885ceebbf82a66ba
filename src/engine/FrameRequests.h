// FrameRequests: what the window's frame loop must know before it rests.
//
// When nothing on screen moves the window's loop draws nothing and blocks on
// events until the next input or until the earliest moment something asked
// for, so the game uses no CPU while the player thinks. Whatever needs frames
// says so while it runs: running animations and loads in progress ask for the
// next frame (Next), routines that count frames towards a moment ask for a
// frame that many seconds from now (After), and work handed to the main
// thread from another thread wakes the loop (Wake, safe from any thread).
// Requests hold for the frame they are made in: a routine that stops asking
// lets the loop rest. Headless runs never rest and do not read them.
#pragma once

#include <functional>
#include <optional>

namespace gemglide {

class FrameRequests {
 public:
  // Another frame is needed straight after this one.
  static void Next();
  // A frame is needed once this many seconds of real time have passed.
  static void After(double seconds);
  // From any thread: the loop must run a frame soon (it stops resting).
  static void Wake();
  // The back end's way of ending its wait for events early; called by Wake
  // from any thread.
  static void SetWaker(std::function<void()> waker);

  // The loop's side: forgets the requests of the last frame.
  static void BeginFrame();
  // True when Next or Wake was asked for since BeginFrame.
  static bool NextRequested();
  // The shortest After since BeginFrame, if any.
  static std::optional<double> EarliestAfter();

  static void ResetState();
};

}  // namespace gemglide
