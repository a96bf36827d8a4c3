// The start line of the coach's multiplier strip. The coach point arms it
// when the heroine arrives (and every level change arms it); when she,
// seated in the coach, crosses it, it disarms itself and starts the coach's
// count over a strip of 9 metres per unit of this node's local y scale.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class Coach;
class LevelSettings;

class MultiplierTrigger : public platform::Component {
 public:
  static constexpr float STRIP_LENGTH_PER_SCALE = 9;  // metres per unit of local y scale

  void Activate();  // arms the line
  void LevelRestart(LevelSettings* ls);

  bool Activated() const { return _activated; }

 protected:
  void OnStart() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<Coach> _coach;
  int _divisionsCount = 9;

 private:
  bool _activated = false;
};

}  // namespace game
