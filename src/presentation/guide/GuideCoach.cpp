/*
 * Chooses which line the band shows. Start loads the texts, and until they are there Update and
 * ReportAttempt do nothing visible. ReportAttempt puts up timed lines at once, while Update takes
 * them down when due and brings up the line of the current move. Both go through Say, whose end
 * time in _until decides which of the two has the band.
 */
#include "presentation/guide/GuideCoach.h"

#include "data/Constant.h"
#include "data/Log.h"
#include "data/Tools.h"
#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "presentation/dialogs/DialogLook.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr Vec2 kBandSize{1040.0f, 96.0f};
constexpr float kBandY = 470.0f;  // over the board's upper rows, empty during the guide
constexpr int kFont = 40;
const Color kBand = Color::FromBytes(14, 18, 48, 225);

}  // namespace

std::shared_ptr<Node> GuideCoach::MakeCoach() {
  // The coach stays active to follow the guide; its band shows only with a line.
  std::shared_ptr<Node> root = Node::Create("guideCoach");
  root->position = {0.0f, kBandY};
  auto& coach = root->AddComponent<GuideCoach>();
  Node& band = root->AddChild("band");
  band.size = kBandSize;
  auto& back = band.AddComponent<Image>(
      DialogLook::RoundedSprite(static_cast<int>(kBandSize.x), static_cast<int>(kBandSize.y), kBandSize.y / 2), kBand);
  back.raycastTarget = false;  // the band never takes a touch meant for the board
  coach.text = &DialogLook::AddText(band, "text", {0, 0}, kBandSize, "", kFont, DialogLook::ReadableTextColor(kBand));
  return root;
}

void GuideCoach::ReportAttempt(Attempt attempt) {
  GuideCoach* coach = _instance;
  if (!coach || !coach->_texts) return;
  switch (attempt) {
    case Attempt::Done: {
      const auto& praise = coach->_texts->praise;
      // Praise lines take turns, starting over after the last. The list must not be empty: Parse
      // refuses an empty one, and SetTexts relies on its caller for that.
      coach->Say(praise[coach->_praised++ % praise.size()], PraiseSeconds);
      break;
    }
    case Attempt::WrongBlock:
      coach->Say(coach->_texts->wrongBlock, NudgeSeconds);
      break;
    case Attempt::WrongDistance:
      coach->Say(coach->_texts->wrongDistance, NudgeSeconds);
      break;
  }
}

void GuideCoach::Awake() { _instance = this; }

void GuideCoach::OnDestroy() {
  // A later coach may have taken the place already, so an older one going away must not clear it.
  if (_instance == this) _instance = nullptr;
}

void GuideCoach::Start() {
  // A copied coach still points at the label of the coach it was copied from, so it looks up its
  // own.
  if (Node* label = GetNode().Find("band/text")) text = label->GetComponent<Label>();
  Hide();
  if (_texts) return;
  std::weak_ptr<Node> self = GetNode().shared_from_this();
  Tools::LoadAssetAsync(TextsKey, [this, self](const TextAssetResult& result) {
    if (self.expired()) return;
    std::string error = result.error;
    std::optional<GuideTexts> texts = result.ok ? GuideTexts::Parse(result.text, error) : std::nullopt;
    if (!texts) {
      Log::Warning(Tag, "the guided game says nothing: " + std::string(TextsKey) + " (" + result.source + ")", error);
      return;
    }
    _texts = std::move(texts);
  });
}

void GuideCoach::Update(float deltaTime) {
  _clock += deltaTime;
  if (!_texts) return;
  if (_until > 0.0f && _clock >= _until) {
    _until = 0.0f;
    _shownStep = -1;  // back to the move's own line
    Hide();
  }
  if (_until > 0.0f) FrameRequests::After(_until - _clock);  // a resting window wakes to take it down
  if (!Player::IsInGuide()) {
    // Said once, on the first frame after the guide, and it replaces a praise still showing.
    if (_wasInGuide) Say(_texts->ready, ReadySeconds);
    _wasInGuide = false;
    return;
  }
  _wasInGuide = true;
  const int step = Player::GetGuideStep();
  // A timed line holds the next one back: praise given at clock 10 stays until 11.5, then the new
  // move's line appears.
  if (_until > 0.0f || !Player::UserCanMove() || step == _shownStep) return;
  const auto move = Player::GetGuideStepData(step);
  const std::string* line = move ? _texts->StepText(Constant::GuideVersion, (*move)[0], (*move)[1]) : nullptr;
  if (line) Say(*line, 0.0f);
  // Set even when the table has no line, so the lookup is not repeated every frame.
  _shownStep = step;
}

void GuideCoach::Say(const std::string& line, float seconds) {
  if (!text) return;
  text->SetText(line);
  if (Node* band = text->GetNode().Parent()) band->SetActive(true);
  _until = seconds > 0.0f ? _clock + seconds : 0.0f;
}

void GuideCoach::Hide() {
  if (!text) return;
  text->SetText("");
  if (Node* band = text->GetNode().Parent()) band->SetActive(false);
}

std::string GuideCoach::Shown() const { return text ? text->Text() : ""; }

}  // namespace gemglide
