/*
 * Turns a handful of walking parameters into whole-body poses and hands out finished clips by rig
 * and state name. ApplyGait evaluates one moment of a stride, using Leg for each leg and then
 * driving hips, torso, arms and hair from the same phase. The gait functions supply its numbers,
 * and IdlePose is a standing pose that needs none. Clip builders sample these poses over time, and
 * Find runs the builders once and searches their lists.
 */
#include "content/figures/figure_clips.h"

#include <array>
#include <cmath>
#include <mutex>

namespace content::clips {

using pose::Pose;
using pose::Pulse;
using pose::Wave;
using J = Joint;

namespace {

// One leg through a stride; phase 0 = the leg passing under the hips
// mid-swing, 0.25 heel strike, 0.75 toe-off.
void Leg(const Gait& g, float phase, Joint upper, Joint lower, Joint foot, Pose& p) {
  // Negative x swings the thigh forward, so the sine is centred between the two extremes.
  // RunGait's 52 and 30 give mid -11 and half 41: -52 degrees at phase 0.25, +30 at 0.75.
  const float mid = (g.thighBack - g.thighForward) * 0.5f;
  const float half = (g.thighBack + g.thighForward) * 0.5f;
  const float thigh = mid - half * std::sin(2 * pose::PI * phase);
  const float swing = Pulse(phase + 0.08f, 1.0f);
  const float load = Pulse(phase - 0.35f, 1.0f);
  // Even powers are never negative, so with positive amplitudes the knee cannot bend the wrong
  // way.
  const float knee = g.kneeSwing * swing * swing + g.kneeContact * load * load * load * load;
  const float off = Pulse(phase - 0.68f, 1.0f);
  p[upper].x = thigh;
  p[lower].x = knee;
  // Sole kept near level, toes pointing down as the foot pushes off.
  p[foot].x = -(thigh + knee) * 0.85f + g.toeFlick * off * off * off;
}

}  // namespace

// Assigns joints instead of adding to them, so a clip's own adjustments must come after this call.
// The period is a divisor and must not be zero.
void ApplyGait(const Gait& g, float t, Pose& p) {
  const float phase = t / g.period;  // left leg
  Leg(g, phase, J::UpperLegL, J::LowerLegL, J::FootL, p);
  Leg(g, phase + 0.5f, J::UpperLegR, J::LowerLegR, J::FootR, p);

  const float stride = Wave(phase, 1.0f);               // +1 when the left leg is forward
  const float across = std::cos(2 * pose::PI * phase);  // +1 with the right leg standing
  // Twice the stride's frequency, because the body rises once per step.
  const float step = std::cos(4 * pose::PI * phase);    // +1 between heel strikes

  // Offset downwards: a bob of 0.045 moves the hips between +0.0225 and -0.0675.
  p.hips.y = g.bob * step - g.bob * 0.5f;
  p.hips.x = g.lateral * across;
  p[J::Hips] = {0, g.twist * stride, g.sway * across};
  p[J::Spine] = {g.spineLean, -g.twist * 0.4f * stride, -g.sway * 0.5f * across};
  // The chest nods a full 1.5 degrees only when bob exceeds 0.03, as in RunGait; the softer gaits
  // get 0.45.
  p[J::Chest] = {g.chestLean + 1.5f * step * (g.bob > 0.03f ? 1.0f : 0.3f), -g.counter * stride,
                 -g.sway * 0.3f * across};
  // Neck and head together undo 80% of the chest's net turn, keeping the gaze steady. For RunGait
  // the chest ends at 9 - 3.6 - 12 = -6.6 degrees, and 1.98 + 3.3 brings the head to about -1.3.
  p[J::Neck] = {g.headPitch * 0.4f, (g.counter - g.twist * 0.6f) * 0.3f * stride, 0};
  p[J::Head] = {g.headPitch * 0.6f - (g.chestLean + g.spineLean) * 0.35f, (g.counter - g.twist * 0.6f) * 0.5f * stride,
                g.sway * 0.4f * across};

  p[J::ShoulderL] = {0, 0, g.shoulderDrop};
  p[J::ShoulderR] = {0, 0, -g.shoulderDrop};
  // Arms swing against the legs: the left arm comes forward with the right leg.
  p[J::UpperArmL] = {g.armSwing * stride, 0, -g.armOut};
  p[J::UpperArmR] = {-g.armSwing * stride, 0, g.armOut};
  // Bends most when this arm is forward: RunGait goes from -82 at stride +1 to -94 at stride -1.
  p[J::LowerArmL] = {g.elbow - g.elbowSwing * (0.5f - 0.5f * stride), 0, 0};
  p[J::LowerArmR] = {g.elbow - g.elbowSwing * (0.5f + 0.5f * stride), 0, 0};
  p[J::HandL] = {0, 0, -g.wrist};
  p[J::HandR] = {0, 0, g.wrist};

  // The ponytail lags the bounce and swings across with the stride.
  p.hair = {g.hairBounce * std::cos(4 * pose::PI * phase - 1.2f), 0, g.hairSide * std::sin(2 * pose::PI * phase - 0.9f)};
}

// Fields left unset keep Gait's defaults, here a wrist of 0. The period doubles as the walk clip's
// length, so the loop closes after exactly one stride.
Gait ShuffleGait() {
  Gait g;
  g.period = 1.15f;
  g.thighForward = 15;
  g.thighBack = 11;
  g.kneeSwing = 24;
  g.kneeContact = 5;
  g.toeFlick = 4;
  g.bob = 0.012f;
  g.sway = 5.5f;
  g.lateral = 0.022f;
  g.twist = 4;
  g.counter = 3;
  g.spineLean = 6;
  g.chestLean = 13;
  g.headPitch = 10;
  g.armSwing = 7;
  g.armOut = 5;
  g.elbow = -20;
  g.elbowSwing = 4;
  g.hairBounce = 3;
  g.hairSide = 4;
  g.shoulderDrop = 6;
  return g;
}

Gait RunGait() {
  Gait g;
  g.period = 0.64f;
  g.thighForward = 52;
  g.thighBack = 30;
  g.kneeSwing = 100;
  g.kneeContact = 18;
  g.toeFlick = 25;
  g.bob = 0.045f;
  g.sway = 3;
  g.lateral = 0.01f;
  g.twist = 9;
  g.counter = 12;
  g.spineLean = 5;
  g.chestLean = 8;
  g.headPitch = -2;
  g.armSwing = 48;
  g.armOut = 9;
  g.elbow = -82;
  g.elbowSwing = 12;
  g.hairBounce = 16;
  g.hairSide = 14;
  return g;
}

Gait GracefulGait() {
  Gait g;
  g.period = 1.0f;
  g.thighForward = 24;
  g.thighBack = 17;
  g.kneeSwing = 38;
  g.kneeContact = 7;
  g.toeFlick = 18;
  g.bob = 0.022f;
  g.sway = 4.5f;
  g.lateral = 0.018f;
  g.twist = 6;
  g.counter = 5;
  g.chestLean = -3;
  g.headPitch = -2;
  g.armSwing = 15;
  g.armOut = 13;
  g.elbow = -18;
  g.elbowSwing = 10;
  g.wrist = 12;
  g.hairBounce = 5;
  g.hairSide = 5;
  return g;
}

Gait GlideGait() {
  Gait g;
  g.period = 1.3f;
  g.thighForward = 15;
  g.thighBack = 12;
  g.kneeSwing = 20;
  g.kneeContact = 4;
  g.toeFlick = 10;
  g.bob = 0.008f;
  g.sway = 2.5f;
  g.lateral = 0.01f;
  g.twist = 3;
  g.counter = 3;
  g.chestLean = -5;
  g.headPitch = -4;
  g.armSwing = 6;
  g.armOut = 24;
  g.elbow = -32;
  g.elbowSwing = 5;
  g.wrist = 18;
  g.hairBounce = 2;
  g.hairSide = 2;
  return g;
}

// Every wave and key track here fits kPeriod, so a looping clip must be 3.2 seconds long to join
// without a jump.
void IdlePose(float t, Pose& p) {
  constexpr float kPeriod = 3.2f;
  const float breath = Wave(t, kPeriod);
  // Weight on the right leg, the left knee soft: a relaxed, girlish stance.
  p.hips = {0.014f, -0.004f + 0.002f * breath, 0};
  p[J::Hips] = {0, 0, 3};
  p[J::UpperLegL] = {-4, 0, -1};
  p[J::LowerLegL] = {9, 0, 0};
  p[J::FootL] = {-4, 0, 0};
  p[J::UpperLegR] = {0, 0, -3};
  p[J::FootR] = {0, 0, 3};
  // Spine and chest each take back 1.5 of the hips' 3 degrees of roll, levelling the shoulders.
  p[J::Spine] = {0, 0, -1.5f};
  p[J::Chest] = {-1.5f - 1.5f * breath, 0, -1.5f};
  p[J::ShoulderL] = {0, 0, -1.5f * breath};
  p[J::ShoulderR] = {0, 0, 1.5f * breath};
  p[J::UpperArmL] = {2 * breath, 0, -7 - breath};
  p[J::UpperArmR] = {-2 * breath, 0, 7 + breath};
  p[J::Neck] = {0, 0, 0};
  p[J::Head] = {pose::Keys(t, {{0, 0}, {1.2f, 3}, {2.2f, -2}, {kPeriod, 0}}),
                pose::Keys(t, {{0, 0}, {0.7f, 12}, {1.5f, 12}, {2.4f, -8}, {kPeriod, 0}}),
                3 + 2 * Wave(t, kPeriod, 0.25f)};
  p.hair = {2 * breath, 0, 2 * Wave(t, kPeriod, 0.3f)};
}

// The first call builds the clips of all rigs; later calls only read them, so no lock is needed.
// Builders must not call Find themselves, as that would re-enter call_once.
ClipPtr Find(FigureRig rig, std::string_view state) {
  static std::once_flag once;
  // Indexed by the rig's enum value, so a new rig needs a larger array as well as its own line
  // below.
  static std::array<std::vector<ClipPtr>, 5> all;
  std::call_once(once, [] {
    all[static_cast<int>(FigureRig::Heroine)] = BuildHeroineClips();
    all[static_cast<int>(FigureRig::Guard)] = BuildGuardClips();
    all[static_cast<int>(FigureRig::Prince)] = BuildPrinceClips();
    all[static_cast<int>(FigureRig::Dancer)] = BuildDancerClips();
    all[static_cast<int>(FigureRig::SandboxWalker)] = BuildWalkerClips();
  });
  for (const ClipPtr& c : all[static_cast<int>(rig)])
    if (c->name == state) return c;
  return nullptr;
}

}  // namespace content::clips
