#include "effects/cloud_mover.h"

#include "game/game_manager.h"
#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"

namespace game {

void CloudMover::OnStart() {
  _startPos = Node().Position();
  GameManager::Instance()->SubscribeToLevelChangeEvent<&CloudMover::LevelChanged>(this);
}

// It lives in a level, which dies before the game manager: leave the event
// so it never calls a freed mover.
void CloudMover::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&CloudMover::LevelChanged>(this);
}

void CloudMover::LevelChanged(LevelSettings*) { Node().SetPosition(_startPos); }

void CloudMover::OnFrame() { Node().Translate(_moveVector * GetTime().deltaTime, platform::Space::Self); }

}  // namespace game
