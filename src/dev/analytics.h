// Sets up the publisher's advertising and analytics SDK once, when the scene
// starts. The build carries no SDK, so the set-up is an empty call; the log
// line shows that the component ran.
#pragma once

#include <string_view>

#include "platform/scene/component.h"

namespace game {

class Analytics : public platform::Component {
 public:
  static constexpr std::string_view ACTIVATION_MESSAGE = "Analytics: publisher SDK set up";

 protected:
  void OnCreate() override;

 private:
  static void SetUpPublisherSdk() {}
};

}  // namespace game
