/*
 * Asks for a star rating, with a hand that sweeps across the stars until one is tapped. While the
 * hand is visible, Update passes its position to CheckStar, which lights the stars, picks the face
 * and stores the rating in _starNum. A tap on a star hides the hand and sets the rating through
 * the same CheckStar, so the hand's visibility also tells whether a choice has been made. The
 * "rate" button depends on that: it asks for a choice first, then records the rating and closes
 * the dialog.
 */
#include "gameplay/dialogs/RateDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/TouchTarget.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/dialogs/Toast.h"
#include "presentation/effects/EffectArt.h"
#include "profile/AFData.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"

namespace gemglide {

namespace {

constexpr float kStarStep = 150.0f;
constexpr float kStarY = -20.0f;
constexpr int kStarPixels = 120;
constexpr float kEmojiY = 230.0f;
constexpr int kEmojiPixels = 200;
constexpr float kHandBelow = 70.0f;
constexpr int kHandPixels = 150;
constexpr int kTitleFont = 64;
constexpr int kButtonFont = 50;
constexpr Vec2 kPanelSize{920.0f, 1000.0f};
constexpr Vec2 kButtonSize{380.0f, 124.0f};
constexpr float kButtonsY = -330.0f;
constexpr float kButtonsX = 210.0f;
constexpr int kLovedIt = 3;  // more stars than this count as a good rating
constexpr int kStoreStars = 5;

const Color kPanel = DialogLook::Panel;
const Color kLit = Color::FromBytes(255, 204, 60);
const Color kUnlit = Color::FromBytes(90, 96, 130);
const Color kRate = DialogLook::GoAhead;
const Color kNo = DialogLook::Dismiss;
const Color kFace = Color::FromBytes(255, 206, 70);
const Color kFeatures = Color::FromBytes(70, 40, 20);

// A round face whose mouth goes from a frown (1 star) to a wide smile (5).
std::shared_ptr<Sprite> Face(int stars) {
  // A radius of 96 in a 200-pixel sprite leaves a clear margin of 4 pixels. The shape below is in
  // units of this radius, with y pointing up.
  const float r = kEmojiPixels / 2.0f - 4.0f;
  const float smile = (stars - 2.5f) / 2.5f;  // -0.6 ... 1
  return EffectArt::Shade("Ui/RateFace" + std::to_string(stars), kEmojiPixels, kEmojiPixels, [=](float x, float y) {
    const float u = x / r, v = y / r;
    const float disc = std::sqrt(u * u + v * v);
    if (disc > 1.0f) return Color{0, 0, 0, 0};
    Color c = disc > 0.94f ? kFeatures : kFace;
    // The distance to the nearer of the two eye centres, so one test draws both eyes.
    const float eye = std::min(std::hypot(u + 0.35f, v - 0.28f), std::hypot(u - 0.35f, v - 0.28f));
    if (eye < 0.11f) c = kFeatures;
    // The mouth: a curve y = -0.35 - smile * 0.25 * (1 - (u / 0.5)^2) over |u| < 0.5.
    if (std::fabs(u) < 0.5f) {
      const float t = u / 0.5f;
      // The ends of the mouth stay at -0.35 and the middle moves. Five stars (smile 1) put it at
      // -0.60, which curves up into a smile; one star (smile -0.6) puts it at -0.20, which makes a
      // frown.
      const float mouth = -0.35f - smile * 0.25f * (1.0f - t * t);
      if (std::fabs(v - mouth) < 0.06f) c = kFeatures;
    }
    return c;
  });
}

}  // namespace

std::shared_ptr<Node> RateDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  RateDialog& rate = dialog->AddComponent<RateDialog>();
  Node& panel = dialog->AddChild("bg");
  panel.size = kPanelSize;
  panel.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 60.0f),
                            kPanel);
  DialogLook::AddText(*dialog, "title", {0.0f, 410.0f}, {860.0f, 90.0f}, "Enjoying Gem Glide?", kTitleFont);
  Node& face = dialog->AddChild("emoji");
  face.position = {0.0f, kEmojiY};
  face.AddComponent<Image>().raycastTarget = false;
  // Index i holds the face for i + 1 stars, which is why CheckStar reads lit - 1.
  for (int i = 0; i < StarCount; ++i) rate.emojiSpriteFrames[static_cast<std::size_t>(i)] = Face(i + 1);
  // One white sprite serves all the stars. The colour of each Image tints it, so lighting a star
  // is just a change of colour.
  const auto star = EffectArt::StarShape("Ui/RateStar", kStarPixels, Color{1, 1, 1, 1});
  for (int i = 0; i < StarCount; ++i) {
    const std::string name = std::to_string(i + 1);
    Node& button = dialog->AddChild("star" + name);
    // Star 1 is at x -300, star 3 at 0 and star 5 at 300. The 2 is the index of the middle star
    // and has to change with the number of stars.
    button.position = {(i - 2) * kStarStep, kStarY};
    button.size = {static_cast<float>(kStarPixels), static_cast<float>(kStarPixels)};
    button.AddComponent<Image>(star, kUnlit);
    button.AddComponent<TouchTarget>();
    // The button's name is the bare digit, which OnBtnClk turns back into the rating, while the
    // node is called "star" plus the digit for the lookup in Start.
    button.AddComponent<DialogButton>(name);
  }
  Node& pointer = dialog->AddChild("hand");
  pointer.position = {-2 * kStarStep, kStarY - kHandBelow};
  pointer.size = {static_cast<float>(kHandPixels), static_cast<float>(kHandPixels)};
  // The hand overlaps the lower part of the stars, so it must not take the touches meant for them.
  pointer.AddComponent<Image>(EffectArt::Hand("Ui/RateHand", kHandPixels)).raycastTarget = false;
  DialogLook::AddButton(*dialog, "btnNoThx", "noThx", {-kButtonsX, kButtonsY}, kButtonSize, kNo, "No, thanks",
                        kButtonFont);
  DialogLook::AddButton(*dialog, "btnRate", "rate", {kButtonsX, kButtonsY}, kButtonSize, kRate, "Rate", kButtonFont);
  return dialog;
}

void RateDialog::Start() {
  Node& root = GetNode();
  for (int i = 0; i < StarCount; ++i) stars[static_cast<std::size_t>(i)] = DialogNode(root, "star" + std::to_string(i + 1));
  emoji = DialogNode(root, "emoji");
  hand = DialogNode(root, "hand");
  // Counted on opening, so the RateTimes that Record sends later includes this showing.
  Player::AddShowRateCount();
  if (hand && stars[0]) {
    // From its place across to the last star and back to the start, forever.
    const float from = hand->position.x;
    // The stars are symmetric around 0, so twice the first star's distance spans the row: from
    // -300 the hand travels 600 to 300.
    Tweens::MoveX(*hand, from + 2.0f * std::fabs(stars[0]->position.x), HandSweepTime)
        ->SetEase(Ease::Linear)
        .SetLoops(Tween::Endless, LoopType::Restart);
    CheckStar(from);
  }
}

void RateDialog::Update(float /*deltaTime*/) {
  // Once the hand is hidden the rating is no longer touched here, so a tapped star stays chosen.
  if (hand && hand->ActiveSelf()) CheckStar(hand->position.x);
}

// A star lights when the position reaches its left edge less StarLead, and the first is lit at any
// position. For star 3 at x 0 and 120 wide that is -60 - StarLead. A tap passes the star's own x,
// and the next star's limit is 90 - StarLead further on, so StarLead has to stay below 90 for a
// tap to light exactly the stars up to the tapped one.
void RateDialog::CheckStar(float posX) {
  int lit = 1;
  for (int i = 1; i < StarCount; ++i) {
    const Node* star = stars[static_cast<std::size_t>(i)];
    if (star && posX >= star->position.x - star->size.x / 2 - StarLead) lit = i + 1;
  }
  _starNum = lit;
  for (int i = 0; i < StarCount; ++i) {
    Node* star = stars[static_cast<std::size_t>(i)];
    if (auto* image = star ? star->GetComponent<Image>() : nullptr) image->color = i < lit ? kLit : kUnlit;
  }
  if (auto* image = emoji ? emoji->GetComponent<Image>() : nullptr) {
    image->sprite = emojiSpriteFrames[static_cast<std::size_t>(lit - 1)];
    // The template gives the face neither a sprite nor a size, so both come from here.
    image->SetNativeSize();
  }
}

bool RateDialog::Press(const std::string& name) {
  OnBtnClk(name);
  return true;
}

// A rating of 0 stands for "noThx"; the star ratings start at 1.
void RateDialog::Record(int starNum) const {
  Statistics::SendES("Rate", {{"RateStars", starNum}, {"RateTimes", Player::GetShowRateCount()}});
}

void RateDialog::OnBtnClk(const std::string& btnType) {
  // Accepts a single digit from '1' up to StarCount. The length check comes first, so an empty
  // name is not indexed and "12" is not taken for star 1.
  if (btnType.size() == 1 && btnType[0] >= '1' && btnType[0] < '1' + StarCount) {
    const int chosen = btnType[0] - '0';
    if (hand) {
      // The sweep repeats without end, so it is stopped here and not just hidden. Further taps can
      // still change the rating until "rate" is pressed.
      Tweens::KillTarget(*hand);
      hand->SetActive(false);
    }
    if (Node* star = stars[static_cast<std::size_t>(chosen - 1)]) CheckStar(star->position.x);
  } else if (btnType == "noThx") {
    Record(0);
    ManagerDialog::DestroyDialog(kName);
  } else if (btnType == "rate") {
    // A visible hand means that _starNum is just where the sweep happens to be, so nothing is
    // recorded and the dialog stays open.
    if (hand && hand->ActiveSelf()) {
      Toast::Show(CompleteToast);
      return;
    }
    Record(_starNum);
    // Four and five stars pass; three do not.
    if (_starNum > kLovedIt) {
      SendAFOnce(&AFData::rate_4_over, "rate_4_over");
      ManagerLocalData::SaveData();
    }
    Player::SetAlreadyRate();
    // Five stars go to the store page; where there is none, a thank-you.
    if (_starNum != kStoreStars || !AppServices::GotoMarket()) Toast::Show(ThanksToast);
    ManagerDialog::DestroyDialog(kName);
  }
}

}  // namespace gemglide
