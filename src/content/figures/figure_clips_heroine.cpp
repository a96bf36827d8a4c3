// The heroine's clips: breathing idle, one gait per look, and the poses of
// her scripted moments (transformation, stumble, tears, dance, coach, shoe,
// kiss, ladder). Lengths are seconds of the state at speed 1.
#include <cmath>

#include "content/figures/figure_clips.h"
#include "heroine/player_controller.h"

namespace content::clips {

using platform::Vec3;
using pose::Keys;
using pose::Mix;
using pose::Pose;
using pose::Pulse;
using pose::SampleClip;
using pose::Wave;
using J = Joint;

namespace {

// Seated on a bench: thighs level, shins upright, hands on the lap. The
// hips drop so the soles stay on the floor of her root.
void SitPose(float t, Pose& p) {
  const float breath = Wave(t, 3.0f);
  p.hips = {0, -0.38f, -0.03f};
  p[J::UpperLegL] = {-86, 4, 2};
  p[J::UpperLegR] = {-86, -4, -2};
  p[J::LowerLegL] = {84, 0, 0};
  p[J::LowerLegR] = {84, 0, 0};
  p[J::FootL] = {2, 0, 0};
  p[J::FootR] = {2, 0, 0};
  p[J::Spine] = {-2, 0, 0};
  p[J::Chest] = {-2 - 1.2f * breath, 0, 0};
  p[J::UpperArmL] = {-28, 0, -4};
  p[J::UpperArmR] = {-28, 0, 4};
  p[J::LowerArmL] = {-48, 0, 0};
  p[J::LowerArmR] = {-48, 0, 0};
  p[J::HandL] = {10, 0, 0};
  p[J::HandR] = {10, 0, 0};
  p[J::Head] = {Keys(t, {{0, 0}, {1.0f, -4}, {2.0f, 2}, {3.0f, 0}}),
                Keys(t, {{0, 0}, {0.8f, 18}, {1.6f, 18}, {2.4f, -10}, {3.0f, 0}}), 4};
}

void StandPose(Pose& p) { pose::Stand(p); }

}  // namespace

std::vector<ClipPtr> BuildHeroineClips() {
  std::vector<ClipPtr> out;
  namespace fs = figure_state;

  out.push_back(SampleClip(std::string(fs::Idle), 3.2f, true, IdlePose));

  const Gait shuffle = ShuffleGait(), run = RunGait(), graceful = GracefulGait(), glide = GlideGait();
  out.push_back(SampleClip(std::string(fs::Walk0), shuffle.period, true, [shuffle](float t, Pose& p) {
    ApplyGait(shuffle, t, p);
    // A tired, hunched shuffle: head hanging a little to one side.
    p[J::Head].z += 4;
  }));
  out.push_back(SampleClip(std::string(fs::Run), run.period, true, [run](float t, Pose& p) {
    ApplyGait(run, t, p);
    // Fists pumping across the body a little, as sprinters do.
    p[J::UpperArmL].y = 8;
    p[J::UpperArmR].y = -8;
    p[J::HandL].x = -10;
    p[J::HandR].x = -10;
  }));
  out.push_back(SampleClip(std::string(fs::Walk1), graceful.period, true, [graceful](float t, Pose& p) {
    ApplyGait(graceful, t, p);
    p[J::Head].z += 2 * Wave(t, graceful.period * 2);  // a playful tilt every other stride
  }));
  out.push_back(SampleClip(std::string(fs::Walk2), glide.period, true, [glide](float t, Pose& p) {
    ApplyGait(glide, t, p);
    // Arms held out like a princess greeting her guests; palms turned up.
    p[J::UpperArmL].x = -12 + 4 * Wave(t, glide.period, 0.5f);
    p[J::UpperArmR].x = -12 + 4 * Wave(t, glide.period);
    p[J::HandL].y = -25;
    p[J::HandR].y = 25;
  }));

  // Arms sweep up to a V above her head, rising onto her toes, chin up.
  out.push_back(SampleClip(std::string(fs::MagicPose), 1.4f, false, [](float t, Pose& p) {
    const float up = Keys(t, {{0, 0}, {0.15f, -0.08f}, {0.7f, 1}, {1.4f, 1}});
    const float rise = Keys(t, {{0, 0}, {0.2f, -0.3f}, {0.65f, 1}, {1.4f, 1}});
    p[J::UpperArmL] = {Mix(0, -12, up), 0, Mix(-7, -152, up)};
    p[J::UpperArmR] = {Mix(0, -12, up), 0, Mix(7, 152, up)};
    p[J::LowerArmL] = {Mix(-10, -6, up), 0, 0};
    p[J::LowerArmR] = {Mix(-10, -6, up), 0, 0};
    p[J::HandL] = {0, 0, Mix(0, -20, up)};
    p[J::HandR] = {0, 0, Mix(0, 20, up)};
    p.hips.y = 0.035f * rise;
    p[J::FootL].x = 28 * rise;
    p[J::FootR].x = 28 * rise;
    p[J::UpperLegL].z = -2 * rise;
    p[J::UpperLegR].z = 2 * rise;
    p[J::Chest].x = -9 * up;
    p[J::Head].x = -16 * up;
    p.hair = {-10 * up, 0, 0};
  }));

  // Stumble: thrown back by the hit, arms flung out, a step back, then she
  // shakes it off and stands ready to run again.
  out.push_back(SampleClip(std::string(fs::HitStop), 0.9f, false, [](float t, Pose& p) {
    const float hit = Keys(t, {{0, 0}, {0.1f, 1}, {0.35f, 0.8f}, {0.75f, 0}, {0.9f, 0}});
    const float back = Keys(t, {{0, 0}, {0.12f, 1}, {0.5f, 0.6f}, {0.9f, 0}});
    p[J::Chest].x = -20 * hit;
    p[J::Spine].x = -8 * hit;
    p[J::Head].x = Keys(t, {{0, 0}, {0.08f, -18}, {0.3f, 8}, {0.6f, 4}, {0.9f, 0}});
    p[J::Head].y = Keys(t, {{0, 0}, {0.45f, 0}, {0.55f, 14}, {0.65f, -14}, {0.75f, 8}, {0.9f, 0}});
    p[J::UpperArmL] = {-45 * hit, 0, -7 - 55 * hit};
    p[J::UpperArmR] = {-35 * hit, 0, 7 + 60 * hit};
    p[J::LowerArmL].x = -10 - 40 * hit;
    p[J::LowerArmR].x = -10 - 35 * hit;
    p.hips = {0, -0.04f * back, -0.06f * back};
    p[J::UpperLegR].x = 24 * back;
    p[J::LowerLegR].x = 30 * back;
    p[J::FootR].x = -20 * back;
    p[J::UpperLegL].x = -10 * back;
    p[J::LowerLegL].x = 12 * back;
    p.hair = {-20 * hit, 0, 6 * hit};
  }));

  // Sobbing into her hands, shoulders shaking.
  out.push_back(SampleClip(std::string(fs::Cry), 1.5f, true, [](float t, Pose& p) {
    const float sob = Wave(t, 0.375f);
    p.hips.y = -0.02f;
    p[J::UpperLegL] = {-6, 0, 0};
    p[J::UpperLegR] = {-6, 0, 0};
    p[J::LowerLegL].x = 12;
    p[J::LowerLegR].x = 12;
    p[J::FootL].x = -6;
    p[J::FootR].x = -6;
    p[J::Spine].x = 8;
    p[J::Chest].x = 16 + 3 * sob;
    p[J::Neck].x = 8;
    p[J::Head] = {16 + 2 * sob, 0, 4 * Wave(t, 1.5f)};
    p[J::ShoulderL].z = -4 * sob;
    p[J::ShoulderR].z = 4 * sob;
    p[J::UpperArmL] = {-52, -10, 14};
    p[J::UpperArmR] = {-52, 10, -14};
    p[J::LowerArmL].x = -118 + 3 * sob;
    p[J::LowerArmR].x = -118 + 3 * sob;
    p[J::HandL] = {-10, 0, 10};
    p[J::HandR] = {-10, 0, -10};
    p.hair = {4 * sob, 0, 0};
  }));

  // Sway with one arm raised, then a tiptoe twirl; loops on the beat.
  out.push_back(SampleClip(std::string(fs::FinalDance), 3.2f, true, [](float t, Pose& p) {
    const float swayPhase = Wave(t, 1.6f);
    const float twirl = Keys(t, {{0, 0}, {1.6f, 0}, {2.8f, 360}, {3.2f, 360}});
    const float tip = Keys(t, {{0, 0}, {1.5f, 0}, {1.75f, 1}, {2.8f, 1}, {3.1f, 0}, {3.2f, 0}});
    const float armUp = Keys(t, {{0, 0.7f}, {0.8f, 1}, {1.6f, 0.7f}, {2.2f, 1}, {3.2f, 0.7f}});
    p.hips = {0.04f * swayPhase * (1 - tip), 0.03f * tip - 0.015f * std::abs(swayPhase) * (1 - tip), 0};
    p[J::Hips] = {0, twirl + 8 * swayPhase * (1 - tip), -4 * swayPhase * (1 - tip)};
    p[J::Chest] = {-4, -6 * swayPhase, 4 * swayPhase};
    p[J::Head] = {-6, 0, 8 * swayPhase};
    p[J::UpperArmL] = {-10, 0, Mix(-30, -150, armUp)};
    p[J::LowerArmL].x = -25;
    p[J::HandL].z = -15;
    p[J::UpperArmR] = {-20, 0, Mix(70, 40, tip)};
    p[J::LowerArmR].x = Mix(-20, -70, tip);
    p[J::HandR].z = 15;
    // Steps side to side while swaying, feet together on the toes in the twirl.
    p[J::UpperLegL] = {-10 * std::max(0.0f, swayPhase) * (1 - tip), 0, -4 * (1 - tip)};
    p[J::UpperLegR] = {-10 * std::max(0.0f, -swayPhase) * (1 - tip), 0, 4 * (1 - tip)};
    p[J::LowerLegL].x = 18 * std::max(0.0f, swayPhase) * (1 - tip);
    p[J::LowerLegR].x = 18 * std::max(0.0f, -swayPhase) * (1 - tip);
    p[J::FootL].x = 25 * tip;
    p[J::FootR].x = 25 * tip;
    p.hair = {-6 * tip, 0, -12 * swayPhase};
  }));

  out.push_back(SampleClip(std::string(fs::Sit), 3.0f, true, SitPose));

  // Lean forward, push up, straighten.
  out.push_back(SampleClip(std::string(fs::SitToStand), 1.1f, false, [](float t, Pose& p) {
    Pose sit, stand;
    SitPose(0, sit);
    StandPose(stand);
    const float k = Keys(t, {{0, 0}, {0.3f, 0.1f}, {0.8f, 0.85f}, {1.1f, 1}});
    p = pose::Blend(sit, stand, k);
    p[J::Spine].x += Keys(t, {{0, 0}, {0.35f, 14}, {0.8f, 4}, {1.1f, 0}});
    p[J::Chest].x += Keys(t, {{0, 0}, {0.35f, 16}, {0.8f, 5}, {1.1f, 0}});
    p[J::Head].x += Keys(t, {{0, 0}, {0.35f, -12}, {0.8f, -4}, {1.1f, 0}});
  }));

  // Standing on the left foot, the right foot held forward for the shoe;
  // arms out for balance, looking down at her foot. Holds its last pose.
  out.push_back(SampleClip(std::string(fs::WearShoe), 1.6f, false, [](float t, Pose& p) {
    const float k = Keys(t, {{0, 0}, {0.8f, 1}, {1.6f, 1}});
    const float wobble = Wave(t, 1.6f) * k;
    p.hips = {-0.03f * k, 0, 0};
    p[J::Hips].z = -3 * k;
    p[J::UpperLegR] = {-38 * k, 0, 3 * k};
    p[J::LowerLegR].x = 32 * k;
    p[J::FootR].x = 18 * k;
    p[J::UpperLegL].z = 3 * k;
    p[J::FootL].z = -3 * k;
    p[J::Chest] = {-4 * k, 0, 2 * k + wobble};
    p[J::Head] = {20 * k, 10 * k, 0};
    p[J::UpperArmL] = {-10 * k, 0, -7 - 30 * k - 3 * wobble};
    p[J::UpperArmR] = {-10 * k, 0, 7 + 30 * k - 3 * wobble};
    p[J::LowerArmL].x = -10 - 15 * k;
    p[J::LowerArmR].x = -10 - 15 * k;
    p[J::HandL].z = -15 * k;
    p[J::HandR].z = 15 * k;
  }));

  // Foot down, a happy bounce on her toes, hands clasped at her chest.
  out.push_back(SampleClip(std::string(fs::WearShoe2), 1.6f, false, [](float t, Pose& p) {
    const float lower = Keys(t, {{0, 1}, {0.45f, 0}});
    const float joy = Keys(t, {{0, 0}, {0.5f, 0}, {0.75f, 1}, {1.25f, 1}, {1.6f, 0}});
    const float hop = Keys(t, {{0, 0}, {0.6f, 0}, {0.75f, 1}, {0.9f, 0}, {1.05f, 1}, {1.2f, 0}});
    p.hips = {-0.03f * lower, 0.035f * hop, 0};
    p[J::UpperLegR] = {-38 * lower, 0, 0};
    p[J::LowerLegR].x = 32 * lower;
    p[J::FootR].x = 18 * lower + 20 * hop;
    p[J::FootL].x = 20 * hop;
    p[J::Head] = {20 * lower - 6 * joy, 10 * lower, 8 * joy};
    p[J::UpperArmL] = {-40 * joy, 0, Mix(-30 * lower - 7, 16, joy)};
    p[J::UpperArmR] = {-40 * joy, 0, Mix(30 * lower + 7, -16, joy)};
    p[J::LowerArmL].x = Mix(-25, -115, joy);
    p[J::LowerArmR].x = Mix(-25, -115, joy);
    p[J::Chest].x = -5 * joy;
    p.hair = {-8 * hop, 0, 0};
  }));

  // On her toes, leaning in with her head tilted, hands behind her back and
  // one foot popped up behind her.
  out.push_back(SampleClip(std::string(fs::Kiss), 2.2f, false, [](float t, Pose& p) {
    const float k = Keys(t, {{0, 0}, {0.6f, 1}, {1.7f, 1}, {2.2f, 0.3f}});
    const float pop = Keys(t, {{0, 0}, {0.4f, 0}, {0.8f, 1}, {1.7f, 1}, {2.2f, 0}});
    p.hips = {0, 0.025f * k, 0.02f * k};
    p[J::FootL].x = 22 * k;
    p[J::UpperLegR].x = 10 * pop;
    p[J::LowerLegR].x = 80 * pop;
    p[J::FootR].x = 20 * pop;
    p[J::Spine].x = 4 * k;
    p[J::Chest].x = 8 * k;
    p[J::Head] = {-6 * k, 0, 12 * k};
    p[J::UpperArmL] = {26 * k, 0, -7 + 20 * k};
    p[J::UpperArmR] = {26 * k, 0, 7 - 20 * k};
    p[J::LowerArmL].x = -10 - 40 * k;
    p[J::LowerArmR].x = -10 - 40 * k;
  }));

  // Hand over hand up a ladder: one cycle lifts each arm and each leg once
  // (two rungs), matching the climbing step of the heroine.
  const float climb = game::PlayerController::DEFAULT_CLIMB_TIME;
  out.push_back(SampleClip(std::string(fs::Climb), climb, true, [climb](float t, Pose& p) {
    const float s = Wave(t, climb);
    const float c = std::cos(2 * pose::PI * t / climb);
    p.hips = {0.015f * s, 0.02f * c, 0.04f};
    p[J::Spine].x = 4;
    p[J::Chest].x = 6;
    p[J::Head].x = -14;
    p[J::UpperArmL] = {-150 - 20 * s, 0, -10};
    p[J::UpperArmR] = {-150 + 20 * s, 0, 10};
    p[J::LowerArmL].x = -30 - 25 * (1 + s) * 0.5f;
    p[J::LowerArmR].x = -30 - 25 * (1 - s) * 0.5f;
    p[J::UpperLegL].x = -45 + 35 * s;
    p[J::UpperLegR].x = -45 - 35 * s;
    p[J::LowerLegL].x = 60 - 40 * s;
    p[J::LowerLegR].x = 60 + 40 * s;
    p[J::FootL].x = -(p[J::UpperLegL].x + p[J::LowerLegL].x) * 0.8f;
    p[J::FootR].x = -(p[J::UpperLegR].x + p[J::LowerLegR].x) * 0.8f;
    p.hair = {-4 * c, 0, 4 * s};
  }));
  return out;
}

}  // namespace content::clips
