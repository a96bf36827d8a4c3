/*
 * Passes the pick-up's type and value to the heroine on contact, chooses a burst by the same type
 * and switches the node off.
 */
#include "track/collectible.h"

#include "effects/effects_manager.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"

namespace game {

void Collectible::OnTriggerEnter(platform::Collider& col) {
  if (!col.CompareTag(PlayerController::TAG_NAME)) return;
  auto* player = col.Node().GetComponent<PlayerController>();
  if (!player) return;  // a "Player" collider without her: scene data error, nothing to affect
  player->Affect(_type, _value, true);

  GameManager* gm = GameManager::Instance();
  game::EffectsManager* effects = gm ? gm->EffectsManager() : nullptr;
  if (effects) {
    // Just these two types have a burst here; another type affects her without one. With no
    // effects manager the item is still collected.
    if (_type == CollectibleType::BadThing)
      effects->BadItemCollected();
    else if (_type == CollectibleType::Star)
      effects->StarCollected(&col.Node());
  }
  Node().SetActive(false);
}

}  // namespace game
