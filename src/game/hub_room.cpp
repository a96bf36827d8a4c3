/*
 * Builds the room from its template and reports where its character point lies.
 */
#include "game/hub_room.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace game {

HubRoom* HubRoom::Initialize() {
  platform::Scene* scene = platform::Scene::Current();
  if (!scene) return nullptr;
  platform::SceneNode* root = scene->GetTemplates().Instantiate(TEMPLATE_PATH, *scene, nullptr);
  if (!root) return nullptr;
  // Only the root is searched; a HubRoom on a child node counts as absent.
  HubRoom* room = root->GetComponent<HubRoom>();
  if (!room) platform::Log::Error("game", "the \"Prefs/HubRoom\" template has no HubRoom on its root");
  return room;
}

platform::Vec3 HubRoom::CharPosition() const {
  // An unset point looks the same to callers as one placed at the origin.
  return _charPoint ? _charPoint->Position() : platform::Vec3(0, 0, 0);
}

}  // namespace game
