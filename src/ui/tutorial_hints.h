// The first time each kind of thing comes into view on the road ahead of
// her (a star, food, a bad thing, a rain cloud, a door pair, a room pair), a
// card at the top of the screen shows its picture and says in a line what
// it does (for a door or a room pair the card shows low, under her, so the
// signs ahead stay in sight). Each kind is explained once per player: the player's settings
// remember which she has seen, across levels and restarts of the game.
//
// At each level change the features of the new level whose kind she has not
// seen are listed; during a run they are checked against her position every
// frame (only those: once everything has been explained nothing is left to
// check). A card that comes while another shows waits its turn; one that
// comes during the start-of-run cheer (in the same place) ends the cheer
// early and follows it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/player_settings.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class CanvasGroup;
class RectTransform;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class LevelSettings;

class TutorialHints : public platform::Component {
 public:
  static constexpr float VIEW_DISTANCE_M = 38;  // ahead of her along her forward: "in view"
  static constexpr float SHOW_TIME = 3.6f;      // seconds a card stays at full size
  static constexpr float POP_TIME = 0.3f;       // seconds of the pop in and of the fade out
  static constexpr int KIND_COUNT = static_cast<int>(TutorialHint::Count);
  // Doors and rooms hold their signs up high over the road ahead, where the
  // card sits: their card goes low instead, its middle this far above the
  // bottom of the card's parent (canvas units), under her.
  static constexpr float LOW_CARD_CENTRE = 330;

  struct Texts {
    const char* title;
    const char* body;
  };
  static Texts TextOf(TutorialHint hint);

  // ---- state, for tests ----
  bool Showing() const { return _phase != Phase::Hidden; }
  TutorialHint ShownHint() const { return _shown; }
  int ShownCount() const { return _shownCount; }  // cards shown since the game started

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  enum class Phase : uint8_t { Hidden, PopIn, Hold, FadeOut };
  struct Sighting {
    platform::Ref<platform::SceneNode> node;
    TutorialHint kind;
  };

  void LevelChanged(LevelSettings* ls);
  void Collect(LevelSettings& ls);
  bool CheerOutOfTheWay();
  void Show(TutorialHint hint);
  void Hide();
  void SetLook(float alpha, float scale);
  void PlaceCard();  // high, or low for a choice

 public:
  // ---- scene data ----
  platform::Ref<platform::RectTransform> _card;
  platform::Ref<platform::CanvasGroup> _group;
  platform::Ref<platform::Text> _title;
  platform::Ref<platform::Text> _body;
  std::array<platform::Ref<platform::SceneNode>, KIND_COUNT> _pictures;  // one per TutorialHint

 private:
  std::vector<Sighting> _sightings;  // features of kinds not yet seen, of the current level
  std::vector<TutorialHint> _queue;  // seen, waiting for the card
  Phase _phase = Phase::Hidden;
  TutorialHint _shown = TutorialHint::Star;
  float _phaseTime = 0;  // seconds in the current phase
  int _shownCount = 0;
  bool _collected = false;
};

}  // namespace game
