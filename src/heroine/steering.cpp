#include "heroine/steering.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"

namespace game::steering {

// ---- path blockers ----

float BlockedTarget(float shift, float targetShift, const BlockerInfo& band, float maxStep) {
  float target = targetShift;
  // A shift of exactly 0 is on the right, so from the centre line only the
  // right lane (or the drive to the left lane from a target of 0) is open.
  if ((shift < 0 && target > 0) || (shift >= 0 && target < 0)) target = 0;

  if (target > 0) {
    if (target < band.StartVal || target > band.EndVal())
      target = platform::MoveTowards(target, band.Center(), maxStep);
  } else {
    if (target > -band.StartVal || target < -band.EndVal())
      target = platform::MoveTowards(target, -band.Center(), maxStep);
  }
  return target;
}

// ---- sideways motion ----

float ShiftTowards(float shift, float targetShift, float shiftSpeed, float shiftRate, float dt) {
  const float diff = shift - targetShift;
  if (diff == 0) return shift;
  const float b = std::fabs(diff);
  // The square term first and as it always was, so a rate of 0 adds exactly 0.
  return platform::MoveTowards(shift, targetShift, b * b * dt * shiftSpeed + b * dt * shiftRate);
}

float SecondsToClearBlocker(const BlockerInfo& band, float clearShift, float shiftSpeed, float shiftRate, float dt,
                            float limitSeconds) {
  float shift = 0, target = 0, seconds = 0;
  while (std::fabs(shift) < clearShift && seconds < limitSeconds) {
    target = BlockedTarget(shift, target, band, dt);
    shift = ShiftTowards(shift, target, shiftSpeed, shiftRate, dt);
    seconds += dt;
  }
  return seconds;
}

// ---- body turn ----

TurnRequest TurnTargetFor(float diff, float rotationLimit, float rotationCf) {
  const float b = std::fabs(diff);
  // A zero or negative limit (bad tuning) would divide by zero: any move then
  // asks for the full turn, and standing still for none.
  if (rotationLimit <= 0) return b > 0 ? TurnRequest{true, platform::Sign(-diff)} : TurnRequest{};
  if (b < rotationLimit) return {};
  const float c = diff * diff * platform::Sign(-diff) / rotationLimit * rotationCf;
  return {true, std::clamp(c, -1.0f, 1.0f)};
}

bool TurnTargetDiffers(float current, float candidate) {
  if (current == 0) return true;
  return std::fabs(1.0f - candidate / current) > 0.01f;
}

void AdvanceTurn(BodyTurn& turn, float rotatingSpeed, float backRotatingSpeed, float dt) {
  if (turn.reached) return;
  const float speed = turn.target == 0 ? backRotatingSpeed : rotatingSpeed;
  turn.rotation = platform::MoveTowards(turn.rotation, turn.target, speed * dt);
  if (turn.rotation != turn.target) return;
  if (turn.target != 0) {
    turn.target = 0;  // leaned fully into the move: swing back to straight
    turn.reached = false;
  } else {
    turn.reached = true;
  }
}

}  // namespace game::steering
