// Plays the particle effects of collecting and transforming around the
// heroine. The game manager adds it to its own node when the heroine
// registers; everything else reaches it through Current().
#pragma once

#include "platform/scene/component.h"

namespace game {

class EffectsManager : public platform::Component {
 public:
  ~EffectsManager() override;

  static EffectsManager* Current();

 protected:
  void OnCreate() override;

 private:
  static EffectsManager* _current;
};

}  // namespace game
