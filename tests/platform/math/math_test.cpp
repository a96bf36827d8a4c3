/*
 * Pins down the scalar, vector and rotation helpers: exact arrival when stepping or interpolating,
 * wrapping of periodic values, and the turning directions of a left-handed frame. The tables
 * compute their results while they are being built, so one loop compares and names every row.
 * Rotations are mostly judged by what they do to an axis, or through Angle and SameRotation,
 * because q and -q have different components but are the same turn. The last test brackets the
 * tolerances of SamePosition and SameRotation, and the earlier SameRotation checks are only as
 * strict as those.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  // The tolerance bounds the distance between the points, not each component. A NaN makes the
  // comparison false and so ends in the failure branch, which prints both vectors.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// ---- scalar helpers ----

TEST(MathScalar, TableOfCases) {
  struct Case {
    const char* name;
    float actual;
    float expected;
  };
  // PingPong(3, 2) is 1 past the top and so back at 1, and 4.5 is 0.5 into the second cycle of
  // length 4. Adding 360 to -1e-9 rounds to 360 itself in float, which is outside the half-open
  // range of Repeat, so that row expects 0. DeltaAngle(350, 10) goes 20 forward across 0, not 340
  // back.
  const Case cases[] = {
      // MoveTowards must land exactly, not one float short or past.
      {"move towards lands on target", MoveTowards(0.1f, 0.3f, 0.2000001f), 0.3f},
      {"move towards exact step", MoveTowards(1.0f, 0.7f, 0.3f), 0.7f},
      {"move towards partial step", MoveTowards(0.0f, 10.0f, 2.5f), 2.5f},
      {"move towards backwards", MoveTowards(0.0f, -10.0f, 2.5f), -2.5f},
      {"move towards zero step stays", MoveTowards(3.0f, 5.0f, 0.0f), 3.0f},
      // Lerp clamps and arrives exactly, even when a + (b - a) would not.
      {"lerp middle", Lerp(2.0f, 4.0f, 0.5f), 3.0f},
      {"lerp clamps below", Lerp(2.0f, 4.0f, -1.0f), 2.0f},
      {"lerp clamps above", Lerp(2.0f, 4.0f, 7.0f), 4.0f},
      {"lerp reaches b exactly", Lerp(-1.0f, 1e-8f, 1.0f), 1e-8f},
      {"inverse lerp", InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
      {"inverse lerp clamps", InverseLerp(2.0f, 4.0f, 9.0f), 1.0f},
      {"inverse lerp empty range", InverseLerp(2.0f, 2.0f, 2.0f), 0.0f},
      {"smooth step 0", SmoothStep01(0.0f), 0.0f},
      {"smooth step quarter", SmoothStep01(0.25f), 0.15625f},
      {"smooth step half", SmoothStep01(0.5f), 0.5f},
      {"smooth step 1", SmoothStep01(1.0f), 1.0f},
      {"smooth step clamps", SmoothStep01(2.0f), 1.0f},
      {"ping pong rising", PingPong(0.5f, 2.0f), 0.5f},
      {"ping pong top", PingPong(2.0f, 2.0f), 2.0f},
      {"ping pong falling", PingPong(3.0f, 2.0f), 1.0f},
      {"ping pong second cycle", PingPong(4.5f, 2.0f), 0.5f},
      {"ping pong negative time", PingPong(-0.5f, 2.0f), 0.5f},
      {"sign of 0 is 1", Sign(0.0f), 1.0f},
      {"sign of -0 is 1", Sign(-0.0f), 1.0f},
      {"sign negative", Sign(-3.0f), -1.0f},
      {"repeat", Repeat(370.0f, 360.0f), 10.0f},
      {"repeat negative", Repeat(-10.0f, 360.0f), 350.0f},
      {"repeat tiny negative stays below length", Repeat(-1e-9f, 360.0f), 0.0f},
      {"delta angle across 0", DeltaAngle(350.0f, 10.0f), 20.0f},
      {"delta angle backwards", DeltaAngle(10.0f, 350.0f), -20.0f},
  };
  // The tolerance scales with the values compared, so the row expecting 1e-8 still fails if the
  // lerp rounds to 0.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected) << c.name;
}

TEST(MathVector, MoveTowardsAndLerpArrive) {
  Vec3 from(0.1f, 0.2f, 0.3f), to(1.7f, -2.9f, 0.3f);
  float distance = glm::length(to - from);
  // Compared exactly: a step that covers the whole distance must give the target itself, not a
  // start plus direction times distance that may be off by rounding.
  EXPECT_EQ(MoveTowards(from, to, distance), to);
  EXPECT_EQ(MoveTowards(from, to, distance * 1.0001f), to);
  EXPECT_TRUE(Near(MoveTowards(from, to, distance * 0.5f), (from + to) * 0.5f));
  // With no distance left there is no direction either. Dividing by the zero length would give
  // NaN, which compares unequal to everything.
  EXPECT_EQ(MoveTowards(to, to, 0.0f), to);
  EXPECT_EQ(Lerp(from, to, 1.0f), to);
  EXPECT_EQ(Lerp(from, to, 5.0f), to);
  EXPECT_EQ(Lerp(from, to, -5.0f), from);
  // In float, 1e-8 + 1 is 1, so a + (b - a) would give 0 for the first component. Arriving exactly
  // needs b itself at the end.
  EXPECT_EQ(Lerp(Vec2(-1.0f, 3.0f), Vec2(1e-8f, 4.0f), 1.0f), Vec2(1e-8f, 4.0f));
  EXPECT_EQ(Lerp(Rgba(-1.0f, 0, 0, 0), Rgba(1e-8f, 1, 1, 1), 2.0f), Rgba(1e-8f, 1, 1, 1));
  // A zero vector has no direction, so the second argument is returned in its place.
  EXPECT_EQ(SafeNormalize(Vec3(0.0f), axis::Up), axis::Up);
}

// ---- rotations ----

TEST(MathRotation, TurnsFollowTheLeftHandedFrame) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 input;
    Vec3 expected;
  };
  // Euler takes degrees as pitch, yaw and roll, about right, up and forward. Looking straight up
  // leaves the roll undetermined, so that row checks only where forward goes. For the slope row,
  // up must be perpendicular to (0, 1, 1) while leaning as little as possible from world up, which
  // gives (0, 1, -1) normalized.
  const Case cases[] = {
      {"+90 about up turns forward to right", AngleAxis(90.0f, axis::Up), axis::Forward, axis::Right},
      {"-90 about up turns forward to left", AngleAxis(-90.0f, axis::Up), axis::Forward, -axis::Right},
      {"+90 about right pitches forward down", AngleAxis(90.0f, axis::Right), axis::Forward, -axis::Up},
      {"+90 about forward rolls up to left", AngleAxis(90.0f, axis::Forward), axis::Up, -axis::Right},
      {"euler yaw is about up", Euler({0, 90, 0}), axis::Forward, axis::Right},
      {"euler pitch is about right", Euler({90, 0, 0}), axis::Forward, -axis::Up},
      {"euler roll is about forward", Euler({0, 0, 90}), axis::Up, -axis::Right},
      // Roll first, then pitch, then yaw: the roll must not move forward.
      {"euler order keeps forward under roll", Euler({0, 90, 45}), axis::Forward, axis::Right},
      {"look right", LookRotation(axis::Right), axis::Forward, axis::Right},
      {"look right keeps world up", LookRotation(axis::Right), axis::Up, axis::Up},
      {"look back", LookRotation(-axis::Forward), axis::Forward, -axis::Forward},
      {"look along slope keeps up perpendicular", LookRotation({0, 1, 1}), axis::Up,
       glm::normalize(Vec3(0, 1, -1))},
      {"look with tilted up", LookRotation(axis::Forward, {1, 1, 0}), axis::Up, glm::normalize(Vec3(1, 1, 0))},
      {"look straight up still faces up", LookRotation(axis::Up), axis::Forward, axis::Up},
      {"look at nothing is identity", LookRotation(Vec3(0.0f)), axis::Forward, axis::Forward},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(Rotate(c.rotation, c.input), c.expected, 1e-5f)) << c.name;
}

TEST(MathRotation, EulerRoundTrips) {
  // These pitches all lie within 90 degrees of level, counting 350 as -10 and 300 as -60. A
  // steeper pitch describes a rotation that also has a triple with a smaller pitch, so the same
  // angles need not come back.
  const Vec3 angles[] = {{0, 0, 0},     {10, 20, 30},  {350, 100, 5}, {45, 270, 300},
                         {80, 179, 1},  {300, 0, 359}, {0, 359.5f, 0}};
  for (Vec3 a : angles) {
    Vec3 back = ToEuler(Euler(a));
    std::string label = std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.z);
    EXPECT_TRUE(SameRotation(Euler(back), Euler(a))) << label;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f) << label;
      EXPECT_LT(back[i], 360.0f) << label;
      // DeltaAngle compares around the circle: 359.999 against 0 is an error of 0.001, not of
      // nearly 360.
      EXPECT_NEAR(DeltaAngle(back[i], a[i]), 0.0f, 1e-2f) << label << " axis " << i;
    }
  }
  // Straight up or down the angles are not unique; the rotation must survive.
  for (Vec3 a : {Vec3(90, 30, 20), Vec3(270, 10, 40)})
    EXPECT_TRUE(SameRotation(Euler(ToEuler(Euler(a))), Euler(a))) << a.x;
}

TEST(MathRotation, RotateTowardsStepsAndLands) {
  Quat from = Identity();
  Quat to = AngleAxis(90.0f, axis::Up);
  Quat step = RotateTowards(from, to, 30.0f);
  EXPECT_NEAR(Angle(from, step), 30.0f, 1e-3f);
  // 30 and 60 add up to the full 90, so the step lies on the direct arc and is not merely 30
  // degrees away in some other direction.
  EXPECT_NEAR(Angle(step, to), 60.0f, 1e-3f);
  EXPECT_EQ(RotateTowards(from, to, 90.0f), to);
  EXPECT_EQ(RotateTowards(from, to, 400.0f), to);
  // -q is the same rotation: no long way round.
  Quat step2 = RotateTowards(from, -to, 30.0f);
  EXPECT_NEAR(Angle(from, step2), 30.0f, 1e-3f);
  // The angle alone would also accept 30 degrees the wrong way, so the turned forward axis settles
  // the direction.
  EXPECT_TRUE(Near(Rotate(step2, axis::Forward), Rotate(AngleAxis(30.0f, axis::Up), axis::Forward)));
}

TEST(MathRotation, AngleResolvesSmallTurns) {
  struct Case {
    float degrees;
    float tolerance;
  };
  // The small angles matter because the cosine is flat near 0. For 0.01 degrees the dot product of
  // the two quaternions rounds to 1 in float, and an arc cosine of it would read 0.
  for (Case c : {Case{0.0f, 1e-6f}, Case{0.01f, 1e-4f}, Case{1.0f, 1e-4f}, Case{90.0f, 1e-3f},
                 Case{180.0f, 1e-3f}}) {
    Quat q = AngleAxis(c.degrees, glm::normalize(Vec3(1, 2, 3)));
    EXPECT_NEAR(Angle(Identity(), q), c.degrees, c.tolerance) << c.degrees;
    EXPECT_NEAR(Angle(q, Identity()), c.degrees, c.tolerance) << c.degrees;
  }
}

TEST(MathRotation, NlerpTakesTheShortWayAndClamps) {
  Quat a = Identity();
  Quat b = AngleAxis(90.0f, axis::Up);
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 0.0f), a));
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 1.0f), b));
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 3.0f), b));
  EXPECT_TRUE(SameRotation(Nlerp(a, b, -3.0f), a));
  // Halfway, Nlerp agrees with Slerp by symmetry. Between there and the ends its angle is not
  // proportional to t, so no exact angle is expected at 0.3 below.
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 0.5f), AngleAxis(45.0f, axis::Up)));
  // Blending straight towards -b would take the 270 degree way round and stand at -135 halfway, so
  // the sign has to be flipped first.
  EXPECT_TRUE(SameRotation(Nlerp(a, -b, 0.5f), AngleAxis(45.0f, axis::Up)));
  // A plain blend of the components would be only about 0.94 long here, so this fails if the
  // result is not normalized again.
  EXPECT_NEAR(glm::length(Nlerp(a, b, 0.3f)), 1.0f, 1e-6f);
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), AngleAxis(45.0f, axis::Up)));
}

TEST(MathEquality, TolerancesAreTheDocumentedOnes) {
  EXPECT_TRUE(SamePosition({1, 2, 3}, {1, 2, 3.000005f}));
  // Together with the row above this brackets the tolerance: 5e-6 apart is the same position, 1e-4
  // is not.
  EXPECT_FALSE(SamePosition({1, 2, 3}, {1, 2, 3.0001f}));
  Quat q = AngleAxis(30.0f, axis::Up);
  EXPECT_TRUE(SameRotation(q, -q));  // same rotation, other sign
  EXPECT_TRUE(SameRotation(q, q * AngleAxis(0.05f, axis::Right)));
  // A turn of 0.05 degrees still counts as the same rotation and 0.5 does not.
  EXPECT_FALSE(SameRotation(q, q * AngleAxis(0.5f, axis::Right)));
}

}  // namespace
}  // namespace platform
