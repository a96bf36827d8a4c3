#include "track/room_visitor.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/scene_node.h"

namespace game {

void RoomVisitor::OnEnable() {
  GameManager* gm = GameManager::Current();
  PlayerController* her = gm ? gm->PlayerController() : nullptr;
  if (!her) return;  // no heroine to take after: the figures stay as the scene built them
  _shown = her->Stage();
  for (size_t i = 0; i < _looks.size(); ++i)
    if (platform::SceneNode* look = _looks[i].Get()) look->SetActive(static_cast<int>(i) == static_cast<int>(_shown));
}

}  // namespace game
