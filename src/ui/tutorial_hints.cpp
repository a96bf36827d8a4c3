/*
 * Watches the road for kinds of things the player has not met and explains them one card at a
 * time. Collect fills _sightings from the level; the frame step moves a kind from there to _queue
 * when it comes into view; a small state machine (hidden, pop in, hold, fade out) takes cards from
 * the queue. Sighting needs the player, her settings and a run, while the card half goes on
 * without them, so a card still finishes when the run stops.
 */
#include "ui/tutorial_hints.h"

#include <algorithm>

#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/math/math.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "track/bad_cloud.h"
#include "track/choose_door.h"
#include "track/collectible.h"
#include "track/room_choser.h"
#include "ui/motivational_panel.h"

namespace game {

TutorialHints::Texts TutorialHints::TextOf(TutorialHint hint) {
  switch (hint) {
    case TutorialHint::Star: return {"Stars", "Grab them to shine and earn coins"};
    case TutorialHint::Food: return {"Treats", "Treats change how plump she is"};
    case TutorialHint::BadThing: return {"Mud and junk", "Dodge them: they cost you shine"};
    case TutorialHint::RainCloud: return {"Rain clouds", "Steer round: rain dulls her shine"};
    case TutorialHint::DoorPair: return {"Two doors", "One door gives, one takes: choose"};
    case TutorialHint::RoomPair: return {"Two rooms", "Pick a room: each changes her look"};
    default: return {"", ""};
  }
}

void TutorialHints::OnStart() {
  SetLook(0, 1);
  if (_card) _card->Node().SetActive(false);
  if (GameManager* gm = GameManager::Instance()) {
    gm->SubscribeToLevelChangeEvent<&TutorialHints::LevelChanged>(this);
    // A level that is already current is listed here, as its change event may have gone by before
    // the subscription.
    if (LevelSettings* ls = gm->CurrentLevelSettings()) Collect(*ls);
  }
}

void TutorialHints::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&TutorialHints::LevelChanged>(this);
}

// A restart brings the whole level back: list it again, drop any card.
void TutorialHints::LevelChanged(LevelSettings* ls) {
  // Cards still waiting belong to the run that ended, so they go together with the one on screen.
  _queue.clear();
  Hide();
  if (ls) Collect(*ls);
}

// Rebuilds the list from nothing, with one entry per object rather than per kind: ten unseen stars
// give ten entries, and the frame step drops the other nine once one has been sighted.
void TutorialHints::Collect(LevelSettings& ls) {
  _sightings.clear();
  const PlayerSettings* settings = PlayerSettings::Default();
  if (!settings) return;  // nobody to remember what was shown: show nothing
  auto add = [&](platform::SceneNode& node, TutorialHint kind) {
    if (!settings->HintSeen(kind)) _sightings.push_back({&node, kind});
  };
  std::vector<Collectible*> items;
  ls.Node().GetComponentsInChildren(items, true);
  for (Collectible* item : items) {
    switch (item->_type) {
      case CollectibleType::Star: add(item->Node(), TutorialHint::Star); break;
      case CollectibleType::Food: add(item->Node(), TutorialHint::Food); break;
      case CollectibleType::BadThing: add(item->Node(), TutorialHint::BadThing); break;
    }
  }
  std::vector<BadCloud*> clouds;
  ls.Node().GetComponentsInChildren(clouds, true);
  for (BadCloud* cloud : clouds) add(cloud->Node(), TutorialHint::RainCloud);
  std::vector<ChooseDoor*> doors;
  ls.Node().GetComponentsInChildren(doors, true);
  for (ChooseDoor* door : doors) add(door->Node(), TutorialHint::DoorPair);
  std::vector<RoomChoser*> rooms;
  ls.Node().GetComponentsInChildren(rooms, true);
  for (RoomChoser* room : rooms) add(room->Node(), TutorialHint::RoomPair);
}

void TutorialHints::OnFrame() {
  const float dt = GetTime().deltaTime;
  GameManager* gm = GameManager::Current();
  PlayerController* her = gm ? gm->PlayerController() : nullptr;
  PlayerSettings* settings = PlayerSettings::Default();

  // ---- sightings: only during her run, only kinds not seen ----
  if (her && settings && !_sightings.empty() && her->Status() == PlayerController::PlayerStatus::Run) {
    const platform::Vec3 at = her->Node().Position();
    const platform::Vec3 forward = her->PathRotation() * platform::axis::Forward;
    for (size_t i = 0; i < _sightings.size();) {
      platform::SceneNode* node = _sightings[i].node.Get();
      const TutorialHint kind = _sightings[i].kind;
      // A kind marked since Collect, perhaps by an earlier entry in this same loop, needs no
      // second card. An entry whose node is gone is dropped too.
      bool drop = !node || settings->HintSeen(kind);
      // An inactive node stays listed and is tried again next frame.
      if (!drop && node->ActiveInHierarchy()) {
        const platform::Vec3 d = node->Position() - at;
        const float ahead = glm::dot(d, forward);
        // In front of her and within 38 m in a straight line: something 30 m ahead and 30 m to the
        // side is about 42 m away and has to wait.
        if (ahead > 0 && glm::length(d) < VIEW_DISTANCE_M) {
          // Marked at the sighting, not when the card shows, so the kind enters the queue once
          // however long it waits there.
          settings->MarkHintSeen(kind);
          _queue.push_back(kind);
          drop = true;
        }
      }
      if (drop) {
        // Order does not matter in this list, so the last entry fills the gap. The index stays put
        // because the moved entry has not been checked yet.
        _sightings[i] = _sightings.back();
        _sightings.pop_back();
      } else {
        ++i;
      }
    }
  }

  // ---- the card ----
  if (_phase != Phase::Hidden) PlaceCard();  // every frame: the phone may turn
  _phaseTime += dt;
  switch (_phase) {
    case Phase::Hidden:
      // The queue is tested first because the cheer test has a side effect: it would cut the cheer
      // short with no card to follow.
      if (!_queue.empty() && CheerOutOfTheWay()) {
        const TutorialHint next = _queue.front();
        _queue.erase(_queue.begin());
        Show(next);
      }
      break;
    case Phase::PopIn: {
      // The scale starts at 0.8, the value Show sets, and ends at 0.8 + 0.28 - 0.08 = 1, after a
      // peak of about 1.007 near t = 0.9.
      const float t = std::min(_phaseTime / POP_TIME, 1.0f);
      // Grows past its size and settles, like the panels.
      SetLook(platform::SmoothStep01(t), 0.8f + 0.28f * platform::SmoothStep01(t) - 0.08f * t * t);
      if (t >= 1) {
        _phase = Phase::Hold;
        _phaseTime = 0;
        SetLook(1, 1);
      }
      break;
    }
    // Lasts 3.6 s, or 2.16 s while another card waits. The queue is looked at each frame, so a
    // card queued after 3 s starts the fade at once.
    case Phase::Hold:
      // A queued card shortens the wait: the road does not wait for reading.
      if (_phaseTime >= (_queue.empty() ? SHOW_TIME : SHOW_TIME * 0.6f)) {
        _phase = Phase::FadeOut;
        _phaseTime = 0;
      }
      break;
    case Phase::FadeOut: {
      const float t = std::min(_phaseTime / POP_TIME, 1.0f);
      SetLook(1 - t, 1 - 0.08f * t);
      if (t >= 1) Hide();
      break;
    }
  }
}

// The start-of-run cheer sits where the card goes: a card cuts the cheer
// short and comes once it has faded.
bool TutorialHints::CheerOutOfTheWay() {
  GameManager* gm = GameManager::Current();
  MotivationalPanel* cheer = gm ? gm->MotivationalPanel() : nullptr;
  if (!cheer || !cheer->Node().ActiveInHierarchy()) return true;
  // Asks the cheer to end only while it is still active, then answers false until its node has
  // gone inactive; the frame step keeps asking.
  if (cheer->Activity()) cheer->SetActivity(false);
  return false;
}

void TutorialHints::Show(TutorialHint hint) {
  // Set before PlaceCard runs, which picks the card's height from it.
  _shown = hint;
  ++_shownCount;
  const Texts texts = TextOf(hint);
  if (_title) _title->text = texts.title;
  if (_body) _body->text = texts.body;
  // Pictures are matched by index, so their order in the scene data has to follow the enum's
  // values.
  for (int i = 0; i < KIND_COUNT; ++i)
    if (platform::SceneNode* picture = _pictures[i].Get()) picture->SetActive(i == static_cast<int>(hint));
  if (_card) _card->Node().SetActive(true);
  PlaceCard();
  _phase = Phase::PopIn;
  _phaseTime = 0;
  SetLook(0, 0.8f);
}

void TutorialHints::Hide() {
  _phase = Phase::Hidden;
  _phaseTime = 0;
  SetLook(0, 1);
  if (_card) _card->Node().SetActive(false);
}

void TutorialHints::PlaceCard() {
  if (!_card) return;
  const bool low = _shown == TutorialHint::DoorPair || _shown == TutorialHint::RoomPair;
  float drop = 0;
  const platform::RectTransform* holder = platform::RectTransform::Of(Node());
  const platform::RectTransform* parent = Node().Parent() ? platform::RectTransform::Of(*Node().Parent()) : nullptr;
  if (low && holder && parent) {
    // The holder hangs from the parent's top edge.
    const float centreFromBottom = parent->Rect().size.y * holder->anchorMin.y + holder->anchoredPosition.y;
    // With a parent 1920 high and the holder at anchor 1 and offset -300, the centre is at 1620,
    // the drop is 1290 and the card's middle ends up at 330.
    drop = centreFromBottom - LOW_CARD_CENTRE;
  }
  _card->anchoredPosition = {0, -drop};
}

void TutorialHints::SetLook(float alpha, float scale) {
  if (_group) _group->alpha = alpha;
  if (_card) _card->Node().SetLocalScale(platform::Vec3(scale));
}

}  // namespace game
