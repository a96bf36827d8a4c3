// Clip authoring for the figures: a clip is written as a function from
// time to a full pose (every joint's Euler angles, the hips' offset, the
// hair pivot) and sampled into curves. Writing poses as code keeps gaits
// parametric (stride, bounce, lean) and makes every clip pose every joint,
// so cross-fades between any two states never fall back to a half pose.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "content/figures/figure.h"
#include "platform/animation/animation_clip.h"
#include "platform/math/math.h"

namespace content::pose {

struct Pose {
  std::array<platform::Vec3, JOINT_COUNT> rot{};  // local Euler degrees, index = Joint
  platform::Vec3 hips{0, 0, 0};  // metres the hips move from their rest point
  platform::Vec3 hair{0, 0, 0};  // Euler degrees of the Head/Hair pivot

  platform::Vec3& operator[](Joint j) { return rot[static_cast<int>(j)]; }
  const platform::Vec3& operator[](Joint j) const { return rot[static_cast<int>(j)]; }
};

using PoseFunction = std::function<void(float seconds, Pose& pose)>;

// Samples `f` over [0, length] into one curve per channel (constant
// channels get a single key). Tangents come from the function itself, so a
// looping gait stays smooth across the loop seam.
std::shared_ptr<const platform::AnimationClip> SampleClip(std::string name, float length, bool loop,
                                                          const PoseFunction& f, float keysPerSecond = 24.0f);

// ---- shaping helpers (all angles degrees, times seconds) ----

inline constexpr float PI = 3.14159265358979f;
// sin of a full turn per `period`, shifted by `phase` turns.
float Wave(float t, float period, float phase = 0);
// 0..1 raised cosine, 1 at phase 0 of each period.
float Pulse(float t, float period, float phase = 0);
float SmoothStep(float x);  // clamped
// Smooth curve through (time, value) keys in time order (Catmull-Rom, flat
// at the first and last key); holds the end values outside them.
float Keys(float t, std::initializer_list<std::pair<float, float>> keys);
float Mix(float a, float b, float k);  // unclamped linear blend

// The relaxed standing pose every clip starts from: arms a little away from
// the body, elbows soft.
void Stand(Pose& p);
// Blends every channel of `a` towards `b` by k (0..1).
Pose Blend(const Pose& a, const Pose& b, float k);

}  // namespace content::pose
