// Cheers the player on during a run. Shown from the start of a run; the
// game manager switches it on through SetActivity.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"

namespace game {

class MotivationalPanel : public platform::Component {
 public:
  void SetActivity(bool active);
  bool Activity() const { return active_; }

 protected:
  void OnStart() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> panel;  // the node shown and hidden; this node when unset

 private:
  bool active_ = false;
};

}  // namespace game
