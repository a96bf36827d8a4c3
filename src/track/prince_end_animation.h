// Hook on the prince's kneeling state: leaving it means the shoe is on the
// heroine's foot, so the prince nearest the animator (on its node or above)
// stands up with the shoe scene's effects. Without a prince it does nothing.
#pragma once

#include <string_view>

#include "platform/animation/state_hook.h"

namespace game {

class PrinceEndAnimation : public platform::StateHook {
 public:
  static constexpr std::string_view NAME = "PrinceEndAnimation";
  void OnStateExit(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
};

}  // namespace game
