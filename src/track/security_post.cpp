/*
 * Decides how far the heroine may walk along the gate row and gives her the spot to walk to. At
 * start the post hands itself to the heroine, and a level change is passed on to each gate set in
 * _gates. CheckPos turns her look into a number of open sets, arms that many from the front, and
 * answers with the ladder's foot or the stop point of the first unarmed set.
 */
#include "track/security_post.h"

#include <string>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "track/ladder.h"
#include "track/security_gates.h"

namespace game {

namespace {
constexpr std::string_view kTag = "security post";
}  // namespace

void SecurityPost::OnStart() {
  int sets = 0;
  for (const auto& g : _gates) sets += g ? 1 : 0;
  if (sets < GATE_SETS)
    platform::Log::Warning(kTag, "post \"" + Node().Name() + "\" has " + std::to_string(sets) + " of its " +
                                     std::to_string(GATE_SETS) + " gate sets in _gates; missing sets stop no one");
  GameManager* gm = GameManager::Instance();
  PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
  // The scene search covers a missing manager as well as one that has no heroine.
  if (!heroine) heroine = GetScene().FindComponent<PlayerController>();
  if (heroine) heroine->AssignSecurityPost(this);
  if (gm) gm->SubscribeToLevelChangeEvent<&SecurityPost::LevelRestart>(this);
}

void SecurityPost::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&SecurityPost::LevelRestart>(this);
}

void SecurityPost::LevelRestart(LevelSettings*) {
  for (const auto& g : _gates)
    if (SecurityGates* set = g.Get()) set->Restart();
}

bool SecurityPost::CheckPos(OrlennaStage stage, platform::Vec3& pos, platform::Quat& rotation) {
  const int index = static_cast<int>(stage);
  // A stage outside the table opens nothing, so she stops at set 0 and the table is not read past
  // its ends.
  const int open = index >= 0 && index < ORLENNA_STAGE_COUNT ? OPEN_GATES[index] : 0;
  const bool allowed = open >= GATE_SETS;

  // Shut sets are written too, so arming left from an earlier look is cleared. With open = 3, sets
  // 0 to 2 are armed and set 3 is not.
  for (size_t i = 0; i < _gates.size(); ++i)
    if (SecurityGates* set = _gates[i].Get()) set->SetActivatedStatus(static_cast<int>(i) < open);

  rotation = platform::LookRotation(Node().Forward(), platform::axis::Up);

  if (allowed) {
    if (const Ladder* ladder = GetScene().FindComponent<Ladder>()) {
      pos = ladder->StartPoint();
    } else {
      // She still walks on past the last gate; her climb then finds no
      // ladder either and takes her straight into the castle.
      platform::Log::Error(kTag, "post \"" + Node().Name() + "\": no Ladder in the scene for the final look");
      const SecurityGates* last = _gates.empty() ? nullptr : _gates.back().Get();
      pos = last ? last->Node().Position() : Node().Position();
    }
    return true;
  }

  const SecurityGates* stop = open < static_cast<int>(_gates.size()) ? _gates[open].Get() : nullptr;
  if (stop) {
    pos = stop->GetStopPosition();
  } else {
    platform::Log::Error(kTag, "post \"" + Node().Name() + "\" has no gate set " + std::to_string(open) +
                                   " to stop the heroine at; she stops at the post");
    pos = Node().Position();
  }
  return false;
}

}  // namespace game
