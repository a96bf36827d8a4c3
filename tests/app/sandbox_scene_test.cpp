// The sandbox's behaviour without pixels: what the builder makes, the
// walker going round the road, the chase camera keeping its place, the
// panel's bar, button and label, and the small motion curves.
#include <gtest/gtest.h>

#include <cmath>

#include "content/sandbox/sandbox_scene.h"
#include "dev/sandbox_follow_camera.h"
#include "dev/sandbox_motion.h"
#include "dev/sandbox_panel.h"
#include "dev/sandbox_walker.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_world.h"
#include "platform/scene/track_spline.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

// Runs the sandbox on a headless engine and checks it through the pointers BuildSandbox hands
// back. The fixture builds a fresh scene for each test; Frames advances it, and the tests then
// read the scene's state or drive the panel and the UI directly. Those pointers lead into the
// scene reached through engine_, so the engine must be made first and outlive their use. The
// motion curves at the end need no scene and are checked with fixed numbers.
class SandboxScene : public ::testing::Test {
 protected:
  SandboxScene() : engine_(std::make_unique<platform::HeadlessBackend>()) { s_ = content::BuildSandbox(engine_.GetScene()); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Step();
  }
  platform::Scene& Scene() { return engine_.GetScene(); }

  platform::Engine engine_;
  content::SandboxScene s_;
};

TEST_F(SandboxScene, BuildsEveryPartItPromises) {
  EXPECT_GT(s_.road->Length(), 250.0f);
  // The parts have unrelated types, so they are cast to const void* to fit one initializer list.
  for (const void* part : {static_cast<const void*>(s_.walker), static_cast<const void*>(s_.camera),
                           static_cast<const void*>(s_.sun), static_cast<const void*>(s_.burst),
                           static_cast<const void*>(s_.fader), static_cast<const void*>(s_.glow),
                           static_cast<const void*>(s_.title), static_cast<const void*>(s_.label),
                           static_cast<const void*>(s_.bar), static_cast<const void*>(s_.button),
                           static_cast<const void*>(s_.panel)})
    EXPECT_NE(part, nullptr);
  EXPECT_TRUE(s_.title->outline.enabled);
  EXPECT_EQ(s_.bar->type, platform::ImageType::Filled);
  EXPECT_TRUE(s_.fader->SharedMaterial()->IsTransparent());
  EXPECT_EQ(s_.glow->SharedMaterial()->Shader(), platform::shader::Glow);
  // Scenery is merged by kind: the whole scene stays far below the draw-call budget.
  EXPECT_LT(Scene().System<platform::RenderWorld>().Renderers().size(), 80u);
}

TEST_F(SandboxScene, TheWalkerGoesAlongTheRoadAndTheCameraFollowsBehind) {
  Frames(2);
  const float start = s_.road->DistanceAtPercent(s_.walk->Percent());
  Frames(120);  // 2 s of headless frames
  // A plain difference, so it holds only while the walker does not pass the end of the road
  // between the two readings.
  const float walked = s_.road->DistanceAtPercent(s_.walk->Percent()) - start;
  EXPECT_NEAR(walked, s_.walk->speedMps * 2.0f, 0.3f);
  platform::Vec3 toCamera = s_.camera->Node().Position() - s_.walker->Position();
  // The dot product with the forward direction is the signed distance along it: below -3 means
  // more than three metres behind.
  EXPECT_LT(glm::dot(toCamera, s_.walker->Forward()), -3.0f) << "behind the walker";
  EXPECT_GT(toCamera.y, 2.0f) << "and above";

  s_.walk->SetPercent(0.9999);
  Frames(3);
  EXPECT_LT(s_.walk->Percent(), 0.01) << "at the end of the road it starts again";
}

TEST_F(SandboxScene, ClickingTheButtonBurstsCountsAndEmptiesTheBar) {
  Frames(2);
  // With filling by itself switched off, the energy, the bar and the burst count change only
  // through the click.
  s_.panel->autoFill = false;
  s_.panel->SetEnergy(0.7f);
  // Particles already in flight would otherwise count towards the burst checked below.
  s_.burst->Clear();
  int heard = 0;
  s_.panel->clicked.Subscribe(this, [&](int clicks) { heard = clicks; });
  ASSERT_TRUE(Scene().System<platform::UiSystem>().Click(*s_.button));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(s_.panel->Bursts(), 1);
  EXPECT_EQ(s_.label->text, "Bursts: 1");
  EXPECT_FLOAT_EQ(s_.bar->fillAmount, 0.0f);
  EXPECT_GE(s_.burst->ParticleCount(), static_cast<size_t>(s_.panel->burstCount));
  // The handler holds a reference to the local `heard`, so it must be gone before this function
  // returns.
  s_.panel->clicked.Unsubscribe(this);
}

TEST_F(SandboxScene, TheBarFillsAndBurstsByItselfWhenFull) {
  Frames(1);
  s_.panel->SetEnergy(0.9f);
  const int before = s_.panel->Bursts();
  // From 0.9 the last tenth takes a tenth of fillSeconds: with 5 s that would be 30 frames, plus 3
  // to spare. The spare frames refill the bar a little, hence the loose bound on fillAmount.
  Frames(static_cast<int>(s_.panel->fillSeconds * 0.1f * 60) + 3);
  EXPECT_EQ(s_.panel->Bursts(), before + 1);
  EXPECT_LT(s_.bar->fillAmount, 0.1f);
}

TEST_F(SandboxScene, TheHeartFadesBetweenItsOpacities) {
  // The bounds start reversed, so the first opacity read replaces both. The 200 frames, about 3.3
  // s, have to take in both ends of the fade.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    float a = s_.fader->PropertyBlock().GetColour(platform::prop::Color).a;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, s_.fade->minAlpha, 0.02f);
  EXPECT_NEAR(hi, s_.fade->maxAlpha, 0.02f);
}

TEST(SandboxMotion, OscillateAndChasePose) {
  struct Case {
    double t;
    float expect;
  } cases[] = {{0, 1}, {1, 3}, {0.5, 2}, {2, 1}, {3, 3}};
  // Period 2 between 1 and 3: low at 0, halfway at 0.5, high at 1, then low again at 2.
  for (const Case& c : cases) EXPECT_NEAR(game::Oscillate(c.t, 2.0f, 1.0f, 3.0f), c.expect, 1e-5f) << c.t;
  EXPECT_EQ(game::Oscillate(5, 0, 1, 3), 1.0f) << "no period: holds the low value";

  // On a slope the camera stays level behind the target.
  game::ChasePose p = game::ChasePoseFor({0, 1, 0}, glm::normalize(platform::Vec3{0, 0.5f, 1}), 6, 3, 5, 1);
  EXPECT_NEAR(p.position.x, 0, 1e-5f);
  EXPECT_NEAR(p.position.y, 4, 1e-5f);
  EXPECT_NEAR(p.position.z, -6, 1e-5f);
  EXPECT_NEAR(p.lookAt.z, 5, 1e-5f);
  EXPECT_NEAR(p.lookAt.y, 2, 1e-5f);
}

}  // namespace
}  // namespace app
