/*
 * Turns a collider's settings and its node's current pose into a world-space shape, and enters the
 * collider in the physics world or takes it out. ComputeWorldShape hands the pose to the concrete
 * type's ShapeFromPose, which passes its lengths through CheckedLength. The world repeats this at
 * each step for active colliders, so a bad setting is replaced and logged rather than stopping the
 * step.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

const char* KindName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Sphere: return "SphereCollider";
    case ShapeKind::Capsule: return "CapsuleCollider";
    case ShapeKind::Box: return "BoxCollider";
  }
  return "Collider";
}

}  // namespace

// ---- Collider ----

WorldShape Collider::ComputeWorldShape() const {
  const SceneNode& node = Node();
  return ShapeFromPose(node.TransformPoint(center), node.Rotation(), node.LossyScale());
}

bool Collider::CompareTag(std::string_view tag) const { return Node().CompareTag(tag); }

float Collider::CheckedLength(float value, const char* field) const {
  if (value >= 0) return value;  // false for NaN too
  if (std::isnan(value)) {
    ReportSetting(field, "is not a number; using 0");
    return 0;
  }
  ReportSetting(field, ("is negative (" + std::to_string(value) + "); using its magnitude").c_str());
  return -value;
}

void Collider::ReportSetting(const char* field, const char* problem) const {
  // The flag covers all fields, so a second bad field is still replaced, but silently.
  if (reported_) return;  // once per collider, not once per physics step
  reported_ = true;
  Log::Warning("physics", std::string(KindName(Kind())) + " on '" + Node().Name() + "': " + field + " " + problem);
}

void Collider::OnAttach() {
  world_ = &GetScene().System<PhysicsWorld>();
  world_->Add(*this);
}

void Collider::OnDetach() {
  // The world's destructor clears world_, so a collider that outlives it skips Remove.
  if (world_) world_->Remove(*this);
  world_ = nullptr;
}

// ---- shapes ----

WorldShape BoxCollider::ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const {
  const Vec3 checked{CheckedLength(size.x, "size.x"), CheckedLength(size.y, "size.y"), CheckedLength(size.z, "size.z")};
  // Half extents: size 2 at scale -3 gives 3, so mirrored nodes keep positive extents.
  return MakeBox(worldCenter, rotation, checked * glm::abs(scale) * 0.5f);
}

WorldShape SphereCollider::ShapeFromPose(Vec3 worldCenter, Quat, Vec3 scale) const {
  const Vec3 s = glm::abs(scale);
  return MakeSphere(worldCenter, CheckedLength(radius, "radius") * std::max({s.x, s.y, s.z}));
}

WorldShape CapsuleCollider::ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const {
  int k = direction;
  // Must precede the indexing by k below.
  if (k < 0 || k > 2) {
    ReportSetting("direction", "is not 0, 1 or 2; using 1 (y)");
    k = 1;
  }
  const Vec3 s = glm::abs(scale);
  const float r = CheckedLength(radius, "radius") * std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
  const float h = CheckedLength(height, "height") * s[k];
  Vec3 localAxis{0, 0, 0};
  localAxis[k] = 1;
  // Radius 0.5 and height 2 at scale 1 give 0.5; a height under two radii clamps to 0, leaving a
  // sphere.
  return MakeCapsule(worldCenter, rotation * localAxis, r, std::max(0.0f, h * 0.5f - r));
}

}  // namespace platform
