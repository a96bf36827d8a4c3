// The security post near the end of a level: four gate sets in a row. How
// far the heroine gets depends on her look: each look opens a fixed number of
// gates (Dirty none, Sport one, Dress three, FinalView all four), she walks
// through those and stops in front of the first shut one, where its guards
// stop her; in her final look she walks on to the foot of the scene's one
// ladder instead.
#pragma once

#include <array>
#include <vector>

#include "game/orlenna_stage.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class LevelSettings;
class SecurityGates;

class SecurityPost : public platform::Component {
 public:
  static constexpr int GATE_SETS = 4;
  // Gate sets that open for each look stage, indexed by OrlennaStage; a
  // heroine stops at the set with that index (none stops her in FinalView).
  static constexpr std::array<int, ORLENNA_STAGE_COUNT> OPEN_GATES = {0, 1, 3, 4};

  // ---- the heroine reaches the post ----
  // Arms the gate sets `stage` may pass and fills in where she is to walk
  // (the stop point of the first shut set, or the ladder's foot) and the way
  // she is to face there (along the post). True only when she may go on to
  // the ladder.
  bool CheckPos(OrlennaStage stage, platform::Vec3& pos, platform::Quat& rotation);

  // ---- level change ----
  void LevelRestart(LevelSettings* ls);  // every gate set back to its start

 protected:
  void OnStart() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  std::vector<platform::Ref<SecurityGates>> _gates;  // in road order, four sets
};

}  // namespace game
