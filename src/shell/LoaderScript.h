// LoaderScript: the loader screen's routine. It starts loading the game scene
// with activation held back, fills the progress bar over at least LoadTime
// seconds, waits until the load is ready, then lets the game scene in and
// sends the design event "game_loaded". Where pictures are painted at once
// (the window), it also paints all the art and makes all the sounds nobody
// asked for yet, a slice a frame, puts the art in the renderer's atlas, and
// lets the game in only when that is done.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/SceneLoader.h"

namespace gemglide {

class Image;

class LoaderScript : public ComponentOf<LoaderScript> {
 public:
  Image* _loader = nullptr;  // the progress bar's fill
  float LoadTime = 1.5f;
  // Makes the waiting art and sounds ahead; set by the program.
  bool makeArtAhead = false;
  // Starts loading the game scene; set by the program.
  std::function<std::shared_ptr<SceneLoadOperation>()> startLoad;

  void Start() override;
  void Update(float deltaTime) override;
  // Once all the art is made, puts it in the renderer's atlas.
  void Draw(Renderer& renderer, const Affine& world, float alpha) override;

  double Elapsed() const { return _t; }
  bool ActivationAllowed() const { return _released; }

 private:
  std::shared_ptr<SceneLoadOperation> _load;
  double _t = 0.0;  // double: a float sum of frames stops growing near 10^6 s
  bool _released = false;
  int _frames = 0;  // frames updated so far
  bool _artMade = false;
  bool _artPlaced = false;
};

}  // namespace gemglide
