/*
 * Turns clips into a table of nodes and value channels, then in each step samples curves into
 * poses, mixes the poses and writes the result to the scene. Build comes first, and InitPose after
 * it, because poses are plain arrays indexed like nodes_ and values_. A step then runs BeginStep,
 * Sample, optionally Blend and Override, and finally Apply. Sample looks nodes up through Find,
 * which caches the answer for the current step, and Apply reuses it. Group bits and valueSet flags
 * tell the later stages which entries of a pose mean anything.
 */
#include "platform/animation/animation_bindings.h"

#include <algorithm>
#include <numeric>

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"

namespace platform {

namespace {

// SceneNode::Find, but blind to nodes already being destroyed: a figure that
// swaps a part destroys the old one and adds a new one of the same name in
// the same frame, and the new one is the one to animate.
SceneNode* FindLive(SceneNode& root, std::string_view path) {
  // Walks one path segment at a time: "Hips/LegL" looks for "Hips", then for "LegL" below it. It
  // follows the first live child with the name and does not backtrack, so of two live siblings
  // named "Arm" only the first is searched for "Hand". An empty path yields the root itself.
  SceneNode* node = &root;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    SceneNode* next = nullptr;
    for (SceneNode* child : node->Children())
      if (!child->IsPendingDestroy() && child->Name() == head) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

uint8_t GroupOf(TrackChannel channel) {
  switch (channel) {
    case TrackChannel::Position: return kPosePosition;
    case TrackChannel::Rotation: return kPoseRotation;
    case TrackChannel::Scale: return kPoseScale;
    case TrackChannel::Value: return 0;
  }
  return 0;
}

}  // namespace

// Only the flags are reset. Old positions, rotations, scales and values stay in the arrays, so a
// reader must test the flag before using an entry.
void AnimationPose::Clear() {
  std::fill(groups.begin(), groups.end(), uint8_t{0});
  std::fill(valueSet.begin(), valueSet.end(), uint8_t{0});
}

// ---- setup ----

int AnimationBindings::NodeFor(const std::string& path) {
  // One entry per distinct path, so tracks of different clips that drive "LegL" share an index and
  // can be blended. Callers keep the index, not a pointer, because adding an entry may move the
  // vector's storage.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].path == path) return static_cast<int>(i);
  nodes_.emplace_back();
  nodes_.back().path = path;
  return static_cast<int>(nodes_.size() - 1);
}

void AnimationBindings::Build(SceneNode& root, std::span<const AnimationClip* const> clips) {
  // The old entries are moved out before Clear wipes them, as their nodes and rest poses are
  // carried over below.
  std::vector<NodeEntry> previous = std::move(nodes_);
  Clear();
  root_ = &root;
  for (const AnimationClip* clip : clips) {
    if (!clip || ClipIndex(clip) >= 0) continue;
    ClipBinding binding{clip, clip->Length(), {}, {}, {}, {}};
    for (const AnimationTrack& track : clip->tracks) {
      const int node = NodeFor(track.path);
      const TrackTarget target = ParseTrackProperty(track.property);
      int value = -1;
      if (target.channel == TrackChannel::Value) {
        // A value channel is shared by all clips that drive the same property on the same node,
        // which lets Blend mix them.
        for (size_t i = 0; i < values_.size() && value < 0; ++i)
          if (values_[i].node == node && values_[i].property == track.property) value = static_cast<int>(i);
        if (value < 0) {
          values_.push_back({node, track.property, clip->name, {}, false});
          value = static_cast<int>(values_.size() - 1);
        }
      } else {
        nodes_[node].groups |= GroupOf(target.channel);
        // Tracks for rotation.x, .y and .z on one node add it only once, so Sample converts its
        // angles to a quaternion once.
        if (target.channel == TrackChannel::Rotation &&
            std::find(binding.rotatedNodes.begin(), binding.rotatedNodes.end(), node) == binding.rotatedNodes.end())
          binding.rotatedNodes.push_back(node);
      }
      // The binding points at the curve inside the clip, so the clip must outlive these bindings
      // and its track list must not change while they are in use.
      binding.tracks.push_back({&track.curve, node, target.channel, target.axis, value});
    }
    binding.eventOrder.resize(clip->events.size());
    std::iota(binding.eventOrder.begin(), binding.eventOrder.end(), 0);
    // The clip is shared, so an index list is sorted instead of its events. Times 0.5, 0.2, 0.5
    // give the order 1, 0, 2; the stable sort keeps events of equal time in their authored order.
    std::stable_sort(binding.eventOrder.begin(), binding.eventOrder.end(),
                     [clip](int a, int b) { return clip->events[a].time < clip->events[b].time; });
    for (int i : binding.eventOrder) binding.eventTimes.push_back(clip->events[i].time);
    clips_.push_back(std::move(binding));
  }
  // A carried-over entry keeps its rest pose but starts with checkedStep 0, so the next Find tests
  // whether its node is still usable. The missing-node flag is not carried over, so a path may be
  // reported again after a rebuild.
  for (NodeEntry& entry : nodes_) {
    for (const NodeEntry& old : previous) {
      if (old.path != entry.path || !old.bound) continue;
      entry.node = old.node;
      entry.bound = true;
      entry.restPosition = old.restPosition;
      entry.restRotation = old.restRotation;
      entry.restEuler = old.restEuler;
      entry.restScale = old.restScale;
    }
  }
  euler_.assign(nodes_.size(), Vec3(0));
}

void AnimationBindings::Clear() {
  nodes_.clear();
  values_.clear();
  clips_.clear();
  euler_.clear();
  root_ = nullptr;
}

// Since step_ starts at 1, checkedStep 0 makes the entry stale even within the current step, and
// refind forces a search although the old node may still be alive. If the search returns the same
// node, Find keeps its rest pose, so an animated pose is not mistaken for rest.
void AnimationBindings::Rebind() {
  for (NodeEntry& e : nodes_) {
    e.refind = true;
    e.checkedStep = 0;
  }
  for (ValueChannel& v : values_) v.target.Reset();
}

// Must be called again after a Build that changes the number of nodes or channels, since the
// per-step methods index these arrays without checking sizes.
void AnimationBindings::InitPose(AnimationPose& pose) const {
  const size_t n = nodes_.size();
  pose.position.assign(n, Vec3(0));
  pose.rotation.assign(n, Quat(1, 0, 0, 0));
  pose.scale.assign(n, Vec3(1));
  pose.groups.assign(n, 0);
  pose.values.assign(values_.size(), 0.0f);
  pose.valueSet.assign(values_.size(), 0);
}

// ---- clips ----

int AnimationBindings::ClipIndex(const AnimationClip* clip) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].clip == clip) return static_cast<int>(i);
  return -1;
}

// Takes a position in EventTimes, not in the clip's own list: with times 0.5, 0.2, 0.5, sorted
// index 0 returns the clip's event 1.
const ClipEvent& AnimationBindings::Event(int clip, size_t sortedIndex) const {
  const ClipBinding& b = clips_[clip];
  return b.clip->events[b.eventOrder[sortedIndex]];
}

// ---- nodes ----

SceneNode* AnimationBindings::Current(NodeEntry& entry) const {
  // A node waiting to be destroyed counts as gone, so its replacement can be bound in the same
  // frame.
  SceneNode* n = entry.node.Get();
  return n && !n->IsPendingDestroy() ? n : nullptr;
}

SceneNode* AnimationBindings::Find(NodeEntry& entry, const AnimationClip& clip) {
  // A failed lookup is cached too, so a missing path costs one search per step however many tracks
  // use it. The search repeats in later steps, which picks up a node added afterwards.
  if (entry.checkedStep == step_) return entry.live;
  entry.checkedStep = step_;
  SceneNode* current = Current(entry);
  if (current && !entry.refind) return entry.live = current;
  entry.refind = false;
  SceneNode* found = entry.path.empty() ? root_ : FindLive(*root_, entry.path);
  if (!found) {
    entry.live = nullptr;
    if (!entry.missingReported) {
      entry.missingReported = true;
      Log::Warning("animation", "clip '" + clip.name + "': no node '" + entry.path + "' under '" + root_->Name() +
                                    "'; its tracks are skipped");
    }
    return nullptr;
  }
  // Sample gets here before Apply writes to a newly found node, so the transform read now is the
  // one from before this animator moved it.
  if (found != current || !entry.bound) {
    entry.node = Ref<SceneNode>(found);
    entry.bound = true;
    entry.restPosition = found->LocalPosition();
    entry.restRotation = found->LocalRotation();
    entry.restEuler = ToEuler(entry.restRotation);
    entry.restScale = found->LocalScale();
  }
  return entry.live = found;
}

// ---- per step ----

void AnimationBindings::Sample(int clip, double time, AnimationPose& out) {
  out.Clear();
  const ClipBinding& binding = clips_[clip];
  const float t = static_cast<float>(time);
  for (const TrackBinding& track : binding.tracks) {
    NodeEntry& entry = nodes_[track.node];
    if (!Find(entry, *binding.clip)) continue;
    const float v = track.curve->Evaluate(t);
    const int n = track.node;
    uint8_t& g = out.groups[n];
    switch (track.channel) {
      case TrackChannel::Position:
        // The first position track of a node fills all three axes from rest, then each track sets
        // its own. With rest (1, 2, 3) and only position.y at 5, the result is (1, 5, 3).
        if (!(g & kPosePosition)) out.position[n] = entry.restPosition;
        g |= kPosePosition;
        out.position[n][track.axis] = v;
        break;
      case TrackChannel::Rotation:
        // Single axes cannot be set on a quaternion, so angles gather in euler_ and are converted
        // after the loop. The cleared group bit marks the first use, which replaces angles left by
        // an earlier Sample.
        if (!(g & kPoseRotation)) euler_[n] = entry.restEuler;
        g |= kPoseRotation;
        euler_[n][track.axis] = v;
        break;
      case TrackChannel::Scale:
        if (!(g & kPoseScale)) out.scale[n] = entry.restScale;
        g |= kPoseScale;
        out.scale[n][track.axis] = v;
        break;
      case TrackChannel::Value:
        out.values[track.value] = v;
        out.valueSet[track.value] = 1;
        break;
    }
  }
  // The bit is tested because a node that was not found has no angles from this call.
  for (int n : binding.rotatedNodes)
    if (out.groups[n] & kPoseRotation) out.rotation[n] = Euler(euler_[n]);
}

// A transform part held by one side only fades to or from rest: x = 4 in `from`, rest 0 and weight
// 0.25 give 3. Each entry is read before it is written, so `out` may be one of the inputs.
void AnimationBindings::Blend(const AnimationPose& from, const AnimationPose& to, float weight,
                              AnimationPose& out) const {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const uint8_t gf = from.groups[n], gt = to.groups[n], g = gf | gt;
    out.groups[n] = g;
    if (!g) continue;
    const NodeEntry& e = nodes_[n];
    if (g & kPosePosition)
      out.position[n] = Lerp((gf & kPosePosition) ? from.position[n] : e.restPosition,
                             (gt & kPosePosition) ? to.position[n] : e.restPosition, weight);
    if (g & kPoseRotation)
      out.rotation[n] = Nlerp((gf & kPoseRotation) ? from.rotation[n] : e.restRotation,
                              (gt & kPoseRotation) ? to.rotation[n] : e.restRotation, weight);
    if (g & kPoseScale)
      out.scale[n] = Lerp((gf & kPoseScale) ? from.scale[n] : e.restScale,
                          (gt & kPoseScale) ? to.scale[n] : e.restScale, weight);
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    const bool f = from.valueSet[i], t = to.valueSet[i];
    out.valueSet[i] = f || t;
    // A value held by one side only is taken in full whatever the weight: 0.4 in `from` alone
    // stays 0.4 at weight 0.9.
    if (f && t)
      out.values[i] = Lerp(from.values[i], to.values[i], weight);
    else if (f || t)
      out.values[i] = f ? from.values[i] : to.values[i];  // no rest value known for a component
  }
}

void AnimationBindings::Override(AnimationPose& base, const AnimationPose& layer, float weight) const {
  // Also stops a NaN weight. Without this exit, a layer at weight 0 would still put its values at
  // full strength into channels the base does not hold.
  if (!(weight > 0)) return;
  for (size_t n = 0; n < nodes_.size(); ++n) {
    const uint8_t gl = layer.groups[n];
    if (!gl) continue;
    const uint8_t gb = base.groups[n];
    const NodeEntry& e = nodes_[n];
    if (gl & kPosePosition)
      base.position[n] = Lerp((gb & kPosePosition) ? base.position[n] : e.restPosition, layer.position[n], weight);
    if (gl & kPoseRotation)
      base.rotation[n] = Nlerp((gb & kPoseRotation) ? base.rotation[n] : e.restRotation, layer.rotation[n], weight);
    if (gl & kPoseScale)
      base.scale[n] = Lerp((gb & kPoseScale) ? base.scale[n] : e.restScale, layer.scale[n], weight);
    // The base now holds these parts too, so a further layer blends from this result and Apply
    // writes it instead of the rest value.
    base.groups[n] = gb | gl;
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    if (!layer.valueSet[i]) continue;
    base.values[i] = base.valueSet[i] ? Lerp(base.values[i], layer.values[i], weight) : layer.values[i];
    base.valueSet[i] = 1;
  }
}

void AnimationBindings::Apply(const AnimationPose& pose) {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    NodeEntry& e = nodes_[n];
    // An entry that was never bound has no rest pose to write.
    if (!e.groups || !e.bound) continue;
    // Nodes that no sampled clip used this step still need their rest values, so the bound node is
    // taken without a path search.
    SceneNode* node = e.checkedStep == step_ ? e.live : Current(e);
    if (!node) continue;
    const uint8_t g = pose.groups[n];
    // e.groups covers parts animated by any bound clip, while g covers those held by this pose.
    // Parts that no clip animates are not written, which leaves them to other code.
    if (e.groups & kPosePosition) node->SetLocalPosition((g & kPosePosition) ? pose.position[n] : e.restPosition);
    if (e.groups & kPoseRotation) node->SetLocalRotation((g & kPoseRotation) ? pose.rotation[n] : e.restRotation);
    if (e.groups & kPoseScale) node->SetLocalScale((g & kPoseScale) ? pose.scale[n] : e.restScale);
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    // Unlike transforms, a value the pose does not hold is not written, so the component keeps
    // what it last received.
    if (!pose.valueSet[i]) continue;
    ValueChannel& ch = values_[i];
    NodeEntry& e = nodes_[ch.node];
    SceneNode* node = e.checkedStep == step_ ? e.live : Current(e);
    if (!node) continue;
    const float v = pose.values[i];
    Component* cached = ch.target.Get();
    // The cached component is tried first, but only while it sits on the node bound now, which may
    // have been replaced. If it refuses the property, the search below runs.
    if (cached && !cached->IsPendingDestroy() && &cached->Node() == node &&
        ComponentHooks::AnimatedValue(*cached, ch.property, v))
      continue;
    // First component on the node that takes the property; by index, as a
    // component may add others while it applies the value.
    ch.target.Reset();
    for (size_t k = 0; k < node->Components().size(); ++k) {
      Component* c = node->Components()[k].get();
      if (c == cached || c->IsPendingDestroy()) continue;
      if (ComponentHooks::AnimatedValue(*c, ch.property, v)) {
        ch.target = Ref<Component>(c);
        break;
      }
    }
    // The warning comes once per channel, but the search is repeated on later writes, so a
    // component added afterwards is still found.
    if (!ch.target && !ch.missingReported) {
      ch.missingReported = true;
      Log::Warning("animation", "clip '" + ch.clipName + "': no component on '" + node->Name() +
                                    "' takes the animated value '" + ch.property + "'");
    }
  }
}

}  // namespace platform
