#include "effects/lerp_mover.h"

#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"

namespace game {

void LerpMover::OnStart() { _moveFwd = !_moveToPointA; }

void LerpMover::OnFrame() {
  platform::SceneNode* target = (_moveFwd ? _pointB : _pointA).Get();
  if (!target) return;  // a point missing from the scene data: stay put
  const platform::Vec3 old = Node().Position();
  const platform::Vec3 next = platform::MoveTowards(old, target->Position(), _speed * GetTime().deltaTime);
  Node().SetPosition(next);
  if (platform::SamePosition(next, old)) _moveFwd = !_moveFwd;
}

}  // namespace game
