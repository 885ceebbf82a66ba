/*
 * Exercises the scene tree through its public calls: hit testing, coordinate mapping, template
 * copies, lookup, reparenting, the per-frame passes and singletons. Tests build small trees under
 * Scene::Root(), or detached with Node::Create, then compare node names, pointers or a call log
 * with the expected result. Hit tests go from a canvas or screen point to an ordered list of
 * nodes. Pass tests hand components a pointer to a local log or counter, which must be set before
 * the first pass that reaches them.
 */
#include "engine/Scene.h"

#include "EngineFixture.h"
#include "engine/Fonts.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/SingletonComponent.h"
#include "engine/Viewport.h"

namespace gemglide {
namespace {

using SceneTest = EngineFixture;

// The Image is what makes the node a hit target; a plain AddChild node such as "group" does not
// show up in the hit lists. The box is centred on pos, so size 400 at 0 spans -200 to 200.
Node& Box(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
  Node& n = parent.AddChild(name);
  n.position = pos;
  n.size = size;
  n.AddComponent<Image>();
  return n;
}

// Keeps the order of the nodes, so a comparison checks which node is on top as well as which were
// hit.
std::vector<std::string> Names(const std::vector<Node*>& nodes) {
  std::vector<std::string> names;
  for (Node* n : nodes) names.push_back(n->Name());
  return names;
}

TEST_F(SceneTest, HitTestingReturnsTopmostFirstAndSkipsWhatCannotBeTouched) {
  Node& root = Scene::Root();
  Node& back = Box(root, "back", {0, 0}, {400, 400});
  Box(back, "child", {50, 0}, {100, 100});
  Box(root, "front", {60, 0}, {100, 100});
  Node& hidden = Box(root, "hidden", {0, 0}, {400, 400});
  hidden.SetActive(false);
  Node& decoration = Box(root, "decoration", {0, 0}, {400, 400});
  // An Image that is drawn but opts out of touches: it lies over the point tested below and must
  // not appear in the result.
  decoration.GetComponent<Image>()->raycastTarget = false;
  Node& group = root.AddChild("group");
  // The flag sits on the parent, yet it has to exclude the child's Image as well.
  group.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Box(group, "ungrouped", {0, 0}, {400, 400});

  // At x = 55 three boxes overlap: back (-200 to 200), child (0 to 100) and front (10 to 110).
  // Later siblings come before earlier ones, and a child before its parent.
  EXPECT_EQ(Names(Scene::HitTestCanvas({55, 0})), (std::vector<std::string>{"front", "child", "back"}));
  EXPECT_EQ(Names(Scene::HitTestCanvas({-150, 150})), std::vector<std::string>{"back"});
  EXPECT_TRUE(Scene::HitTestCanvas({500, 500}).empty());

  // Bringing a node to the front changes the order.
  back.SetAsLastSibling();
  // The child moves with its parent, so both now come ahead of front.
  EXPECT_EQ(Names(Scene::HitTestCanvas({55, 0})), (std::vector<std::string>{"child", "back", "front"}));
}

// Scaling makes the box 400 x 20 and the quarter turn stands it upright, covering x 90 to 110 and
// y -200 to 200. The point (100, 190) would miss without the scale, and (250, 0) would hit without
// the rotation.
TEST_F(SceneTest, HitTestingFollowsRotationAndScale) {
  Node& turned = Box(Scene::Root(), "turned", {100, 0}, {200, 20});
  turned.rotation = 90.0f;
  turned.scale = {2.0f, 1.0f};
  EXPECT_EQ(Names(Scene::HitTestCanvas({100, 190})), std::vector<std::string>{"turned"});
  EXPECT_TRUE(Scene::HitTestCanvas({250, 0}).empty());
}

TEST_F(SceneTest, ScreenPointsMapThroughTheLetterbox) {
  // A landscape window: the portrait canvas is centred with bars at the sides.
  const Viewport wide(1920, 1080);
  // The 1920-unit canvas height has to fit 1080 pixels, giving 0.5625 pixels per unit. The
  // 1080-unit width then takes 607.5 pixels, which leaves a bar of 656.25 on each side.
  EXPECT_FLOAT_EQ(wide.PixelsPerUnit(), 1080.0f / 1920.0f);
  EXPECT_NEAR(wide.Offset().x, (1920 - 1080 * 0.5625f) / 2, 1e-3);
  const Vec2 centre = wide.ScreenToCanvas({960, 540});
  EXPECT_NEAR(centre.x, 0.0f, 1e-3);
  EXPECT_NEAR(centre.y, 0.0f, 1e-3);
  const Vec2 topRight = wide.CanvasToScreen({540, 960});
  EXPECT_NEAR(topRight.x, 960 + 540 * 0.5625f, 1e-3);
  EXPECT_NEAR(topRight.y, 1080, 1e-3);

  // At half a pixel per unit, screen point (25, 935) becomes canvas ((25 - 270) / 0.5, (935 - 480)
  // / 0.5) = (-490, 910). That is inside the corner box, which covers x -540 to -340 and y 760 to
  // 960.
  Scene::SetViewport(Viewport(540, 960));
  Box(Scene::Root(), "corner", {-440, 860}, {200, 200});
  EXPECT_EQ(Names(Scene::HitTest({25, 935})), std::vector<std::string>{"corner"});
}

TEST_F(SceneTest, CopiesOfTemplatesAreDeepAndIndependent) {
  auto prefab = Node::Create("ComboEff");
  prefab->AddComponent<Image>().color = Color{1, 0, 0, 1};
  Node& num = prefab->AddChild("num");
  num.position = {10, 20};
  num.AddComponent<Label>("x3", 40);
  Node& hiddenChild = prefab->AddChild("light");
  hiddenChild.SetActive(false);

  // The template stays outside the scene; only the copy gets a parent. Component data and the
  // inactive state of "light" must come across too.
  auto copy = Instantiate(*prefab, &Scene::Root());
  ASSERT_EQ(copy->Parent(), &Scene::Root());
  ASSERT_NE(copy->Find("num"), nullptr);
  EXPECT_NE(copy->Find("num"), &num);
  EXPECT_EQ(copy->Find("num")->position, (Vec2{10, 20}));
  EXPECT_EQ(copy->Find("num")->GetComponent<Label>()->Text(), "x3");
  EXPECT_FALSE(copy->Find("light")->ActiveSelf());

  // Changing the copy must leave the template alone, which would fail if the two shared
  // components.
  copy->GetComponent<Image>()->color.a = 0.0f;
  copy->Find("num")->GetComponent<Label>()->SetText("x4");
  EXPECT_FLOAT_EQ(prefab->GetComponent<Image>()->color.a, 1.0f);
  EXPECT_EQ(num.GetComponent<Label>()->Text(), "x3");
  EXPECT_EQ(prefab->Parent(), nullptr);
}

// A banner's text is rendered ahead on its template, hidden as it is, and
// the copies made when it shows draw that picture without rendering again.
TEST_F(SceneTest, LabelsRenderedAheadAreSharedByTheCopiesOfTheirTemplate) {
  if (Fonts::FontPath().empty()) GTEST_SKIP() << "no font on this machine";
  auto prefab = Node::Create("ComboEff");
  Node& banner = prefab->AddChild("banner");
  banner.SetActive(false);
  Label& text = banner.AddChild("text").AddComponent<Label>("COMBO", 40);
  ASSERT_EQ(text.Rendered(), nullptr);
  Label::RenderAhead(*prefab, 0.5f);
  ASSERT_NE(text.Rendered(), nullptr);
  const Vec2 size = text.TextSize();
  EXPECT_NEAR(size.y, text.Rendered()->Height() / 0.5f, 1e-3);  // at the scale asked for
  auto copy = Instantiate(*prefab, &Scene::Root());
  Label* copied = copy->GetComponentInChildren<Label>();
  ASSERT_NE(copied, nullptr);
  // Matches the scale given to RenderAhead. The pointer comparison below then shows that the
  // picture itself is shared, not merely one of equal size.
  copied->SetPixelScale(0.5f);
  EXPECT_EQ(copied->TextSize(), size);
  EXPECT_EQ(copied->Rendered(), text.Rendered());
}

// Scene::Find takes a bare name at any depth but passes over nodes under an inactive parent, so
// "SplashImg" is not found although only its parent is switched off. Node::Find follows a path of
// child names and gives null when a step is missing.
TEST_F(SceneTest, FindLooksUpActiveObjectsByNameAndPath) {
  Node& dialog = Scene::Root().AddChild("GamePlayDialog");
  dialog.AddChild("topUI").AddChild("levelGroup").AddChild("manBg");
  Node& hidden = Scene::Root().AddChild("hidden");
  hidden.AddChild("SplashImg");
  hidden.SetActive(false);
  EXPECT_EQ(Scene::Find("GamePlayDialog"), &dialog);
  EXPECT_NE(Scene::Find("manBg"), nullptr);
  EXPECT_EQ(dialog.Find("topUI/levelGroup/manBg"), Scene::Find("manBg"));
  EXPECT_EQ(dialog.Find("topUI/nothing"), nullptr);
  EXPECT_EQ(Scene::Find("SplashImg"), nullptr);
}

TEST_F(SceneTest, ReparentingKeepsTheTreeSound) {
  Node& a = Scene::Root().AddChild("a");
  Node& b = a.AddChild("b");
  Node& c = b.AddChild("c");
  // AddChild also takes the node away from its old parent, so b ends up empty and a holds b, then
  // c.
  a.AddChild(c.shared_from_this());  // move up
  EXPECT_EQ(c.Parent(), &a);
  EXPECT_EQ(b.ChildCount(), 0u);
  c.AddChild(a.shared_from_this());  // a cycle: refused
  EXPECT_EQ(a.Parent(), &Scene::Root());
  c.SetSiblingIndex(0);
  EXPECT_EQ(a.Child(0), &c);
  // An index past the end is clamped to the last place, here 1.
  c.SetSiblingIndex(99);
  EXPECT_EQ(a.Child(1), &c);
}

// Start, Update and LateUpdate write through log without a null check, so a test must set it
// before running a pass.
struct Recorder : ComponentOf<Recorder> {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Start() override { log->push_back(name + ".Start"); }
  void Update(float) override { log->push_back(name + ".Update"); }
  void LateUpdate(float) override { log->push_back(name + ".LateUpdate"); }
};

TEST_F(SceneTest, CallbacksRunOnActiveNodesOnlyAndSurviveDestruction) {
  std::vector<std::string> log;
  Node& a = Scene::Root().AddChild("a");
  auto& ra = a.AddComponent<Recorder>();
  ra.log = &log;
  ra.name = "a";
  Node& b = Scene::Root().AddChild("b");
  auto& rb = b.AddComponent<Recorder>();
  rb.log = &log;
  rb.name = "b";
  // While inactive, b gets no Start either; its Start waits for the first update after it is
  // activated.
  b.SetActive(false);
  Scene::Update(0.0f);
  Scene::LateUpdate(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  a.Destroy();
  b.SetActive(true);
  log.clear();
  Scene::Update(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b.Start", "b.Update"}));
}

// Counts the components each pass calls; Quiet takes part in no pass.
struct Quiet : ComponentOf<Quiet> {};
struct Animated : ComponentOf<Animated> {
  int* calls = nullptr;
  void Animate(float, float) override { ++*calls; }
};
// Overriding Start alone is enough to join the update phase, because Start is called from that
// pass.
struct Starter : ComponentOf<Starter> {
  int* starts = nullptr;
  void Start() override { ++*starts; }
};
// Update comes from a base that is itself a component type.
struct UpdatedByBase : ComponentOf<UpdatedByBase, Recorder> {};

TEST_F(SceneTest, PassesReachEveryComponentThatTakesPartWhereverTheTreeChanges) {
  EXPECT_EQ(PhasesOf<Quiet>(), 0u);
  EXPECT_EQ(PhasesOf<Animated>(), unsigned{kPhaseAnimate});
  EXPECT_EQ(PhasesOf<Starter>(), unsigned{kPhaseUpdate});
  EXPECT_EQ(PhasesOf<UpdatedByBase>(), unsigned{kPhaseUpdate | kPhaseLateUpdate});

  Node& quiet = Scene::Root().AddChild("quiet");
  quiet.AddComponent<Quiet>();
  Node& deep = quiet.AddChild("a").AddChild("b");
  Scene::Update(0.0f);
  Scene::Animate(0.0f, 0.0f);
  // With only Quiet in the tree, the root's summary of its descendants has neither bit set, which
  // lets a pass skip the whole subtree.
  EXPECT_EQ(Scene::Root().SubtreePhases() & (kPhaseAnimate | kPhaseLateUpdate), 0u);

  // A component added deep inside a subtree the passes skipped is reached.
  int animated = 0, starts = 0;
  // The new phase has to be passed up through a and quiet to the root, or Animate would still skip
  // this branch.
  deep.AddComponent<Animated>().calls = &animated;
  Scene::Animate(0.0f, 0.0f);
  EXPECT_EQ(animated, 1);

  // A subtree moved in from outside the scene brings its components along.
  auto loose = Node::Create("loose");
  loose->AddChild("inner").AddComponent<Starter>().starts = &starts;
  std::vector<std::string> log;
  auto& base = loose->AddComponent<UpdatedByBase>();
  base.log = &log;
  base.name = "base";
  quiet.AddChild(loose);
  Scene::Update(0.0f);
  Scene::LateUpdate(0.0f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"base.Start", "base.Update", "base.LateUpdate"}));

  // Taken out again, it is no longer visited; what stays still is.
  loose->Detach();
  Scene::Update(0.0f);
  Scene::Animate(0.0f, 0.0f);
  // The log keeps its three entries from before the detach, while the animated component under
  // quiet is called a second time.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(animated, 2);
  // Removing the last animated component must clear the bit at the root, not just stop the calls.
  deep.Detach();
  EXPECT_EQ(Scene::Root().SubtreePhases() & kPhaseAnimate, 0u);
}

struct Manager : SingletonComponent<Manager> {
  static const char* TypeName() { return "Manager"; }
};

TEST_F(SceneTest, ASecondSingletonDestroysItsOwnObject) {
  // The singleton state is static and outlives a test, so it is cleared here and again at the end.
  Manager::ResetSingleton();
  Node& first = Scene::Root().AddChild("first");
  first.AddComponent<Manager>();
  EXPECT_TRUE(Manager::IsInstanceExisting());
  // Adding the component moves its node under the persistent root, which is why it outlives
  // Scene::Load below.
  EXPECT_EQ(first.Parent(), &Scene::Persistent());

  // The shared pointer keeps the node alive after its destruction, so IsDestroyed can still be
  // asked.
  auto second = Node::Create("second");
  Scene::Root().AddChild(second);
  second->AddComponent<Manager>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(&Manager::Instance().GetNode(), &first);

  Scene::Load(Node::Create("next scene"));  // the instance survives loads
  EXPECT_EQ(&Manager::Instance().GetNode(), &first);
  first.Destroy();
  EXPECT_TRUE(Manager::IsInstanceDestroyed());
  EXPECT_FALSE(Manager::IsInstanceExisting());
  EXPECT_EQ(Manager::Instance().GetNode().Name(), "Manager");  // made on demand
  Manager::ResetSingleton();
}

}  // namespace
}  // namespace gemglide
