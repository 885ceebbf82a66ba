#include "shell/LoaderScript.h"

#include "engine/Image.h"
#include "shell/InitGA.h"

namespace gemglide {

void LoaderScript::Start() {
  if (startLoad) _load = startLoad();
  if (_loader) _loader->fillAmount = 0.0f;
}

void LoaderScript::Update(float deltaTime) {
  if (_released) return;
  _t += deltaTime;
  if (_t < LoadTime) {
    if (_loader) _loader->fillAmount = static_cast<float>(_t / LoadTime);
    return;
  }
  if (_loader) _loader->fillAmount = 1.0f;
  if (!_load || _load->Progress() < SceneLoadOperation::ReadyProgress) return;
  _load->allowSceneActivation = true;
  _released = true;
  GameAnalytics::NewDesignEvent("game_loaded");
}

}  // namespace gemglide
