// The sequencer's milestones: the board's build-up at the start of a new
// game (the one animation the game waits for), the level-up banners in
// their three versions with the board frame's flash and the background of
// the new level, the new-best banner, and the mascot in the top bar with its
// reactions.
#include <algorithm>
#include <functional>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "presentation/effects/EffectController.h"
#include "presentation/milestones/BgGroupEff.h"
#include "presentation/milestones/Man.h"
#include "presentation/milestones/MilestonePrefabs.h"
#include "presentation/milestones/SkeletonGraphicExt.h"

namespace gemglide {

namespace {

constexpr int kTileStock = 20;
// The build-up: step between the tiles of two diagonals, and each tile's fade.
constexpr float kTileStep3 = 0.08f, kTileFade3 = 0.7f;
constexpr float kTileStep = 0.07f, kTileFade = 0.15f;
// These two fit a board of nine by nine cells: column plus row runs from 0 to 16 with 8 in the
// middle. On a larger board TileDelay would return negative delays for sums beyond 16.
constexpr int kMiddleDiagonal = 8;
constexpr int kLastDiagonal = 16;
constexpr float kRichStartTime = 1.3f;
constexpr float kTopSlide = 0.3f;
constexpr float kReadyWait = 0.3f;
constexpr float kReadySlide = 0.15f;
// The level-up banners.
constexpr Vec2 kLevelUpAt12{30.0f, 450.0f};
constexpr Vec2 kLevelUpAt{0.0f, 450.0f};
// As long as the 2.9 s clips of the ribbon and of the version 3 banner in MilestonePrefabs; a
// shorter life would cut off their fade-out.
constexpr float kLevelUpLife = 2.9f;
constexpr float kLevelUpSoundWait12 = 0.1f;
constexpr float kLevelUpVolume = 0.5f;
constexpr float kNewBestSoundWait = 0.4f;
constexpr float kTextBannerLife = 1.7f;
constexpr int kTwoDigits = 10;
constexpr float kDigitGap = 80.0f;
constexpr float kLevelTextGrow = 1.5f;
constexpr float kLevelTextGrowTime = 0.3f;
constexpr float kLevelTextHold = 1.5f;
constexpr float kLightIn = 0.2f;
constexpr float kLightOutWait = 0.3f;
constexpr float kLightOut = 0.5f;
// The new-best banner and the board frame's flash.
constexpr Vec2 kNewBestAt{0.0f, 350.0f};
constexpr Vec2 kFrameFlashAt{0.0f, 22.0f};
constexpr Vec2 kFrameFlashScale12{230.0f / 240.0f, 226.0f / 240.0f};
// 0.2 + 1.0 adds up to the 1.2 s of the frame's flash clip, so the frame is switched off as its
// fade ends.
constexpr float kSparksWait = 0.2f;
constexpr float kSparksLife = 1.0f;
// The mascot.
constexpr Vec2 kManOffScreen{0.0f, 5000.0f};
constexpr Vec2 kManPlace{0.0f, -125.0f};
constexpr float kLaughWait = 0.2f;
constexpr float kLaughVolume = 0.4f;
constexpr const char* kManSlot = "levelGroup/manBg";

bool SceneOneOrTwo() { return Constant::SceneVersion == "1" || Constant::SceneVersion == "2"; }

float ScreenHeight() { return Constant::ScreenHeight > 0.0f ? Constant::ScreenHeight : Viewport::CanvasHeight; }

// When the tile of a cell starts to fade in: the two opposite corners first,
// meeting on the diagonal through the middle.
float TileDelay(int lie, int hang, float step) {
  // Sum 0 waits one step, 7 and 8 wait eight, 9 waits seven and 16 does not wait. At a step of
  // 0.07 s the last tiles start at 0.56 s and, with a 0.15 s fade, are done at 0.71 s.
  const int s = lie + hang;
  if (s < kMiddleDiagonal) return step * static_cast<float>(s + 1);
  if (s == kMiddleDiagonal) return step * kMiddleDiagonal;
  return step * static_cast<float>(kLastDiagonal - s);
}

// Depth-first search that leaves out an inactive child together with everything below it, so where
// several layouts hold the same name, the one switched on is found. The starting node itself is
// not tested.
Node* FindActive(Node& node, const std::string& name) {
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf()) continue;
    if (child->Name() == name) return child.get();
    if (Node* found = FindActive(*child, name)) return found;
  }
  return nullptr;
}

// A null node or one without a SkeletonAnimation is passed over, so callers can hand in the result
// of Find unchecked.
void Play(Node* node, const std::string& animation, bool loop = false) {
  if (auto* anim = node ? node->GetComponent<SkeletonAnimation>() : nullptr) anim->SetAnimation(0, animation, loop);
}

}  // namespace

// Has to run before StartMilestones and the build-up, which use _boardEff without a null check.
void EffectController::AwakeMilestones() {
  MilestonePrefabs::EnsureRegistered();
  // The start's board frame, hidden until a build-up shows it.
  _boardEff = MilestonePrefabs::MakeBoardEff();
  _effGroup->AddChild(_boardEff);
  _boardEff->SetActive(false);
  if (auto* anim = _boardEff->GetComponent<SkeletonAnimation>()) {
    // The end of the start clip finishes the plain build-up; completions of other clips are
    // ignored. The rich look ends by a timer in ShowStartAnim instead.
    anim->onComplete = [this](const TrackEntry& entry) {
      if (entry.animation != MilestonePrefabs::StartAnim) return;
      _boardEff->SetActive(false);
      FinishStartAnim();
    };
  }
}

void EffectController::StartMilestones() {
  // The frame follows the cell size that start-up chose.
  _boardEff->scale = {static_cast<float>(Constant::BlockWidth) / ProceduralArt::CellPixels,
                      static_cast<float>(Constant::BlockHeight) / ProceduralArt::CellPixels};
}

// ---- The board's build-up ----

void EffectController::LoadBoardTileGroup(TaskCallback done) {
  const auto complete = [done] {
    if (done) done(TaskResult::Success());
  };
  // The first call makes the template; a later one completes at once, even while the asynchronous
  // load is still running. That is why ShowStartAnim also waits with WhenTemplateReady before it
  // takes tiles.
  if (_tileGroup.started) {
    complete();
    return;
  }
  _tileGroup.started = true;
  if (SceneOneOrTwo()) {
    complete();
    return;
  }
  if (Constant::SceneVersion != "3") {
    _boardEffItemPool.CreateObject(MilestonePrefabs::MakeBoardTile(false), kTileStock);
    complete();
    return;
  }
  const auto self = Self();
  Assets::LoadAsync<Node>(MilestonePrefabs::BoardEffItem3, [this, self, complete](std::shared_ptr<Node> tile, const std::string&) {
    // The load can outlast the controller, so Gone is asked before a member is touched.
    if (Gone(self)) return;
    if (tile) _boardEffItemPool.CreateObject(tile, kTileStock);
    complete();
  });
}

void EffectController::LoadResAsync_boardEffItemPool(TaskCallback done) {
  Note("LoadResAsync_boardEffItemPool");
  LoadBoardTileGroup(std::move(done));
}

// Prepares the screen, waits for the tile template, lays the tiles and keeps act until
// FinishStartAnim runs it. Scene versions 1 and 2 have no build-up, so there act runs before this
// method returns.
void EffectController::ShowStartAnim(std::function<void()> act) {
  Note("ShowStartAnim");
  if (SceneOneOrTwo()) {
    if (act) act();
    return;
  }
  // A start that comes while another runs takes its tiles back first.
  for (const auto& tile : _boardEffItemArr) Recycle(_boardEffItemPool, tile);
  _boardEffItemArr.clear();
  // The resting places are noted before the groups are moved, because the slides below aim at
  // them. readyGroup drops half a screen here and comes back up once the tiles are laid.
  if (topUI) _topUIPlace = topUI->position;
  if (readyGroup) {
    _readyPlace = readyGroup->position;
    readyGroup->position.y = _readyPlace.y - ScreenHeight() / 2;
  }
  // Hidden while the tiles stand in for it; FinishStartAnim shows it again.
  if (blockGroupBg) blockGroupBg->SetActive(false);
  // act is handed on by move through both callbacks, which is why the lambdas are mutable; each
  // can pass it on once.
  LoadBoardTileGroup([this, act = std::move(act)](const TaskResult&) mutable {
    WhenTemplateReady(_boardEffItemPool, [this, act = std::move(act)]() mutable {
      const bool rich = Constant::SceneVersion == "3";
      LayBoardTiles(rich ? kTileStep3 : kTileStep, rich ? kTileFade3 : kTileFade);
      _boardEff->SetActive(true);
      _boardEff->SetAsLastSibling();
      // Stored before the ending is set up, since FinishStartAnim may run straight away. One of
      // three things ends the build-up: the 1.3 s timer in the rich look, the clip's onComplete
      // set in AwakeMilestones, or a direct call when the frame has no start clip.
      _startAnimCompleteAct = std::move(act);
      if (rich) {
        After(kRichStartTime, [this] { FinishStartAnim(); });
      } else {
        if (topUI) {
          topUI->position = {_topUIPlace.x, _topUIPlace.y + ScreenHeight() / 4};
          Tweens::MoveY(*topUI, _topUIPlace.y, kTopSlide);
        }
        auto* anim = _boardEff->GetComponent<SkeletonAnimation>();
        if (anim && anim->HasAnimation(MilestonePrefabs::StartAnim)) {
          anim->SetAnimation(0, MilestonePrefabs::StartAnim, false);
        } else {
          FinishStartAnim();  // nothing to wait for
        }
      }
      if (readyGroup) {
        readyGroup->SetActive(true);
        Tweens::MoveY(*readyGroup, _readyPlace.y, kReadySlide)->SetDelay(kReadyWait);
      }
    });
  });
}

// Takes one pooled tile per cell, places it and queues its fade. The tiles are also kept in
// _boardEffItemArr, the list from which FinishStartAnim or a restarted ShowStartAnim gives them
// back to the pool.
void EffectController::LayBoardTiles(float step, float fade) {
  for (int hang = 0; hang < Constant::Hang; ++hang) {
    for (int lie = 0; lie < Constant::Lie; ++lie) {
      std::shared_ptr<Node> tile = _boardEffItemPool.Get();
      _effGroup->AddChild(tile);
      tile->SetAsFirstSibling();  // under every other effect
      // With the pivot in the lower left corner a tile's position is the corner of its cell: left
      // edge + lie * width, bottom edge + hang * height.
      tile->pivot = {0.0f, 0.0f};
      tile->position = BoardPointOnLayer({static_cast<float>(Constant::BlockGroupEdgeLeft + lie * Constant::BlockWidth),
                                          static_cast<float>(Constant::BlockGroupEdgeBottom + hang * Constant::BlockHeight)});
      tile->size = {static_cast<float>(Constant::BlockWidth), static_cast<float>(Constant::BlockHeight)};
      tile->scale = {1.0f, 1.0f};
      // A pooled tile may still carry a tween from its last use; it has to go before the alpha is
      // reset, or the old fade would fight the new one.
      Tweens::KillTarget(*tile);
      if (auto* group = tile->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
      Tweens::Fade(*tile, 1.0f, fade)->SetDelay(TileDelay(lie, hang, step));
      _boardEffItemArr.push_back(tile);
    }
  }
}

// Reached from the timer, from the clip's end or directly. A second call finds no callback and an
// empty tile list, so it just repeats the visibility settings.
void EffectController::FinishStartAnim() {
  if (_startAnimCompleteAct) {
    // Emptied before the call, so that a FinishStartAnim reached from within act cannot run it
    // twice. act comes before the clean-up, so the tiles are still up while it works.
    auto act = std::move(_startAnimCompleteAct);
    _startAnimCompleteAct = nullptr;
    act();
  }
  if (blockGroupBg) blockGroupBg->SetActive(true);
  _boardEff->SetActive(false);
  for (const auto& tile : _boardEffItemArr) {
    // Fades may still be pending; killed first, they cannot change a tile that the pool has lent
    // out again.
    Tweens::KillTarget(*tile);
    Recycle(_boardEffItemPool, tile);
  }
  _boardEffItemArr.clear();
}

// ---- Level up ----

Node* EffectController::LevelText() const { return topUI ? FindActive(*topUI, "textLevel") : nullptr; }

// Looks the caption up afresh among the active nodes, then reacts by scene version: 1 swells it
// for 0.3 + 1.5 + 0.3 = 2.1 s, 2 flashes a glowing copy for 0.2 + 0.3 + 0.5 = 1 s, others leave it
// alone.
void EffectController::ReactLevelText() {
  Node* text = LevelText();
  if (!text) return;
  if (Constant::SceneVersion == "1") {
    auto grow = Tweens::MakeSequence();
    grow->Append(Tweens::Scale(*text, kLevelTextGrow, kLevelTextGrowTime));
    grow->AppendInterval(kLevelTextHold);
    grow->Append(Tweens::Scale(*text, 1.0f, kLevelTextGrowTime));
  } else if (Constant::SceneVersion == "2") {
    // "light": a glowing copy of the caption over it.
    Node* light = text->Find("light");
    auto* caption = text->GetComponent<Label>();
    if (!light && caption) {
      Node& made = text->AddChild("light");
      made.size = text->size;
      made.AddComponent<Label>(caption->Text(), caption->FontSize(), Color::FromBytes(255, 240, 170));
      // Keeps the glow from taking touches meant for what lies under it.
      made.AddComponent<CanvasGroup>().blocksRaycasts = false;
      light = &made;
    }
    if (!light) return;
    // The copy is made once and reused, so its text has to be brought up to the current caption
    // for each flash.
    if (auto* label = light->GetComponent<Label>(); label && caption) label->SetText(caption->Text());
    light->SetActive(true);
    if (auto* group = light->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
    // The sequence may outlive the node, so its last callback holds a weak pointer and does
    // nothing once the node is gone.
    std::weak_ptr<Node> weak = light->weak_from_this();
    auto glow = Tweens::MakeSequence();
    glow->Append(Tweens::Fade(*light, 1.0f, kLightIn));
    glow->AppendInterval(kLightOutWait);
    glow->Append(Tweens::Fade(*light, 0.0f, kLightOut));
    glow->AppendCallback([weak] {
      if (const auto l = weak.lock()) l->SetActive(false);
    });
  }
}

// Gets the banner on first use and hands over to PlayLevelUpBanner. Versions 1 and 3 come from
// asset loads, version 2 and the rest are built on the spot; later level-ups reuse the node in
// _levelUpEff.
void EffectController::ShowLevelUpEff(int level) {
  Note("ShowLevelUpEff", std::to_string(level));
  ReactLevelText();
  const std::string& version = Constant::LevelUpEffVersion;
  if (_levelUpEff) {
    PlayLevelUpBanner(level);
  } else if (version == "1" || version == "3") {
    // Loaded once; a level-up while it loads shows when it arrives.
    if (!_levelUpLoading) {
      _levelUpLoading = true;
      const auto self = Self();
      if (version == "3") {
        // One sprite per digit, each stored under its own index, because PlayLevelUpBanner picks
        // them by digit value.
        for (int d = 0; d < kTwoDigits; ++d) {
          Assets::LoadAsync<Sprite>("Images3/Eff/LevelUp[" + std::to_string(d) + "]",
                                    [this, self, d](std::shared_ptr<Sprite> sprite, const std::string&) {
                                      if (!Gone(self)) levelUpEffNumFrames[static_cast<std::size_t>(d)] = std::move(sprite);
                                    });
        }
      }
      Assets::LoadAsync<Node>(version == "1" ? MilestonePrefabs::LevelUpEff2 : MilestonePrefabs::LevelUpEff3,
                              [this, self, level](std::shared_ptr<Node> prefab, const std::string&) {
                                if (Gone(self) || !prefab) return;
                                _levelUpEff = Instantiate(*prefab, _effGroup.get());
                                _levelUpEff->SetActive(false);
                                PlayLevelUpBanner(level);
                              });
    }
  } else {
    _levelUpEff = version == "2" ? MilestonePrefabs::MakeLevelUpEffDigits(true) : MilestonePrefabs::MakeLevelUpEffText();
    _effGroup->AddChild(_levelUpEff);
    PlayLevelUpBanner(level);
  }
  // Independent of the banner, so the flash and the sky do not wait for a load. The sky takes the
  // current level less one: level 1 passes 0.
  if (Constant::LevelUpOtherEffSwitch) {
    ShowBoardFrameEff();
    if (Node* bg = Scene::Find("bgGroup")) {
      if (auto* sky = bg->GetComponent<BgGroupEff>()) sky->UpdateEffByLevel(Blocks::CurLevel() - 1);
    }
  }
}

// Needs _levelUpEff to be set. Puts the reused banner back to its place and scale, fills in the
// number in the way its version needs, then starts the clips, the delayed sound and the timer that
// hides it.
void EffectController::PlayLevelUpBanner(int level) {
  const std::string& version = Constant::LevelUpEffVersion;
  Node& banner = *_levelUpEff;
  banner.SetActive(true);
  banner.SetAsLastSibling();
  banner.position = version == "1" || version == "2" ? kLevelUpAt12 : kLevelUpAt;
  banner.scale = {1.0f, 1.0f};
  // Each showing takes a number. If one starts at 0 s and another at 2 s, the first timer, at 2.9
  // s, sees 1 against 2 and leaves the banner up; the second hides it at 4.9 s.
  const unsigned show = ++_levelUpShows;
  // A later level-up keeps the banner for its own full time.
  const auto hideLater = [this, show](float after, std::function<bool()> still) {
    After(after, [this, show, still = std::move(still)] {
      // An empty still means hide when the time is up; one that answers true leaves the banner on,
      // and no further timer is set.
      if (show == _levelUpShows && (!still || !still())) _levelUpEff->SetActive(false);
    });
  };
  if (version == "1" || version == "2") {
    Play(banner.Find("lv"), MilestonePrefabs::LvAnim);
    // The number is split into clip names of DigitSkeleton: 23 plays 2 and 3, 7 plays 0 and 7, and
    // 123 keeps its last two digits and plays 2 and 3.
    Play(banner.Find("num1"), std::to_string(level >= kTwoDigits ? level / kTwoDigits % kTwoDigits : 0));
    Play(banner.Find("num2"), std::to_string(level % kTwoDigits));
    After(kLevelUpSoundWait12, [] { PlaySound("levelUp", kLevelUpVolume); });
    hideLater(kLevelUpLife, nullptr);
  } else if (version == "3") {
    Node* num = banner.Find("digits/num");
    Node* num1 = banner.Find("digits/num1");
    const auto show1 = [this](Node* node, int digit, float x) {
      if (!node) return;
      node->SetActive(true);
      node->position = {x, 0.0f};
      if (auto* image = node->GetComponent<Image>()) {
        // The remainder keeps the index within the ten frames: level 123 passes 12 for the tens
        // and takes frame 2. The native size is set after the sprite because it comes from it.
        image->sprite = levelUpEffNumFrames[static_cast<std::size_t>(digit % kTwoDigits)];
        image->SetNativeSize();
      }
    };
    // Two digits stand at -40 and 40 around the centre. A single one stands at 0, and the second
    // image, which may be left on from an earlier showing, is switched off.
    if (level >= kTwoDigits) {
      show1(num, level / kTwoDigits, -kDigitGap / 2);
      show1(num1, level % kTwoDigits, kDigitGap / 2);
    } else {
      show1(num, level, 0.0f);
      if (num1) num1->SetActive(false);
    }
    Play(&banner, MilestonePrefabs::LevelUpAnim3);
    After(kNewBestSoundWait, [] { PlaySound("newBest"); });
    hideLater(kLevelUpLife, nullptr);
  } else {
    if (Node* eff = banner.Find("eff")) {
      if (auto* label = eff->GetComponent<Label>()) label->SetText(Constant::LevelUpText + std::to_string(level));
    }
    Play(&banner, MilestonePrefabs::LevelUpTextAnim);
    After(kNewBestSoundWait, [] { PlaySound("newBest"); });
    std::weak_ptr<Node> weak = _levelUpEff;
    // The text clip lasts 1.5 s and the check comes at 1.7 s; if that clip is still playing then,
    // the banner is left on.
    hideLater(kTextBannerLife, [weak] {
      const auto b = weak.lock();
      auto* anim = b ? b->GetComponent<SkeletonAnimation>() : nullptr;
      return anim && anim->IsPlaying() && anim->CurrentAnimation() == MilestonePrefabs::LevelUpTextAnim;
    });
  }
}

// ---- New best and the board frame ----

void EffectController::ShowNewBestEff() {
  // play restarts a banner that exists; made adopts a new one, wires its end and plays it. Without
  // a banner, the scene version decides whether it is loaded or built on the spot.
  Note("ShowNewBestEff");
  const auto play = [this] {
    _newBestEff->SetActive(true);
    _newBestEff->SetAsLastSibling();
    Play(_newBestEff.get(), MilestonePrefabs::NewBestAnim);
    After(kNewBestSoundWait, [] { PlaySound("newBest"); });
  };
  const auto made = [this, play](std::shared_ptr<Node> banner) {
    _newBestEff = std::move(banner);
    _effGroup->AddChild(_newBestEff);
    _newBestEff->position = kNewBestAt;
    _newBestEff->scale = {1.0f, 1.0f};
    if (auto* anim = _newBestEff->GetComponent<SkeletonAnimation>()) {
      // The callback belongs to a component of this very banner; a shared pointer in it would form
      // a cycle and keep the banner alive.
      std::weak_ptr<Node> weak = _newBestEff;
      anim->onComplete = [weak](const TrackEntry&) {
        if (const auto b = weak.lock()) b->SetActive(false);
      };
    }
    play();
  };
  if (_newBestEff) {
    play();
  } else if (SceneOneOrTwo()) {
    // Calls during the load are absorbed: the arriving banner plays once for all of them.
    if (_newBestLoading) return;
    _newBestLoading = true;
    const auto self = Self();
    Assets::LoadAsync<Node>(MilestonePrefabs::NewBestEff2, [self, made](std::shared_ptr<Node> prefab, const std::string&) {
      if (!Gone(self) && prefab) made(prefab->Clone());
    });
  } else {
    made(MilestonePrefabs::MakeNewBestEff(false));
  }
}

void EffectController::ShowBoardFrameEff() {
  Note("ShowBoardFrameEff");
  // Built on first use and left hidden, so that the active test below lets the first flash
  // through.
  if (!_boardFrameEff) {
    _boardFrameEff = MilestonePrefabs::MakeBoardFrameEff();
    _effGroup->AddChild(_boardFrameEff);
    _boardFrameEff->SetActive(false);
    const float cellScale = static_cast<float>(Constant::BlockWidth) / ProceduralArt::CellPixels;
    // MakeBoardFrameEff sizes the frame in cell pixels; outside scene versions 1 and 2 this ratio
    // brings it to the board's real cell width.
    _boardFrameEff->scale = SceneOneOrTwo() ? kFrameFlashScale12 : Vec2{cellScale, cellScale};
  }
  // An active frame means a flash is running; a second request is dropped rather than restarting
  // it and stacking another pair of timers.
  if (_boardFrameEff->ActiveSelf()) return;
  _boardFrameEff->SetActive(true);
  _boardFrameEff->SetAsLastSibling();
  _boardFrameEff->position = kFrameFlashAt;
  Play(_boardFrameEff.get(), MilestonePrefabs::FrameFlashAnim);
  After(kSparksWait, [this] {
    Node* sparks = _boardFrameEff->Find("zhashan1");
    if (sparks) sparks->SetActive(true);
    After(kSparksLife, [this] {
      if (Node* s = _boardFrameEff->Find("zhashan1")) s->SetActive(false);
      _boardFrameEff->SetActive(false);
    });
  });
}

// ---- The mascot ----

void EffectController::LoadResAsync_manRes() {
  // Asks for material, skeleton data and node together and places the mascot when the last one is
  // in, whatever order they come in. _manLoading lets this happen once.
  Note("LoadResAsync_manRes");
  if (Constant::SceneVersion != "3" || _manLoading) return;
  _manLoading = true;
  const auto self = Self();
  struct Parts {
    std::shared_ptr<SkeletonMaterial> material;
    std::shared_ptr<SkeletonData> data;
    std::shared_ptr<Node> man;
    int left = 3;
  };
  auto parts = std::make_shared<Parts>();
  const auto arrived = [this, self, parts] {
    // Each arrival counts, with or without a result: 3 goes to 2, 1 and 0, and the last one
    // carries on. If a part is null, no mascot is placed and the slot is left as it is.
    if (--parts->left > 0 || Gone(self)) return;
    if (parts->man && parts->data && parts->material) PlaceMascot(parts->man, parts->data, parts->material);
  };
  Assets::LoadAsync<SkeletonMaterial>("man_mat", [parts, arrived](std::shared_ptr<SkeletonMaterial> m, const std::string&) {
    parts->material = std::move(m);
    arrived();
  });
  Assets::LoadAsync<SkeletonData>("man_sket", [parts, arrived](std::shared_ptr<SkeletonData> d, const std::string&) {
    parts->data = std::move(d);
    arrived();
  });
  Assets::LoadAsync<Node>("man", [parts, arrived](std::shared_ptr<Node> n, const std::string&) {
    parts->man = std::move(n);
    arrived();
  });
}

void EffectController::PlaceMascot(std::shared_ptr<Node> man, std::shared_ptr<const SkeletonData> data,
                                   std::shared_ptr<const SkeletonMaterial> material) {
  Node* top = topUI ? topUI : GetNode().Find("topUI");
  Node* slot = top ? top->Find(kManSlot) : nullptr;
  if (!slot) return;
  std::shared_ptr<Node> copy = Instantiate(*man, slot);
  copy->SetName("manLoading");
  // Parked far off under the name manLoading while the skeleton is prepared. The later rename to
  // man is what lets ShowManEffByName find it, so reactions asked for earlier are skipped.
  copy->position = kManOffScreen;
  auto& graphic = copy->AddComponent<SkeletonGraphicExt>();
  graphic.skeletonDataAsset = std::move(data);
  graphic.material = std::move(material);
  std::weak_ptr<Node> weak = copy;
  // The node may be gone when this reports back, hence the weak pointer. On failure the copy stays
  // off screen and manDefault is kept; on success the still figure goes after the new one is in
  // place, so the slot is not left empty.
  graphic.InitializeAsync(false, [weak](bool ok) {
    const auto node = weak.lock();
    if (!ok || !node || node->IsDestroyed()) return;
    node->SetName("man");
    node->position = kManPlace;
    node->AddComponent<Man>().StartShow();
    if (Node* parent = node->Parent()) {
      if (Node* placeholder = parent->Find("manDefault")) placeholder->Destroy();
    }
  });
}

// A reaction is dropped silently when the mascot is not there yet or the name is none of the four
// below.
void EffectController::ShowManEffByName(const std::string& animName) {
  Note("ShowManEffByName", animName);
  if (Constant::SceneVersion != "3") return;
  Node* top = topUI ? topUI : GetNode().Find("topUI");
  Node* node = top ? top->Find(std::string(kManSlot) + "/man") : nullptr;
  Man* man = node ? node->GetComponent<Man>() : nullptr;
  if (!man) return;
  if (animName == "jusang") {
    man->ShowJuSang();
  } else if (animName == "xingfen") {
    man->ShowXingFen();
    After(kLaughWait, [] { PlaySound("laugh", kLaughVolume); });
  } else if (animName == "newbest") {
    man->ShowNewBest();
  } else if (animName == "kun") {
    man->ShowKun();
  }
}

}  // namespace gemglide
