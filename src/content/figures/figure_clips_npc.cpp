// Clips of the supporting cast: palace guards, the prince, the ballroom
// dancers and the sandbox walker.
#include <cmath>

#include "content/figures/figure_clips.h"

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

// Guards hold the spear upright in the right hand, forearm level.
void GuardStand(float t, Pose& p, float period) {
  const float breath = Wave(t, period);
  p[J::Chest].x = -3 - 1.2f * breath;
  p[J::Head].x = -2;
  p[J::UpperArmL] = {0, 0, -5};
  p[J::LowerArmL].x = -6;
  p[J::UpperArmR] = {-12, 0, 10};
  p[J::LowerArmR] = {-72, 0, 0};
  p[J::HandR] = {0, 0, 0};
  p[J::UpperLegL].z = -3;
  p[J::UpperLegR].z = 3;
  p[J::FootL].z = 3;
  p[J::FootR].z = -3;
  p.hips.y = 0.002f * breath;
}

// The kneel of the prince: left foot planted, right knee on the floor.
void KneelPose(float t, Pose& p) {
  p.hips = {0, -0.39f, -0.06f};
  p[J::UpperLegL] = {-84, 0, -4};
  p[J::LowerLegL].x = 84;
  p[J::UpperLegR] = {8, 0, 4};
  p[J::LowerLegR].x = 88;
  p[J::FootR].x = -10;
  p[J::Spine].x = 6;
  p[J::Chest].x = 8 + 1.0f * Wave(t, 3.0f);
  p[J::Head].x = -6;
  // The right hand offers the shoe; the left rests on his heart.
  p[J::UpperArmR] = {-68, 0, 8};
  p[J::LowerArmR].x = -28;
  p[J::HandR].x = -12;
  p[J::UpperArmL] = {-30, 0, 22};
  p[J::LowerArmL].x = -112;
}

void PrinceIdle(float t, Pose& p) {
  const float breath = Wave(t, 3.4f);
  // Chest out, hands clasped behind his back.
  p[J::Chest].x = -4 - 1.2f * breath;
  p[J::UpperArmL] = {22, 0, 12};
  p[J::UpperArmR] = {22, 0, -12};
  p[J::LowerArmL].x = -50;
  p[J::LowerArmR].x = -50;
  p[J::UpperLegL].z = -4;
  p[J::UpperLegR].z = 4;
  p[J::Head] = {-3, Keys(t, {{0, 0}, {1.0f, 10}, {2.0f, 10}, {2.8f, -6}, {3.4f, 0}}), 0};
  p.hips.y = 0.002f * breath;
}

}  // namespace

std::vector<ClipPtr> BuildGuardClips() {
  namespace fs = figure_state;
  std::vector<ClipPtr> out;
  // At attention.
  out.push_back(SampleClip(std::string(fs::Idle0), 3.0f, true, [](float t, Pose& p) {
    GuardStand(t, p, 3.0f);
    // Eyes front, but alive: a slow glance and a shift of weight.
    p[J::Head].y = Keys(t, {{0, 0}, {1.0f, 0}, {1.5f, 9}, {2.4f, 9}, {3.0f, 0}});
    p.hips.x = 0.008f * Wave(t, 3.0f);
    p[J::Hips].z = 1.5f * Wave(t, 3.0f);
  }));
  // Looking up and down the road.
  out.push_back(SampleClip(std::string(fs::Idle1), 3.6f, true, [](float t, Pose& p) {
    GuardStand(t, p, 3.6f);
    p[J::Head].y = Keys(t, {{0, 0}, {0.6f, 38}, {1.5f, 38}, {2.2f, -34}, {3.0f, -34}, {3.6f, 0}});
    p[J::Neck].y = p[J::Head].y * 0.3f;
    p.hips.x = 0.01f * Wave(t, 3.6f);
  }));
  // Bored: a yawn behind the free hand and a tapping foot.
  out.push_back(SampleClip(std::string(fs::Idle2), 2.6f, true, [](float t, Pose& p) {
    GuardStand(t, p, 2.6f);
    const float yawn = Keys(t, {{0, 0}, {0.5f, 1}, {1.6f, 1}, {2.1f, 0}, {2.6f, 0}});
    p[J::UpperArmL] = {-60 * yawn, 0, Mix(-5, 22, yawn)};
    p[J::LowerArmL].x = Mix(-6, -125, yawn);
    p[J::Head].x = Mix(-2, -14, yawn);
    p[J::Chest].x -= 4 * yawn;
    p[J::FootL].x = -18 * (1 - yawn) * Pulse(t, 0.65f);
  }));
  // Shaking a fist, leaning forward, stamping.
  out.push_back(SampleClip(std::string(fs::Angry), 1.2f, true, [](float t, Pose& p) {
    GuardStand(t, p, 1.2f);
    const float shake = Wave(t, 0.3f);
    p[J::Spine].x = 6;
    p[J::Chest].x = 8;
    p[J::Head] = {-8, 6 * Wave(t, 0.6f), 0};
    p[J::UpperArmL] = {-95 + 6 * shake, 0, -18};
    p[J::LowerArmL].x = -70 + 22 * shake;
    p[J::HandL].x = -20;
    const float stamp = Pulse(t, 1.2f);
    p[J::UpperLegL].x = -22 * stamp;
    p[J::LowerLegL].x = 30 * stamp;
    p.hips.y = -0.01f * stamp;
  }));
  // Two quick steps towards the road (his left or right and forward).
  for (int side = -1; side <= 1; side += 2) {
    out.push_back(SampleClip(std::string(side < 0 ? fs::StepLeft : fs::StepRight), 1.0f, false,
                             [side](float t, Pose& p) {
                               GuardStand(t, p, 3.0f);
                               Gait g;
                               g.period = 0.5f;
                               g.thighForward = 26;
                               g.thighBack = 14;
                               g.kneeSwing = 45;
                               g.bob = 0.025f;
                               g.armSwing = 0;
                               g.armOut = 5;
                               g.elbow = -6;
                               g.elbowSwing = 0;
                               Pose walk = p;
                               ApplyGait(g, t, walk);
                               const float k = Keys(t, {{0, 0}, {0.15f, 1}, {0.85f, 1}, {1.0f, 0}});
                               for (J j : {J::UpperLegL, J::LowerLegL, J::FootL, J::UpperLegR, J::LowerLegR, J::FootR})
                                 p[j] = walk[j] * k;
                               p.hips = walk.hips * k;
                               // Legs reach out sideways, body leans into the move.
                               const float s = static_cast<float>(side);
                               p[J::UpperLegL].z += 10 * s * k;
                               p[J::UpperLegR].z += 10 * s * k;
                               p[J::Hips].z = -5 * s * k;
                               p[J::Chest].z = 3 * s * k;
                               p[J::Chest].x = 6 * k;
                               p[J::Head].y = -25 * s * k;
                             }));
  }
  // Planted in her way, fist on the hip.
  out.push_back(SampleClip("Blocking", 2.0f, true, [](float t, Pose& p) {
    GuardStand(t, p, 2.0f);
    p[J::UpperLegL].z = -8;
    p[J::UpperLegR].z = 8;
    p[J::FootL].z = 8;
    p[J::FootR].z = -8;
    p[J::UpperArmL] = {-10, 0, -38};
    p[J::LowerArmL].x = -100;
    p[J::HandL].z = 20;
    p[J::Head] = {4, 8 * Wave(t, 2.0f), 0};
  }));
  return out;
}

std::vector<ClipPtr> BuildPrinceClips() {
  namespace fs = figure_state;
  std::vector<ClipPtr> out;
  out.push_back(SampleClip(std::string(fs::Idle), 3.4f, true, PrinceIdle));
  // Down on one knee, offering the shoe; holds there. The event lets the
  // finale send the shoe to her once he is down.
  auto knee = std::make_shared<platform::AnimationClip>(*SampleClip(std::string(fs::Knee), 1.6f, false,
                                                                    [](float t, Pose& p) {
    Pose stand, kneel;
    PrinceIdle(0, stand);
    KneelPose(t, kneel);
    p = pose::Blend(stand, kneel, Keys(t, {{0, 0}, {0.9f, 1}, {1.6f, 1}}));
    p[J::Chest].x += Keys(t, {{0, 0}, {0.5f, 18}, {1.0f, 0}});
  }));
  knee->AddEvent(1.5f, std::string(EVENT_SHOE_WEARED));
  out.push_back(std::move(knee));
  out.push_back(SampleClip(std::string(fs::Stand), 1.2f, false, [](float t, Pose& p) {
    Pose stand, kneel;
    PrinceIdle(0, stand);
    KneelPose(0, kneel);
    p = pose::Blend(kneel, stand, Keys(t, {{0, 0}, {0.8f, 1}, {1.2f, 1}}));
    p[J::Chest].x += Keys(t, {{0, 0}, {0.4f, 14}, {0.9f, 0}});
  }));
  out.push_back(SampleClip(std::string(fs::Kiss), 2.0f, false, [](float t, Pose& p) {
    PrinceIdle(0, p);
    const float k = Keys(t, {{0, 0}, {0.6f, 1}, {1.6f, 1}, {2.0f, 0.3f}});
    p[J::Spine].x = 6 * k;
    p[J::Chest].x = Mix(-4, 10, k);
    p[J::Head] = {4 * k, 0, -10 * k};
    p[J::UpperArmL] = {Mix(22, -38, k), 0, Mix(12, 4, k)};
    p[J::UpperArmR] = {Mix(22, -38, k), 0, Mix(-12, -4, k)};
    p[J::LowerArmL].x = Mix(-50, -45, k);
    p[J::LowerArmR].x = Mix(-50, -45, k);
  }));
  return out;
}

std::vector<ClipPtr> BuildDancerClips() {
  namespace fs = figure_state;
  std::vector<ClipPtr> out;
  // A solo waltz: one-two-three rise and fall while turning, arms held as
  // if round a partner.
  out.push_back(SampleClip(std::string(fs::Dance), 2.4f, true, [](float t, Pose& p) {
    const float beat = 0.4f;
    const float rise = Pulse(t, beat * 3);
    p.hips = {0, 0.03f * rise - 0.015f, 0};
    p[J::Hips] = {0, 360 * t / 2.4f, 3 * Wave(t, beat * 3)};
    p[J::Chest] = {-6, 0, -4 * Wave(t, beat * 3)};
    p[J::Head] = {-6, 20, 6 * Wave(t, beat * 3)};
    p[J::UpperArmL] = {-20, 0, -78};
    p[J::LowerArmL].x = -70;
    p[J::HandL].z = -10;
    p[J::UpperArmR] = {-55, 0, 40};
    p[J::LowerArmR].x = -40;
    const float step = Wave(t, beat * 2);
    p[J::UpperLegL].x = -14 * std::max(0.0f, step);
    p[J::UpperLegR].x = -14 * std::max(0.0f, -step);
    p[J::LowerLegL].x = 16 * std::max(0.0f, step);
    p[J::LowerLegR].x = 16 * std::max(0.0f, -step);
    p[J::FootL].x = 20 * rise;
    p[J::FootR].x = 20 * rise;
    p.hair = {0, 0, -8 * Wave(t, beat * 3)};
  }));
  // Clapping in front of the chest, bouncing on the beat.
  out.push_back(SampleClip(std::string(fs::Clap), 0.7f, true, [](float t, Pose& p) {
    const float clap = Pulse(t, 0.35f);
    p.hips.y = -0.012f * clap;
    p[J::LowerLegL].x = 6 * clap;
    p[J::LowerLegR].x = 6 * clap;
    p[J::UpperLegL].x = -3 * clap;
    p[J::UpperLegR].x = -3 * clap;
    p[J::UpperArmL] = {-48, 0, Mix(-4, 20, clap)};
    p[J::UpperArmR] = {-48, 0, Mix(4, -20, clap)};
    p[J::LowerArmL] = {-88, Mix(10, -5, clap), 0};
    p[J::LowerArmR] = {-88, Mix(-10, 5, clap), 0};
    p[J::Chest].x = -3;
    p[J::Head] = {-8 + 4 * clap, 0, 5 * Wave(t, 1.4f)};
  }));
  return out;
}

std::vector<ClipPtr> BuildWalkerClips() {
  namespace fs = figure_state;
  std::vector<ClipPtr> out;
  out.push_back(SampleClip(std::string(fs::Idle), 3.2f, true, IdlePose));
  const Gait run = RunGait();
  out.push_back(SampleClip(std::string(fs::Run), run.period, true, [run](float t, Pose& p) { ApplyGait(run, t, p); }));
  return out;
}

}  // namespace content::clips
