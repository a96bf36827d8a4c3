// Overlap maths of world shapes: tables of placements with known answers, and
// randomised agreement checks of the exact routines against brute sampling.
#include "platform/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/random.h"

namespace platform {
namespace {

// Checks the overlap, sweep, bounds and distance functions of WorldShape without a scene or
// colliders. Small builders turn readable placements into shapes; the tables pair these with known
// answers, and their loops ask each question with the sides both ways round. The randomised tests
// draw shapes from their own seeded generator and hold the exact routines against many sampled
// points, allowing only for the gap between samples. Shapes that just touch count as overlapping.
WorldShape Sphere(Vec3 c, float r) { return MakeSphere(c, r); }
// Capsule by its core segment ends.
WorldShape Capsule(Vec3 from, Vec3 to, float r) {
  // The axis goes in unnormalised and the half length separately. From (0, -1, 0) to (0, 1, 0)
  // with r = 0.5 the half segment is 1, and with its caps the capsule reaches from y = -1.5 to
  // 1.5.
  return MakeCapsule((from + to) * 0.5f, to - from, r, glm::length(to - from) * 0.5f);
}
// Takes half extents, not full sizes as BoxCollider does, and angles in degrees.
WorldShape Box(Vec3 c, Vec3 half, Vec3 eulerDegrees = {0, 0, 0}) { return MakeBox(c, Euler(eulerDegrees), half); }

// As half extents this gives a box 2 wide with faces at -1 and 1. Turned 45 degrees about one
// axis, its edges reach out to 1.414.
const Vec3 kUnit{1, 1, 1};

struct OverlapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

// Many rows come in pairs that hit or miss by a small margin. The diagonal capsule's core, for
// example, runs along x + y = 2.3 and passes the corner (1, 1) at 0.3 / 1.414 = 0.21, so radius
// 0.1 misses and 0.25 hits. The touching rows use whole numbers, which floats hold exactly.
TEST(Shapes, StaticOverlapTable) {
  // How far a unit box's edge stands from its centre after a 45 degree turn. Two such edges meet
  // at a centre distance of 2.83; the crossed edge rows lie 0.1 to either side.
  const float s2 = std::sqrt(2.0f);
  const OverlapCase cases[] = {
      // sphere / sphere
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.1f, 0, 0}, 1), false},
      {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({0, 2, 0}, 1), true},
      {"sphere inside sphere", Sphere({0, 0, 0}, 3), Sphere({0.5f, 0, 0}, 0.1f), true},
      // sphere / box
      {"sphere at a face, overlapping", Sphere({1.4f, 0, 0}, 0.5f), Box({0, 0, 0}, kUnit), true},
      {"sphere at a face, apart", Sphere({1.6f, 0, 0}, 0.5f), Box({0, 0, 0}, kUnit), false},
      {"sphere off a corner (bounds overlap, shapes do not)", Sphere({1.3f, 1.3f, 0}, 0.4f), Box({0, 0, 0}, kUnit), false},
      {"sphere inside a box", Sphere({0.2f, 0.1f, 0}, 0.3f), Box({0, 0, 0}, kUnit), true},
      {"box turned 45 about z reaches a sphere on x", Sphere({1.8f, 0, 0}, 0.5f), Box({0, 0, 0}, kUnit, {0, 0, 45}), true},
      {"same sphere, box not turned", Sphere({1.8f, 0, 0}, 0.5f), Box({0, 0, 0}, kUnit), false},
      {"box turned 45 about y pulls its face back", Sphere({1.3f, 0, 1.3f}, 0.4f), Box({0, 0, 0}, kUnit, {0, 45, 0}), false},
      {"box turned 45 about y, corner into a sphere", Sphere({0, 0, 1.6f}, 0.3f), Box({0, 0, 0}, kUnit, {0, 45, 0}), true},
      {"moved, turned box", Sphere({10.1f, 5, -3}, 0.1f), Box({10, 5, -3}, {0.05f, 1, 1}, {0, 30, 0}), true},
      // sphere / capsule
      {"sphere by a capsule's cap", Sphere({0, 1.9f, 0}, 0.5f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), true},
      {"sphere beyond a capsule's cap", Sphere({0, 2.1f, 0}, 0.5f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), false},
      {"sphere by a capsule's side", Sphere({0.9f, 0.5f, 0}, 0.5f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), true},
      {"sphere off a cap diagonally", Sphere({0.8f, 1.8f, 0}, 0.3f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), false},
      // capsule / capsule
      {"parallel capsules close", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Capsule({0.9f, -1, 0}, {0.9f, 1, 0}, 0.5f), true},
      {"parallel capsules apart", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Capsule({1.1f, -1, 0}, {1.1f, 1, 0}, 0.5f), false},
      {"crossed capsules close", Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), Capsule({0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f), true},
      {"crossed capsules apart", Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), Capsule({0, 1.1f, -2}, {0, 1.1f, 2}, 0.5f), false},
      {"capsules end to end, close", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({1.9f, 0, 0}, {3.9f, 0, 0}, 0.5f), true},
      {"capsules end to end, apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({2.1f, 0, 0}, {4.1f, 0, 0}, 0.5f), false},
      {"capsule end over another's middle", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({0, 1.4f, 0}, {0, 3.4f, 0}, 0.5f), false},
      {"capsule end over another's middle, close", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), Capsule({0, 0.9f, 0}, {0, 2.9f, 0}, 0.5f), true},
      // capsule / box
      {"capsule beside a face", Capsule({1.4f, -3, 0}, {1.4f, 3, 0}, 0.5f), Box({0, 0, 0}, kUnit), true},
      {"capsule beside a face, apart", Capsule({1.6f, -3, 0}, {1.6f, 3, 0}, 0.5f), Box({0, 0, 0}, kUnit), false},
      {"capsule along an edge, apart", Capsule({1.3f, 1.3f, -3}, {1.3f, 1.3f, 3}, 0.4f), Box({0, 0, 0}, kUnit), false},
      {"capsule along the edge of a turned box", Capsule({1.6f, 0, -3}, {1.6f, 0, 3}, 0.3f), Box({0, 0, 0}, kUnit, {0, 0, 45}), true},
      {"same capsule, box not turned", Capsule({1.6f, 0, -3}, {1.6f, 0, 3}, 0.3f), Box({0, 0, 0}, kUnit), false},
      {"diagonal capsule over a corner, apart", Capsule({2.3f, 0, 0}, {0, 2.3f, 0}, 0.1f), Box({0, 0, 0}, kUnit), false},
      {"diagonal capsule over a corner, thick", Capsule({2.3f, 0, 0}, {0, 2.3f, 0}, 0.25f), Box({0, 0, 0}, kUnit), true},
      {"capsule end inside a box", Capsule({0.5f, 0.5f, 0.5f}, {5, 5, 5}, 0.01f), Box({0, 0, 0}, kUnit), true},
      {"capsule through a thin gate", Capsule({0, 0, -2}, {0, 0, 2}, 0.01f), Box({0, 0, 0}, {2, 2, 0.01f}), true},
      // box / box
      {"boxes apart on x", Box({0, 0, 0}, kUnit), Box({2.1f, 0, 0}, kUnit), false},
      {"boxes touching", Box({0, 0, 0}, kUnit), Box({2, 0, 0}, kUnit), true},
      {"boxes overlapping", Box({0, 0, 0}, kUnit), Box({1.9f, 0.5f, -0.5f}, kUnit), true},
      {"turned box's corner into a face", Box({0, 0, 0}, kUnit), Box({2.3f, 0, 0}, kUnit, {0, 0, 45}), true},
      {"turned box's corner short of a face", Box({0, 0, 0}, kUnit), Box({2.5f, 0, 0}, kUnit, {0, 0, 45}), false},
      // Only the axis across both edges (y) separates these two.
      {"crossed edges apart", Box({0, 0, 0}, kUnit, {0, 0, 45}), Box({0, 2 * s2 + 0.1f, 0}, kUnit, {45, 0, 0}), false},
      {"crossed edges overlapping", Box({0, 0, 0}, kUnit, {0, 0, 45}), Box({0, 2 * s2 - 0.1f, 0}, kUnit, {45, 0, 0}), true},
      {"thin box in a big one", Box({0, 0, 0}, {10, 10, 10}), Box({3, 3, 3}, {0.01f, 5, 0.01f}, {20, 30, 40}), true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
    // Overlap is symmetric, so a mixed row such as sphere against box must give the same answer as
    // box against sphere.
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (sides swapped)";
  }
}

// A step of movement described from its end: the mover started at a.center - travel. With a at z =
// 0.5 and a travel of 1 it started at z = -0.5.
struct SweepCase {
  const char* name;
  WorldShape a;  // where it ends the step
  Vec3 travel;   // how far it came during the step
  WorldShape b;
  bool overlap;
};

// The gate fills z = -0.025 to 0.025, so a sphere of radius 0.25 going from z = -0.5 to 0.5 is
// clear at both ends and only the path between can hit. The gate's top is at y = 3: a box of half
// height 0.2 centred at 3.15 reaches down to 2.95 and hits, one at 3.3 misses.
TEST(Shapes, SweptOverlapTable) {
  // A gate 5 cm thick across z = 0, and one metre of travel (50 m/s for one
  // 0.02 s step) from half a metre in front of it to half a metre past.
  const WorldShape gate = Box({0, 1, 0}, {2, 2, 0.025f});
  const Vec3 step{0, 0, 1};
  const SweepCase cases[] = {
      {"sphere through the gate", Sphere({0, 1, 0.5f}, 0.25f), step, gate, true},
      {"sphere beside the gate", Sphere({2.5f, 1, 0.5f}, 0.25f), step, gate, false},
      {"sphere stopping short", Sphere({0, 1, -0.4f}, 0.25f), {0, 0, 0.5f}, gate, false},
      {"sphere backing through", Sphere({0, 1, -0.5f}, 0.25f), -step, gate, true},
      {"capsule through the gate", Capsule({0, 0.3f, 0.5f}, {0, 1.5f, 0.5f}, 0.3f), step, gate, true},
      {"capsule beside the gate", Capsule({2.5f, 0.3f, 0.5f}, {2.5f, 1.5f, 0.5f}, 0.3f), step, gate, false},
      {"capsule lying along its travel", Capsule({0, 1, 0.3f}, {0, 1, 0.8f}, 0.1f), step, gate, true},
      {"box through the gate", Box({0, 1, 0.5f}, {0.2f, 0.2f, 0.2f}), step, gate, true},
      {"turned box beside the gate", Box({2.5f, 1, 0.5f}, {0.2f, 0.2f, 0.2f}, {0, 0, 45}), step, gate, false},
      {"box passing over the gate", Box({0, 3.3f, 0.5f}, {0.2f, 0.2f, 0.2f}), step, gate, false},
      {"box grazing the gate's top", Box({0, 3.15f, 0.5f}, {0.2f, 0.2f, 0.2f}), step, gate, true},
      // The gate is the mover: travel is always of the first shape relative to the second.
      {"gate sweeping over a sphere", gate, -step, Sphere({0, 1, 0.5f}, 0.25f), true},
      {"gate sweeping over a capsule", gate, -step, Capsule({0, 0.3f, 0.5f}, {0, 1.5f, 0.5f}, 0.3f), true},
      // Thin bars crossing (capsule against capsule).
      {"bar through a crossbar", Capsule({-1, 1, 0.5f}, {1, 1, 0.5f}, 0.02f), step, Capsule({0, 0, 0}, {0, 2, 0}, 0.02f), true},
      {"bar over a short crossbar", Capsule({-1, 2.5f, 0.5f}, {1, 2.5f, 0.5f}, 0.02f), step, Capsule({0, 0, 0}, {0, 2, 0}, 0.02f), false},
      {"sphere passing a capsule at a distance", Sphere({1, 1, 0.5f}, 0.2f), step, Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), false},
      {"sphere brushing a capsule", Sphere({0.6f, 1, 0.5f}, 0.2f), step, Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), true},
      {"sphere through a sphere", Sphere({0, 0, 0.5f}, 0.05f), step, Sphere({0, 0, 0}, 0.05f), true},
      {"capsule past a turned box's corner", Capsule({1.7f, -1, 0.5f}, {1.7f, 1, 0.5f}, 0.2f), step,
       Box({0, 0, 0}, {1, 1, 0.01f}, {0, 0, 45}), false},
      {"capsule clipping a turned box's corner", Capsule({1.5f, -1, 0.5f}, {1.5f, 1, 0.5f}, 0.2f), step,
       Box({0, 0, 0}, {1, 1, 0.01f}, {0, 0, 45}), true},
  };
  for (const SweepCase& c : cases) {
    EXPECT_EQ(SweptShapesOverlap(c.a, c.travel, c.b), c.overlap) << c.name;
    // Seen from a, b came the opposite way, hence the negated travel. The starting offset is the
    // same either way: (b + travel) - a equals b - (a - travel).
    EXPECT_EQ(SweptShapesOverlap(c.b, -c.travel, c.a), c.overlap) << c.name << " (sides swapped)";
  }
}

TEST(Shapes, BoundsContainTurnedShapes) {
  // Turned about z, the half sizes 1 and 1 both add to the reach in x and y: 0.707 + 0.707 =
  // 1.414. The z reach keeps its 0.5, so the top is at 3.5.
  const Aabb box = ShapeBounds(Box({1, 2, 3}, {1, 1, 0.5f}, {0, 0, 45}));
  const float r = std::sqrt(2.0f);
  EXPECT_NEAR(box.min.x, 1 - r, 1e-5f);
  EXPECT_NEAR(box.max.y, 2 + r, 1e-5f);
  EXPECT_NEAR(box.max.z, 3.5f, 1e-5f);
  // The core segment's own bounds run from (0, 0, 0) to (3, 4, 0). The radius adds 0.5 on every
  // axis, including z where the segment has no extent.
  const Aabb capsule = ShapeBounds(Capsule({0, 0, 0}, {3, 4, 0}, 0.5f));
  EXPECT_LT(glm::length(capsule.min - Vec3(-0.5f, -0.5f, -0.5f)), 1e-5f);
  EXPECT_LT(glm::length(capsule.max - Vec3(3.5f, 4.5f, 0.5f)), 1e-5f);
}

// ---- exact routines against brute sampling ----

Vec3 RandomVec(Random& rng, float extent) {
  // The elements of a braced list are evaluated left to right, so x, y and z take their draws in
  // that order.
  return {rng.Range(-extent, extent), rng.Range(-extent, extent), rng.Range(-extent, extent)};
}

WorldShape RandomShape(Random& rng) {
  const Vec3 c = RandomVec(rng, 2);
  switch (rng.Range(0, 3)) {
    case 0: return Sphere(c, rng.Range(0.05f, 1.0f));
    case 1: return MakeCapsule(c, RandomVec(rng, 1), rng.Range(0.05f, 0.8f), rng.Range(0.0f, 1.5f));
    default:
      // Half extents down to 0.02 bring in thin plates and bars, which a step can jump across.
      return Box(c, {rng.Range(0.02f, 1.2f), rng.Range(0.02f, 1.2f), rng.Range(0.02f, 1.2f)},
                 {rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)});
  }
}

TEST(Shapes, SegmentDistancesAgreeWithSampling) {
  // Sampling one segment finely and measuring each sample exactly gives an
  // upper bound that sits within half a sample spacing of the true distance.
  Random rng(7);
  constexpr int kSamples = 2000;
  for (int trial = 0; trial < 300; ++trial) {
    const Vec3 p0 = RandomVec(rng, 3), p1 = RandomVec(rng, 3);
    const WorldShape box = Box(RandomVec(rng, 1), {rng.Range(0.05f, 1.5f), rng.Range(0.05f, 1.5f), rng.Range(0.05f, 1.5f)},
                               {rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)});
    const Vec3 q0 = RandomVec(rng, 3), q1 = RandomVec(rng, 3);
    float sampledBox = 1e30f, sampledSeg = 1e30f;
    for (int i = 0; i <= kSamples; ++i) {
      const Vec3 p = glm::mix(p0, p1, float(i) / kSamples);
      // The root is taken because the slack below is a length and could not be applied to squared
      // distances.
      sampledBox = std::min(sampledBox, std::sqrt(PointBoxDistanceSq(p, box)));
      sampledSeg = std::min(sampledSeg, std::sqrt(PointSegmentDistanceSq(p, q0, q1)));
    }
    // A whole sample spacing, twice what the bound needs, plus room for float rounding. A segment
    // 6 long gives 6 / 2000 + 0.0001 = 0.0031.
    const float slack = glm::length(p1 - p0) / kSamples + 1e-4f;
    const float box_ = std::sqrt(SegmentBoxDistanceSq(p0, p1, box));
    const float seg_ = std::sqrt(SegmentSegmentDistanceSq(p0, p1, q0, q1));
    // Samples lie on the segment, so the exact distance cannot exceed the best of them. This check
    // catches a missed nearest point, the next one a distance that is too short.
    EXPECT_LE(box_, sampledBox + 1e-4f) << "trial " << trial;
    EXPECT_GE(box_, sampledBox - slack) << "trial " << trial;
    EXPECT_LE(seg_, sampledSeg + 1e-4f) << "trial " << trial;
    EXPECT_GE(seg_, sampledSeg - slack) << "trial " << trial;
  }
}

TEST(Shapes, SweepsAgreeWithSampledSteps) {
  // Any overlap found at a sampled point of the step must be found by the
  // sweep; any sweep hit must show at a sampled point once the mover grows by
  // half the sample spacing.
  Random rng(11);
  constexpr int kSamples = 200;
  int hits = 0, misses = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const WorldShape a = RandomShape(rng), b = RandomShape(rng);
    const Vec3 travel = RandomVec(rng, 3);
    // No moment of the step is further than half a spacing from a sample, so this much growth
    // covers what lies between. A travel of 4 gives 4 / 400 + 0.0001 = 0.0101.
    const float grow = glm::length(travel) / (2 * kSamples) + 1e-4f;
    bool sampled = false, sampledGrown = false;
    for (int i = 0; i <= kSamples; ++i) {
      WorldShape at = a;
      // The shape a is where the step ends, so i = 0 tests the end and i = kSamples the start.
      at.center -= travel * (float(i) / kSamples);
      sampled = sampled || ShapesOverlap(at, b);
      // Must follow the ungrown test above. The copy is fresh for each sample, so growth does not
      // add up, and growing both fields serves round shapes and boxes alike.
      at.radius += grow;
      at.halfExtents += Vec3(grow);
      sampledGrown = sampledGrown || ShapesOverlap(at, b);
    }
    const bool swept = SweptShapesOverlap(a, travel, b);
    // Each check runs one way only. A graze between two samples gives swept without sampled, which
    // is accepted as long as the grown mover shows it.
    if (sampled) {
      EXPECT_TRUE(swept) << "trial " << trial;
    }
    if (swept) {
      EXPECT_TRUE(sampledGrown) << "trial " << trial;
    }
    (swept ? hits : misses)++;
  }
  EXPECT_GT(hits, 300);  // the random placements exercise both answers
  EXPECT_GT(misses, 300);
}

}  // namespace
}  // namespace platform
