#include "engine/SdlEventTranslator.h"

#include <SDL.h>

#include <optional>

namespace gemglide {

namespace {

Vec2 WindowToPixels(float x, float y, const WindowGeometry& g) {
  const float sx = g.windowWidth > 0 ? static_cast<float>(g.pixelWidth) / g.windowWidth : 1.0f;
  const float sy = g.windowHeight > 0 ? static_cast<float>(g.pixelHeight) / g.windowHeight : 1.0f;
  return {x * sx, g.pixelHeight - y * sy};
}

// SDL numbers the buttons left 1, middle 2, right 3; the game counts left 0,
// right 1, middle 2, then the extra buttons.
int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton - 1;
  }
}

std::optional<Key> KeyOf(const SDL_Keysym& keysym) {
  if (keysym.scancode == SDL_SCANCODE_AC_BACK) return Key::Back;
  switch (keysym.sym) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_p:
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    default: return std::nullopt;
  }
}

bool Repeats(Key key) {
  return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down || key == Key::Tab;
}

}  // namespace

void SdlEventTranslator::SetBackground(bool background, PlatformEvents& out) {
  if (background == _background) return;  // focus and life-cycle events overlap
  _background = background;
  out.push_back({background ? PlatformEventKind::Background : PlatformEventKind::Foreground, {}, {}});
}

int SdlEventTranslator::FingerId(std::int64_t sdlFinger, bool down) {
  if (const auto it = _fingers.find(sdlFinger); it != _fingers.end()) return it->second;
  if (!down) return -1;  // a finger that went down before we looked
  int id = 1;
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& [sdlId, ours] : _fingers) taken = taken || ours == id;
    if (taken) ++id;
  }
  _fingers[sdlFinger] = id;
  return id;
}

void SdlEventTranslator::Translate(const SDL_Event& e, const WindowGeometry& g, PlatformEvents& out) {
  auto touch = [&out](int id, TouchPhase phase, Vec2 position) {
    out.push_back({PlatformEventKind::Touch, TouchEvent{id, phase, position}, {}});
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.push_back({PlatformEventKind::Quit, {}, {}});
      break;
    case SDL_KEYDOWN: {
      const std::optional<Key> key = KeyOf(e.key.keysym);
      // Held, only the keys that move something repeat.
      if (!key || (e.key.repeat && !Repeats(*key))) break;
      PlatformEvent event{PlatformEventKind::Key, {}, {}, {}};
      event.key.key = *key;
      event.key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      out.push_back(event);
      break;
    }
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetBackground(true, out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetBackground(false, out);
      break;
    case SDL_WINDOWEVENT:
      // On the desktop the app leaves the foreground when its window is
      // minimised and returns when it is restored; a window that only loses
      // or regains focus (another window clicked) stays in the foreground.
      // A restore from maximised, with no minimise before it, changes nothing.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        SetBackground(true, out);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        SetBackground(false, out);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.push_back({PlatformEventKind::Resized, {}, {}});
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        out.push_back({PlatformEventKind::Exposed, {}, {}});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse clicks on some systems; those are skipped.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button >= SDL_BUTTON_LEFT) {
        MouseEvent m;
        m.button = ButtonIndex(e.button.button);
        m.pressed = e.type == SDL_MOUSEBUTTONDOWN;
        m.position = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), g);
        out.push_back({PlatformEventKind::Mouse, {}, m});
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        MouseEvent m;
        m.motion = true;
        m.position = WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), g);
        out.push_back({PlatformEventKind::Mouse, {}, m});
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                               : e.type == SDL_FINGERUP ? TouchPhase::Up
                                                        : TouchPhase::Move;
      // Touch positions are fractions of the window.
      touch(id, phase, {e.tfinger.x * g.pixelWidth, (1.0f - e.tfinger.y) * g.pixelHeight});
      if (phase == TouchPhase::Up) _fingers.erase(e.tfinger.fingerId);
      break;
    }
    default:
      break;
  }
}

}  // namespace gemglide
