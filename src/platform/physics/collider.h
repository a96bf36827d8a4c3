// Colliders: the volumes the physics world tests for trigger overlaps. The
// game has no rigid bodies, only zones, pickups and obstacles that must notice
// the heroine running into them, so a collider is just a shape on a node
// (following the node's world position, rotation and lossy scale) plus a
// trigger flag. A collider registers itself with the scene's PhysicsWorld when
// it is put on a node and leaves when it is freed; while its node is inactive
// or it is disabled it takes part in nothing.
//
// The settings are plain public fields read at every physics step, so level
// code can change a size or flip isTrigger at any time; the change shows at
// the next step.
#pragma once

#include <string_view>

#include "platform/physics/shapes.h"
#include "platform/scene/component.h"

namespace platform {

class PhysicsWorld;

class Collider : public Component {
 public:
  // ---- shape ----
  virtual ShapeKind Kind() const = 0;
  // Where the shape is now, computed from the node's current pose (not the
  // pose at the last physics step).
  WorldShape ComputeWorldShape() const;
  Aabb WorldBounds() const { return ShapeBounds(ComputeWorldShape()); }

  // ---- identity ----
  bool CompareTag(std::string_view tag) const;

  // ---- sweeps ----
  // Forget where the collider was at the last step, so the next step tests
  // it only where it is and not along the way. Call after placing an object
  // somewhere new (respawn, checkpoint). Jumps longer than
  // PhysicsWorld::TELEPORT_DISTANCE_M in one step are treated so on their own.
  void ResetSweep() { sweepValid_ = false; }

  // ---- settings ----
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // offset of the shape in the node's local space, metres before scale

 protected:
  // The world shape for a node pose. `worldCenter` already includes `center`;
  // `scale` is the node's lossy world scale.
  virtual WorldShape ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const = 0;
  // The shape settings beyond `center` (sizes, radius, axis) packed for a
  // cheap "did they change" test at each step.
  virtual Vec4 ShapeSettings() const = 0;
  // Bad settings (a negative radius from a level file) are reported once per
  // collider, naming the node and the field, and replaced with a usable value.
  float CheckedLength(float value, const char* field) const;
  void ReportSetting(const char* field, const char* problem) const;

  void OnAttach() override;
  void OnDetach() override;

 private:
  friend class PhysicsWorld;

  // Owned by the world: what it saw at the last physics step.
  PhysicsWorld* world_ = nullptr;
  WorldShape shape_;
  // What shape_ was computed from: the node's world stamp and the settings.
  // While all three stay the same the shape is reused, so colliders that do
  // not move cost no transform at a step.
  uint64_t shapeStamp_ = 0;
  Vec3 shapeCenter_{0, 0, 0};
  Vec4 shapeSettings_{0, 0, 0, 0};
  Aabb sweptBounds_;       // bounds over the whole last step
  Vec3 travel_{0, 0, 0};   // displacement of the shape centre during the last step, metres
  const SceneNode* parent_ = nullptr;
  uint32_t id_ = 0;        // creation order in the world; pair keys use it
  int layer_ = 0;
  bool trigger_ = false;
  bool active_ = false;    // active and enabled at the last step
  bool changed_ = false;   // shape, flags or activity changed at the last step
  bool dirty_ = false;     // its pairs were retested at the last step
  bool sweepValid_ = false;
  mutable bool reported_ = false;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 boxSize = {1, 1, 1}) : size(boxSize) {}
  ShapeKind Kind() const override { return ShapeKind::Box; }

  // ---- settings ----
  Vec3 size{1, 1, 1};  // full edge lengths in local space, metres before scale

 protected:
  WorldShape ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const override;
  Vec4 ShapeSettings() const override { return Vec4(size, 0); }
};

// Its radius scales with the largest axis of the node's lossy scale.
class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float sphereRadius = 0.5f) : radius(sphereRadius) {}
  ShapeKind Kind() const override { return ShapeKind::Sphere; }

  // ---- settings ----
  float radius = 0.5f;  // metres before scale

 protected:
  WorldShape ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const override;
  Vec4 ShapeSettings() const override { return Vec4(radius, 0, 0, 0); }
};

// A segment with rounded ends along one local axis. `height` is the full
// length including both caps (never less than two radii); the radius scales
// with the larger of the two other axes, the height with the capsule's axis.
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float capsuleRadius = 0.5f, float capsuleHeight = 2.0f, int axisIndex = 1)
      : radius(capsuleRadius), height(capsuleHeight), direction(axisIndex) {}
  ShapeKind Kind() const override { return ShapeKind::Capsule; }

  // ---- settings ----
  float radius = 0.5f;   // metres before scale
  float height = 2.0f;   // metres before scale, caps included
  int direction = 1;     // local axis of the segment: 0 = x, 1 = y, 2 = z

 protected:
  WorldShape ShapeFromPose(Vec3 worldCenter, Quat rotation, Vec3 scale) const override;
  Vec4 ShapeSettings() const override { return Vec4(radius, height, static_cast<float>(direction), 0); }
};

}  // namespace platform
