#include "engine/FrameLoop.h"

#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace gemglide {

bool FrameLoop::RunFrame() {
  if (!_started) {
    _started = true;
    if (_hooks.firstSceneLoaded) _hooks.firstSceneLoaded();
  }
  _events.clear();
  _platform.PollEvents(_events);
  for (const PlatformEvent& e : _events) {
    switch (e.kind) {
      case PlatformEventKind::Quit: _quit = true; break;
      case PlatformEventKind::Touch:
        if (_hooks.touch) _hooks.touch(e.touch);
        break;
      case PlatformEventKind::Mouse:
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
      case PlatformEventKind::Resized: break;  // the renderer refits every frame
    }
  }

  Screen::Set(_platform.Screen());
  Time::Advance(_platform.FrameDuration());
  const float dt = Time::DeltaTime();
  const float udt = Time::UnscaledDeltaTime();

  Assets::Pump();
  SceneLoader::Advance();
  if (_hooks.drainTasks) _hooks.drainTasks();

  Scene::Update(dt);

  Tweens::Advance(dt, udt);
  Scene::Animate(dt, udt);
  Delay::Advance(dt);

  Scene::LateUpdate(dt);
  if (_hooks.drainLateTasks) _hooks.drainLateTasks();
  if (_hooks.audio) _hooks.audio(udt);

  if (_platform.DrawsEveryFrame() || !_hooks.drawThisFrame || _hooks.drawThisFrame()) {
    Renderer& renderer = _platform.GetRenderer();
    renderer.BeginFrame();
    Scene::Draw(renderer);
    renderer.EndFrame();
    if (_hooks.drawn) _hooks.drawn(renderer);
  }
  _platform.Present();
  ++_frames;
  if (_hooks.presented) _hooks.presented(_frames);
  return !_quit;
}

std::int64_t FrameLoop::Run(std::int64_t maxFrames) {
  const std::int64_t start = _frames;
  while (!_quit && (maxFrames <= 0 || _frames - start < maxFrames)) {
    if (!RunFrame()) break;
  }
  if (!_quitHookRun) {
    _quitHookRun = true;
    if (_hooks.quitting) _hooks.quitting();
  }
  return _frames - start;
}

}  // namespace gemglide
