// The heroine as a room shows her: one figure per look under the room's
// model, of which the one of her look now is shown each time the model
// comes on (the trip into the room switches it on). A lady stays a lady on
// the bar stool; a girl in rags does the washing in rags.
#pragma once

#include <array>

#include "game/orlenna_stage.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

class RoomVisitor : public platform::Component {
 public:
  // ---- state, for tests ----
  OrlennaStage ShownLook() const { return _shown; }

 protected:
  void OnEnable() override;

 public:
  // ---- scene data ----
  std::array<platform::Ref<platform::SceneNode>, ORLENNA_STAGE_COUNT> _looks;  // by OrlennaStage

 private:
  OrlennaStage _shown = OrlennaStage::Dirty;
};

}  // namespace game
