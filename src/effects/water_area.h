// Marks a water trigger volume (its node carries the tag "Water") and names
// the surface whose parameters objects take on while they are inside.
#pragma once

#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class MaterialPropertyBlock;
}

namespace game {

class WaterPropertyBlockSetter;

class WaterArea : public platform::Component {
 public:
  static constexpr std::string_view TAG_NAME = "Water";

  // The setter's block; nullptr without a setter.
  const platform::MaterialPropertyBlock* WaterPropertyBlock() const;

  // ---- scene data ----
  platform::Ref<WaterPropertyBlockSetter> waterProperties;
};

}  // namespace game
