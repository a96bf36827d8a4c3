// The room of the separate hub scene tree, where the heroine would stand
// between levels. The level flow does not use it; it is kept for hub
// layouts built from the "Prefs/HubRoom" template.
#pragma once

#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"

namespace game {

class HubRoom : public platform::Component {
 public:
  static constexpr std::string_view TEMPLATE_PATH = "Prefs/HubRoom";

  // Builds the hub room at the top of the current scene; nullptr (reported)
  // when there is no scene, no such template, or it carries no HubRoom.
  static HubRoom* Initialize();

  // World position of the character point; the origin when it is not set.
  platform::Vec3 CharPosition() const;

  // ---- scene data ----
  platform::Ref<platform::SceneNode> _charPoint;
};

}  // namespace game
