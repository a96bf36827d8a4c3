/*
 * Resolves the setter on each call and lends out a pointer into it, never a copy.
 */
#include "effects/water_area.h"

#include "effects/water_property_block_setter.h"

namespace game {

const platform::MaterialPropertyBlock* WaterArea::WaterPropertyBlock() const {
  const WaterPropertyBlockSetter* setter = waterProperties.Get();
  return setter ? &setter->MaterialPropertyBlock() : nullptr;
}

}  // namespace game
