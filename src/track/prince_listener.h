// Receives the animation event of the shoe fitting ("ShoeWeared") on the
// animator's node and starts the coach point's shoe scene: the magic shoe
// flies to the heroine. The coach point is the scene's one.
#pragma once

#include <string_view>

#include "platform/scene/component.h"

namespace game {

class PrinceListener : public platform::Component {
 public:
  static constexpr std::string_view SHOE_WEARED_EVENT = "ShoeWeared";

  void ShoeWeared();

 protected:
  bool OnAnimationEvent(std::string_view name, float floatArg, int intArg, std::string_view stringArg) override;
};

}  // namespace game
