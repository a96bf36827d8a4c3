// The security-post finale drawn for real on SDL's offscreen driver, seen
// through the game's own camera as a player sees it: the post from above,
// the guards stepping in front of her at a shut gate, the climb to the
// castle and the dance in the lit hall. Each picture is checked for the
// finale's colours where they must show; with RUNNER_POST_SHOTS=<folder>
// the pictures are also written there as PNGs for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/finales/post_finale_world.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/screenshot.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"

#include "content/offscreen_view.h"

namespace {

using game::OrlennaStage;
using Status = game::PlayerController::PlayerStatus;
using platform::Rgba;
using platform::Vec3;
using post_finale_test::kSecond;
using post_finale_test::PostFinaleWorld;

using content::test::PinGlDriverLibraries;
using content::test::Picture;

class PostFinaleView : public ::testing::Test {
 protected:
  bool Open() {
    platform::SdlGlesOptions o;
    o.offscreen = true;
    o.width = 540;
    o.height = 960;
    o.vsync = false;
    o.msaaSamples = 4;
    std::string error;
    auto backend = platform::SdlGlesBackend::Create(o, &error);
    if (!backend) {
      skipWhy_ = error;
      return false;
    }
    gl_ = backend.get();
    PinGlDriverLibraries();
    gl_->AddPass(std::make_unique<platform::ScenePass>(*gl_));
    world_ = std::make_unique<PostFinaleWorld>(std::move(backend));
    // Fixed 1/60 s frames, stepped without drawing: only the shots draw, so
    // the finale repeats exactly and takes seconds, not minutes, at 4x MSAA.
    world_->drawFrames = false;
    world_->Scene().GetInput().SetScreenSize(gl_->DrawableWidth(), gl_->DrawableHeight());
    Stage();
    return true;
  }

  // The level's fields and road, which the level builder would add.
  void Stage() {
    platform::Scene& scene = world_->Scene();
    auto lawn = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0x7CCB4F), "Lawn");
    lawn->SetFloat(platform::prop::RimStrength, 0.0f);
    auto road = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xD8B98C), "Road");
    road->SetFloat(platform::prop::RimStrength, 0.0f);
    platform::SceneNode* ground = scene.CreateNode("Lawn", world_->level);
    ground->SetLocalPosition({0, 0.35f, 100});
    ground->AddComponent<platform::MeshRenderer>(
        std::make_shared<const platform::Mesh>(platform::MakePlane({400, 400})), lawn);
    platform::SceneNode* strip = scene.CreateNode("Road", world_->level);
    strip->SetLocalPosition({0, 0.49f, 50});
    strip->AddComponent<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(platform::MakePlane({5.2f, 100})),
                                                road);
  }

  Picture Shoot(const char* name) {
    Picture p;
    gl_->Draw(world_->Scene());
    gl_->ReadPixels(p.rgba, p.width, p.height);
    if (const char* dir = std::getenv("RUNNER_POST_SHOTS"))
      platform::gl::WritePng(std::string(dir) + "/" + name + ".png", p.width, p.height, p.rgba);
    gl_->Present(0);
    return p;
  }

  std::string skipWhy_;
  platform::SdlGlesBackend* gl_ = nullptr;
  std::unique_ptr<PostFinaleWorld> world_;
};

TEST_F(PostFinaleView, TheWholeFinaleFromAbove) {
  if (!Open()) GTEST_SKIP() << "no offscreen GL here: " << skipWhy_;
  PostFinaleWorld& w = *world_;
  w.Step(2);  // the rig holds whatever pose it is given until the level starts
  platform::SceneNode& rig = w.camera->Node();
  const Vec3 eye = w.finale->TransformPoint({-16, 14, -8});
  rig.SetPosition(eye);
  rig.LookAt(w.finale->TransformPoint({0, 2, 30}));
  w.Step();
  const Picture p = Shoot("post_overview");
  EXPECT_GT(p.Share(Rgba::Hex(0xFF5FA2), 0.2f), 0.002f) << "the pink roofs and the first gate set";
}

TEST_F(PostFinaleView, TheGuardsStepInAtTheFirstShutGate) {
  if (!Open()) GTEST_SKIP() << "no offscreen GL here: " << skipWhy_;
  PostFinaleWorld& w = *world_;
  w.BootAndRun(OrlennaStage::Sport);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::MovingThroughGates; }, 6 * kSecond));
  ASSERT_TRUE(w.StepUntil([&] { return w.sets[1]->MoveValue() > 0.7f; }, 6 * kSecond));
  const Picture stepping = Shoot("post_guards");
  // The gate set's colour (its arch and leaves) and the guards' red tunics show.
  EXPECT_GT(stepping.Share(Rgba::Hex(0x34B6E8), 0.2f, 0.2f, 0.2f, 0.8f, 0.8f), 0.005f);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 4 * kSecond));
  w.Step(kSecond);
  Shoot("post_cry");
}

TEST_F(PostFinaleView, SheClimbsToTheCastleAndDancesInTheHall) {
  if (!Open()) GTEST_SKIP() << "no offscreen GL here: " << skipWhy_;
  PostFinaleWorld& w = *world_;
  w.BootAndRun(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::MovingThroughGates; }, 6 * kSecond));
  w.Step(kSecond / 3);
  Shoot("post_gates_open");
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Climbing; }, 10 * kSecond));
  w.Step(3 * kSecond);
  const Picture climb = Shoot("castle_climb");
  // The castle's walls fill a good part of the view above her.
  EXPECT_GT(climb.Share(Rgba::Hex(0xFFF6FA), 0.12f, 0, 0.4f, 1, 1), 0.05f);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 10 * kSecond));
  w.Step(3 * kSecond);
  const Picture hall = Shoot("castle_hall");
  // Inside: the hall's pink walls and chequered floor, not the sky.
  EXPECT_GT(hall.Share(Rgba::Hex(0xF0B9D6), 0.15f), 0.05f);
}

}  // namespace
