/*
 * Forwards the end of an animator state to the prince, who is looked up again on each exit.
 */
#include "track/prince_end_animation.h"

#include "platform/animation/animator.h"
#include "platform/scene/scene_node.h"
#include "track/prince_controller.h"

namespace game {

// State and layer are not checked, so any exit from a state carrying this hook counts.
void PrinceEndAnimation::OnStateExit(platform::Animator& animator, const platform::StateInfo&, int) {
  if (PrinceController* prince = animator.Node().GetComponentInParent<PrinceController>()) prince->OnShoeClothed();
}

}  // namespace game
