/*
 * Sends the heroine to one of two rooms by the side on which she meets the trigger, then retires
 * trigger, captions and sign together. Start finds the collider and fills the captions from the
 * rooms; a level change reverses what the crossing switched off.
 */
#include "track/room_choser.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/text.h"
#include "track/action_room.h"

namespace game {

void RoomChoser::OnStart() {
  _collider = Node().GetComponent<platform::Collider>();
  if (_textLeft && _leftRoom) _textLeft->text = _leftRoom->Label();
  if (_textRight && _rightRoom) _textRight->text = _rightRoom->Label();
  GameManager::Instance()->SubscribeToLevelChangeEvent<&RoomChoser::LevelRestart>(this);
}

void RoomChoser::OnTriggerEnter(platform::Collider& col) {
  if (!col.CompareTag(PlayerController::TAG_NAME)) return;
  auto* player = col.Node().GetComponent<PlayerController>();
  if (!player) return;  // a "Player" collider without her: scene data error
  // Exactly on the centre line counts as the right room.
  const float x = Node().InverseTransformPoint(col.Node().Position()).x;
  // x is in this node's own frame, so the sides turn with the node: -0.4 gives the left room with
  // -1, 0 the right room with +1.
  if (x < 0)
    player->ActionRoom(_leftRoom.Get(), -1);
  else
    player->ActionRoom(_rightRoom.Get(), +1);
  // Just the collider is disabled, so the component keeps its subscription and LevelRestart can
  // arm it again.
  if (_collider) _collider->SetEnabled(false);
  if (_textLeft) _textLeft->SetEnabled(false);
  if (_textRight) _textRight->SetEnabled(false);
  if (_sign) _sign->SetActive(false);
}

void RoomChoser::LevelRestart(LevelSettings*) {
  if (_collider) _collider->SetEnabled(true);
  if (_textLeft) _textLeft->SetEnabled(true);
  if (_textRight) _textRight->SetEnabled(true);
  if (_sign) _sign->SetActive(true);
}

void RoomChoser::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&RoomChoser::LevelRestart>(this);
}

}  // namespace game
