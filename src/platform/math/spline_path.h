// The geometry behind a track: a smooth open curve through designer control
// points, measured by distance. Runners, pickups and the camera all move along
// it in metres, so it is parameterised by arc length: `percent` is the share
// of the total length (a double, so a long track still resolves millimetres),
// and equal distance steps are equal percent steps. The curve is centripetal
// Catmull-Rom (it passes through every point, with no cusps or loops at sharp
// corners), measured once at construction into a dense distance table; after
// that Sample and Travel are O(1) and never allocate, because they run every
// physics step and every camera frame. Pure geometry: no scene, no time.
#pragma once

#include "platform/math/math.h"

#include <cstddef>
#include <vector>

namespace platform {

// A point on the track with the frame a runner stands in there. `up` is world
// up tipped back to be perpendicular to `forward` on slopes, then turned by
// the path's roll where rolls were given. rotation == LookRotation(forward, up).
struct TrackSample {
  Vec3 position{0.0f};
  Vec3 forward = axis::Forward;
  Vec3 up = axis::Up;
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct TravelResult {
  double percent = 0.0;  // where the move ended, in [0, 1]; exactly 0 or 1 at the ends
  float moved = 0.0f;    // metres actually moved, signed like the request
};

class SplinePath {
 public:
  // ---- construction ----
  SplinePath();  // a zero-length path at the origin
  // `points` in metres, in travel order. Consecutive points closer than
  // MERGE_DISTANCE_M are merged. `rollDegrees` is empty or one per point: the
  // bank about forward at each point (the sense of Euler z: positive tips up
  // towards -x when facing +z), blended smoothly between points. Fewer than
  // two distinct points give a zero-length path, which callers loading track
  // data should report. Points must be finite.
  explicit SplinePath(std::vector<Vec3> points, std::vector<float> rollDegrees = {});

  static constexpr float MERGE_DISTANCE_M = 0.0001f;
  static constexpr double TABLE_STEP_M = 0.1;   // spacing of the distance table
  static constexpr double END_SNAP_M = 0.0001;  // above float resolution at track lengths

  // ---- sampling (allocation-free) ----
  TrackSample Sample(double percent) const;  // percent clamped to [0, 1]
  Vec3 PositionAt(double percent) const;     // Sample(percent).position, cheaper
  // Moves `distance` metres from `fromPercent` (negative goes back), stopping
  // at the ends: past the end the result is exactly 1 and `moved` is what was
  // left; before the start it is exactly 0. Landing within END_SNAP_M of an
  // end counts as reaching it, so travelling a remaining distance worked out
  // in float (Length() - DistanceAtPercent(p)) finishes the path.
  TravelResult Travel(double fromPercent, float distance) const;

  // ---- measuring ----
  float Length() const { return static_cast<float>(length_); }  // metres
  double PercentAtDistance(float distance) const;  // distance clamped to [0, Length]
  float DistanceAtPercent(double percent) const;   // percent clamped to [0, 1]
  double PercentAtControlPoint(size_t index) const;
  // Percent of the point on the path nearest to `point`. It scans the whole
  // path (about 25 us on 650 m): for placing things at load, not per frame.
  double ClosestPercent(Vec3 point) const;
  // Same, searching only within `searchDistance` metres of `nearPercent`
  // (about 2 us for 10 m): the per-frame form for a bot, which also never
  // snaps onto another stretch of track passing nearby.
  double ClosestPercent(Vec3 point, double nearPercent, float searchDistance) const;

  // ---- inspection ----
  const std::vector<Vec3>& ControlPoints() const { return points_; }  // after merging
  size_t SegmentCount() const { return segments_.size(); }

 private:
  // One span between two control points in power form,
  // p(u) = a + u (b + u (c + u d)) for u in [0, 1], with its roll Hermite.
  struct Segment {
    Vec3 a, b, c, d;
    float roll0, rollSlope0, roll1, rollSlope1;  // degrees; slopes per unit u
  };

  void Build();
  // Curve parameter (segment index + u) at a distance along the path.
  double ParamAtDistance(double distance) const;
  void Evaluate(double param, Vec3* position, Vec3* derivative, float* rollDeg) const;
  double ClosestDistanceIn(Vec3 point, double fromDistance, double toDistance) const;

  std::vector<Vec3> points_;
  std::vector<float> rolls_;            // empty, or one per point (degrees)
  std::vector<Segment> segments_;
  std::vector<double> pointDistance_;   // metres from the start to each control point
  std::vector<double> paramAtStep_;     // curve parameter every tableStep_ metres
  double tableStep_ = TABLE_STEP_M;     // metres, length_ / (paramAtStep_.size() - 1)
  double length_ = 0.0;                 // metres
};

}  // namespace platform
