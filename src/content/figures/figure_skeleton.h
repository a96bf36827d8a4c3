// The canonical skeleton every figure shares: joint parents and rest
// offsets for a 1.7 m figure, in metres. Looks change the meshes hung on the
// joints and a few widths; clips are authored against these numbers.
#pragma once

#include <array>
#include <string_view>

#include "content/figures/figure.h"
#include "platform/math/math.h"

namespace content::skeleton {

inline constexpr float CANONICAL_HEIGHT = 1.7f;  // metres, feet to the top of the head
inline constexpr int NO_PARENT = -1;             // parented to Body

struct JointDef {
  Joint joint;
  std::string_view name;
  std::string_view path;  // from the figure root
  int parent;             // index into JOINTS, or NO_PARENT
  platform::Vec3 rest;    // local offset from the parent, metres
};

// In parent-before-child order; index = Joint.
extern const std::array<JointDef, JOINT_COUNT> JOINTS;

// ---- lengths the meshes and clips agree on ----
inline constexpr float HIPS_HEIGHT = 0.86f;
inline constexpr float UPPER_LEG = 0.38f;
inline constexpr float LOWER_LEG = 0.37f;
inline constexpr float ANKLE_HEIGHT = 0.06f;  // foot joint above the sole
inline constexpr float UPPER_ARM = 0.25f;
inline constexpr float LOWER_ARM = 0.22f;
inline constexpr float HEAD_RADIUS = 0.165f;   // before the look's headScale
inline constexpr float HEAD_CENTRE = 0.165f;   // head sphere centre above the Head joint
inline constexpr float SHOULDER_X = 0.11f;     // Shoulder joint off the centre line
inline constexpr float HIP_X = 0.085f;         // UpperLeg joint off the centre line

inline int Index(Joint j) { return static_cast<int>(j); }

// Where `def` rests from its parent in `look`: shoulders and hips spread
// with the look's build; the clips only turn them.
platform::Vec3 RestOffset(const JointDef& def, const FigureLook& look);

}  // namespace content::skeleton
