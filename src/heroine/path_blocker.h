// A stretch of track where something stands in the middle of the road: a
// trigger volume that, while the heroine is inside, keeps her in the free
// lane StartVal..StartVal + Width on the side she is on (shift units, a
// fraction of the road width). Entering a second blocker replaces the first;
// leaving the first then no longer unblocks.
#pragma once

#include <cstdint>

#include "heroine/blocker_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"

namespace platform {
class Collider;
}

namespace game {

class PathBlocker : public platform::Component {
 public:
  BlockerInfo Info() const { return {_startVal, _width}; }
  int64_t BlockerId() const { return Node().InstanceId(); }  // the identity it blocks and unblocks with

 protected:
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 public:
  // ---- scene data ----
  float _startVal = 0.3f;  // shift units: inner edge of each free lane
  float _width = 0.5f;     // shift units: width of each free lane
};

}  // namespace game
