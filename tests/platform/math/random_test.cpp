/*
 * Checks a seeded generator for a fixed sequence per seed, for the bounds of its ranges and for
 * roughly even spread. Each generator gets a constant seed, so a failure repeats on the next run.
 * Generators with equal seeds are compared call by call, which works only while both make the same
 * calls in the same order.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// ---- determinism ----

TEST(Random, SequenceIsFixedForASeed) {
  // Worked out independently of this code: seeded levels and replays made on
  // one device must come out the same on every other, and after any refactor.
  struct Case {
    uint64_t seed;
    std::array<uint32_t, 4> first;
  };
  // The rows include both ends of the seed type, as an all-zero state is a classic way for a
  // generator to get stuck.
  const Case cases[] = {
      {0, {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}},
      {1, {0x650941bau, 0x54d30301u, 0x25d2f321u, 0x3fabdca9u}},
      {12345, {0x89f4befdu, 0x94e95a78u, 0x7a8293bcu, 0xf0f3ccf8u}},
      {UINT64_MAX, {0x1c78f79cu, 0x94a7662au, 0x211f3ea0u, 0x243a6ba3u}},
  };
  for (const Case& c : cases) {
    Random r(c.seed);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(r.NextU32(), c.first[i]) << c.seed << " #" << i;
  }
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    // Kept in a variable because a second call would move a ahead of b.
    float va = a.Value();
    EXPECT_EQ(va, b.Value()) << i;
    EXPECT_EQ(a.Range(-5, 17), b.Range(-5, 17)) << i;
    differs |= va != c.Value();
  }
  EXPECT_TRUE(differs);
  // By now a is 2000 draws into its sequence, and reseeding must discard all of that.
  a.Seed(42);
  Random fresh(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), fresh.NextU32()) << i;
}

// ---- ranges ----

TEST(Random, RangesStayInBounds) {
  Random r(7);
  struct IntCase {
    int min, maxExclusive;
  };
  // INT_MIN to INT_MAX spans 2^32 - 1 values, which a signed subtraction cannot hold. The range
  // from 0 to 1 has 0 as its only result.
  for (IntCase c : {IntCase{0, 1}, IntCase{-3, 4}, IntCase{10, 13}, IntCase{INT_MIN, INT_MAX},
                    IntCase{INT_MIN, INT_MIN + 2}, IntCase{-1000000, 1000000}}) {
    for (int i = 0; i < 2000; ++i) {
      int v = r.Range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min) << c.min << ".." << c.maxExclusive;
      ASSERT_LT(v, c.maxExclusive) << c.min << ".." << c.maxExclusive;
    }
  }
  // An empty or reversed range gives its minimum.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, -2), 5);

  for (int i = 0; i < 10000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    float f = r.Range(-2.5f, 0.75f);
    ASSERT_GE(f, -2.5f);
    // The maximum is allowed here, unlike for ints, since scaling a value just below 1 can round
    // up to the end in float.
    ASSERT_LE(f, 0.75f);
  }
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_FALSE(r.Chance(0.0f));
    ASSERT_TRUE(r.Chance(1.0f));
  }
}

TEST(Random, DrawsAreRoughlyUniform) {
  // Fixed seed, so these are exact checks on a known sample, not flaky ones;
  // the bounds are generous enough that any sound generator passes.
  Random r(2024);
  const int draws = 70000;
  std::vector<int> buckets(7, 0);
  for (int i = 0; i < draws; ++i) ++buckets[static_cast<size_t>(r.Range(0, 7))];
  // Each bucket expects 10000 draws, give or take 500.
  for (int count : buckets) EXPECT_NEAR(count, draws / 7, draws / 7 / 20);  // within 5%

  std::vector<int> tenths(10, 0);
  double sum = 0.0;
  for (int i = 0; i < draws; ++i) {
    float v = r.Value();
    sum += v;
    // The index stays within 0 to 9 because Value is below 1.
    ++tenths[static_cast<size_t>(v * 10.0f)];
  }
  for (int count : tenths) EXPECT_NEAR(count, draws / 10, draws / 10 / 20);
  EXPECT_NEAR(sum / draws, 0.5, 0.01);

  int hits = 0;
  for (int i = 0; i < draws; ++i) hits += r.Chance(0.3f) ? 1 : 0;
  // Expects 21000 hits, give or take 700.
  EXPECT_NEAR(hits, draws * 0.3, draws * 0.01);
}

}  // namespace
}  // namespace platform
