/*
 * Feeds hand-made SDL events through SdlEventTranslator and checks the platform events that come
 * out, without opening a window. Small builders fill in the event fields a test needs, and
 * Translate appends zero or more results to a list. The translator carries state from one event to
 * the next, such as which fingers are down and whether the app is in the background. Each test
 * therefore uses one translator for a whole sequence, and the order of the events matters.
 */
#include "engine/SdlEventTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace gemglide {
namespace {

// SDL_Event is a union, so only the member that belongs to the type is filled. Button events are
// left clicks unless the caller changes the button afterwards; which names the mouse that sent the
// event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y down, not as points like
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

// A 540 x 960 point window drawn at twice the density.
const WindowGeometry kHighDpi{540, 960, 1080, 1920};

// Points are doubled to pixels and y is flipped against the 1920-pixel height: (100, 900) becomes
// (200, 1920 - 1800) = (200, 120). Five events give four results, since the one marked
// SDL_TOUCH_MOUSEID is dropped; otherwise a touch would count twice.
TEST(SdlEventTranslatorTest, MouseButtonsAndMotionInPixelsWithYUp) {
  SdlEventTranslator t;
  PlatformEvents out;
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
  right.button.button = SDL_BUTTON_RIGHT;
  t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900), kHighDpi, out);
  t.Translate(Mouse(SDL_MOUSEMOTION, 150, 900), kHighDpi, out);
  t.Translate(Mouse(SDL_MOUSEBUTTONUP, 150, 880), kHighDpi, out);
  t.Translate(right, kHighDpi, out);
  t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), kHighDpi, out);  // a touch's echo
  ASSERT_EQ(out.size(), 4u);
  for (const auto& e : out) EXPECT_EQ(e.kind, PlatformEventKind::Mouse);
  EXPECT_EQ(out[0].mouse.button, 0);
  EXPECT_TRUE(out[0].mouse.pressed);
  EXPECT_EQ(out[0].mouse.position, (Vec2{200, 120}));
  EXPECT_TRUE(out[1].mouse.motion);
  EXPECT_EQ(out[1].mouse.position, (Vec2{300, 120}));
  EXPECT_FALSE(out[2].mouse.pressed);
  EXPECT_EQ(out[2].mouse.position, (Vec2{300, 160}));
  EXPECT_EQ(out[3].mouse.button, 1);
}

// Ids are handed out from 1, lowest free first. Finger 9001 gets 1 and finger 7 gets 2; once 9001
// lifts, finger 42 takes over 1 while 7 still holds 2.
TEST(SdlEventTranslatorTest, FingersGetSmallStableIdsThatAreReused) {
  SdlEventTranslator t;
  PlatformEvents out;
  t.Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), kHighDpi, out);
  t.Translate(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), kHighDpi, out);
  t.Translate(Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f), kHighDpi, out);
  t.Translate(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f), kHighDpi, out);
  t.Translate(Finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f), kHighDpi, out);
  t.Translate(Finger(SDL_FINGERMOTION, 555, 0.0f, 1.0f), kHighDpi, out);  // never went down
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].touch.fingerId, 1);
  // x is 0.5 * 1080 = 540, and y is (1 - 0.25) * 1920 = 1440 after the flip.
  EXPECT_EQ(out[0].touch.position, (Vec2{540, 1440}));
  EXPECT_EQ(out[1].touch.fingerId, 2);
  EXPECT_EQ(out[2].touch.fingerId, 1);
  EXPECT_EQ(out[3].touch.phase, TouchPhase::Up);
  EXPECT_EQ(out[4].touch.fingerId, 1);  // the freed id
  EXPECT_EQ(out[4].touch.position, (Vec2{0, 0}));
}

// One translator sees the whole list, because a repeated notice can only be suppressed by
// remembering the earlier one. A new one for each call keeps the cases independent.
std::vector<PlatformEventKind> Kinds(const std::vector<SDL_Event>& events) {
  SdlEventTranslator t;
  PlatformEvents out;
  for (const SDL_Event& e : events) t.Translate(e, kHighDpi, out);
  std::vector<PlatformEventKind> kinds;
  for (const auto& e : out) kinds.push_back(e.kind);
  return kinds;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(SdlEventTranslatorTest, QuitAndOneNoticePerBackgroundChange) {
  using K = PlatformEventKind;
  const auto background = K::Background, foreground = K::Foreground;
  // SDL sets repeat on the key-down events it sends while a key is held.
  SDL_Event held = KeyDown(SDLK_ESCAPE);
  held.key.repeat = 1;
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<K> kinds;
  };
  // Phones and desktop windows report the same change through different events, sometimes both. In
  // the minimised phone case four events must come down to one Background and one Foreground, and
  // a restore with no background before it gives nothing.
  const Case cases[] = {
      {"phone life cycle, each change once",
       {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)},
       {background, foreground}},
      {"minimised and restored window",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
        Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {background, foreground}},
      {"focus alone is no life-cycle change",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_LOST)},
       {}},
      {"restored from maximised, never minimised", {Window(SDL_WINDOWEVENT_MAXIMIZED), Window(SDL_WINDOWEVENT_RESTORED)}, {}},
      {"a minimised phone app restored by the system",
       {Window(SDL_WINDOWEVENT_MINIMIZED), Plain(SDL_APP_DIDENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND),
        Window(SDL_WINDOWEVENT_RESTORED)},
       {background, foreground}},
      // An uncovered window must be drawn again: the loop may not have drawn since.
      {"uncovered window", {Window(SDL_WINDOWEVENT_EXPOSED)}, {K::Exposed}},
      // Escape is a key the game answers, never a quit; held, it does not repeat.
      {"keys and quit", {KeyDown(SDLK_a), KeyDown(SDLK_ESCAPE), held, Plain(SDL_QUIT)}, {K::Key, K::Quit}},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(c.events), c.kinds) << c.name;
}

TEST(SdlEventTranslatorTest, TheKeysTheGameAnswers) {
  SdlEventTranslator t;
  PlatformEvents out;
  // The back key is recognised by its scancode, as the keycode here is unknown.
  SDL_Event back = KeyDown(SDLK_UNKNOWN);
  back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_Event shiftTab = KeyDown(SDLK_TAB);
  shiftTab.key.keysym.mod = KMOD_LSHIFT;
  // Held down, the keys that move the focus or a block repeat; the others
  // do not.
  const auto held = [](SDL_Keycode key) {
    SDL_Event e = KeyDown(key);
    e.key.repeat = 1;
    return e;
  };
  // Nineteen events go in and fifteen keys come out: the letter a is not a game key, and held
  // Return, Space and Escape are dropped.
  for (const SDL_Event& e : {KeyDown(SDLK_ESCAPE), back, KeyDown(SDLK_p), KeyDown(SDLK_PAUSE), KeyDown(SDLK_a),
                             KeyDown(SDLK_LEFT), KeyDown(SDLK_RIGHT), KeyDown(SDLK_UP), KeyDown(SDLK_DOWN),
                             KeyDown(SDLK_TAB), shiftTab, KeyDown(SDLK_RETURN), KeyDown(SDLK_KP_ENTER),
                             KeyDown(SDLK_SPACE), held(SDLK_RIGHT), held(SDLK_TAB), held(SDLK_RETURN),
                             held(SDLK_SPACE), held(SDLK_ESCAPE)}) {
    t.Translate(e, kHighDpi, out);
  }
  std::vector<Key> keys;
  std::vector<bool> shifts;
  for (const auto& e : out) {
    keys.push_back(e.key.key);
    shifts.push_back(e.key.shift);
  }
  EXPECT_EQ(keys, (std::vector<Key>{Key::Escape, Key::Back, Key::Pause, Key::Pause, Key::Left, Key::Right, Key::Up,
                                    Key::Down, Key::Tab, Key::Tab, Key::Enter, Key::Enter, Key::Space, Key::Right,
                                    Key::Tab}));
  // Exactly one shift shows that the modifier is read from each event and does not stick to the
  // held Tab that follows. Index 9 is the second Tab, the one sent with shift.
  EXPECT_EQ(std::count(shifts.begin(), shifts.end(), true), 1);
  EXPECT_TRUE(shifts[9]);
}

}  // namespace
}  // namespace gemglide
