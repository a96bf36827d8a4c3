// Where an animator's clips write: for each track its node (found by path
// under the animator's node), the transform channel or the component that
// takes its value, and the pose buffers states are sampled into and blended
// in. It keeps the animator's state machine free of paths and components.
// Bindings are built once per controller; nodes are found lazily, found again
// when the bound one is destroyed, and a path that finds nothing is reported
// once and skipped. Sampling, blending and writing do not allocate.
//
// Rest pose: the local transform a node had when first bound. A transform
// part that some clip of the controller animates but no playing state holds
// is written back to its rest value, so cutting from "Walk" to an empty
// "Idle" leaves the legs straight rather than frozen mid-stride.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/math/math.h"
#include "platform/scene/ref.h"

namespace platform {

class Component;
class SceneNode;

enum PoseGroup : uint8_t { kPosePosition = 1, kPoseRotation = 2, kPoseScale = 4 };

// Sampled values of one or more states, indexed like the bindings' nodes and
// value channels. A group bit says the pose holds that part of the node's
// transform; blending treats a part the pose lacks as the node's rest value.
struct AnimationPose {
  void Clear();  // holds nothing; keeps its storage

  std::vector<Vec3> position;
  std::vector<Quat> rotation;
  std::vector<Vec3> scale;
  std::vector<uint8_t> groups;    // PoseGroup bits per node
  std::vector<float> values;      // per component value channel
  std::vector<uint8_t> valueSet;  // 1 where `values` holds a sampled value
};

class AnimationBindings {
 public:
  // ---- setup ----
  // Binds every track of `clips` (nulls and repeats ignored) under `root`.
  // Paths bound before keep their node and rest pose, so swapping
  // controllers does not take an animated pose for the rest pose.
  void Build(SceneNode& root, std::span<const AnimationClip* const> clips);
  void Clear();
  // Forgets every found node and component; each is looked up again when
  // next used (after a figure rebuilt its parts under the same names).
  void Rebind();
  void InitPose(AnimationPose& pose) const;  // sizes a pose for these bindings

  // ---- clips ----
  int ClipIndex(const AnimationClip* clip) const;  // -1 when not bound
  double ClipLength(int clip) const { return clips_[clip].length; }
  std::span<const float> EventTimes(int clip) const { return clips_[clip].eventTimes; }  // ascending
  const ClipEvent& Event(int clip, size_t sortedIndex) const;

  // ---- per step ----
  void BeginStep() { ++step_; }  // a bound node is re-checked once per step
  void Sample(int clip, double time, AnimationPose& out);
  // out = from blended towards `to` by weight (0 = from, 1 = to).
  void Blend(const AnimationPose& from, const AnimationPose& to, float weight, AnimationPose& out) const;
  // An upper layer replaces what it holds in `base`, by its weight.
  void Override(AnimationPose& base, const AnimationPose& layer, float weight) const;
  // Writes the pose (rest values where it holds nothing) to nodes and components.
  void Apply(const AnimationPose& pose);

  // ---- inspection ----
  size_t NodeCount() const { return nodes_.size(); }
  size_t ValueCount() const { return values_.size(); }

 private:
  struct NodeEntry {
    std::string path;
    Ref<SceneNode> node;
    SceneNode* live = nullptr;  // valid for checkedStep only
    uint64_t checkedStep = 0;
    bool refind = false;
    bool bound = false;  // found at least once: has a rest pose
    bool missingReported = false;
    uint8_t groups = 0;  // transform parts any bound clip animates
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restEuler{0};
    Vec3 restScale{1};
  };
  struct ValueChannel {
    int node = 0;
    std::string property;
    std::string clipName;  // first clip that drives it, for the message
    Ref<Component> target;
    bool missingReported = false;
  };
  struct TrackBinding {
    const Curve* curve;
    int node;
    TrackChannel channel;
    int axis;
    int value;  // value channel, or -1
  };
  struct ClipBinding {
    const AnimationClip* clip;
    double length;
    std::vector<TrackBinding> tracks;
    std::vector<int> rotatedNodes;  // nodes whose Euler angles this clip sets
    std::vector<float> eventTimes;  // ascending
    std::vector<int> eventOrder;    // index into clip->events per eventTimes entry
  };

  int NodeFor(const std::string& path);
  SceneNode* Find(NodeEntry& entry, const AnimationClip& clip);
  SceneNode* Current(NodeEntry& entry) const;  // the bound node if still usable; no search

  SceneNode* root_ = nullptr;
  std::vector<NodeEntry> nodes_;
  std::vector<ValueChannel> values_;
  std::vector<ClipBinding> clips_;
  std::vector<Vec3> euler_;  // sampling scratch, per node
  uint64_t step_ = 1;
};

}  // namespace platform
