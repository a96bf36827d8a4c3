// The animation clips of every rig, built once per process and shared by
// all figures of the rig. Each clip poses every joint (see figure_pose.h).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/figures/figure.h"
#include "content/figures/figure_pose.h"
#include "platform/animation/animation_clip.h"

namespace content::clips {

using ClipPtr = std::shared_ptr<const platform::AnimationClip>;

// The clip named `state` for `rig` (clip name = state name); nullptr when
// the rig has no such clip.
ClipPtr Find(FigureRig rig, std::string_view state);

// ---- gaits (shared by the heroine's walks, the guards' steps and the walker) ----

struct Gait {
  float period = 1.0f;        // seconds per two steps
  float thighForward = 20;    // degrees at heel strike
  float thighBack = 16;       // degrees at toe-off
  float kneeSwing = 35;       // peak knee bend while the leg swings through
  float kneeContact = 6;      // knee give just after heel strike
  float toeFlick = 10;        // toes pointing down as the foot leaves
  float bob = 0.02f;          // metres of hips rise between steps
  float sway = 3;             // hips roll, degrees
  float lateral = 0.015f;     // metres of hips shift over the standing leg
  float twist = 5;            // hips turn with the swinging leg, degrees
  float counter = 5;          // chest turns against the hips, degrees
  float spineLean = 0;        // forward lean of the spine, degrees
  float chestLean = 0;        // forward lean of the chest, degrees
  float headPitch = 0;        // nod down (+) or chin up (-)
  float armSwing = 15;        // degrees forward and back
  float armOut = 7;           // arms away from the body, degrees
  float elbow = -12;          // elbow bend at the middle of the swing (negative bends)
  float elbowSwing = 8;       // extra bend as the arm comes forward
  float wrist = 0;            // hands turned out, degrees
  float hairBounce = 6;       // ponytail bounce per step, degrees
  float hairSide = 8;         // ponytail side swing per stride, degrees
  float shoulderDrop = 0;     // slumped shoulders, degrees
};

void ApplyGait(const Gait& g, float t, pose::Pose& p);

// ---- per rig (definitions in figure_clips_heroine.cpp and figure_clips_npc.cpp) ----

std::vector<ClipPtr> BuildHeroineClips();
std::vector<ClipPtr> BuildGuardClips();
std::vector<ClipPtr> BuildPrinceClips();
std::vector<ClipPtr> BuildDancerClips();
std::vector<ClipPtr> BuildWalkerClips();

// Events the clips carry (components on the figure's root answer them).
inline constexpr std::string_view EVENT_SHOE_WEARED = "ShoeWeared";  // prince's Knee, the shoe is offered

// ---- joints a rig never turns ----

// The angles (local Euler degrees) at which every clip of the rig's
// controller holds a joint, for the joints that no clip turns (the guards'
// spear arm, the dancers' spine); nullopt for a joint some clip moves.
// Such a joint stays put against its parent, so its parts can be baked into
// the parent's mesh.
struct HeldJoints {
  std::array<std::optional<platform::Vec3>, JOINT_COUNT> joints;  // index = Joint
  std::optional<platform::Vec3> hair;                             // the Head/Hair pivot
};
HeldJoints RigHeldJoints(FigureRig rig);

// The heroine's gaits, shared with the walker.
Gait ShuffleGait();
Gait RunGait();
Gait GracefulGait();
Gait GlideGait();
// The heroine's breathing idle, shared with the walker and the prince.
void IdlePose(float t, pose::Pose& p);

}  // namespace content::clips
