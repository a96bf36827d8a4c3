// The staircase from the security post up to the castle. It carries the
// numbers of the heroine's climb: where she starts, which way she faces
// (towards the top, level), how far each climbing cycle lifts her and how
// many stairs there are. She takes two stairs per cycle, so the count must
// be even; the post finds the one ladder of the scene for a heroine in her
// final look.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

class Ladder : public platform::Component {
 public:
  // ---- climb numbers ----
  // Offset of one climbing cycle in her own frame, metres.
  platform::Vec3 LadderStep() const { return _ladderStep; }
  // World position of the foot (the ladder's own position without one).
  platform::Vec3 StartPoint() const;
  // World position of the top; only its level direction from the foot is
  // used. Without one: a metre along the ladder's forward axis.
  platform::Vec3 EndPoint() const;
  int StairsCount() const { return _stairsCount; }

 protected:
  void OnStart() override;  // registers with the heroine

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _startPoint;
  platform::Ref<platform::SceneNode> _endPoint;
  platform::Vec3 _ladderStep{0, 0.5f, 0.5f};  // metres: half up, half forward
  int _stairsCount = 8;
};

}  // namespace game
