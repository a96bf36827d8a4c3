#include "platform/math/math.h"

#include <algorithm>

namespace platform {

// std::lerp rather than a + (b - a) * t: the latter can miss b at t = 1 when
// a and b differ in magnitude (a = -1, b = 1e-8 yields 0), and blends that are
// meant to arrive must arrive.
Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
  t = Clamp01(t);
  return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t), std::lerp(a.a, b.a, t)};
}

bool SamePosition(Vec3 a, Vec3 b) { return glm::length(a - b) < POSITION_EPSILON; }
bool SameRotation(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > ROTATION_DOT_EQUAL; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float value, float target, float maxStep) {
  if (std::abs(target - value) <= maxStep) return target;
  return value + Sign(target - value) * maxStep;
}

float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float SmoothStep01(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

float Repeat(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  // A tiny negative t rounds up to exactly `length` (t = -1e-9 of 360 gives
  // 360); that is the same point as 0, and callers rely on [0, length).
  float r = t - std::floor(t / length) * length;
  return r >= length ? 0.0f : std::max(r, 0.0f);
}

float PingPong(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float DeltaAngle(float fromDeg, float toDeg) {
  float d = Repeat(toDeg - fromDeg, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Vec3 MoveTowards(Vec3 value, Vec3 target, float maxStep) {
  Vec3 d = target - value;
  float len = glm::length(d);
  if (len <= maxStep || len == 0.0f) return target;
  return value + d / len * maxStep;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}
Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  t = Clamp01(t);
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}

Vec3 SafeNormalize(Vec3 v, Vec3 fallback) {
  float len = glm::length(v);
  return len > 1e-8f ? v / len : fallback;
}

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, Vec3 ax) { return glm::angleAxis(glm::radians(degrees), SafeNormalize(ax, axis::Up)); }

Quat Euler(Vec3 d) {
  return AngleAxis(d.y, axis::Up) * AngleAxis(d.x, axis::Right) * AngleAxis(d.z, axis::Forward);
}

Vec3 ToEuler(Quat q) {
  // Decompose R = Ry * Rx * Rz. Column-major glm matrix m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) { return Repeat(glm::degrees(rad), 360.0f); };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-8f) return Identity();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along up: pick any right that is perpendicular.
    r = glm::cross(std::abs(f.z) < 0.9f ? axis::Forward : axis::Right, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(Quat a, Quat b) {
  // atan2 of the relative rotation's axis part over its w, not acos(dot): in
  // float, acos of a dot near 1 reads every angle under about 0.04 degrees as 0.
  Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return glm::degrees(2.0f * std::atan2(s, std::abs(d.w)));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees || angle == 0.0f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

}  // namespace platform
