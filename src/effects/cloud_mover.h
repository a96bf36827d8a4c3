// A decoration cloud that drifts along its own axes at _moveVector metres
// per second and is put back where it started on every level change
// (a restart included).
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace game {

class LevelSettings;

class CloudMover : public platform::Component {
 public:
  void LevelChanged(LevelSettings* ls);  // back to the start position
  platform::Vec3 StartPosition() const { return _startPos; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Vec3 _moveVector{0, 0, 1};  // metres per second in its own axes

 private:
  platform::Vec3 _startPos{0, 0, 0};  // world position at set-up
};

}  // namespace game
