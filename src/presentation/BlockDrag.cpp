// Dragging a block: the item follows the finger sideways between its nearest
// obstacles, a column band shows where it will land, and the release snaps
// it to the nearest column and hands the move to the turn loop. Vertical
// finger motion is ignored: a block never changes row by dragging.
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/guide/GuideCoach.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr int kBoardRows = Constant::Hang;

bool InputLocked() { return !Player::UserCanMove(); }

void Shake(BlockItem& item) {
  if (item.effects) item.effects->ShowBlockShakeEff(&item);
}

float ColumnX(int lie) { return static_cast<float>(Constant::BlockGroupEdgeLeft + lie * Constant::BlockWidth); }

// Shows a highlight with the block's picture and size.
void ShowAs(Node* node, const std::shared_ptr<Sprite>& sprite, Vec2 size, Vec2 position) {
  if (!node) return;
  node->size = size;
  node->position = position;
  if (auto* image = node->GetComponent<Image>()) image->sprite = sprite;
  node->SetActive(true);
}

}  // namespace

void BlockItem::OnPointerDown() {
  if (InputLocked()) return;
  if (IsStone()) {
    Shake(*this);
    return;
  }
  if (Constant::SceneVersion == "3" && !Player::IsBlockMoving() && _blockLightTip) {
    const Vec2 size{static_cast<float>(GetLength() * Constant::BlockWidth), static_cast<float>(Constant::BlockHeight)};
    ShowAs(_blockLightTip, _tmpSprite, size, GetNode().position + Vec2{size.x / 2, size.y / 2});
    _blockLightTip->SetAsLastSibling();
  }
}

void BlockItem::OnBeginDrag(Vector2 pos) {
  if (onResetClearTip) onResetClearTip();
  Node& node = GetNode();
  node.position.x = ColumnX(Blocks::GetLieByPos(GetPosIndex()));
  if (InputLocked()) return;
  if (IsStone()) {
    Shake(*this);
    return;
  }
  if (Player::IsBlockMoving()) return;
  Player::SetBlockMoving(true);
  _startPos = {pos.x, pos.y};
  _originalPos = node.position;
  const auto edges = Blocks::GetEdgeIndex(GetData());
  _tmpEdgePos = std::array<float, 2>{ColumnX(edges[0]), ColumnX(edges[1])};
  _deltaX = 0;
  ShowBlockBgLightEff();
}

void BlockItem::OnDrag(Vector2 delta) {
  if (IsStone()) return;
  if (onResetClearTip) onResetClearTip();
  if (InputLocked() || !Player::IsBlockMoving() || !_tmpEdgePos) return;
  float x = _originalPos.x + delta.x;
  if (x <= (*_tmpEdgePos)[0]) {
    x = (*_tmpEdgePos)[0];
  } else if (x >= (*_tmpEdgePos)[1]) {
    x = (*_tmpEdgePos)[1];
  }
  GetNode().position = {x, _originalPos.y};
  _dstPos = GetNode().position;
  _deltaX = Tools::ChinaRound((x - _originalPos.x) / static_cast<float>(Constant::BlockWidth));
  ShowBlockBgLightEff();
}

void BlockItem::OnEndDrag() {
  if (IsStone()) return;
  if (onResetClearTip) onResetClearTip();
  if (InputLocked() || !Player::IsBlockMoving()) return;
  Player::SetBlockMoving(false);
  HideBlockBgLightEff();
  if (Player::IsInGuide()) {
    if (const auto step = Player::GetGuideStepData(Player::GetGuideStep())) {
      const int from = (*step)[0];
      const int to = (*step)[1];
      if (GetPosIndex() == from && Blocks::GetLieByPos(to) - Blocks::GetLieByPos(from) == _deltaX) {
        Player::CompleteGuide();
        if (effects) effects->RemoveGuideStepEff(false);
        GuideCoach::ReportAttempt(GuideCoach::Attempt::Done);
      } else {
        // A slide tried, or a tap on another block, gets a word on what was
        // wrong; a tap on the guided block itself needs none: the hand shows it.
        if (_deltaX != 0 || GetPosIndex() != from) {
          GuideCoach::ReportAttempt(GetPosIndex() == from ? GuideCoach::Attempt::WrongDistance
                                                          : GuideCoach::Attempt::WrongBlock);
        }
        _deltaX = 0;  // only the prescribed slide counts in the guided game
      }
    }
  }
  if (!_tmpEdgePos) return;
  GetNode().position = {_originalPos.x + static_cast<float>(_deltaX * Constant::BlockWidth), _originalPos.y};
  if (_deltaX != 0 && onMove) onMove(MoveData{_deltaX, 0, GetPosIndex()});
  _tmpEdgePos.reset();
}

void BlockItem::OnPointerUp() {
  if (Constant::SceneVersion == "3") HideBlockBgLightEff();
}

void BlockItem::ShowBlockBgLightEff() {
  const float width = static_cast<float>(GetLength() * Constant::BlockWidth);
  const float height = static_cast<float>(Constant::BlockHeight);
  const bool first = !(_blockBgTip && _blockBgTip->ActiveSelf()) && !(_blockBgLightEff && _blockBgLightEff->ActiveSelf());
  if (first) {
    ShowAs(_blockBgTip, _tmpSprite, {width, height}, _originalPos + Vec2{width / 2, height / 2});
    if (_blockBgLightEff) {
      _blockBgLightEff->size = {width, height * kBoardRows};
      _blockBgLightEff->position.x = _originalPos.x;
      _blockBgLightEff->SetActive(true);
    }
  }
  if (_blockBgLightEff) _blockBgLightEff->position.x = _originalPos.x + static_cast<float>(_deltaX * Constant::BlockWidth);
  if (Constant::SceneVersion == "3" && _blockLightTip) {
    _blockLightTip->position = GetNode().position + Vec2{width / 2, height / 2};
    _blockLightTip->SetAsLastSibling();
  }
}

void BlockItem::HideBlockBgLightEff() {
  if (_blockBgTip) _blockBgTip->SetActive(false);
  if (_blockBgLightEff) _blockBgLightEff->SetActive(false);
  if (Constant::SceneVersion == "3" && _blockLightTip) _blockLightTip->SetActive(false);
}

}  // namespace gemglide
