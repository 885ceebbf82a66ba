/*
 * Draws the house adverts and drives the network behind them. Start builds one banner and one card
 * as node trees, both hidden, and later cards reuse them with new texts, pictures and colours. On
 * each frame Update ticks the network, reads which card is open, refills the view when the card's
 * number changes, and then brings countdown, colours and banner into line. Presses go the other
 * way: Press hands them to the network, and their effect on screen comes with a later Update. The
 * network holds the state, while the view remembers just the numbers it last drew.
 */
#include "ads/HouseAdOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Painter.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Viewport.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/TouchTarget.h"
#include "profile/Player.h"
#include "shell/PlatformBridge.h"

namespace gemglide {

namespace {

// ---- Layout, in canvas units (origin at the centre, y up) ----
constexpr Vec2 kCardSize{920.0f, 1240.0f};
// The card spans 40 ± 620, so y runs from -580 to 660. The positions from kClosePos to kHintY are
// measured from the card's centre, not the canvas's, because their nodes are children of the
// panel.
constexpr float kCardY = 40.0f;
constexpr Vec2 kClosePos{380.0f, 540.0f};
constexpr float kCloseSize = 120.0f;
constexpr int kCloseFont = 72;
constexpr Vec2 kTagPos{-150.0f, 560.0f};
constexpr int kTagFont = 36;
constexpr float kIllustrationY = 300.0f;
constexpr float kIllustrationCell = 110.0f;
constexpr float kTitleY = 110.0f;
constexpr int kTitleFont = 76;
constexpr float kBodyY = -10.0f;
// More than the height AddText gives a body line, 44 * 1.4 = 61.6, so the two lines do not
// overlap.
constexpr float kBodyStep = 64.0f;
constexpr int kBodyFont = 44;
constexpr std::size_t kBodyLines = 2;
constexpr float kProgressY = -330.0f;
constexpr Vec2 kProgressSize{640.0f, 48.0f};
// Leaves a rim of 6 units around the fill: (640 - 628) / 2 and (48 - 36) / 2.
constexpr Vec2 kProgressFillSize{628.0f, 36.0f};
constexpr float kStatusY = -420.0f;
constexpr int kStatusFont = 44;
constexpr float kHintY = -500.0f;
constexpr int kHintFont = 32;
constexpr float kTextWidth = 860.0f;
// The banner sits in the middle of the free area under the ready row,
// which reaches a cell and a half below the board.
constexpr float kReadyRowCells = 1.5f;
constexpr float kBannerWidth = 1000.0f;
constexpr int kBannerFont = 40;
// The card's own art: painted at a quarter of its canvas size, then scaled.
constexpr int kCardArtScale = 4;
// Measured in pixels of the small art, so on screen the corner is 18 * 4 = 72 canvas units.
constexpr float kCardCorner = 18.0f;
constexpr int kCloseArtPixels = 96;

// Not quite opaque (235 of 255): two layers over one pixel would look darker than one, so pieces
// in this colour must meet without overlapping.
const Color kBackdrop = Color::FromBytes(6, 8, 24, 235);
const Color kCardTop = Color::FromBytes(58, 44, 128);
const Color kCardBottom = Color::FromBytes(20, 26, 70);
const Color kCloseOn = Color::FromBytes(240, 240, 255);
const Color kCloseOff = Color::FromBytes(120, 120, 150);
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kSoft = Color::FromBytes(200, 205, 235);
const Color kBannerBack = Color::FromBytes(40, 34, 96, 230);

constexpr const char* kCardArt = "Art/Ad/Card";
constexpr const char* kEarlyCloseHint = "Closing before the end gives no reward";
constexpr const char* kCloseMark = "\u00d7";

// Shared by Prepare and Refresh, so that the text rendered ahead has the same wording as the
// countdown.
std::string RewardText(int seconds) { return "Reward in " + std::to_string(seconds) + " s"; }
constexpr const char* kCloseArt = "Art/Ad/Close";

// What a card says: its title, two lines, and the blocks drawn above them
// (a block sprite, with a marker over it for the special blocks).
struct Art {
  std::string block;
  // Empty when the block has no marker; ShowContent then adds no marker node.
  std::string marker;
};

}  // namespace

struct HouseAdOverlay::Content {
  std::string title;
  // The fixed length matches the labels Build puts in _body, so one index serves both.
  std::array<std::string, kBodyLines> body;
  std::vector<Art> art;
};

namespace {

using Content = HouseAdOverlay::Content;

// Built afresh on each call, so the best-score title follows the player's current score. The order
// matters: card numbers pick an entry by position, and Prepare relies on card 1 being the first.
std::vector<Content> Contents() {
  const int best = Player::GetBestScore();
  const std::string bestTitle = best > 0 ? "Your best: " + std::to_string(best) : "Set your first best score";
  const auto block = [](int color, int length) { return ProceduralArt::BlockKey(color, length); };
  return {
      {"Gold blocks",
       {"Clear a gold block and every block", "of the commonest colour goes too."},
       {{block(1, 1), ""}, {block(5, 2), "Art/Marker/gold_2"}, {block(1, 1), ""}}},
      {"Bronze blocks",
       {"A cleared bronze block cuts", "the blocks beside it into pieces."},
       {{block(3, 1), ""}, {block(4, 2), "Art/Marker/bronze_2"}, {block(3, 1), ""}}},
      {bestTitle,
       {"Rows cleared in one move", "double their points. Beat it!"},
       {{block(2, 2), ""}, {block(5, 1), ""}, {block(4, 1), ""}}},
      {"Plan the next row",
       {"The strip under the board shows", "the row that rises after your move."},
       {{block(4, 3), ""}, {block(2, 1), ""}}},
  };
}

// The app-open card greets the player coming back.
Content AppOpenContent() {
  const int best = Player::GetBestScore();
  const auto block = [](int color, int length) { return ProceduralArt::BlockKey(color, length); };
  return {"Welcome back!",
          {"Your game is just where you left it.",
           best > 0 ? "Your best so far: " + std::to_string(best) + ". Beat it!" : "Fill a row to clear it for points."},
          {{block(1, 2), ""}, {block(3, 1), ""}, {block(5, 2), ""}}};
}

// Must run before Build asks Assets for these two keys. The checks let it run again, for a second
// overlay for instance, without registering a key twice.
void RegisterArt() {
  if (!Assets::IsRegistered(kCardArt)) {
    Assets::Register<Sprite>(kCardArt, std::function<std::shared_ptr<Sprite>()>([] {
      // 920 / 4 by 1240 / 4 gives a sprite of 230 by 310 pixels, which the panel stretches back to
      // the full card size.
      const int w = static_cast<int>(kCardSize.x) / kCardArtScale, h = static_cast<int>(kCardSize.y) / kCardArtScale;
      return Sprite::Create(kCardArt, w, h, [w, h](Sprite& s) {
        Painter p(s);
        // The corners outside the rounded card are the backdrop's, which is
        // not drawn under the card.
        p.RoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h), 0, kBackdrop, kBackdrop);
        p.RoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h), kCardCorner, kCardTop, kCardBottom);
      });
    }));
  }
  if (!Assets::IsRegistered(kCloseArt)) {
    Assets::Register<Sprite>(kCloseArt, std::function<std::shared_ptr<Sprite>()>([] {
      return Sprite::Create(kCloseArt, kCloseArtPixels, kCloseArtPixels, [](Sprite& s) {
        const float c = kCloseArtPixels / 2.0f;
        Painter p(s);
        // The radius is 48 - 2 = 46, which keeps the disc two pixels clear of the sprite's edges.
        p.Circle(c, c, c - 2, Color::FromBytes(30, 30, 60, 230));
        p.Ring(c, c, c - 2, 5, Color{});
      });
    }));
  }
}

// Adds a child node with an empty label and returns the label, so callers can keep it and set its
// text later. The position is relative to the parent.
Label& AddText(Node& parent, const std::string& name, Vec2 at, int size, Color color) {
  Node& node = parent.AddChild(name);
  node.position = at;
  node.size = {kTextWidth, static_cast<float>(size) * 1.4f};
  return node.AddComponent<Label>("", size, color);
}

// For pictures that are only looked at: turning raycastTarget off keeps them from taking touches
// meant for the panel or the close button. Parts that must be touched add their Image directly
// instead.
Image& AddImage(Node& parent, const std::string& name, Vec2 at, Vec2 size, std::shared_ptr<Sprite> sprite,
                Color tint = {}) {
  Node& node = parent.AddChild(name);
  node.position = at;
  node.size = size;
  Image& image = node.AddComponent<Image>(std::move(sprite), tint);
  image.raycastTarget = false;
  return image;
}

// Halfway between the ready row's lower edge and the canvas's bottom edge. With the row ending at
// -700 and a canvas 1920 high, this gives (-700 - 960) / 2 = -830.
float BannerY() {
  const float readyBottom = static_cast<float>(Constant::BlockGroupEdgeBottom) - Constant::BlockHeight * kReadyRowCells;
  return (readyBottom - Viewport::CanvasHeight / 2.0f) / 2.0f;
}

}  // namespace

// Build has to come first, because Prepare writes into the labels it creates.
void HouseAdOverlay::Start() {
  Build();
  if (_prepareNow) Prepare();
}

// Creates the whole tree once and keeps raw pointers into it for later updates. A second call
// would add a second set of nodes and append more labels to _body. Sibling order counts: the card
// is added after the banner and so lies over it.
void HouseAdOverlay::Build() {
  RegisterArt();
  Node& root = GetNode();
  root.size = {Viewport::CanvasWidth, Viewport::CanvasHeight};

  // The banner: under everything the overlay shows, never touched.
  Node& banner = root.AddChild("banner");
  _banner = &banner;
  banner.size = {kBannerWidth, static_cast<float>(PlatformBridge::GetBannerHeight())};
  banner.AddComponent<Image>(nullptr, kBannerBack).raycastTarget = false;
  _bannerText = &AddText(banner, "text", {0, 0}, kBannerFont, kSoft);
  _bannerText->SetText("AD  Gem Glide: slide a block, fill a row, clear it");
  banner.SetActive(false);

  // The card over a backdrop that hides the game; both take every touch.
  // The backdrop is drawn only around the card, as four strips, so that no
  // pixel of a card's frame is drawn twice.
  Node& card = root.AddChild("card");
  _card = &card;
  card.size = {Viewport::CanvasWidth, Viewport::CanvasHeight};
  card.AddComponent<TouchTarget>();
  const float halfW = Viewport::CanvasWidth / 2.0f, halfH = Viewport::CanvasHeight / 2.0f;
  const float left = -kCardSize.x / 2.0f, right = kCardSize.x / 2.0f;
  const float bottom = kCardY - kCardSize.y / 2.0f, top = kCardY + kCardSize.y / 2.0f;
  // Takes two opposite corners, lower left and upper right, and turns them into the centre and
  // size a node wants.
  const auto strip = [&card](const std::string& name, float x0, float y0, float x1, float y1) {
    Node& node = card.AddChild(name);
    node.position = {(x0 + x1) / 2.0f, (y0 + y1) / 2.0f};
    node.size = {x1 - x0, y1 - y0};
    node.AddComponent<Image>(nullptr, kBackdrop);
  };
  // Top and bottom strips take the full canvas width, while left and right ones fill only the
  // height between them, so the four share edges but no area.
  strip("backdropTop", -halfW, top, halfW, halfH);
  strip("backdropBottom", -halfW, -halfH, halfW, bottom);
  strip("backdropLeft", -halfW, bottom, left, top);
  strip("backdropRight", right, bottom, halfW, top);
  Node& panel = card.AddChild("panel");
  panel.position = {0, kCardY};
  panel.size = kCardSize;
  panel.AddComponent<Image>(Assets::Get<Sprite>(kCardArt));
  // A tap on the card's body (not on its close button) is the advert's click.
  panel.AddComponent<TouchTarget>();
  panel.AddComponent<DialogButton>(kCardButton);
  Label& tag = AddText(panel, "tag", kTagPos, kTagFont, kSoft);
  tag.SetText("AD  from Gem Glide");
  _illustration = &panel.AddChild("illustration");
  _illustration->position = {0, kIllustrationY};
  _title = &AddText(panel, "title", {0, kTitleY}, kTitleFont, kGold);
  for (std::size_t i = 0; i < kBodyLines; ++i) {
    // The lines run downwards from kBodyY: the first at -10, the second at -10 - 64 = -74.
    _body.push_back(&AddText(panel, "body" + std::to_string(i), {0, kBodyY - kBodyStep * static_cast<float>(i)},
                             kBodyFont, Color{}));
  }
  Image& bar = AddImage(panel, "progress", {0, kProgressY}, kProgressSize, Assets::Get<Sprite>("Art/ProgressBar"));
  _progress = &bar.GetNode();
  _progressFill = &AddImage(*_progress, "fill", {0, 0}, kProgressFillSize, Assets::Get<Sprite>("Art/ProgressFill"));
  _progressFill->fillAmount = 0.0f;
  _status = &AddText(panel, "status", {0, kStatusY}, kStatusFont, Color{});
  _hint = &AddText(panel, "hint", {0, kHintY}, kHintFont, kSoft);

  // The close button, pressed by a tap as "close".
  Node& close = panel.AddChild("btnClose");
  close.position = kClosePos;
  close.size = {kCloseSize, kCloseSize};
  _closeImage = &close.AddComponent<Image>(Assets::Get<Sprite>(kCloseArt));
  close.AddComponent<TouchTarget>();
  close.AddComponent<DialogButton>(kCloseButton);
  _closeText = &AddText(close, "text", {0, 0}, kCloseFont, kCloseOn);
  // AddText made this node as wide as a body text; here it is cut down to the button's square.
  _closeText->GetNode().size = {kCloseSize, kCloseSize};
  card.SetActive(false);
}

void HouseAdOverlay::Update(float /*deltaTime*/) {
  if (!_network || !_card) return;
  // Ticking before OpenCard is read lets a card that opens or closes in this tick be shown or
  // hidden in the same frame.
  _network->Tick();
  // A resting window loop would leave loads and the card's clock standing.
  if (_network->WaitsOnTheClock()) FrameRequests::Next();
  const auto& card = _network->OpenCard();
  if (!card) {
    if (_card->ActiveSelf()) _card->SetActive(false);
  } else {
    // A new number is the sign of a new card. Refresh follows in the same frame, so the card never
    // appears with the last one's countdown.
    if (card->number != _cardNumber) ShowCard(*card);
    Refresh(*card);
  }
  RefreshBanner();
}

void HouseAdOverlay::RefreshBanner() {
  // Under a card the banner cannot be seen: it is not drawn.
  const bool visible = _network->BannerVisible() && !_network->OpenCard();
  // Acts only when visibility changes, so position and active state are left alone on the frames
  // between.
  if (visible == _banner->ActiveSelf()) return;
  _banner->position = {0, BannerY()};
  _banner->SetActive(visible);
}

// Sets what stays fixed while a card is open; whatever moves with the clock is left to the Refresh
// that Update calls next.
void HouseAdOverlay::ShowCard(const HouseAdNetwork::Card& card) {
  _cardNumber = card.number;
  // No real countdown is negative, so the next Refresh is bound to see a change and write the
  // status, even if the last card ended on the same second.
  _statusSeconds = -1;
  if (card.kind == HouseAdNetwork::CardKind::AppOpen) {
    ShowContent(AppOpenContent());
    // Set after the content is shown, so that a numbered card coming next does not mistake the
    // welcome text for its own.
    _contentNumber = 0;  // not one of the numbered contents
  } else if (_contentNumber != card.number) {
    // Skipped when the view already holds this number, which is how the work done by Prepare is
    // saved for card 1.
    ShowContent(card.number);
  }
  const bool rewarded = card.kind == HouseAdNetwork::CardKind::Rewarded;
  // The bar belongs to rewarded cards; the same node is hidden for the other kinds.
  _progress->SetActive(rewarded);
  _hint->SetText(rewarded ? kEarlyCloseHint : "");
  // Drawn over everything: the last of the persistent objects.
  GetNode().SetAsLastSibling();
  _card->SetActive(true);
}

// Fills the hidden card as a rewarded card number 1 and renders its text ahead at the current
// viewport's scale. It leaves _cardNumber alone, so ShowCard still runs for the first card. It
// reads the network's settings, so preparing needs a network.
void HouseAdOverlay::Prepare() {
  ShowContent(1);
  _hint->SetText(kEarlyCloseHint);
  _status->SetText(RewardText(static_cast<int>(std::ceil(_network->GetSettings().cardSeconds))));
  _closeText->SetText(kCloseMark);
  Label::RenderAhead(GetNode(), Scene::CurrentViewport().PixelsPerUnit());
}

void HouseAdOverlay::ShowContent(int number) {
  _contentNumber = number;
  const std::vector<Content> contents = Contents();
  // Numbers start at 1 and wrap around the four contents: card 1 takes index 0, card 4 index 3,
  // and card 5 index 0 again.
  ShowContent(contents[static_cast<std::size_t>(number - 1) % contents.size()]);
}

// Replaces the texts and the whole row of blocks. The old blocks are removed from the front until
// none is left, so the loop depends on Destroy taking the child out of its parent at once.
void HouseAdOverlay::ShowContent(const Content& content) {
  _title->SetText(content.title);
  for (std::size_t i = 0; i < kBodyLines; ++i) _body[i]->SetText(content.body[i]);

  // The blocks above the title, side by side, centred.
  while (_illustration->ChildCount() > 0) _illustration->Child(0)->Destroy();
  // A first pass adds up the widths, since the left end of a centred row is known only once the
  // total is.
  float width = 0.0f;
  std::vector<float> widths;
  for (const Art& art : content.art) {
    auto sprite = Assets::Get<Sprite>(art.block);
    // A sprite that cannot be had counts as one cell, so the row keeps its spacing.
    const float cells = sprite ? static_cast<float>(sprite->Width()) / ProceduralArt::CellPixels : 1.0f;
    widths.push_back(cells * kIllustrationCell);
    width += widths.back();
  }
  // For widths of 110, 220 and 110 the total is 440: x starts at -220 and the block centres fall
  // at -165, 0 and 165.
  float x = -width / 2.0f;
  for (std::size_t i = 0; i < content.art.size(); ++i) {
    const Vec2 size{widths[i], kIllustrationCell};
    Image& block = AddImage(*_illustration, "block" + std::to_string(i), {x + size.x / 2.0f, 0}, size,
                            Assets::Get<Sprite>(content.art[i].block));
    if (!content.art[i].marker.empty()) {
      // A child of the block at the same size, so it lies exactly over it.
      AddImage(block.GetNode(), "marker", {0, 0}, size, Assets::Get<Sprite>(content.art[i].marker));
    }
    x += size.x;
  }
}

// Runs on each frame a card is open. Countdown texts are written only when the whole second
// changes, while the bar moves with the exact time.
void HouseAdOverlay::Refresh(const HouseAdNetwork::Card& card) {
  const double left = std::max(0.0, card.length - card.elapsed);
  // Rounded up, so 3.2 seconds left reads as 4 and the count reaches 0 only when the time is
  // really up.
  const int seconds = static_cast<int>(std::ceil(left));
  if (card.kind == HouseAdNetwork::CardKind::Rewarded) {
    // Capped at 1 when the clock runs past the end; a card with no length counts as full, which
    // also avoids dividing by zero.
    _progressFill->fillAmount = card.length > 0.0 ? static_cast<float>(std::min(1.0, card.elapsed / card.length)) : 1.0f;
    _closeText->SetText(kCloseMark);
    _closeText->color = kCloseOn;
    // Comes before the countdown test, so the reward text wins whatever the clock says. The hint
    // goes too, as closing no longer costs the reward.
    if (card.rewardGiven) {
      _status->SetText("Reward earned! Close to continue");
      _status->color = kGold;
      _hint->SetText("");
    } else if (seconds != _statusSeconds) {
      _status->SetText(RewardText(seconds));
      // Takes back the gold that an earlier rewarded card may have left on the label.
      _status->color = Color{};
    }
  } else {
    _status->color = Color{};
    if (card.closeActive) {
      _closeText->SetText(kCloseMark);
      _status->SetText(card.kind == HouseAdNetwork::CardKind::AppOpen ? "Close to return to your game"
                                                                       : "Close to continue");
    } else if (seconds != _statusSeconds) {
      // Until closing is allowed, the button shows the seconds in place of the cross.
      _closeText->SetText(std::to_string(seconds));
      _status->SetText("You can close this in " + std::to_string(seconds) + " s");
    }
    _closeText->color = card.closeActive ? kCloseOn : kCloseOff;
  }
  // The button's picture takes the mark's colour, so both dim and light up together.
  _closeImage->color = _closeText->color;
  _statusSeconds = seconds;
}

// Shared by taps and the script's calls. The result is the network's own answer; an unknown name
// or a missing network gives false.
bool HouseAdOverlay::Press(const std::string& name) {
  if (!_network) return false;
  if (name == kCloseButton) return _network->PressClose();
  if (name == kCardButton) return _network->PressCard();
  return false;
}

bool HouseAdOverlay::Showing() const { return _network && _network->OpenCard().has_value(); }

// What counts as finished depends on the kind: a rewarded card must have given its reward, since
// its close button works earlier, while the others need only an active close button.
bool HouseAdOverlay::Rewardable() const {
  if (!Showing()) return false;
  const HouseAdNetwork::Card& card = *_network->OpenCard();
  return card.kind == HouseAdNetwork::CardKind::Rewarded ? card.rewardGiven : card.closeActive;
}

std::string HouseAdOverlay::Title() const { return _title ? _title->Text() : ""; }
std::string HouseAdOverlay::Status() const { return _status ? _status->Text() : ""; }
// Only rewarded cards move the fill, so under another kind this still gives the last rewarded
// card's value.
float HouseAdOverlay::Progress() const { return _progressFill ? _progressFill->fillAmount : 0.0f; }

}  // namespace gemglide
