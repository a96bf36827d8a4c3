/*
 * Holds the joint table that clips and figures are built against. Each offset is relative to the
 * parent, so a joint's height is the sum up its chain: the chest rests at 0.86 + 0.07 + 0.17 =
 * 1.10. Lookups index the table directly by the Joint value, so the rows, the enum and the parent
 * numbers must keep the same order, and each path must spell out its parent's path plus its own
 * name.
 */
#include "content/figures/figure_skeleton.h"

namespace content {

namespace skeleton {

using platform::Vec3;

// Heights: hips 0.86, chest 1.10, neck 1.30, head joint 1.36 with the head
// sphere's top at 1.69; shoulders 1.26, hands reach 0.79; ankles 0.06.
const std::array<JointDef, JOINT_COUNT> JOINTS = {{
    {Joint::Hips, "Hips", "Body/Hips", NO_PARENT, Vec3(0, HIPS_HEIGHT, 0)},
    {Joint::Spine, "Spine", "Body/Hips/Spine", 0, Vec3(0, 0.07f, 0)},
    {Joint::Chest, "Chest", "Body/Hips/Spine/Chest", 1, Vec3(0, 0.17f, 0)},
    {Joint::Neck, "Neck", "Body/Hips/Spine/Chest/Neck", 2, Vec3(0, 0.20f, 0)},
    {Joint::Head, "Head", "Body/Hips/Spine/Chest/Neck/Head", 3, Vec3(0, 0.06f, 0)},
    {Joint::ShoulderL, "ShoulderL", "Body/Hips/Spine/Chest/ShoulderL", 2, Vec3(-SHOULDER_X, 0.16f, 0)},
    {Joint::UpperArmL, "UpperArmL", "Body/Hips/Spine/Chest/ShoulderL/UpperArmL", 5, Vec3(-0.045f, 0, 0)},
    {Joint::LowerArmL, "LowerArmL", "Body/Hips/Spine/Chest/ShoulderL/UpperArmL/LowerArmL", 6, Vec3(0, -UPPER_ARM, 0)},
    {Joint::HandL, "HandL", "Body/Hips/Spine/Chest/ShoulderL/UpperArmL/LowerArmL/HandL", 7, Vec3(0, -LOWER_ARM, 0)},
    {Joint::ShoulderR, "ShoulderR", "Body/Hips/Spine/Chest/ShoulderR", 2, Vec3(SHOULDER_X, 0.16f, 0)},
    {Joint::UpperArmR, "UpperArmR", "Body/Hips/Spine/Chest/ShoulderR/UpperArmR", 9, Vec3(0.045f, 0, 0)},
    {Joint::LowerArmR, "LowerArmR", "Body/Hips/Spine/Chest/ShoulderR/UpperArmR/LowerArmR", 10, Vec3(0, -UPPER_ARM, 0)},
    {Joint::HandR, "HandR", "Body/Hips/Spine/Chest/ShoulderR/UpperArmR/LowerArmR/HandR", 11, Vec3(0, -LOWER_ARM, 0)},
    {Joint::UpperLegL, "UpperLegL", "Body/Hips/UpperLegL", 0, Vec3(-HIP_X, -0.05f, 0)},
    {Joint::LowerLegL, "LowerLegL", "Body/Hips/UpperLegL/LowerLegL", 13, Vec3(0, -UPPER_LEG, 0)},
    {Joint::FootL, "FootL", "Body/Hips/UpperLegL/LowerLegL/FootL", 14, Vec3(0, -LOWER_LEG, 0)},
    {Joint::UpperLegR, "UpperLegR", "Body/Hips/UpperLegR", 0, Vec3(HIP_X, -0.05f, 0)},
    {Joint::LowerLegR, "LowerLegR", "Body/Hips/UpperLegR/LowerLegR", 16, Vec3(0, -UPPER_LEG, 0)},
    {Joint::FootR, "FootR", "Body/Hips/UpperLegR/LowerLegR/FootR", 17, Vec3(0, -LOWER_LEG, 0)},
}};

// Works on a copy, leaving the shared table as it is. Scaling x keeps its sign, so both sides move
// out evenly: a shoulderWidth of 1.2 puts the shoulders at -0.132 and 0.132. The sampled clips
// carry only rotations for these joints, so playing one leaves the widths alone.
Vec3 RestOffset(const JointDef& def, const FigureLook& look) {
  Vec3 rest = def.rest;
  if (def.joint == Joint::ShoulderL || def.joint == Joint::ShoulderR) rest.x *= look.shoulderWidth;
  if (def.joint == Joint::UpperLegL || def.joint == Joint::UpperLegR) rest.x *= look.hipWidth;
  return rest;
}

}  // namespace skeleton

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view JointName(Joint joint) { return skeleton::JOINTS[skeleton::Index(joint)].name; }
std::string_view JointPath(Joint joint) { return skeleton::JOINTS[skeleton::Index(joint)].path; }

}  // namespace content
