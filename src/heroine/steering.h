// The maths of steering the heroine across the road, as small pure functions
// over shift units (-1..1, a fraction of the road width from the centre
// line, positive towards the track's right). The heroine's run step chains
// them once per frame; tests feed them tables of cases.
#pragma once

#include "heroine/blocker_info.h"

namespace game::steering {

// ---- path blockers ----
// The target shift after one frame of a blocker's pull. Crossing the centre
// line is refused (a target on the other side of `shift` becomes 0; a shift
// of exactly 0 counts as the right side), and a target outside the free lane
// on its side is driven towards the lane's centre by at most `maxStep`. A
// target of 0 is driven to the left lane.
float BlockedTarget(float shift, float targetShift, const BlockerInfo& band, float maxStep);

// ---- sideways motion ----
// One frame of the slide towards the target: the step is the square of the
// remaining distance times dt times `shiftSpeed`, so she moves fast when far
// and eases in.
float ShiftTowards(float shift, float targetShift, float shiftSpeed, float dt);

// ---- body turn ----
// The turn (-1..1, positive faces right) a sideways difference asks for,
// where diff = shift - target. Differences below `rotationLimit` ask for
// none: `wanted` is false.
struct TurnRequest {
  bool wanted = false;
  float target = 0;
};
TurnRequest TurnTargetFor(float diff, float rotationLimit, float rotationCf);
// Whether `candidate` differs from the current target by more than 1 %
// (a current target of 0 always takes the new value).
bool TurnTargetDiffers(float current, float candidate);

// The turn towards its target and back: once the turn reaches a non-zero
// target the target becomes 0 (she swings back to straight, at the back
// speed); reaching 0 settles it (`reached`) until new input restarts it.
struct BodyTurn {
  float rotation = 0;
  float target = 0;
  bool reached = false;
};
void AdvanceTurn(BodyTurn& turn, float rotatingSpeed, float backRotatingSpeed, float dt);

}  // namespace game::steering
