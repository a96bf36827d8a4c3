#include "platform/math/spline_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

// 20 points, about 600 m: winding left and right while climbing and dipping,
// like a real level, with uneven spacing so the knots are not uniform.
std::vector<Vec3> HillyTrack() {
  std::vector<Vec3> points;
  float z = 0.0f;
  for (int i = 0; i < 20; ++i) {
    points.push_back({14.0f * std::sin(i * 0.7f), 7.0f * std::sin(i * 0.45f) + 2.0f * std::cos(i * 1.3f), z});
    z += 24.0f + 10.0f * static_cast<float>(i % 3);
  }
  return points;
}

// Arc length between two percents measured from positions alone (fine chords),
// so it checks the distance table rather than repeating it.
double ChordLength(const SplinePath& path, double from, double to, int pieces = 200) {
  double sum = 0.0;
  Vec3 previous = path.PositionAt(from);
  for (int k = 1; k <= pieces; ++k) {
    Vec3 p = path.PositionAt(from + (to - from) * k / pieces);
    sum += glm::length(p - previous);
    previous = p;
  }
  return sum;
}

// ---- shape ----

TEST(SplinePath, PassesThroughEveryControlPoint) {
  std::vector<Vec3> points = HillyTrack();
  SplinePath path(points);
  ASSERT_EQ(path.ControlPoints().size(), points.size());
  EXPECT_EQ(path.PercentAtControlPoint(0), 0.0);
  EXPECT_EQ(path.PercentAtControlPoint(points.size() - 1), 1.0);
  double previous = -1.0;
  for (size_t i = 0; i < points.size(); ++i) {
    double p = path.PercentAtControlPoint(i);
    EXPECT_GT(p, previous) << i;
    previous = p;
    EXPECT_LT(glm::length(path.Sample(p).position - points[i]), 1e-3f) << "point " << i;
  }
  EXPECT_EQ(path.Sample(0.0).position, points.front());
  EXPECT_LT(glm::length(path.Sample(1.0).position - points.back()), 1e-4f);
  // Percent is clamped, so out-of-range input stays on the ends.
  EXPECT_EQ(path.Sample(-3.0).position, path.Sample(0.0).position);
  EXPECT_EQ(path.Sample(7.0).position, path.Sample(1.0).position);
}

TEST(SplinePath, MatchesKnownShapes) {
  // Evenly spaced points on a line give the line itself.
  SplinePath line({{0, 0, 0}, {0, 0, 25}, {0, 0, 50}, {0, 0, 75}, {0, 0, 100}});
  EXPECT_NEAR(line.Length(), 100.0f, 1e-3f);
  for (double p : {0.0, 0.13, 0.5, 0.777, 1.0}) {
    TrackSample s = line.Sample(p);
    EXPECT_LT(glm::length(s.position - Vec3(0, 0, 100.0f * static_cast<float>(p))), 1e-3f) << p;
    EXPECT_LT(glm::length(s.forward - axis::Forward), 1e-5f) << p;
  }

  // Points on a quarter circle: the curve stays on it and measures its length.
  const float radius = 80.0f;
  std::vector<Vec3> arc;
  for (int i = 0; i <= 8; ++i) {
    float a = static_cast<float>(i) / 8.0f * std::numbers::pi_v<float> / 2.0f;
    arc.push_back({radius * (1.0f - std::cos(a)), 0.0f, radius * std::sin(a)});
  }
  SplinePath circle(arc);
  float quarter = std::numbers::pi_v<float> / 2.0f * radius;
  EXPECT_NEAR(circle.Length(), quarter, quarter * 0.001f);
  // Inside it is the circle. The end spans are not: a path leaves its first
  // point heading for the second and arrives along the last chord.
  double from = circle.PercentAtControlPoint(1), to = circle.PercentAtControlPoint(7);
  for (int k = 0; k <= 100; ++k) {
    double p = from + (to - from) * k / 100.0;
    float off = std::abs(glm::length(circle.PositionAt(p) - Vec3(radius, 0, 0)) - radius);
    EXPECT_LT(off, radius * 0.0001f) << k;
  }
  EXPECT_LT(glm::length(circle.Sample(0.0).forward - glm::normalize(arc[1] - arc[0])), 1e-5f);
  EXPECT_LT(glm::length(circle.Sample(1.0).forward - glm::normalize(arc[8] - arc[7])), 1e-5f);
}

// ---- arc length ----

TEST(SplinePath, EqualDistancesAreEqualPercentSteps) {
  SplinePath path(HillyTrack());
  const double length = path.Length();
  ASSERT_GT(length, 500.0);
  ASSERT_LT(length, 700.0);
  EXPECT_NEAR(ChordLength(path, 0.0, 1.0, 20000), length, length * 0.001);

  // Each 1% window holds 1% of the length...
  for (int k = 0; k < 100; ++k) {
    double measured = ChordLength(path, k / 100.0, (k + 1) / 100.0);
    EXPECT_NEAR(measured, length / 100.0, 0.001) << "window " << k;  // within 1 mm
  }
  // ...and so does every half metre: no speed ripple between table entries.
  double step = 0.5 / length;
  double worst = 0.0;
  for (double p = 0.0; p + step <= 1.0; p += step)
    worst = std::max(worst, std::abs(glm::length(path.PositionAt(p + step) - path.PositionAt(p)) - 0.5));
  EXPECT_LT(worst, 0.0005) << "worst error in metres over a 0.5 m step";

  EXPECT_FLOAT_EQ(path.DistanceAtPercent(0.25), static_cast<float>(length * 0.25));
  EXPECT_NEAR(path.PercentAtDistance(static_cast<float>(length * 0.25)), 0.25, 1e-7);
  EXPECT_EQ(path.PercentAtDistance(-4.0f), 0.0);
  EXPECT_EQ(path.PercentAtDistance(1e6f), 1.0);
  EXPECT_EQ(path.DistanceAtPercent(2.0), path.Length());
}

// ---- travel ----

TEST(SplinePath, TravelStopsExactlyAtTheEnds) {
  SplinePath path(HillyTrack());
  const float length = path.Length();
  struct Case {
    const char* name;
    double from;
    float distance;
    double percent;
    float moved;
  };
  const Case cases[] = {
      {"past the end lands on 1", 0.75, length, 1.0, length * 0.25f},
      {"exactly to the end", 0.5, length * 0.5f, 1.0, length * 0.5f},
      {"the float remainder reaches the end", 0.3, length - path.DistanceAtPercent(0.3), 1.0, length * 0.7f},
      {"short of the end by a millimetre", 0.5, length * 0.5f - 0.001f, 1.0 - 0.001 / length,
       length * 0.5f - 0.001f},
      {"from the end moves nothing", 1.0, 5.0f, 1.0, 0.0f},
      {"from beyond the end is clamped first", 1.5, 5.0f, 1.0, 0.0f},
      {"back past the start lands on 0", 0.25, -length, 0.0, -length * 0.25f},
      {"from the start backwards moves nothing", 0.0, -5.0f, 0.0, 0.0f},
      {"zero distance stays", 0.3, 0.0f, 0.3, 0.0f},
      {"inside moves all of it", 0.5, 12.0f, 0.5 + 12.0 / length, 12.0f},
      {"inside backwards", 0.5, -12.0f, 0.5 - 12.0 / length, -12.0f},
  };
  for (const Case& c : cases) {
    TravelResult r = path.Travel(c.from, c.distance);
    if (c.percent == 0.0 || c.percent == 1.0 || c.distance == 0.0f)
      EXPECT_EQ(r.percent, c.percent) << c.name;
    else
      EXPECT_NEAR(r.percent * length, c.percent * length, 1e-4) << c.name;  // metres; inputs are floats
    EXPECT_NEAR(r.moved, c.moved, 1e-3f) << c.name;
  }
}

TEST(SplinePath, StepwiseTravelCoversTheWholeLength) {
  // A runner at 11 m/s on 0.02 s physics steps, forward to the end then back.
  SplinePath path(HillyTrack());
  double percent = 0.0, total = 0.0;
  int steps = 0;
  while (percent < 1.0 && steps < 100000) {
    TravelResult r = path.Travel(percent, 11.0f * 0.02f);
    total += r.moved;
    percent = r.percent;
    ++steps;
  }
  EXPECT_EQ(percent, 1.0);
  EXPECT_NEAR(total, path.Length(), 1e-3);
  while (percent > 0.0 && steps < 200000) {
    TravelResult r = path.Travel(percent, -11.0f * 0.02f);
    total += r.moved;
    percent = r.percent;
    ++steps;
  }
  EXPECT_EQ(percent, 0.0);
  EXPECT_NEAR(total, 0.0, 1e-3);
}

// ---- frames ----

TEST(SplinePath, FramesTiltWithSlopesAndStayOrthonormal) {
  // A straight ramp rising 1 m per 10 m.
  SplinePath ramp({{0, 0, 0}, {0, 5, 50}, {0, 10, 100}});
  TrackSample s = ramp.Sample(0.5);
  Vec3 slope = glm::normalize(Vec3(0, 1, 10));
  EXPECT_LT(glm::length(s.forward - slope), 1e-5f);
  EXPECT_LT(glm::length(s.up - glm::normalize(Vec3(0, 10, -1))), 1e-5f);  // tipped back, not world up

  // Everywhere on the hilly track: unit, perpendicular, right kept level.
  SplinePath path(HillyTrack());
  for (int k = 0; k <= 200; ++k) {
    TrackSample t = path.Sample(k / 200.0);
    EXPECT_NEAR(glm::length(t.forward), 1.0f, 1e-5f) << k;
    EXPECT_NEAR(glm::length(t.up), 1.0f, 1e-5f) << k;
    EXPECT_NEAR(glm::dot(t.forward, t.up), 0.0f, 1e-5f) << k;
    EXPECT_GT(t.up.y, 0.9f) << k;
    EXPECT_NEAR(Rotate(t.rotation, axis::Right).y, 0.0f, 1e-5f) << k;
    EXPECT_TRUE(SameRotation(t.rotation, LookRotation(t.forward, t.up))) << k;
    EXPECT_LT(glm::length(Rotate(t.rotation, axis::Forward) - t.forward), 1e-5f) << k;
    // Forward is the direction of travel.
    Vec3 ahead = path.PositionAt(k / 200.0 + 1e-4) - path.PositionAt(k / 200.0 - 1e-4);
    EXPECT_GT(glm::dot(glm::normalize(ahead), t.forward), 0.9999f) << k;
  }
}

TEST(SplinePath, RollBanksAboutForward) {
  std::vector<Vec3> points{{0, 0, 0}, {0, 0, 40}, {0, 0, 80}};
  SplinePath flat(points);
  SplinePath banked(points, {0.0f, 30.0f, 0.0f});
  double middle = banked.PercentAtControlPoint(1);
  TrackSample s = banked.Sample(middle);
  EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(s.up, axis::Up), -1.0f, 1.0f))), 30.0f, 1e-3f);
  EXPECT_LT(s.up.x, 0.0f);  // positive roll tips up towards -x, like Euler z
  EXPECT_TRUE(SameRotation(s.rotation, Euler({0, 0, 30})));
  EXPECT_LT(glm::length(s.forward - axis::Forward), 1e-5f);
  EXPECT_TRUE(SameRotation(banked.Sample(0.0).rotation, flat.Sample(0.0).rotation));
  // Halfway to the unbanked end the bank is partly gone, not snapped.
  float quarterRoll = glm::degrees(std::acos(glm::dot(banked.Sample(0.75).up, axis::Up)));
  EXPECT_GT(quarterRoll, 5.0f);
  EXPECT_LT(quarterRoll, 25.0f);
}

// ---- closest point ----

TEST(SplinePath, ClosestPercentFindsTheNearestPlace) {
  SplinePath path(HillyTrack());
  for (int k = 1; k < 40; ++k) {
    double p = k / 40.0;
    TrackSample s = path.Sample(p);
    Vec3 right = glm::cross(s.up, s.forward);
    // Straight out to the side (and up) the nearest place is p itself.
    Vec3 beside = s.position + right * 3.0f * (k % 2 ? 1.0f : -1.0f) + s.up * 1.5f;
    EXPECT_NEAR(path.ClosestPercent(beside) * path.Length(), p * path.Length(), 0.01) << k;
    EXPECT_NEAR(path.ClosestPercent(s.position), p, 1e-6) << k;
  }
  EXPECT_EQ(path.ClosestPercent(path.Sample(0.0).position - path.Sample(0.0).forward * 10.0f), 0.0);
  EXPECT_EQ(path.ClosestPercent(path.Sample(1.0).position + path.Sample(1.0).forward * 10.0f), 1.0);
}

TEST(SplinePath, ClosestPercentNearAHintIgnoresOtherLegs) {
  // A hairpin: out along +z, across, back along -z 8 m to the side.
  SplinePath hairpin({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {4, 0, 108}, {8, 0, 100}, {8, 0, 50}, {8, 0, 0}});
  Vec3 between(3.0f, 0.0f, 50.0f);  // 3 m from the way out, 5 m from the way back
  double global = hairpin.ClosestPercent(between);
  EXPECT_LT(glm::length(hairpin.PositionAt(global) - Vec3(0, 0, 50)), 0.01f);
  double back = hairpin.PercentAtControlPoint(5);
  double local = hairpin.ClosestPercent(between, back, 10.0f);
  EXPECT_LT(glm::length(hairpin.PositionAt(local) - Vec3(8, 0, 50)), 0.01f);
}

// ---- degenerate input ----

TEST(SplinePath, DegenerateInputGivesAUsablePath) {
  struct Case {
    const char* name;
    SplinePath path;
    Vec3 position;
  };
  const Case cases[] = {
      {"default", SplinePath(), Vec3(0.0f)},
      {"no points", SplinePath(std::vector<Vec3>{}), Vec3(0.0f)},
      {"one point", SplinePath({{1, 2, 3}}), Vec3(1, 2, 3)},
      {"one point repeated", SplinePath({{1, 2, 3}, {1, 2, 3}, {1, 2, 3.00001f}}), Vec3(1, 2, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.path.Length(), 0.0f) << c.name;
    EXPECT_EQ(c.path.Sample(0.5).position, c.position) << c.name;
    EXPECT_EQ(c.path.Sample(0.5).forward, axis::Forward) << c.name;
    EXPECT_EQ(c.path.Travel(0.0, 5.0f).percent, 1.0) << c.name;
    EXPECT_EQ(c.path.Travel(0.0, 5.0f).moved, 0.0f) << c.name;
    EXPECT_EQ(c.path.Travel(1.0, -5.0f).percent, 0.0) << c.name;
    EXPECT_EQ(c.path.ClosestPercent({9, 9, 9}), 0.0) << c.name;
    EXPECT_EQ(c.path.PercentAtDistance(3.0f), 0.0) << c.name;
  }
  // Repeated points inside a track are merged rather than making a kink.
  SplinePath merged({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}});
  EXPECT_EQ(merged.ControlPoints().size(), 3u);
  EXPECT_NEAR(merged.Length(), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
