/*
 * Drives a frame from platform events through clocks, loading, updates, animation and delayed
 * calls to drawing, then rests if nothing asks for another frame. The length of that rest is
 * carried into the next frame, where clocks and delays count it but animations do not. Run repeats
 * RunFrame until quit or a frame limit.
 */
#include "engine/FrameLoop.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/DecorativeLoops.h"
#include "engine/Delay.h"
#include "engine/FrameRequests.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace gemglide {

FrameLoop::FrameLoop(Platform& platform) : _platform(platform) {
  FrameRequests::SetWaker([&platform] { platform.Wake(); });
}

// The waker holds a reference to the platform, so it must not outlive this loop.
FrameLoop::~FrameLoop() { FrameRequests::SetWaker(nullptr); }

bool FrameLoop::RunFrame() {
  if (!_started) {
    _started = true;
    if (_hooks.firstSceneLoaded) _hooks.firstSceneLoaded();
  }
  FrameRequests::BeginFrame();
  _events.clear();
  _platform.PollEvents(_events);
  bool input = false;
  for (const PlatformEvent& e : _events) {
    switch (e.kind) {
      // Quit only sets a flag: the rest of this frame still runs, and RunFrame then returns false.
      case PlatformEventKind::Quit: _quit = true; break;
      case PlatformEventKind::Touch:
        input = true;
        if (_hooks.touch) _hooks.touch(e.touch);
        break;
      case PlatformEventKind::Mouse:
        input = true;
        if (_hooks.mouse) _hooks.mouse(e.mouse);
        break;
      case PlatformEventKind::Key:
        if (_hooks.key) _hooks.key(e.key);
        break;
      case PlatformEventKind::Background:
      case PlatformEventKind::Foreground: {
        const bool background = e.kind == PlatformEventKind::Background;
        Scene::NotifyApplicationPause(background);
        if (_hooks.lifecycle) _hooks.lifecycle(background);
        break;
      }
      case PlatformEventKind::Resized:  // the renderer refits every frame
      case PlatformEventKind::Exposed: _redraw = true; break;
    }
  }

  Screen::Set(_platform.Screen());
  const double rested = _restedSeconds;
  // Cleared once taken, so a rest is counted in one frame only.
  _restedSeconds = 0.0;
  Time::Advance(_platform.FrameDuration(), rested);
  if (input) DecorativeLoops::NoteInput();
  DecorativeLoops::Update();
  const float dt = static_cast<float>(Time::DeltaTime());
  const float udt = static_cast<float>(Time::UnscaledDeltaTime());
  // Nothing moved while the loop rested: animations step by the rest of the
  // frame only, and delayed calls by all of it.
  const float animDt = static_cast<float>(std::max(0.0, Time::DeltaTime() - rested * Time::TimeScale()));
  // With an unscaled delta of 2.016 s after a 2 s rest, animations step 0.016 s. The floor at zero
  // keeps them from running backwards if the delta is shorter than the rest.
  const float animUdt = static_cast<float>(std::max(0.0, Time::UnscaledDeltaTime() - rested));

  Assets::Pump();
  SceneLoader::Advance();
  if (_hooks.drainTasks) _hooks.drainTasks();

  Scene::Update(dt);

  Tweens::Advance(animDt, animUdt);
  Scene::Animate(animDt, animUdt);
  // Runs after the updates and tweens, so calls made there are already listed and skip this
  // frame's delta.
  Delay::Advance(Time::DeltaTime());

  Scene::LateUpdate(dt);
  if (_hooks.drainLateTasks) _hooks.drainLateTasks();
  if (_hooks.audio) _hooks.audio(udt);

  const bool mustDraw = _hooks.drawThisFrame && _hooks.drawThisFrame();
  bool drawn = false;
  if (_platform.DrawsEveryFrame() || !_hooks.drawThisFrame || mustDraw) {
    Renderer& renderer = _platform.GetRenderer();
    // The flag stays set through frames that are not drawn, so the lost picture is still redrawn
    // in full at the next draw.
    if (_redraw) renderer.Invalidate();
    _redraw = false;
    renderer.BeginFrame();
    Scene::Draw(renderer);
    drawn = renderer.EndFrame(mustDraw || !_platform.DrawsEveryFrame());
    if (drawn && _hooks.drawn) _hooks.drawn(renderer);
  }
  _platform.Present(drawn);
  ++_frames;
  if (drawn) ++_framesDrawn;
  if (_hooks.presented) _hooks.presented(_frames);
  _platform.Pace();
  // A frame that changed the picture may be followed by more change.
  RestIfIdle(input || drawn);
  return !_quit;
}

void FrameLoop::RestIfIdle(bool busy) {
  // Input or a changed picture keeps the loop going for at least one more frame, as does a request
  // made during this one.
  if (_quit || !_platform.RestsWhenIdle() || busy || FrameRequests::NextRequested()) return;
  std::optional<double> wait = FrameRequests::EarliestAfter();
  // At time scale 0 delayed calls cannot come due, so they set no deadline; the test also prevents
  // a division by zero.
  if (const auto due = Delay::NextDue(); due && Time::TimeScale() > 0.0f) {
    // Delays count game time but the wait is real time: 3 s at half speed means 6 s.
    const double real = *due / Time::TimeScale();
    wait = wait ? std::min(*wait, real) : real;
  }
  // Passes -1 when neither source gives a deadline.
  _restedSeconds = _platform.WaitForEvents(wait ? *wait : -1.0);
}

std::int64_t FrameLoop::Run(std::int64_t maxFrames) {
  const std::int64_t start = _frames;
  // The limit counts frames from this call, not from the loop's first frame.
  while (!_quit && (maxFrames <= 0 || _frames - start < maxFrames)) {
    if (!RunFrame()) break;
  }
  // Also reached when the frame limit ends the run; later calls to Run do not repeat the hook.
  if (!_quitHookRun) {
    _quitHookRun = true;
    if (_hooks.quitting) _hooks.quitting();
  }
  return _frames - start;
}

}  // namespace gemglide
