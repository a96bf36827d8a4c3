// Vector, rotation and colour types of the game, on glm, plus the handful of
// scalar and rotation helpers the game code uses everywhere.
//
// Frame: x right, y up, z forward, left-handed in the sense that a positive
// turn about up turns forward towards right: rotating (0, 0, 1) by +90 degrees
// about y gives (1, 0, 0). glm's quaternion product already yields exactly
// that, so no sign flips are needed anywhere. Angles at this API are degrees.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Rgba&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Rgba FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
  // 0xRRGGBB with full alpha; for readable palette tables in content code.
  static constexpr Rgba Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
};

Rgba Lerp(const Rgba& a, const Rgba& b, float t);  // clamped blend, all four channels

namespace axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace axis

// ---- equality tolerances ----
inline constexpr float POSITION_EPSILON = 0.00001f;   // positions closer than this are equal
inline constexpr float ROTATION_DOT_EQUAL = 0.999999f;  // rotations with |dot| above this are equal
bool SamePosition(Vec3 a, Vec3 b);
bool SameRotation(Quat a, Quat b);

// ---- scalar helpers ----
float Clamp01(float v);
float MoveTowards(float value, float target, float maxStep);  // lands exactly on target
float Lerp(float a, float b, float t);                         // t clamped to 0..1
float InverseLerp(float a, float b, float v);                  // 0 when a == b
float SmoothStep01(float t);                                   // t^2 (3 - 2t), t clamped
float PingPong(float t, float length);                         // triangle wave 0..length
float Sign(float v);                                           // 1 for v >= 0, else -1
float Repeat(float t, float length);                           // t mod length, in [0, length)
float DeltaAngle(float fromDeg, float toDeg);                  // shortest signed difference

// ---- vector helpers ----
Vec3 MoveTowards(Vec3 value, Vec3 target, float maxStep);  // lands exactly on target
Vec3 Lerp(Vec3 a, Vec3 b, float t);                        // t clamped
Vec2 Lerp(Vec2 a, Vec2 b, float t);                        // t clamped
Vec3 SafeNormalize(Vec3 v, Vec3 fallback = axis::Forward);

// ---- rotations ----
Quat Identity();
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation from angles in degrees, applied about z, then x, then y (world axes):
// the usual yaw/pitch/roll order of a character looking along +z.
Quat Euler(Vec3 degrees);
Vec3 ToEuler(Quat q);  // inverse of Euler, each angle in [0, 360)
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as
// possible; identity when forward is zero.
Quat LookRotation(Vec3 forward, Vec3 up = axis::Up);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);  // lands exactly on `to`
Quat Nlerp(Quat a, Quat b, float t);  // normalised linear blend, t clamped, shortest path
Quat Slerp(Quat a, Quat b, float t);  // t clamped
float Angle(Quat a, Quat b);          // degrees between two rotations
Vec3 Rotate(Quat q, Vec3 v);

}  // namespace platform
