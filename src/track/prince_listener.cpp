/*
 * Translates one named animation event into the coach point's FinalScene call, searching the scene
 * each time.
 */
#include "track/prince_listener.h"

#include "platform/scene/scene.h"
#include "track/coach_point.h"

namespace game {

void PrinceListener::ShoeWeared() {
  if (CoachPoint* point = GetScene().FindComponent<CoachPoint>()) point->FinalScene();
}

bool PrinceListener::OnAnimationEvent(std::string_view name, float, int, std::string_view) {
  // The name alone decides; the event's other arguments are ignored.
  if (name != SHOE_WEARED_EVENT) return false;
  ShoeWeared();
  return true;
}

}  // namespace game
