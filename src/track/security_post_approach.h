// The line on the road in front of the security post: when the heroine runs
// over it she leaves the run and starts her walk through the gates (or on to
// the ladder). Once per attempt; a level change arms it again.
#pragma once

#include "platform/scene/component.h"

namespace platform {
class Collider;
}

namespace game {

class LevelSettings;

class SecurityPostApproach : public platform::Component {
 public:
  // ---- level change ----
  void LevelRestart(LevelSettings* ls);  // armed again

  bool Used() const { return _used; }

 protected:
  void OnStart() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 private:
  bool _used = false;
};

}  // namespace game
