// FrameLoop: the one loop of the game, on the main thread.
//
// Each frame, in this order: read platform input (touches and the mouse go
// to their hooks; focus and life-cycle changes reach every component as
// OnApplicationPause, then the life-cycle hook); advance the
// clocks; complete asset loads, advance a scene load and run the main-thread
// task queue; per-frame updates of the scene's components; advance tweens,
// skeletal animations, particles and delayed calls; late updates and the
// late task queue; draw and present. The hooks are how the layers that are built on the engine (task
// queue, touch library, audio device, store) plug in without the engine
// knowing them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Platform.h"

namespace gemglide {

class Renderer;

struct FrameHooks {
  // Once, at the start of the first frame, when the first scene is in place
  // (the one-time set-up of the main-thread task queue).
  std::function<void()> firstSceneLoaded;
  // Each touch and mouse event of the frame, before anything else runs
  // (they feed the touch library).
  std::function<void(const TouchEvent&)> touch;
  std::function<void(const MouseEvent&)> mouse;
  // Each key the game answers, pressed this frame.
  std::function<void(const KeyEvent&)> key;
  // true when the app goes to the background, false when it comes back.
  std::function<void(bool background)> lifecycle;
  // The main-thread task queue: drained before the per-frame updates ...
  std::function<void()> drainTasks;
  // ... and its late list, after the late updates.
  std::function<void()> drainLateTasks;
  // Once per frame after the late tasks, with the real time the frame took
  // (the audio device advances its sources).
  std::function<void(double unscaledSeconds)> audio;
  // Whether this frame must be drawn in full even if it looks like the last
  // one (a screenshot of it is wanted); back ends that do not draw every
  // frame draw only these (unset: they draw every frame).
  std::function<bool()> drawThisFrame;
  // After the frame is drawn, before it is presented (screenshots).
  std::function<void(Renderer&)> drawn;
  // After a frame has been shown (or not drawn), before the loop paces or
  // rests; frame is 1 for the first.
  std::function<void(std::int64_t frame)> presented;
  // The game is about to end (flush the store).
  std::function<void()> quitting;
};

class FrameLoop {
 public:
  // Work handed to the main thread from other threads (FrameRequests::Wake)
  // ends the platform's rest while this loop lives.
  explicit FrameLoop(Platform& platform);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  FrameHooks& Hooks() { return _hooks; }
  Platform& GetPlatform() { return _platform; }

  // Runs one frame; false once the game should end (after that frame).
  bool RunFrame();
  // Runs frames until quit, or until maxFrames have run (0 = no limit); then
  // calls the quitting hook once. Returns the number of frames run.
  std::int64_t Run(std::int64_t maxFrames = 0);
  void RequestQuit() { _quit = true; }
  bool QuitRequested() const { return _quit; }
  std::int64_t FramesRun() const { return _frames; }
  // Frames that were drawn (in the window: whose picture changed).
  std::int64_t FramesDrawn() const { return _framesDrawn; }

 private:
  Platform& _platform;
  FrameHooks _hooks;
  PlatformEvents _events;
  bool _quit = false;
  bool _quitHookRun = false;
  bool _started = false;
  bool _redraw = false;          // the picture on screen was lost
  double _restedSeconds = 0.0;  // how long the loop rested before this frame
  std::int64_t _frames = 0;
  std::int64_t _framesDrawn = 0;

  // After the frame: rests until something needs the next one.
  void RestIfIdle(bool busy);
};

}  // namespace gemglide
