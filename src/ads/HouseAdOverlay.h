// HouseAdOverlay: what the house network shows — its cards, over everything
// else on screen, and its banner strip in the free area under the ready row
// (never over the board or a button). It also runs the network's clock:
// each frame it ticks the network and brings the view up to date.
//
// The cards are the game's own content, drawn from the procedural art: a
// tip about a special block, or the player's best score. A rewarded card
// counts down with a progress bar and says when the reward is earned; its
// close button works from the first frame (closing early gives no reward).
// An interstitial's close button counts down and is active after its delay.
// The app-open card welcomes the player back; its close button is active
// at once.
// The close button is pressed by a tap or click, or by a script's
// "press close" (the overlay is also the script's view of the advert).
// A tap on the card's body is the advert's click (the network reports it;
// nothing opens). While a card shows, it takes every
// touch, so nothing under it can be dragged or pressed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/HouseAdNetwork.h"
#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"
#include "gameplay/script/AdvertView.h"

namespace gemglide {

class Image;
class Label;
class Node;

class HouseAdOverlay : public ComponentOf<HouseAdOverlay>, public PressableDialog, public AdvertView {
 public:
  // What a card says and shows.
  struct Content;
  static constexpr const char* kNodeName = "HouseAdOverlay";
  static constexpr const char* kCloseButton = "close";
  // A tap on the card's body: the advert's click.
  static constexpr const char* kCardButton = "card";

  // prepareNow: make the first card's pictures and text when the overlay
  // starts (with the game scene), so that it shows without a pause; runs
  // that draw only now and then leave them until they are drawn.
  explicit HouseAdOverlay(std::shared_ptr<HouseAdNetwork> network = nullptr, bool prepareNow = false)
      : _network(std::move(network)), _prepareNow(prepareNow) {}

  void Start() override;
  void Update(float deltaTime) override;
  bool Press(const std::string& name) override;

  // What a script sees of the card.
  bool Showing() const override;
  bool Rewardable() const override;
  bool PressClose() override { return Press(kCloseButton); }
  bool PressCard() override { return Press(kCardButton); }

  // What is on screen, for tests.
  Node* Card() const { return _card; }
  Node* Banner() const { return _banner; }
  std::string Title() const;
  std::string Status() const;
  float Progress() const;

 private:
  void Build();
  void Prepare();
  void ShowCard(const HouseAdNetwork::Card& card);
  // The title, text and pictures of the card with this number.
  void ShowContent(int number);
  void ShowContent(const Content& content);
  void Refresh(const HouseAdNetwork::Card& card);
  void RefreshBanner();

  std::shared_ptr<HouseAdNetwork> _network;
  bool _prepareNow = false;
  Node* _card = nullptr;
  Node* _banner = nullptr;
  Node* _progress = nullptr;
  Node* _illustration = nullptr;
  Image* _progressFill = nullptr;
  Label* _title = nullptr;
  std::vector<Label*> _body;
  Label* _status = nullptr;
  Label* _hint = nullptr;
  Label* _closeText = nullptr;
  Image* _closeImage = nullptr;
  Label* _bannerText = nullptr;
  int _cardNumber = 0;     // the card the view was built for
  int _contentNumber = 0;  // the card whose content the view holds
  int _statusSeconds = -1;  // the seconds the status text shows
};

}  // namespace gemglide
