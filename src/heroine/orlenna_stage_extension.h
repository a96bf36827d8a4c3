// The walk state each look stage plays on the heroine's animation
// controller; the one table shared by the start of a run, a stage change and
// the ends of the scripted walks.
#pragma once

#include <string_view>

#include "game/animation_names.h"
#include "game/orlenna_stage.h"

namespace game {

struct OrlennaStageExtension {
  // "Idle" for a value outside the four stages (a corrupt byte must still
  // name a state every controller has).
  static constexpr std::string_view GetWalkAnimationKey(OrlennaStage stage) {
    switch (stage) {
      case OrlennaStage::Dirty: return anim_state::Walk0;
      case OrlennaStage::Sport: return anim_state::Run;
      case OrlennaStage::Dress: return anim_state::Walk1;
      case OrlennaStage::FinalView: return anim_state::Walk2;
    }
    return anim_state::Idle;
  }
};

}  // namespace game
