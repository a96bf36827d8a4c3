// A short buzz of the phone under her finger when something goes wrong for
// the heroine (a bad hit) and when she transforms, so the moment is felt
// as well as seen. It follows her collect and stage events and asks the
// player's settings for the buzz, which does nothing with vibration off or
// on a device without a motor. It sits on the heroine's node.
#pragma once

#include "game/orlenna_stage.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class PlayerController;

class HapticFeedback : public platform::Component {
 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void BadHit(float value);
  void StageChanged(OrlennaStage stage);

  platform::Ref<PlayerController> _player;
};

}  // namespace game
