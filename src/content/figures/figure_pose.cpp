/*
 * Turns a function of time into an animation clip by evaluating it at evenly spaced keys, and just
 * beside each one to measure its slope, then writing one track per channel. The channel table is
 * built once from the skeleton and shared by later calls; it ties each number in a Pose to a node
 * path and property. The shaping helpers keep no state, so a pose function built from them gives
 * the same pose whenever it is asked for the same time.
 */
#include "content/figures/figure_pose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/figures/figure_skeleton.h"
#include "platform/math/curve.h"

namespace content::pose {

using platform::AnimationClip;
using platform::Curve;
using platform::Keyframe;
using platform::Vec3;

namespace {

// One animated value of the pose: which node path and property it drives
// and how to read it from a Pose.
struct Channel {
  std::string path;
  std::string property;
  // The readers capture their indices by value, since the table outlives the loops that fill it.
  std::function<float(const Pose&)> read;
};

std::vector<Channel> MakeChannels() {
  static const char* kAxes[3] = {"x", "y", "z"};
  std::vector<Channel> channels;
  // Only the hips get position tracks, written as rest plus offset because the track replaces the
  // node's position: a hips offset of -0.05 in y gives 0.81.
  for (int a = 0; a < 3; ++a)
    channels.push_back({std::string(JointPath(Joint::Hips)), std::string("position.") + kAxes[a],
                        [a](const Pose& p) { return skeleton::JOINTS[0].rest[a] + p.hips[a]; }});
  for (int j = 0; j < JOINT_COUNT; ++j)
    for (int a = 0; a < 3; ++a)
      channels.push_back({std::string(skeleton::JOINTS[j].path), std::string("rotation.") + kAxes[a],
                          [j, a](const Pose& p) { return p.rot[j][a]; }});
  for (int a = 0; a < 3; ++a)
    channels.push_back({std::string(HAIR_PATH), std::string("rotation.") + kAxes[a],
                        [a](const Pose& p) { return p.hair[a]; }});
  return channels;
}

// Standing first means `f` need only set the joints that differ, and nothing carries over from one
// sample to the next.
Pose Evaluate(const PoseFunction& f, float t) {
  Pose p;
  Stand(p);
  f(t, p);
  return p;
}

}  // namespace

std::shared_ptr<const AnimationClip> SampleClip(std::string name, float length, bool loop, const PoseFunction& f,
                                                float keysPerSecond) {
  static const std::vector<Channel> channels = MakeChannels();
  // Rounding up keeps keys no further apart than asked: 0.9 s at 24 per second makes 22 segments
  // and 23 keys.
  const int segments = std::max(2, static_cast<int>(std::ceil(length * keysPerSecond)));
  const float step = length / static_cast<float>(segments);
  const float h = std::min(step * 0.25f, 0.004f);  // finite-difference half width

  std::vector<Pose> samples, before, after;
  samples.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    const float t = step * static_cast<float>(i);
    samples.push_back(Evaluate(f, t));
    // Loops take the slope across the seam from the function itself
    // (periodic); one-shot clips use one-sided differences at their ends.
    before.push_back(Evaluate(f, (i == 0 && !loop) ? t : t - h));
    // A loop therefore calls `f` slightly before 0 and after `length`, so `f` must accept such
    // times.
    after.push_back(Evaluate(f, (i == segments && !loop) ? t : t + h));
  }

  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  for (const Channel& c : channels) {
    const float first = c.read(samples[0]);
    bool constant = true;
    for (const Pose& s : samples)
      if (std::abs(c.read(s) - first) > 1e-4f) constant = false;
    // A channel that stays within 1e-4 of its first sample at every key is stored as that one
    // value.
    if (constant) {
      clip->AddTrack(c.path, c.property, Curve::Constant(first));
      continue;
    }
    std::vector<Keyframe> keys;
    keys.reserve(samples.size());
    for (int i = 0; i <= segments; ++i) {
      const float t = step * static_cast<float>(i);
      const bool oneSidedStart = i == 0 && !loop;
      const bool oneSidedEnd = i == segments && !loop;
      // At a one-shot clip's ends one of the two samples sits on the key itself, so the gap
      // between them is h, not 2h.
      const float width = (oneSidedStart || oneSidedEnd) ? h : 2 * h;
      const float slope = (c.read(after[i]) - c.read(before[i])) / width;
      Keyframe k;
      k.time = t;
      k.value = c.read(samples[i]);
      k.inTangent = slope;
      k.outTangent = slope;
      keys.push_back(k);
    }
    clip->AddTrack(c.path, c.property, Curve(std::move(keys)));
  }
  return clip;
}

float Wave(float t, float period, float phase) { return std::sin(2 * PI * (t / period + phase)); }

float Pulse(float t, float period, float phase) { return 0.5f + 0.5f * std::cos(2 * PI * (t / period + phase)); }

float SmoothStep(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Needs at least one key. Two keys at the same time make a jump: the first one's value holds at
// that instant, the second's just after.
float Keys(float t, std::initializer_list<std::pair<float, float>> keys) {
  const auto* k = keys.begin();
  const size_t n = keys.size();
  if (t <= k[0].first) return k[0].second;
  if (t >= k[n - 1].first) return k[n - 1].second;
  // Catmull-Rom through the keys (flat at the two ends) so a pose sequence
  // flows through its middle keys instead of stopping at each one.
  auto slope = [&](size_t i) {
    // Zero slope here meets the held end values without a kink.
    if (i == 0 || i == n - 1) return 0.0f;
    const float span = k[i + 1].first - k[i - 1].first;
    return span > 0 ? (k[i + 1].second - k[i - 1].second) / span : 0.0f;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    if (t > k[i + 1].first) continue;
    const float dt = k[i + 1].first - k[i].first;
    if (dt <= 0) return k[i + 1].second;
    const float s = (t - k[i].first) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite blend; slopes are per second while s runs 0..1, hence the dt factor. With keys
    // (0,0), (1,10), (2,20) the middle slope is 10, so t = 0.5 gives 5 - 1.25 = 3.75.
    return (2 * s3 - 3 * s2 + 1) * k[i].second + (s3 - 2 * s2 + s) * dt * slope(i) +
           (-2 * s3 + 3 * s2) * k[i + 1].second + (s3 - s2) * dt * slope(i + 1);
  }
  return k[n - 1].second;
}

float Mix(float a, float b, float k) { return a + (b - a) * k; }

// Clears the whole pose first, so call it before setting any joint.
void Stand(Pose& p) {
  p = Pose{};
  p[Joint::UpperArmL] = Vec3(0, 0, -7);
  p[Joint::UpperArmR] = Vec3(0, 0, 7);
  p[Joint::LowerArmL] = Vec3(-10, 0, 0);
  p[Joint::LowerArmR] = Vec3(-10, 0, 0);
}

// Angles blend as plain numbers, not the short way round: 350 to 10 passes through 180 at k = 0.5.
Pose Blend(const Pose& a, const Pose& b, float k) {
  Pose out;
  for (int j = 0; j < JOINT_COUNT; ++j) out.rot[j] = a.rot[j] + (b.rot[j] - a.rot[j]) * k;
  out.hips = a.hips + (b.hips - a.hips) * k;
  out.hair = a.hair + (b.hair - a.hair) * k;
  return out;
}

}  // namespace content::pose
