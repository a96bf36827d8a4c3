// A pick-up on the track: a star, a food item or a bad thing. When the
// heroine's collider enters its trigger it applies its effect to her once,
// plays the matching burst of the effects manager and switches its own node
// off. It never comes back by itself: the game manager's level restart
// re-activates the direct children of the level's collectibles host.
#pragma once

#include <string_view>

#include "heroine/collectible_type.h"
#include "platform/scene/component.h"

namespace game {

class Collectible : public platform::Component {
 public:
  // Declared for item nodes; no logic tests it (items are found by their trigger).
  static constexpr std::string_view TAG_NAME = "Collectible";

 protected:
  void OnTriggerEnter(platform::Collider& col) override;

 public:
  // ---- scene data ----
  CollectibleType _type = CollectibleType::Star;
  float _value = 0.1f;  // passed to the heroine's Affect as it is
};

}  // namespace game
