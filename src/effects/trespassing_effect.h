// Carries the heroine into an action room and back. Her model shrinks into a
// small ball, the ball flies to the room along three designer curves (one per
// axis, so it can arc up and sideways), and the room's model grows out of it;
// then the callback runs. Returning is the same trip backwards, ending where
// the first trip started. The heroine owns one (her TrespassingEffect) and
// starts the trip in; the room starts the trip back.
//
// Each stage is a progress 0..1 advanced every frame: the shrink and the grow
// at _scaleSpeed, the flight at _moveSpeed (one second each by default).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

class TrespassingEffect : public platform::Component {
 public:
  enum class TrespassingStage : uint8_t {
    Inactive = 0,
    StartObjectChange = 1,  // the start object shrinks, the ball grows
    Moving = 2,             // the ball flies
    EndObjectChange = 3,    // the ball shrinks, the end object grows
  };

  using EndDelegate = std::function<void()>;

  static constexpr float MIN_SCALE = 0.1f;  // a shrunk object, and the ball when it appears

  // ---- trips ----
  // From i_startObject (shrinks away) to i_endObject (grows at the end),
  // flying from the start object's position to i_endPos (world). Restarts at
  // once when a trip is under way. i_endDelegate runs once at the end; an
  // empty one is skipped.
  void StartTrespass(platform::SceneNode* i_startObject, platform::SceneNode* i_endObject, platform::Vec3 i_endPos,
                     EndDelegate i_endDelegate);
  // The way back: from the end object's current position to where the last
  // trip started, shrinking the end object and growing the start object.
  void Returning(EndDelegate i_endDelegate);

  // ---- state, for the heroine and tests ----
  bool Active() const { return _active; }
  TrespassingStage Stage() const { return _stage; }
  float Progress() const { return _progress; }
  platform::SceneNode* StartObject() const { return _startObj.Get(); }
  platform::SceneNode* EndObject() const { return _endObj.Get(); }
  platform::Vec3 StartPos() const { return _startPos; }
  platform::Vec3 EndPos() const { return _endPos; }

 protected:
  void OnFrame() override;

 private:
  void SetUniformScale(platform::SceneNode* node, float s);

 public:
  // ---- scene data ----
  platform::Curve _xCurve;  // blend of x from start to end over the flight (input 0..1)
  platform::Curve _yCurve;
  platform::Curve _zCurve;
  float _moveSpeed = 1;   // flight progress per second
  float _scaleSpeed = 1;  // shrink and grow progress per second
  platform::Ref<platform::SceneNode> _effectBall;

 private:
  bool _active = false;
  float _progress = 0;
  TrespassingStage _stage = TrespassingStage::Inactive;
  platform::Ref<platform::SceneNode> _startObj;
  platform::Ref<platform::SceneNode> _endObj;
  platform::Vec3 _startPos{0, 0, 0};
  platform::Vec3 _endPos{0, 0, 0};
  EndDelegate _endDelegate;
};

}  // namespace game
