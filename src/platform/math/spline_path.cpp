#include "platform/math/spline_path.h"

#include "platform/math/curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {
namespace {

using DVec3 = glm::dvec3;

// Sub-interval used while measuring: short enough that the 5-point Gauss rule
// on each is exact to far below a millimetre on any track-sized curve.
constexpr double MEASURE_STEP_M = 0.05;
constexpr int MEASURE_MIN_STEPS = 16;     // per segment, however short
constexpr int MEASURE_MAX_STEPS = 65536;  // per segment, however long
constexpr size_t TABLE_MIN_STEPS = 64;     // so a tiny path still resolves
constexpr size_t TABLE_MAX_STEPS = 1u << 24;
constexpr float VERTICAL_CROSS = 1e-4f;  // |up x forward| below this: forward is vertical

// Segment coefficients in double, only while building the table.
struct DSegment {
  DVec3 a, b, c, d;
  DVec3 Position(double u) const { return a + u * (b + u * (c + u * d)); }
  DVec3 Derivative(double u) const { return b + u * (2.0 * c + u * 3.0 * d); }
};

// Arc length of one segment between u0 and u1 (5-point Gauss-Legendre).
double ArcLength(const DSegment& s, double u0, double u1) {
  static constexpr double kX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                   0.9061798459386640};
  static constexpr double kW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                   0.2369268850561891, 0.2369268850561891};
  double half = 0.5 * (u1 - u0);
  double mid = 0.5 * (u1 + u0);
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) sum += kW[i] * glm::length(s.Derivative(mid + half * kX[i]));
  return sum * half;
}

// Centripetal Catmull-Rom span p1 -> p2 (neighbours p0, p3) as a cubic
// Hermite in u, then in power form. Knot spacing is sqrt(distance).
DSegment CentripetalSegment(DVec3 p0, DVec3 p1, DVec3 p2, DVec3 p3) {
  double t01 = std::sqrt(glm::length(p1 - p0));
  double t12 = std::sqrt(glm::length(p2 - p1));
  double t23 = std::sqrt(glm::length(p3 - p2));
  DVec3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
  DVec3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
  DSegment s;
  s.a = p1;
  s.b = m1;
  s.c = -3.0 * p1 - 2.0 * m1 + 3.0 * p2 - m2;
  s.d = 2.0 * p1 + m1 - 2.0 * p2 + m2;
  return s;
}

double ClampPercent(double p) {
  if (!(p > 0.0)) return 0.0;  // also NaN
  return p < 1.0 ? p : 1.0;
}

}  // namespace

SplinePath::SplinePath() : points_{Vec3(0.0f)} { Build(); }

SplinePath::SplinePath(std::vector<Vec3> points, std::vector<float> rollDegrees) {
  assert((rollDegrees.empty() || rollDegrees.size() == points.size()) &&
         "SplinePath: give no rolls or one roll per control point");
  bool hasRoll = !rollDegrees.empty() && rollDegrees.size() == points.size();
  for (size_t i = 0; i < points.size(); ++i) {
    assert(std::isfinite(points[i].x) && std::isfinite(points[i].y) && std::isfinite(points[i].z) &&
           "SplinePath: control points must be finite");
    if (!points_.empty() && glm::length(points[i] - points_.back()) < MERGE_DISTANCE_M) continue;
    points_.push_back(points[i]);
    if (hasRoll) rolls_.push_back(rollDegrees[i]);
  }
  if (points_.empty()) points_.push_back(Vec3(0.0f));
  if (hasRoll && rolls_.empty()) rolls_.push_back(0.0f);
  Build();
}

void SplinePath::Build() {
  const size_t n = points_.size();
  pointDistance_.assign(n, 0.0);
  segments_.clear();
  length_ = 0.0;
  if (n < 2) {
    paramAtStep_.assign(2, 0.0);
    tableStep_ = TABLE_STEP_M;
    return;
  }

  // Ends get a mirrored neighbour, so the path leaves the first point and
  // reaches the last heading the way its first and last spans point.
  auto point = [&](ptrdiff_t i) -> DVec3 {
    if (i < 0) return 2.0 * DVec3(points_[0]) - DVec3(points_[1]);
    if (i >= static_cast<ptrdiff_t>(n)) return 2.0 * DVec3(points_[n - 1]) - DVec3(points_[n - 2]);
    return DVec3(points_[static_cast<size_t>(i)]);
  };
  // Roll is blended by a uniform Catmull-Rom over the point index.
  auto roll = [&](ptrdiff_t i) -> float {
    if (rolls_.empty()) return 0.0f;
    if (i < 0) return 2.0f * rolls_[0] - rolls_[1];
    if (i >= static_cast<ptrdiff_t>(n)) return 2.0f * rolls_[n - 1] - rolls_[n - 2];
    return rolls_[static_cast<size_t>(i)];
  };

  std::vector<DSegment> exact;
  exact.reserve(n - 1);
  segments_.reserve(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    auto k = static_cast<ptrdiff_t>(i);
    DSegment s = CentripetalSegment(point(k - 1), point(k), point(k + 1), point(k + 2));
    exact.push_back(s);
    float slope0 = 0.5f * (roll(k + 1) - roll(k - 1));
    float slope1 = 0.5f * (roll(k + 2) - roll(k));
    segments_.push_back(Segment{Vec3(s.a), Vec3(s.b), Vec3(s.c), Vec3(s.d), roll(k), slope0, roll(k + 1), slope1});
  }

  // Measure: cumulative length at many parameter values per segment.
  std::vector<double> fineParam{0.0};
  std::vector<double> fineDistance{0.0};
  for (size_t i = 0; i < exact.size(); ++i) {
    const DSegment& s = exact[i];
    double estimate = 0.0;
    for (int k = 0; k < 16; ++k) estimate += glm::length(s.Position((k + 1) / 16.0) - s.Position(k / 16.0));
    int steps = std::clamp(static_cast<int>(std::ceil(estimate / MEASURE_STEP_M)), MEASURE_MIN_STEPS,
                           MEASURE_MAX_STEPS);
    for (int k = 0; k < steps; ++k) {
      double u0 = static_cast<double>(k) / steps;
      double u1 = static_cast<double>(k + 1) / steps;
      fineDistance.push_back(fineDistance.back() + ArcLength(s, u0, u1));
      fineParam.push_back(static_cast<double>(i) + u1);
    }
    pointDistance_[i + 1] = fineDistance.back();
  }
  length_ = fineDistance.back();

  // Invert into parameter-at-distance on an even distance grid, so a lookup
  // is one index and one lerp. Each node is placed by interpolating the fine
  // table, then polished with Newton steps on the exact arc length.
  size_t steps = static_cast<size_t>(std::ceil(length_ / TABLE_STEP_M));
  steps = std::clamp(steps, TABLE_MIN_STEPS, TABLE_MAX_STEPS);
  tableStep_ = length_ / static_cast<double>(steps);
  paramAtStep_.assign(steps + 1, 0.0);
  size_t j = 0;  // fine interval [j, j + 1] holding the current distance
  for (size_t k = 1; k < steps; ++k) {
    double target = tableStep_ * static_cast<double>(k);
    while (j + 2 < fineDistance.size() && fineDistance[j + 1] < target) ++j;
    double s0 = fineParam[j], s1 = fineParam[j + 1];
    double d0 = fineDistance[j], d1 = fineDistance[j + 1];
    double param = s0 + (s1 - s0) * (d1 > d0 ? (target - d0) / (d1 - d0) : 0.0);
    // Every fine interval lies in one segment: the one its end belongs to.
    size_t seg = std::min(static_cast<size_t>(std::ceil(s1)) - 1, exact.size() - 1);
    double segStart = static_cast<double>(seg);
    for (int iteration = 0; iteration < 3; ++iteration) {
      double u = param - segStart;
      double error = d0 + ArcLength(exact[seg], s0 - segStart, u) - target;
      double speed = glm::length(exact[seg].Derivative(u));
      if (speed <= 0.0) break;
      param = std::clamp(param - error / speed, s0, s1);
    }
    paramAtStep_[k] = param;
  }
  paramAtStep_.back() = static_cast<double>(segments_.size());
}

double SplinePath::ParamAtDistance(double distance) const {
  double x = distance / tableStep_;
  if (!(x > 0.0)) return paramAtStep_.front();
  size_t last = paramAtStep_.size() - 1;
  if (x >= static_cast<double>(last)) return paramAtStep_[last];
  auto i = static_cast<size_t>(x);
  double p0 = paramAtStep_[i], p1 = paramAtStep_[i + 1];
  double joint = std::floor(p1);
  if (joint <= p0) return p0 + (p1 - p0) * (x - static_cast<double>(i));
  // The entry straddles a control point, where the speed per unit parameter
  // jumps: interpolate on each side of it separately, or the path would be
  // off by millimetres there and stutter when crossing it.
  double d0 = tableStep_ * static_cast<double>(i);
  double d1 = d0 + tableStep_;
  double dj = pointDistance_[static_cast<size_t>(joint)];
  if (distance < dj) return dj > d0 ? p0 + (joint - p0) * (distance - d0) / (dj - d0) : joint;
  return d1 > dj ? joint + (p1 - joint) * (distance - dj) / (d1 - dj) : joint;
}

void SplinePath::Evaluate(double param, Vec3* position, Vec3* derivative, float* rollDeg) const {
  size_t seg = std::min(static_cast<size_t>(param), segments_.size() - 1);
  auto u = static_cast<float>(param - static_cast<double>(seg));
  const Segment& s = segments_[seg];
  if (position) *position = s.a + u * (s.b + u * (s.c + u * s.d));
  if (derivative) *derivative = s.b + u * (2.0f * s.c + u * 3.0f * s.d);
  if (rollDeg) *rollDeg = rolls_.empty() ? 0.0f : HermiteUnit(s.roll0, s.rollSlope0, s.roll1, s.rollSlope1, u);
}

// ---- sampling ----

TrackSample SplinePath::Sample(double percent) const {
  Vec3 position = points_.front();
  Vec3 derivative = axis::Forward;
  float rollDeg = rolls_.empty() ? 0.0f : rolls_.front();
  if (!segments_.empty()) Evaluate(ParamAtDistance(ClampPercent(percent) * length_), &position, &derivative, &rollDeg);

  TrackSample out;
  out.position = position;
  float speed = glm::length(derivative);
  Vec3 f = speed > 1e-8f ? derivative * (1.0f / speed) : axis::Forward;
  Vec3 r = glm::cross(axis::Up, f);
  float rLength = glm::length(r);
  if (rLength < VERTICAL_CROSS) {
    // Straight up or down: keep x as right, as a pitch from +z would.
    r = SafeNormalize(axis::Right - f * glm::dot(f, axis::Right), axis::Right);
  } else {
    r *= 1.0f / rLength;
  }
  Vec3 u = glm::cross(f, r);
  if (rollDeg != 0.0f) {
    float c = std::cos(glm::radians(rollDeg));
    float s = std::sin(glm::radians(rollDeg));
    Vec3 rolledUp = u * c - r * s;
    r = r * c + u * s;
    u = rolledUp;
  }
  out.forward = f;
  out.up = u;
  // The frame is orthonormal already, so this is LookRotation(f, u) without
  // rebuilding it, and the quaternion comes out unit length.
  out.rotation = glm::quat_cast(glm::mat3(r, u, f));
  return out;
}

Vec3 SplinePath::PositionAt(double percent) const {
  if (segments_.empty()) return points_.front();
  Vec3 position;
  Evaluate(ParamAtDistance(ClampPercent(percent) * length_), &position, nullptr, nullptr);
  return position;
}

TravelResult SplinePath::Travel(double fromPercent, float distance) const {
  double from = ClampPercent(fromPercent);
  if (std::isnan(distance)) distance = 0.0f;
  if (length_ <= 0.0) return {distance > 0.0f ? 1.0 : distance < 0.0f ? 0.0 : from, 0.0f};
  double start = from * length_;
  double end = start + static_cast<double>(distance);
  if (end >= length_ - END_SNAP_M) return {1.0, static_cast<float>(length_ - start)};
  if (end <= END_SNAP_M) return {0.0, static_cast<float>(-start)};
  return {from + static_cast<double>(distance) / length_, distance};  // distance 0 keeps `from` exactly
}

// ---- measuring ----

double SplinePath::PercentAtDistance(float distance) const {
  if (length_ <= 0.0) return 0.0;
  return ClampPercent(static_cast<double>(distance) / length_);
}

float SplinePath::DistanceAtPercent(double percent) const {
  return static_cast<float>(ClampPercent(percent) * length_);
}

double SplinePath::PercentAtControlPoint(size_t index) const {
  assert(index < points_.size() && "SplinePath: control point index out of range");
  if (length_ <= 0.0 || index >= points_.size()) return 0.0;
  return std::min(pointDistance_[index] / length_, 1.0);
}

double SplinePath::ClosestDistanceIn(Vec3 point, double fromDistance, double toDistance) const {
  fromDistance = std::clamp(fromDistance, 0.0, length_);
  toDistance = std::clamp(toDistance, fromDistance, length_);
  double span = toDistance - fromDistance;
  if (span <= 0.0) return fromDistance;
  auto distanceSq = [&](double d) {
    Vec3 p;
    Evaluate(ParamAtDistance(d), &p, nullptr, nullptr);
    Vec3 delta = p - point;
    return glm::dot(delta, delta);
  };
  // Coarse scan, then a golden-section search around the best sample. The
  // spacing is well under any corner radius a track has, so the neighbourhood
  // of the best sample holds the true minimum.
  double spacing = std::clamp(length_ / 256.0, tableStep_, 0.5);
  auto count = static_cast<size_t>(std::ceil(span / spacing));
  double h = span / static_cast<double>(count);
  size_t best = 0;
  float bestSq = distanceSq(fromDistance);
  for (size_t k = 1; k <= count; ++k) {
    float sq = distanceSq(fromDistance + h * static_cast<double>(k));
    if (sq < bestSq) bestSq = sq, best = k;
  }
  double lo = std::max(fromDistance, fromDistance + h * (static_cast<double>(best) - 1.0));
  double hi = std::min(toDistance, fromDistance + h * (static_cast<double>(best) + 1.0));
  constexpr double kInvPhi = 0.6180339887498949;
  double x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = distanceSq(x1), f2 = distanceSq(x2);
  for (int i = 0; i < 48; ++i) {
    if (f1 <= f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - kInvPhi * (hi - lo), f1 = distanceSq(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + kInvPhi * (hi - lo), f2 = distanceSq(x2);
    }
  }
  double mid = 0.5 * (lo + hi);
  // The ends are candidates too: the golden search never lands exactly on them.
  if (best == 0 && distanceSq(fromDistance) <= distanceSq(mid)) return fromDistance;
  if (best == count && distanceSq(toDistance) <= distanceSq(mid)) return toDistance;
  return mid;
}

double SplinePath::ClosestPercent(Vec3 point) const {
  if (length_ <= 0.0) return 0.0;
  return ClampPercent(ClosestDistanceIn(point, 0.0, length_) / length_);
}

double SplinePath::ClosestPercent(Vec3 point, double nearPercent, float searchDistance) const {
  if (length_ <= 0.0) return 0.0;
  double center = ClampPercent(nearPercent) * length_;
  double reach = std::max(0.0, static_cast<double>(searchDistance));
  return ClampPercent(ClosestDistanceIn(point, center - reach, center + reach) / length_);
}

}  // namespace platform
