// Shuttles an object between two points at a steady speed, resting one frame
// at each end before it turns back. The points are nodes, so they may move.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

class LerpMover : public platform::Component {
 public:
  bool MovingForward() const { return _moveFwd; }  // heading for point B

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _pointA;
  platform::Ref<platform::SceneNode> _pointB;
  bool _moveToPointA = true;  // go to point A first
  float _speed = 1;           // metres per second

 private:
  bool _moveFwd = false;
};

}  // namespace game
