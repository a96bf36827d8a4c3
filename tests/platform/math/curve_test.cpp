/*
 * Checks a curve of cubic segments between time-sorted keys, first by evaluating it and then by
 * reading it from JSON. Keyframes are written positionally as time, value, incoming tangent,
 * outgoing tangent, with slopes in value per time unit. The JSON tests mostly compare key lists
 * and leave what those keys mean to the evaluation tests. FromJson returns a curve even when the
 * input is bad and reports through the caller's string, so the error tests look at both the
 * message and the keys that survived.
 */
#include "platform/math/curve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

// Numeric slope of the curve at t, from both sides.
float SlopeLeft(const Curve& c, float t, float h = 1e-3f) { return (c.Evaluate(t) - c.Evaluate(t - h)) / h; }
// The slope is taken from one side at a time because a key may have different tangents on its two
// sides, which a central difference would average. A larger h adds error from curvature and a
// smaller one from float rounding, hence the loose 0.02 tolerance at the callers.
float SlopeRight(const Curve& c, float t, float h = 1e-3f) { return (c.Evaluate(t + h) - c.Evaluate(t)) / h; }

// ---- evaluation ----

TEST(Curve, FactoriesHitKeysAndClampOutside) {
  struct Case {
    const char* name;
    Curve curve;
    float time;
    float expected;
  };
  // Linear from (1, 10) to (3, 20) is a quarter of the way along at 1.5, giving 10 + 0.25 * 10 =
  // 12.5. The reversed row passes the later end first and must still describe the same line, 15 at
  // time 2.
  const Case cases[] = {
      {"empty reads 0", Curve(), 3.0f, 0.0f},
      {"constant", Curve::Constant(4.5f), -100.0f, 4.5f},
      {"constant later", Curve::Constant(4.5f), 100.0f, 4.5f},
      {"linear start", Curve::Linear(1, 10, 3, 20), 1.0f, 10.0f},
      {"linear middle is straight", Curve::Linear(1, 10, 3, 20), 1.5f, 12.5f},
      {"linear end", Curve::Linear(1, 10, 3, 20), 3.0f, 20.0f},
      {"linear clamps before", Curve::Linear(1, 10, 3, 20), -5.0f, 10.0f},
      {"linear clamps after", Curve::Linear(1, 10, 3, 20), 50.0f, 20.0f},
      {"linear with equal times is a step", Curve::Linear(2, 1, 2, 5), 2.0f, 5.0f},
      {"step before its time", Curve::Linear(2, 1, 2, 5), 1.99f, 1.0f},
      {"ease middle", Curve::EaseInOut(0, 0, 2, 10), 1.0f, 5.0f},
      // Zero tangents give the smooth-step shape: 10 * SmoothStep01(0.25).
      {"ease quarter", Curve::EaseInOut(0, 0, 2, 10), 0.5f, 1.5625f},
      {"ease end", Curve::EaseInOut(0, 0, 2, 10), 2.0f, 10.0f},
      {"reversed linear", Curve::Linear(3, 20, 1, 10), 2.0f, 15.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(Curve, PassesThroughEveryKeyAndRespectsTangents) {
  // Unsorted on purpose; tangents differ on both sides of the middle key.
  Curve c({Keyframe{2.0f, 5.0f, -1.0f, 4.0f}, Keyframe{0.0f, 1.0f, 0.0f, 3.0f}, Keyframe{5.0f, -2.0f, 0.5f, 0.0f}});
  // Fatal on mismatch, because the next check indexes the first key.
  ASSERT_EQ(c.Keys().size(), 3u);
  EXPECT_EQ(c.Keys()[0].time, 0.0f);
  EXPECT_EQ(c.StartTime(), 0.0f);
  EXPECT_EQ(c.EndTime(), 5.0f);
  EXPECT_EQ(c.Duration(), 5.0f);
  for (const Keyframe& k : c.Keys()) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value) << k.time;
  // Slopes are per time unit, whatever the segment length.
  EXPECT_NEAR(SlopeRight(c, 0.0f), 3.0f, 0.02f);
  EXPECT_NEAR(SlopeLeft(c, 2.0f), -1.0f, 0.02f);
  // This segment lasts 3 time units. If tangents were not scaled by the segment length, the slope
  // here would come out as 4 / 3 instead of 4.
  EXPECT_NEAR(SlopeRight(c, 2.0f), 4.0f, 0.02f);
  EXPECT_NEAR(SlopeLeft(c, 5.0f), 0.5f, 0.02f);
  // Flat outside the keys.
  EXPECT_EQ(c.Evaluate(-1.0f), 1.0f);
  EXPECT_EQ(c.Evaluate(9.0f), -2.0f);
  EXPECT_EQ(c(1.0f), c.Evaluate(1.0f));
}

TEST(Curve, MatchingTangentsReproduceACubic) {
  // v(t) = t^3 sampled with exact slopes must come back exactly between keys.
  auto key = [](float t) { return Keyframe{t, t * t * t, 3 * t * t, 3 * t * t}; };
  // A cubic is fully fixed by its value and slope at two points, so each segment between these
  // keys has no freedom left to differ from t^3.
  Curve c({key(-1.0f), key(0.5f), key(2.0f)});
  // 0.125 is exact in binary, so t does not drift and the loop also visits the keys at 0.5 and
  // 2.0.
  for (float t = -1.0f; t <= 2.0f; t += 0.125f) EXPECT_NEAR(c.Evaluate(t), t * t * t, 1e-4f) << t;
}

TEST(Curve, SharedKeyTimeMakesAStep) {
  // The two keys at time 1 must keep their listed order through sorting. Swapped, the curve would
  // climb to 3 before time 1 and read 1 there.
  Curve c({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}, Keyframe{1, 3, 0, 0}, Keyframe{2, 3, 0, 0}});
  // With zero tangents the first segment has eased to about 0.999997 here, still below 1. Blending
  // towards the later key too early would exceed it.
  EXPECT_LT(c.Evaluate(0.999f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 3.0f);  // the later key holds from its time on
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 3.0f);
}

// ---- JSON ----

TEST(CurveJson, ReadsBothShapes) {
  struct Case {
    const char* name;
    const char* text;
    Curve expected;
  };
  const Case cases[] = {
      {"pairs", R"([[0, 1], [2, 3]])", Curve({Keyframe{0, 1, 0, 0}, Keyframe{2, 3, 0, 0}})},
      {"with tangents", R"([[0, 1, 0, 0.5], [2, 3, -1, 0]])",
       Curve({Keyframe{0, 1, 0, 0.5f}, Keyframe{2, 3, -1, 0}})},
      {"object", R"({"keys": [[1, 2]]})", Curve({Keyframe{1, 2, 0, 0}})},
      {"mixed", R"({"keys": [[0, 0], [1, 1, 2, 2]]})", Curve({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 2, 2}})},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that success is seen to clear the string, not just leave it alone.
    std::string error = "stale";
    Curve curve = Curve::FromJson(json::parse(c.text), error);
    EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(curve.Keys(), c.expected.Keys()) << c.name;
  }
}

TEST(CurveJson, ErrorsNameTheProblemAndKeepWhatWasReadable) {
  struct Case {
    const char* text;
    const char* error;  // must appear in the message
    // A malformed key is dropped on its own, while a key that is out of time order is reported but
    // kept, as in the last row.
    size_t keysKept;
  };
  // 1e300 is valid JSON and fits a double but not a float, whose maximum is about 3.4e38, so it
  // has to be reported instead of turning into infinity.
  const Case cases[] = {
      {R"([[0, 1], [1, 2], [2]])", "keys[2]: expected [time, value]", 2},
      {R"([[0, 1], [1, 2, 3]])", "keys[1]: expected [time, value]", 1},
      {R"([[0, 1], 7])", "keys[1]: expected [time, value]", 1},
      {R"([[0, "one"]])", "keys[0]: value must be a number", 0},
      {R"([["zero", 1], [1, 2]])", "keys[0]: time must be a number", 1},
      {R"([[0, 1, 0, null]])", "keys[0]: outTangent must be a number", 0},
      {R"([[0, 1e300]])", "keys[0]: value is out of range", 0},
      {R"({"keys": 3})", "keys: expected an array", 0},
      {R"({"kees": [[0, 1]]})", "missing \"keys\"", 0},
      {R"("fast")", "expected an array of [time, value] keys", 0},
      {R"([])", "keys: no keys", 0},
      {R"([[2, 1], [1, 2]])", "keys[1]: time 1 is before the previous key's 2", 2},
  };
  for (const Case& c : cases) {
    std::string error;
    Curve curve = Curve::FromJson(json::parse(c.text), error);
    // Searches for a part of the message, since one message can list several problems.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(curve.Keys().size(), c.keysKept) << c.text;
  }
}

TEST(CurveJson, ReportsEveryBadKeyAndStillEvaluates) {
  std::string error;
  // Messages count positions in the JSON array, not among the surviving keys: [2] is reported as
  // keys[3] although only two keys were kept before it.
  Curve curve = Curve::FromJson(json::parse(R"([[0, 0], "x", [1, 10], [2], [3, 30]])"), error);
  EXPECT_NE(error.find("keys[1]"), std::string::npos) << error;
  EXPECT_NE(error.find("; keys[3]"), std::string::npos) << error;
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 30.0f);
  // Reading again into the same string starts from a clean slate.
  Curve::FromJson(json::parse("[[0, 1]]"), error);
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace platform
