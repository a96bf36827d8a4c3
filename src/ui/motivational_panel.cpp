#include "ui/motivational_panel.h"

#include "game/game_manager.h"

namespace game {

void MotivationalPanel::OnStart() {
  if (GameManager* gm = GameManager::Instance()) gm->AssignMotivationalPanel(this);
}

void MotivationalPanel::SetActivity(bool active) {
  active_ = active;
  platform::SceneNode* target = panel ? panel.Get() : &Node();
  target->SetActive(active);
}

}  // namespace game
