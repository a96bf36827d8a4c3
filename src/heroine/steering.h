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
// One frame of the slide towards the target. The step is the remaining
// distance b times (b x `shiftSpeed` + `shiftRate`) times dt: the square
// term makes long moves quick, the linear one (per second) makes short ones
// answer at once and closes the same fraction of any gap in the same time
// (with rate r alone, 90 % in ln 10 / r seconds). A rate of 0 leaves the
// square law alone, step for step.
float ShiftTowards(float shift, float targetShift, float shiftSpeed, float shiftRate, float dt);

// Seconds from the moment a path blocker takes her at the centre line (the
// longest way out) until she stands at `clearShift` or further out, frame by
// frame at `dt` with the tuning's slide; the blocker pulls her target aside
// as in the run. At most `limitSeconds`.
float SecondsToClearBlocker(const BlockerInfo& band, float clearShift, float shiftSpeed, float shiftRate,
                            float dt = 1.0f / 60.0f, float limitSeconds = 5.0f);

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
