#include "shell/LoaderScript.h"

#include "audio/AudioClip.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "shell/InitGA.h"

namespace gemglide {

namespace {

// Painting ahead takes at most about this much of a loader frame.
constexpr double kArtSliceSeconds = 0.010;

}  // namespace

void LoaderScript::Start() {
  if (startLoad) _load = startLoad();
  if (_loader) _loader->fillAmount = 0.0f;
}

void LoaderScript::Update(float deltaTime) {
  if (_released) return;
  _t += deltaTime;
  // Not before the first frame is on screen; then one slice a frame, the
  // art first and the sounds after it, keeps the bar moving.
  const bool shown = _frames++ > 0;
  bool artWaits = false;
  if (makeArtAhead) {
    if (shown && !_artMade) {
      _artMade = Assets::MakeWaiting<Sprite>(kArtSliceSeconds) == 0 &&
                 Assets::MakeWaiting<AudioClip>(kArtSliceSeconds) == 0;
    }
    artWaits = !_artMade;
  }
  if (_t < LoadTime) {
    if (_loader) _loader->fillAmount = static_cast<float>(_t / LoadTime);
    return;
  }
  if (_loader) _loader->fillAmount = 1.0f;
  if (artWaits || !_load || _load->Progress() < SceneLoadOperation::ReadyProgress) return;
  _load->allowSceneActivation = true;
  _released = true;
  GameAnalytics::NewDesignEvent("game_loaded");
}

// The frame that finds the art made draws the loader once more before the
// game comes in: the art goes into the atlas then.
void LoaderScript::Draw(Renderer& renderer, const Affine&, float) {
  if (!_artMade || _artPlaced) return;
  _artPlaced = true;
  for (const std::string& key : Assets::Keys<Sprite>("")) {
    if (const auto sprite = Assets::Get<Sprite>(key)) renderer.PlaceAhead(*sprite);
  }
}

}  // namespace gemglide
