// Where the effect layer sits on the play screen.
#include "EffectsFixture.h"

namespace gemglide::testing {
namespace {

using EffectLayerTest = EffectsTest;

TEST_F(EffectLayerTest, TheEffectLayerLiesOverTheBoardWhicheverWasMadeFirst) {
  screen = Node::Create("GamePlayDialog");
  Scene::Root().AddChild(screen);
  // The controller is made before the board here, the reverse of MakeController, so the layer's
  // place cannot simply follow the order of creation.
  controller = &screen->AddComponent<EffectController>();
  Node& board = screen->AddChild("blockGroup");
  board.position = {0, -40};
  board.scale = {0.9f, 0.9f};
  // A sibling after the board makes a layer that was merely put last fail the index check.
  screen->AddChild("menuGroup");
  Frames(1);
  EXPECT_EQ(Layer().SiblingIndex(), board.SiblingIndex() + 1);
  EXPECT_EQ(Layer().position, board.position);
  EXPECT_EQ(Layer().scale, board.scale);
}

}  // namespace
}  // namespace gemglide::testing
