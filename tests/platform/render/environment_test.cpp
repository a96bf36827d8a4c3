// The scene's look settings: the formulas the shaders implement for the sky,
// hemisphere ambient, fog and rim, as tables, and the sky as a texture.
#include "platform/render/environment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/texture.h"

namespace platform {
namespace {

// Checks the environment's formulas on the CPU with inputs whose results can be worked out by
// hand. Looks fills in simple colours and distances, and each test reads sky, ambient, fog or rim
// values from it, changing a setting midway where a special case needs it. Later checks in a test
// therefore depend on the settings left by earlier ones.
void ExpectColour(Rgba actual, Rgba expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

struct Looks {
  Looks() {
    env.skyTop = Rgba(0, 0, 1);
    env.skyHorizon = Rgba(1, 1, 1);
    env.skyBottom = Rgba(0, 1, 0);
    env.ambientSky = Rgba(1, 1, 1);
    env.ambientGround = Rgba(0, 0, 0);
    env.fogStartM = 10;
    env.fogEndM = 30;
    env.rimStrength = 0.5f;
    env.rimPower = 2;
  }
  Scene scene;
  // Built from the scene, so it must stay declared after it: members are constructed in
  // declaration order.
  Environment env{scene};
};

TEST(Environment, SkyBlendsFromTheHorizonUpAndDown) {
  Looks l;
  ExpectColour(l.env.SkyColour(0), Rgba(1, 1, 1));
  ExpectColour(l.env.SkyColour(1), Rgba(0, 0, 1));
  ExpectColour(l.env.SkyColour(0.5f), Rgba(0.5f, 0.5f, 1));
  ExpectColour(l.env.SkyColour(-1), Rgba(0, 1, 0));
  ExpectColour(l.env.SkyColour(-7), Rgba(0, 1, 0));  // clamped

  const auto sky = l.env.MakeSkyTexture(8);
  ASSERT_EQ(sky->Height(), 8);
  EXPECT_EQ(sky->Width(), 1);
  EXPECT_GT(sky->GetPixel(0, 7).b, 0.8f) << "top row is the top of the sky";
  EXPECT_GT(sky->GetPixel(0, 0).g, 0.8f);
  // Low red tells the green ground from the white horizon, which is high in green too.
  EXPECT_LT(sky->GetPixel(0, 0).r, 0.2f);
  // A height of 0 is raised to 2 rows.
  EXPECT_EQ(l.env.MakeSkyTexture(0)->Height(), 2);
}

TEST(Environment, AmbientFogAndRimFollowTheirFormulas) {
  Looks l;
  ExpectColour(l.env.Ambient({0, 1, 0}), Rgba(1, 1, 1));
  ExpectColour(l.env.Ambient({0, -3, 0}), Rgba(0, 0, 0));
  ExpectColour(l.env.Ambient({1, 0, 0}), Rgba(0.5f, 0.5f, 0.5f));
  ExpectColour(l.env.Ambient({0, 0, 0}), Rgba(1, 1, 1));  // no normal reads as up
  l.env.ambientIntensity = 0.5f;
  // Intensity scales the colour but leaves alpha at 1.
  ExpectColour(l.env.Ambient({0, 1, 0}), Rgba(0.5f, 0.5f, 0.5f, 1));

  // Fog is linear between start and end: at 20, (20 - 10) / (30 - 10) = 0.5.
  const std::pair<float, float> fog[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {300, 1}};
  for (const auto& [distance, factor] : fog) EXPECT_FLOAT_EQ(l.env.FogFactor(distance), factor) << distance;
  // Equal distances would make that division 0 / 0, so the factor has to become a step at the
  // start distance.
  l.env.fogEndM = l.env.fogStartM;  // a wall of fog
  EXPECT_FLOAT_EQ(l.env.FogFactor(9.9f), 0.0f);
  EXPECT_FLOAT_EQ(l.env.FogFactor(10), 1.0f);
  l.env.fogEnabled = false;
  EXPECT_FLOAT_EQ(l.env.FogFactor(1000), 0.0f);

  EXPECT_FLOAT_EQ(l.env.Rim({0, 0, -1}, {0, 0, -5}), 0.0f) << "facing the camera: no rim";
  EXPECT_FLOAT_EQ(l.env.Rim({1, 0, 0}, {0, 0, -5}), 0.5f) << "edge-on: full strength";
  // The cosine is 0.707, so the rim is 0.5 * (1 - 0.707)^2, about 0.043.
  EXPECT_NEAR(l.env.Rim(glm::normalize(Vec3(1, 0, -1)), {0, 0, -1}), 0.5f * std::pow(1 - std::sqrt(0.5f), 2.0f), 1e-5);
}

}  // namespace
}  // namespace platform
