// The line across the road in front of a pair of action rooms. When the
// heroine crosses it, the side of the road she is on picks the room (exactly
// on the centre line counts as the right one) and she is handed to it; the
// sign with the two captions goes away and the line switches its trigger off,
// so it acts once per attempt. Every level change arms it again.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Collider;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class ActionRoom;
class LevelSettings;

class RoomChoser : public platform::Component {
 public:
  // ---- level change ----
  void LevelRestart(LevelSettings* ls);  // trigger, sign and captions back

 protected:
  void OnStart() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<ActionRoom> _leftRoom;
  platform::Ref<ActionRoom> _rightRoom;
  platform::Ref<platform::SceneNode> _sign;
  platform::Ref<platform::Text> _textLeft;
  platform::Ref<platform::Text> _textRight;

 private:
  platform::Ref<platform::Collider> _collider;  // on the chooser's own node, found at start
};

}  // namespace game
