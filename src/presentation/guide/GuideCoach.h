// GuideCoach: the line of text over the board during the guided first game.
//
// Each guided move gets its line from the guide's table ("Slide this block
// two columns right to fill the row") once the board takes input; a
// finished move is praised and a wrong block or distance nudged for a
// moment before the move's line comes (back), and when the guide is over the player is told
// they are ready. The released block reports each guided attempt
// (ReportAttempt); the rest the coach reads from the profile every frame.
// Without its table (missing or damaged, which is logged) it says nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "presentation/guide/GuideTexts.h"

namespace gemglide {

class Label;
class Node;

class GuideCoach : public ComponentOf<GuideCoach> {
 public:
  static constexpr const char* TextsKey = "data_guide";
  static constexpr const char* Tag = "GuideCoach-------";
  static constexpr float NudgeSeconds = 2.5f;
  static constexpr float PraiseSeconds = 1.5f;
  static constexpr float ReadySeconds = 4.0f;

  enum class Attempt { Done, WrongBlock, WrongDistance };

  // The coach built in code: a line of text on a dark band.
  static std::shared_ptr<Node> MakeCoach();
  // The coach of the play screen, if there is one.
  static GuideCoach* Instance() { return _instance; }
  // A guided slide was released: the prescribed one, or not.
  static void ReportAttempt(Attempt attempt);

  Label* text = nullptr;

  GuideCoach() = default;
  GuideCoach(const GuideCoach& other) : ComponentOf<GuideCoach>(other), text(other.text) {}
  // The instance goes with its component, also when its node is dropped
  // without being destroyed.
  ~GuideCoach() override { OnDestroy(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update(float deltaTime) override;
  // Uses these texts instead of loading the table (tests).
  void SetTexts(GuideTexts texts) { _texts = std::move(texts); }
  // What the coach shows now ("" when nothing).
  std::string Shown() const;

 private:
  void Say(const std::string& line, float seconds);
  void Hide();

  static inline GuideCoach* _instance = nullptr;
  std::optional<GuideTexts> _texts;
  int _shownStep = -1;     // the guided move whose line is up, -1 for none
  bool _wasInGuide = false;
  float _clock = 0.0f;
  float _until = 0.0f;     // a nudge or the last line goes then; 0: it stays
  std::size_t _praised = 0;
};

}  // namespace gemglide
