// The sequencer's asset groups: each is loaded once, the first time one of
// its loaders runs; a second call completes at once, and the effects that
// need a group's templates wait for them (the loading protocol). The looks
// other than "3" take the layout's templates instead of loading any.
#include <array>

#include "board/CellRecord.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/EffectPrefabs.h"
#include "presentation/effects/SpecialPrefabs.h"

namespace gemglide {

namespace {

// Doubles as the index of the multiplication sign, so loops over the score glyphs run up to and
// including 10 while loops over the combo digits stop at 9.
constexpr int kGlyphCount = 10;
constexpr int kMaxLength = 4;
constexpr int kToIceStock = 2;

bool Rich() { return Constant::SceneVersion == "3"; }
bool SceneTwoGroups() { return Constant::SceneVersion == "1" || Constant::SceneVersion == "2"; }

// Completes a loader's callback with true, as every loader does.
void Complete(const TaskCallback& done) {
  if (done) done(TaskResult::Success());
}

// Calls done once `count` completions have been counted.
std::function<void()> Countdown(int count, std::function<void()> done) {
  // The counter is shared because the returned function is copied into several completions; a
  // plain int would be counted down separately in each copy. The function fires only on the step
  // from 1 to 0: later calls go negative and do nothing, and a count of 0 would never fire.
  auto left = std::make_shared<int>(count);
  return [left, done = std::move(done)] {
    if (--*left == 0 && done) done();
  };
}

}  // namespace

// Completes at once when the group has already been started, even if its assets are still in
// flight. A completed callback therefore does not prove that the pool has a template.
void EffectController::LoadComboGroup(TaskCallback done) {
  if (_comboGroup.started) {
    Complete(done);
    return;
  }
  // Set before the first request, so that a call made while loading, or from a completion, cannot
  // load the group twice.
  _comboGroup.started = true;
  // The looks outside "1", "2" and "3" build their digits and banner in code, so the callback runs
  // before this function returns.
  if (!Rich() && !SceneTwoGroups()) {
    _comboDigits = EffectPrefabs::MakeComboDigits();
    _comboEffPool.CreateObject(EffectPrefabs::MakeComboEffDigits(), 1);
    Complete(done);
    return;
  }
  const auto self = Self();
  // Each digit goes to the slot of its own number, whatever order the sprites arrive in. They are
  // not counted: the loader completes with the banner alone, when some slots may still be empty.
  for (int d = 0; d < kGlyphCount; ++d) {
    const std::string key = Rich() ? "Images3/Eff/ComboScore[" + std::to_string(d) + "]"
                                   : "Images2/Eff/Combo[combo_" + std::to_string(d) + "]";
    Assets::LoadAsync<Sprite>(key, [this, self, d](std::shared_ptr<Sprite> sprite, const std::string&) {
      if (!Gone(self)) _comboDigits[static_cast<std::size_t>(d)] = std::move(sprite);
    });
  }
  const std::string prefab = Rich() ? EffectPrefabs::ComboEff3 : EffectPrefabs::ComboEff2;
  Assets::LoadAsync<Node>(prefab, [this, self, done](std::shared_ptr<Node> banner, const std::string&) {
    // When the screen is gone the callback is dropped too, since neither the controller nor what
    // the callback refers to can be relied on.
    if (Gone(self)) return;
    // An empty result leaves the pool without a template, but the callback still completes, so a
    // waiting caller is not held up.
    if (banner) _comboEffPool.CreateObject(banner, 1);
    Complete(done);
  });
}

void EffectController::LoadScoreGroup(TaskCallback done) {
  if (_scoreGroup.started) {
    Complete(done);
    return;
  }
  _scoreGroup.started = true;
  if (!Rich() && !SceneTwoGroups()) {
    _scoreEffPool.CreateObject(EffectPrefabs::MakeScoreText("ScoreEff", 120, false), 1);
    _scoreIceEffPool.CreateObject(EffectPrefabs::MakeScoreText("ScoreIceEff", 130, true), 1);
    Complete(done);
    return;
  }
  const auto self = Self();
  // Each prefab fills its pool; the loader completes with the last one.
  struct Slot {
    const char* key;
    ObjectPool* pool;
  };
  std::vector<Slot> prefabs;
  if (Rich()) {
    // Runs over 0 to 10: g = 7 asks for "ComboScore[7_1]" and fills slot 7, g = 10 asks for
    // "ComboScore[x_1]" and fills slot 10. These sprites are outside the count below.
    for (int g = 0; g <= kGlyphCount; ++g) {
      const std::string key = "Images3/Eff/ComboScore[" + (g < kGlyphCount ? std::to_string(g) : std::string("x")) + "_1]";
      Assets::LoadAsync<Sprite>(key, [this, self, g](std::shared_ptr<Sprite> sprite, const std::string&) {
        if (!Gone(self)) _scoreGlyphs[static_cast<std::size_t>(g)] = std::move(sprite);
      });
    }
    prefabs = {{EffectPrefabs::ScoreEff3, &_scoreEffPool},
               {EffectPrefabs::BlockScoreEff3, &_blockScoreEffPool},
               {EffectPrefabs::BlockScoreEff13, &_blockScoreEff1Pool}};
  } else {
    prefabs = {{EffectPrefabs::ScoreEff2, &_scoreEffPool}, {EffectPrefabs::ScoreIceEff2, &_scoreIceEffPool}};
  }
  // The count follows the list, three prefabs for look "3" and two for the others, so adding an
  // entry needs no change here.
  auto finished = Countdown(static_cast<int>(prefabs.size()), [done] { Complete(done); });
  for (const Slot& slot : prefabs) {
    // Copied out of the slot because the list is a local and is destroyed before a late completion
    // runs. The pool itself belongs to the controller, and the completion checks for that first.
    ObjectPool* pool = slot.pool;
    Assets::LoadAsync<Node>(slot.key, [self, pool, finished](std::shared_ptr<Node> prefab, const std::string&) {
      if (Gone(self)) return;
      if (prefab) pool->CreateObject(prefab, 1);
      finished();
    });
  }
}

void EffectController::LoadIceGroup(TaskCallback done) {
  if (_iceGroup.started) {
    Complete(done);
    return;
  }
  _iceGroup.started = true;
  if (!Rich()) {
    for (int n = 1; n <= kMaxLength; ++n) _iceSprites[static_cast<std::size_t>(n - 1)] = ProceduralArt::MakeIceOverlay(n);
    _iceEffPool.CreateObject(SpecialPrefabs::MakeIceEff(), 1);
    // Only look "2" stocks this pool here, with two copies instead of one.
    if (Constant::SceneVersion == "2") _toIceEffPool.CreateObject(SpecialPrefabs::MakeToIceEff(1), kToIceStock);
    Complete(done);
    return;
  }
  // The order is the index into _iceTextures, so moving a key changes which picture each slot
  // holds.
  static const std::array<const char*, 4> kKeys{"Images3/Ice_K", "Images3/Ice_K2", "Images3/Ice_K3", "Images3/Ice_ster"};
  // Nine completions are awaited: four textures, four frost pictures and one overlay template. The
  // count must match the requests; too high and the callback never runs, too low and it runs
  // early.
  const auto self = Self();
  // The frozen-burst textures, the frost by length, then the overlay.
  auto finished = Countdown(static_cast<int>(kKeys.size()) + kMaxLength + 1, [done] { Complete(done); });
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    Assets::LoadAsync<Sprite>(kKeys[i], [this, self, i, finished](std::shared_ptr<Sprite> sprite, const std::string&) {
      if (Gone(self)) return;
      _iceTextures[i] = std::move(sprite);
      finished();
    });
  }
  LoadSprites(_iceSprites, "Images3/IceBlock/IceEffSprite[ice_", "]", finished);
  LoadPoolTemplate(SpecialPrefabs::IceEff3, _iceEffPool, finished);
}

// Length n fills slot n - 1, and `each` runs once per picture, so a caller that counts completions
// must allow four for one call.
void EffectController::LoadSprites(std::array<std::shared_ptr<Sprite>, 4>& slots, const std::string& prefix,
                                   const std::string& suffix, const std::function<void()>& each) {
  const auto self = Self();
  for (int n = 1; n <= kMaxLength; ++n) {
    // The address is kept until the picture arrives, so the array must be a member of the
    // controller and never a caller's local.
    std::shared_ptr<Sprite>* slot = &slots[static_cast<std::size_t>(n - 1)];
    Assets::LoadAsync<Sprite>(prefix + std::to_string(n) + suffix,
                              [self, slot, each](std::shared_ptr<Sprite> sprite, const std::string&) {
                                if (Gone(self)) return;
                                *slot = std::move(sprite);
                                if (each) each();
                              });
  }
}

void EffectController::LoadBronzeGroup(TaskCallback done) {
  if (_bronzeGroup.started) {
    Complete(done);
    return;
  }
  _bronzeGroup.started = true;
  if (!Rich()) {
    UseLayoutMarker(static_cast<int>(BlockSpecial::Bronze), _bronzeSprites, _specialEffBronzePool,
                    SpecialPrefabs::MakeBronzeMarker(false));
    Complete(done);
    return;
  }
  // Seven completions: four pictures, two clear templates and the marker's pool template.
  auto finished = Countdown(kMaxLength + 3, [done] { Complete(done); });
  LoadSprites(_bronzeSprites, "Images3/Eff/BlockSpecial[block_bronze_", "]", finished);
  LoadTemplate(SpecialPrefabs::ClearSpecialEffBronze3, _clearSpecialEffBronze3, finished);
  LoadTemplate(SpecialPrefabs::ClearSpecialEffBronzeLine3, _clearSpecialEffBronzeLine3, finished);
  LoadPoolTemplate(SpecialPrefabs::SpecialEffBronze3, _specialEffBronzePool, finished);
}

void EffectController::LoadGoldGroup(TaskCallback done) {
  if (_goldGroup.started) {
    Complete(done);
    return;
  }
  _goldGroup.started = true;
  if (!Rich()) {
    UseLayoutMarker(static_cast<int>(BlockSpecial::Gold), _goldSprites, _specialEffGoldPool, SpecialPrefabs::MakeGoldMarker(false));
    Complete(done);
    return;
  }
  const auto self = Self();
  // Eleven completions: two sets of four pictures and three templates. This step uses the
  // controller's members itself, so it makes its own check that the screen still exists.
  auto finished = Countdown(2 * kMaxLength + 3, [this, self, done] {
    if (Gone(self)) return;
    // Made and dropped once, so that the first real gold clear does not stall.
    for (const auto& [prefab, name] : {std::pair{_clearSpecialEffGold3, "ClearSpecial_a"}, std::pair{_clearSpecialEffGoldLine3, "ClearSpecial_b"}}) {
      if (!prefab) continue;
      std::shared_ptr<Node> warm = Instantiate(*prefab, _effGroup.get());
      warm->SetName(name);
      warm->SetActive(false);
      warm->Destroy();
    }
    Complete(done);
  });
  LoadSprites(_goldSprites, "Images3/Eff/BlockSpecial[block_gold_", "]", finished);
  LoadSprites(_goldShine, "Images3/Eff/BlockSpecialMat/zhezhao", "", finished);
  LoadTemplate(SpecialPrefabs::ClearSpecialEffGold3, _clearSpecialEffGold3, finished);
  LoadTemplate(SpecialPrefabs::ClearSpecialEffGoldLine3, _clearSpecialEffGoldLine3, finished);
  LoadPoolTemplate(SpecialPrefabs::SpecialEffGold3, _specialEffGoldPool, finished);
}

// Works without any load: the pictures for lengths 1 to 4 and the marker are in place on return,
// which lets the callers complete straight away.
void EffectController::UseLayoutMarker(int special, std::array<std::shared_ptr<Sprite>, 4>& sprites, ObjectPool& pool,
                                       std::shared_ptr<Node> marker) {
  for (int n = 1; n <= kMaxLength; ++n) sprites[static_cast<std::size_t>(n - 1)] = ProceduralArt::MakeSpecialBlock(special, n);
  pool.CreateObject(std::move(marker), 1);
}

// The completion is counted even when the result is empty, so one missing template does not block
// its whole group. The pool must be a member of the controller, as its address outlives this call.
void EffectController::LoadPoolTemplate(const std::string& key, ObjectPool& pool, const std::function<void()>& done) {
  const auto self = Self();
  ObjectPool* target = &pool;
  Assets::LoadAsync<Node>(key, [self, target, done](std::shared_ptr<Node> prefab, const std::string&) {
    if (Gone(self)) return;
    if (prefab) target->CreateObject(prefab, 1);
    if (done) done();
  });
}

// Stores the result as it comes, empty or not, before reporting it; users of the slot have to
// check it.
void EffectController::LoadTemplate(const std::string& key, std::shared_ptr<Node>& slot, const std::function<void()>& done) {
  const auto self = Self();
  std::shared_ptr<Node>* target = &slot;
  Assets::LoadAsync<Node>(key, [self, target, done](std::shared_ptr<Node> prefab, const std::string&) {
    if (Gone(self)) return;
    *target = std::move(prefab);
    if (done) done();
  });
}

// Takes no callback, so an effect that needs the wind can only learn of its arrival from the pool.
// The same template serves all looks.
void EffectController::LoadWindGroup() {
  if (_windGroup.started) return;
  _windGroup.started = true;
  const auto self = Self();
  Assets::LoadAsync<Node>(EffectPrefabs::WindEff2, [this, self](std::shared_ptr<Node> wind, const std::string&) {
    if (!Gone(self) && wind) _windEffPool.CreateObject(wind, 1);
  });
}

// A group whose switch is off is not requested here, but its own loader can still start it later.
// The empty callbacks are allowed because completion checks for them.
void EffectController::LoadResAsync_AfterLoadScene() {
  Note("LoadResAsync_AfterLoadScene");
  if (Constant::IceBlockSwitch) LoadResAsync_iceEff(nullptr);
  if (Constant::SpecialGoldSwitch) LoadResAsync_effGold(nullptr);
  if (Constant::SpecialBronzeSwitch) LoadResAsync_effBronze(nullptr);
}

// The note is written even when the group was started before, so the trace shows repeated requests
// as well as the one that loads.
void EffectController::LoadResAsync_comboEffPool(TaskCallback done) {
  Note("LoadResAsync_comboEffPool");
  LoadComboGroup(std::move(done));
}

void EffectController::LoadResAsync_scoreEffPool(TaskCallback done) {
  Note("LoadResAsync_scoreEffPool");
  LoadScoreGroup(std::move(done));
}

void EffectController::LoadResAsync_effBronze(TaskCallback done) {
  Note("LoadResAsync_effBronze");
  LoadBronzeGroup(std::move(done));
}

void EffectController::LoadResAsync_effGold(TaskCallback done) {
  Note("LoadResAsync_effGold");
  LoadGoldGroup(std::move(done));
}

// Effects that need the ice call LoadIceGroup directly, which keeps their waits out of the trace.
void EffectController::LoadResAsync_iceEff(TaskCallback done) {
  Note("LoadResAsync_iceEff");
  LoadIceGroup(std::move(done));
}

}  // namespace gemglide
