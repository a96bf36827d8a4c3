// The start-up's first frames: the main menu shows over the sky alone while
// the first level is built behind it (the level manager builds it once the
// first frame is on screen), then the level, the heroine and all, comes out
// of that sky over REVEAL_SECONDS. It works through the Environment's veil
// (a sky drawn over the scene; at 1 the scene is not drawn at all) and is
// done for the run once the veil is gone: restarts and later levels show at
// once, as they always did.
#pragma once

#include "platform/scene/component.h"

namespace game {

class SceneReveal : public platform::Component {
 public:
  static constexpr float REVEAL_SECONDS = 0.45f;  // real time, so a paused or slowed game still reveals
  // The most one frame advances the reveal: the level's first frame is a
  // long one (uploads, the driver's shaders), and the frame after it must
  // not jump to the end of the fade.
  static constexpr float MAX_STEP_SECONDS = 0.1f;

  float Veil() const;  // the Environment's veil: 1 before the level, 0 once revealed

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  float _progress = 0;  // 0..1 of the reveal, advanced once a level is loaded
};

}  // namespace game
