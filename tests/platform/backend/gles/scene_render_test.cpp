// The scene renderer through the real GL path on SDL's offscreen driver
// (Mesa's software rasteriser on machines without a GPU): where things land,
// how they are lit, fogged, blended, inflated, batched, culled and
// shadowed, checked on read-back pixels with tolerances wide enough for any
// conformant rasteriser.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/scene_target.h"
#include "platform/backend/gles/ui_batcher.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/backend/gles/sdl_gles_fixture.h"
#include "platform/backend/gles/scene_showcase_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

using test::Pixels;

constexpr int kWidth = 360, kHeight = 640;

float Brightness(Rgba c) { return (c.r + c.g + c.b) / 3.0f; }
float ColourDistance(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend_ = test::OpenOffscreen(kWidth, kHeight, why);
    if (!backend_) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
    pass_ = static_cast<ScenePass*>(backend_->AddPass(std::make_unique<ScenePass>(*backend_)));
    ASSERT_TRUE(pass_->Ready());
    scene_.GetInput().SetScreenSize(kWidth, kHeight);
    SceneNode* cam = scene_.CreateNode("Camera");
    camera_ = cam->AddComponent<Camera>();
    cam->SetTag(Camera::MAIN_TAG);
  }

  void TearDown() override {
    // GL objects held by the scene's meshes are freed with the backend.
    backend_.reset();
  }

  // Places the camera at `from`, looking at `at`.
  void Look(Vec3 from, Vec3 at) {
    camera_->Node().SetPosition(from);
    camera_->Node().SetRotation(LookRotation(at - from));
  }

  Light* AddSun(Vec3 rayDirection, float intensity = 1.0f) {
    SceneNode* n = scene_.CreateNode("Sun");
    n->SetRotation(LookRotation(glm::normalize(rayDirection), std::abs(rayDirection.y) > 0.99f ? axis::Forward : axis::Up));
    Light* l = n->AddComponent<Light>();
    l->intensity = intensity;
    return l;
  }

  MeshRenderer* Add(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material, Vec3 position,
                    Vec3 scale = Vec3(1.0f)) {
    SceneNode* n = scene_.CreateNode("Thing");
    n->SetPosition(position);
    n->SetLocalScale(scale);
    return n->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  }

  Pixels DrawFrame() {
    backend_->Draw(scene_);
    Pixels p = test::ReadFrame(*backend_);
    if (const char* dir = std::getenv("SCENE_RENDER_SHOTS")) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      backend_->SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    backend_->Present(0);
    return p;
  }

  Vec2 Screen(Vec3 world) const {
    const Vec3 s = camera_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Rgba At(const Pixels& p, Vec3 world) const {
    const Vec2 s = Screen(world);
    return p.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Pixels in the whole frame that differ from the frame drawn without `r`.
  static int CountDifferent(const Pixels& a, const Pixels& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
          ++n;
          break;
        }
    return n;
  }

  Scene scene_;
  std::unique_ptr<SdlGlesBackend> backend_;
  ScenePass* pass_ = nullptr;
  Camera* camera_ = nullptr;
};

std::shared_ptr<const Mesh> Box(Vec3 size = Vec3(1.0f)) { return std::make_shared<Mesh>(MakeBox(size)); }
std::shared_ptr<const Mesh> Sphere(float r = 0.5f) { return std::make_shared<Mesh>(MakeSphere(r, 32, 20)); }

// ---- placement and light ----

TEST_F(SceneRenderTest, LitBoxIsDrawnWhereWorldToScreenSaysAndDarkerAwayFromTheSun) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-1.0f, -0.3f, -0.2f});  // travels to -x: lights the +x face, not the -z face
  Add(Box(), Material::Create(shader::Lit, Rgba::Hex(0xE04040)), {0, 0, 0});
  Look({2.5f, 1.2f, -4.0f}, {0, 0, 0});
  Pixels p = DrawFrame();

  const Rgba lit = At(p, {0.5f, 0.0f, 0.0f});    // +x face centre
  const Rgba shaded = At(p, {0.0f, 0.0f, -0.5f}); // -z face centre
  EXPECT_GT(lit.r, lit.g + 0.2f) << "the box's own red";
  EXPECT_GT(shaded.r, shaded.g + 0.1f);
  EXPECT_GT(Brightness(lit), Brightness(shaded) + 0.08f) << "the face turned from the sun is darker";

  // The projected corners bound what was drawn: just outside them is sky.
  const Environment& env = scene_.System<Environment>();
  float minX = 1e9, maxX = -1e9;
  for (int i = 0; i < 8; ++i) {
    const Vec2 s = Screen({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
  }
  const int y = static_cast<int>(Screen({0, 0, 0}).y);
  for (int x : {static_cast<int>(minX) - 4, static_cast<int>(maxX) + 4}) {
    const Rgba c = p.At(x, y);
    EXPECT_LT(c.r, c.b) << "sky (blue) at x=" << x << ", not box";
    EXPECT_LT(ColourDistance(c, env.SkyColour(0.0f)), 0.2f);
  }
  EXPECT_GT(p.At(static_cast<int>(minX) + 4, y).r, 0.4f) << "box just inside its left edge";
  EXPECT_GT(p.At(static_cast<int>(maxX) - 4, y).r, 0.4f) << "box just inside its right edge";
}

// ---- resolution scale ----

// At half scale the scene is drawn at half the size and copied up: the same
// picture, softer; the UI over it stays at full resolution (a one-pixel
// line keeps its sharp edge).
TEST_F(SceneRenderTest, AScaledSceneLooksTheSameAndTheUiStaysSharp) {
  if (!SceneTarget::DefaultFramebufferTakesCopies()) GTEST_SKIP() << "multisampled frame: no scaling";
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-1.0f, -0.3f, -0.2f});
  Add(Box(), Material::Create(shader::Lit, Rgba::Hex(0xE04040)), {0, 0, 0});
  Look({2.5f, 1.2f, -4.0f}, {0, 0, 0});
  const int line = backend_->Ui().AddOverlay(
      [](UiBatcher& b, int, int) { b.AddRect(PixelRect{101, 0, 1, kHeight}, {.colour = Rgba{0, 0, 0, 1}}); });
  const Pixels full = DrawFrame();
  EXPECT_EQ(pass_->LastStats().sceneWidthPx, kWidth);
  backend_->SetSceneScale(SdlGlesBackend::MIN_SCENE_SCALE);
  const Pixels scaled = DrawFrame();
  backend_->Ui().RemoveOverlay(line);
  EXPECT_EQ(pass_->LastStats().sceneWidthPx, static_cast<int>(kWidth * SdlGlesBackend::MIN_SCENE_SCALE));
  EXPECT_EQ(pass_->LastStats().sceneHeightPx, static_cast<int>(kHeight * SdlGlesBackend::MIN_SCENE_SCALE));

  EXPECT_LT(ColourDistance(At(full, {0.5f, 0, 0}), At(scaled, {0.5f, 0, 0})), 0.05f) << "the lit face";
  EXPECT_LT(ColourDistance(At(full, {0, 0, -0.5f}), At(scaled, {0, 0, -0.5f})), 0.05f) << "the shaded face";
  // Only edges differ: a thin band around the box's outline.
  EXPECT_LT(CountDifferent(full, scaled, 40), kWidth * kHeight / 50);
  for (int y : {10, kHeight / 2, kHeight - 10}) EXPECT_LT(Brightness(scaled.At(101, y)), 0.05f) << "the UI line, y=" << y;
  for (int y : {10, kHeight - 10}) {  // over the sky
    EXPECT_GT(Brightness(scaled.At(100, y)), 0.5f) << "nothing of the line beside it, y=" << y;
    EXPECT_GT(Brightness(scaled.At(102, y)), 0.5f) << "y=" << y;
  }
}

// ---- fog ----

TEST_F(SceneRenderTest, FogTintsFarObjectsTowardsTheSky) {
  Environment& env = scene_.System<Environment>();
  env.fogStartM = 10.0f;
  env.fogEndM = 80.0f;
  const auto red = Material::Create(shader::Unlit, Rgba::Hex(0xD02020));
  camera_->farClipM = 200.0f;
  Look({0, 0, 0}, {0, 0, 1});
  // Same angular size near and far: the far one is scaled with distance.
  Add(Box(), red, {-0.6f, 0, 5.0f}, Vec3(0.5f));
  Add(Box(), red, {0.6f * 14.0f, 0, 70.0f}, Vec3(0.5f * 14.0f));
  Pixels p = DrawFrame();
  const Rgba near = At(p, {-0.6f, 0, 4.75f});
  const Rgba far = At(p, {0.6f * 14.0f, 0, 70.0f - 3.5f});
  const Rgba fog = env.fogColour;
  EXPECT_LT(ColourDistance(near, Rgba::Hex(0xD02020)), 0.05f) << "inside the fog start: its own colour";
  EXPECT_LT(ColourDistance(far, fog), ColourDistance(near, fog) - 0.4f) << "far is much closer to the fog colour";
  EXPECT_GT(far.r, fog.r - 0.02f);
  EXPECT_LT(far.b, fog.b) << "but still a little red";
}

// A finely modelled prop far away is drawn from a coarser level of its mesh
// (built within the frame that first draws it, before it draws) and looks as
// the full mesh does; close up it is drawn in full. A second new mesh over
// the frame's budget waits for the next frame, drawn in full meanwhile.
TEST_F(SceneRenderTest, FarMeshesDrawACoarserLevelThatLooksTheSame) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-0.4f, -1.0f, 0.6f});
  Look({0, 0, 0}, {0, 0, 1});
  camera_->farClipM = 300.0f;
  pass_->GetSettings().lodTrianglesPerFrame = 10000;
  auto fine = std::make_shared<Mesh>(MakeSphere(0.5f, 96, 64));  // 12k triangles
  auto other = std::make_shared<Mesh>(MakeSphere(0.5f, 95, 64));
  MeshRenderer* prop = Add(fine, Material::Create(shader::Lit, Rgba::Hex(0xE08030)), {0, 0, 150.0f}, Vec3(3.0f));
  MeshRenderer* second = Add(other, Material::Create(shader::Lit, Rgba::Hex(0xE08030)), {0, 0, 150.0f}, Vec3(3.0f));
  const Pixels first = DrawFrame();  // about 11 px across
  const int firstTriangles = backend_->LastFrameStats().triangles;
  EXPECT_EQ(pass_->Meshes().QueuedLods(), 1u) << "one mesh's levels in the first frame, the other's waiting";
  DrawFrame();
  EXPECT_EQ(pass_->Meshes().QueuedLods(), 0u);
  second->SetEnabled(false);
  const Pixels coarse = DrawFrame();
  const int coarseTriangles = backend_->LastFrameStats().triangles;
  pass_->GetSettings().lodPixels = 0;
  const Pixels full = DrawFrame();
  const int fullTriangles = backend_->LastFrameStats().triangles;
  EXPECT_LT(firstTriangles, fullTriangles + fullTriangles / 2) << "the first frame drew one of the two coarse";
  EXPECT_LT(coarseTriangles * 3, fullTriangles) << "a third of the triangles or fewer";
  EXPECT_LE(CountDifferent(first, full, 24), 20) << "the first frame looks the same";
  EXPECT_LE(CountDifferent(coarse, full, 24), 20) << "and the same picture";

  prop->Node().SetPosition({0, 0, 12.0f});
  DrawFrame();
  const int closeFull = backend_->LastFrameStats().triangles;
  pass_->GetSettings().lodPixels = 0.75f;
  DrawFrame();
  EXPECT_EQ(backend_->LastFrameStats().triangles, closeFull) << "close up: in full";
}

// A mesh reaching from behind the camera to far ahead (a level's merged
// scenery) draws by tiles: none of those out of view, the far ones from
// coarser levels, and it looks as the whole mesh in full does.
TEST_F(SceneRenderTest, ALargeMeshDrawsOnlyTilesInViewAndFarOnesCoarser) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-0.4f, -1.0f, 0.6f});
  pass_->GetSettings().shadows = false;  // count the view's triangles alone
  pass_->GetSettings().lodTrianglesPerFrame = 0;  // tiles and levels from the first frame
  camera_->farClipM = 400.0f;
  Look({0, 2.0f, 0}, {0, 1.2f, 10.0f});
  MeshBuilder field;  // finely modelled props every 10 m from 90 m behind to 210 m ahead
  for (int i = 0; i < 62; ++i)
    field.Append(MakeSphere(0.6f, 40, 28), glm::translate(Mat4(1.0f), Vec3((i % 2) * 6.0f - 3.0f, 0.6f, -90.0f + (i / 2) * 10.0f)));
  const auto mesh = field.BuildShared("field");
  Add(mesh, Material::Create(shader::Lit, Rgba::Hex(0x50A050)), {0, 0, 0});
  const Pixels tiled = DrawFrame();
  const int tiledTriangles = backend_->LastFrameStats().triangles;
  pass_->GetSettings().lodPixels = 0;
  const Pixels full = DrawFrame();
  const int fullTriangles = backend_->LastFrameStats().triangles;
  EXPECT_LT(fullTriangles * 5, static_cast<int>(mesh->TriangleCount()) * 4) << "tiles behind the camera are not drawn";
  EXPECT_LT(tiledTriangles * 3, fullTriangles * 2) << "far tiles from coarser levels";
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 2) << "still one draw (and the sky)";
  EXPECT_LE(CountDifferent(tiled, full, 24), 40) << "and the same picture";
}

// A large mesh met with a per-frame budget is tiled in its first frame (the
// tiles out of view are left out at once) and its coarser levels come from
// the helper thread a few frames later; no frame waits for them. A mesh
// changed while its levels are being built does not get the stale ones.
TEST_F(SceneRenderTest, ALargeMeshsLevelsComeFromTheHelperWithoutHoldingAFrame) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-0.4f, -1.0f, 0.6f});
  pass_->GetSettings().shadows = false;
  pass_->GetSettings().lodTrianglesPerFrame = 1000;
  pass_->GetSettings().lodThread = true;
  camera_->farClipM = 400.0f;
  Look({0, 2.0f, 0}, {0, 1.2f, 10.0f});
  auto field = [](float radius) {
    MeshBuilder b;
    for (int i = 0; i < 62; ++i)
      b.Append(MakeSphere(radius, 40, 28), glm::translate(Mat4(1.0f), Vec3((i % 2) * 6.0f - 3.0f, 0.6f, -90.0f + (i / 2) * 10.0f)));
    return b;
  };
  const auto kept = field(0.6f).BuildShared("kept");
  auto changed = std::make_shared<Mesh>(field(0.6f).Build("changed"));
  Add(kept, Material::Create(shader::Lit, Rgba::Hex(0x50A050)), {0, 0, 0});
  MeshRenderer* other = Add(changed, Material::Create(shader::Lit, Rgba::Hex(0x5050A0)), {0, 0, 3.0f});
  DrawFrame();
  const int firstTriangles = backend_->LastFrameStats().triangles;
  EXPECT_LT(firstTriangles * 5, static_cast<int>(kept->TriangleCount() + changed->TriangleCount()) * 4)
      << "tiled in the first frame: what is behind the camera is left out";
  EXPECT_EQ(pass_->Meshes().QueuedLods(), 2u) << "both meshes' levels on their way";
  changed->Assign(field(0.5f).Build().Data());  // while its levels are being built

  // The levels arrive while frames go on (each wait is bounded: a few
  // seconds at most on a loaded machine).
  for (int frame = 0; frame < 2000 && pass_->Meshes().QueuedLods() > 0; ++frame) {
    DrawFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(pass_->Meshes().QueuedLods(), 0u);
  other->SetEnabled(false);
  DrawFrame();
  const int keptTriangles = backend_->LastFrameStats().triangles;
  other->SetEnabled(true);
  DrawFrame();
  EXPECT_LT(keptTriangles * 3, firstTriangles) << "the kept mesh from its coarser levels";
  EXPECT_GE(backend_->LastFrameStats().triangles - keptTriangles, static_cast<int>(changed->TriangleCount()))
      << "the changed one in full: no stale levels";
}

// A frame over its triangle budget with levels still to build (a level's
// first frame meets all its props at once) spends the level budget a second
// time before it draws; one that is within it leaves the rest for later.
TEST_F(SceneRenderTest, AFrameOverItsTriangleBudgetBuildsASecondRoundOfLevels) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-0.4f, -1.0f, 0.6f});
  Look({0, 0, 0}, {0, 0, 1});
  camera_->farClipM = 300.0f;
  pass_->GetSettings().lodTrianglesPerFrame = 10000;  // one of these meshes a round
  pass_->GetSettings().triangleBudget = 20000;
  for (int i = 0; i < 3; ++i)
    Add(std::make_shared<Mesh>(MakeSphere(0.5f, 94 + i, 64)), Material::Create(shader::Lit, Rgba::Hex(0xE08030)),
        {i * 4.0f - 4.0f, 0, 150.0f}, Vec3(3.0f));  // 12k triangles each
  DrawFrame();
  EXPECT_EQ(pass_->Meshes().QueuedLods(), 1u) << "two rounds in the frame over its budget, the third mesh waits";
  EXPECT_LE(backend_->LastFrameStats().triangles, 20000 + 1);
}

// A crowd over the triangle budget draws coarser in the same frame, not by
// leaving anything out; the coarser choice holds for the next frames and
// eases back to full detail once the frames are well under the budget.
TEST_F(SceneRenderTest, AFrameOverItsTriangleBudgetDrawsCoarserAndEasesBackAfter) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-0.4f, -1.0f, 0.6f});
  pass_->GetSettings().lodTrianglesPerFrame = 0;  // levels from the first upload
  pass_->GetSettings().triangleBudget = 0;
  camera_->farClipM = 300.0f;
  Look({0, 0, 0}, {0, 0, 1});
  const auto ball = std::make_shared<Mesh>(MakeSphere(0.5f, 96, 64));  // 12k triangles
  for (int i = 0; i < 16; ++i)
    Add(ball, Material::Create(shader::Lit, Rgba::Hex(0xE08030)), {(i % 4) * 3.0f - 4.5f, (i / 4) * 3.0f - 4.5f, 40.0f},
        Vec3(2.0f));
  const Pixels free = DrawFrame();
  const int unbudgeted = backend_->LastFrameStats().triangles;

  pass_->GetSettings().triangleBudget = static_cast<size_t>(unbudgeted / 2);
  const Pixels budgeted = DrawFrame();
  EXPECT_LE(backend_->LastFrameStats().triangles, unbudgeted / 2 + 1) << "within the budget (and the sky) at once";
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 16) << "nothing left out";
  EXPECT_LE(CountDifferent(free, budgeted, 24), 300) << "a little coarser, the same picture";

  pass_->GetSettings().triangleBudget = 100000000;
  DrawFrame();
  EXPECT_LT(backend_->LastFrameStats().triangles, unbudgeted) << "the next frame keeps the coarser choice";
  for (int i = 0; i < 60; ++i) DrawFrame();
  EXPECT_EQ(backend_->LastFrameStats().triangles, unbudgeted) << "and eases back to full detail";
}

TEST_F(SceneRenderTest, ThingsWhollyPastTheFogAreSkippedOnlyWhereTheFogIsTheSky) {
  Environment& env = scene_.System<Environment>();
  env.fogStartM = 10.0f;
  env.fogEndM = 40.0f;
  env.fogColour = env.skyHorizon;
  camera_->farClipM = 200.0f;
  Look({0, 0, 0}, {0, 0, 1});
  const auto red = Material::Create(shader::Unlit, Rgba::Hex(0xD02020));
  Add(Box(), red, {0, 0, 30.0f});                       // inside the fog's end
  Add(Box(), red, {0, 0, 45.0f}, Vec3(4.0f));           // its near face at 43 m: hidden
  const Pixels p = DrawFrame();
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 1);
  EXPECT_EQ(pass_->LastStats().culledRenderers, 1);
  const Rgba edge = At(p, {1.5f, 0, 43.0f});  // where the far box would show around the near one
  EXPECT_LT(ColourDistance(edge, env.SkyColour(0.0f)), 0.02f) << "sky, as the fogged box would have been";

  // A fog of another colour than the sky shows far things as fog-coloured shapes.
  env.fogColour = Rgba::Hex(0x808080);
  DrawFrame();
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 2);
}

// ---- transparency ----

TEST_F(SceneRenderTest, TransparentObjectBlendsWithWhatIsBehindIt) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0, -0.5f, 1});
  Look({0, 0, -5}, {0, 0, 0});
  Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0x2040FF)), {0, 0, 2}, {6, 6, 0.2f});
  auto glass = Material::Create(shader::Transparent, Rgba(1, 0.1f, 0.1f, 0.5f));
  MeshRenderer* pane = Add(Box(), glass, {-0.5f, 0, 0}, {1, 1, 0.1f});
  Pixels p = DrawFrame();
  const Rgba through = At(p, {-0.5f, 0, -0.1f});
  const Rgba wall = At(p, {1.5f, 0, 1.9f});
  EXPECT_GT(wall.b, 0.9f);
  EXPECT_LT(wall.r, 0.2f);
  EXPECT_GT(through.r, 0.3f) << "the pane's red";
  EXPECT_GT(through.b, 0.3f) << "the wall's blue through it";

  // Fully transparent through the data name of the transparency value: the wall alone.
  pane->EditPropertyBlock().SetFloat("Vector1_B0A18C95", 1.0f);
  Pixels q = DrawFrame();
  EXPECT_LT(ColourDistance(At(q, {-0.5f, 0, -0.1f}), Rgba::Hex(0x2040FF)), 0.03f);
}

TEST_F(SceneRenderTest, TransparentObjectsDrawBackToFront) {
  scene_.System<Environment>().fogEnabled = false;
  Look({0, 0, -5}, {0, 0, 0});
  // Red behind green; registered near first so only sorting gets it right.
  Add(Box(), Material::Create(shader::Transparent, Rgba(0, 1, 0, 0.6f)), {0, 0, 0}, {2, 2, 0.1f});
  Add(Box(), Material::Create(shader::Transparent, Rgba(1, 0, 0, 0.6f)), {0, 0, 1}, {2, 2, 0.1f});
  Pixels p = DrawFrame();
  const Rgba c = At(p, {0, 0, -0.05f});
  EXPECT_GT(c.g, c.r) << "the near (green) pane is on top";
  EXPECT_GT(c.r, 0.1f) << "the far (red) pane shows through";
}

// ---- fatness ----

TEST_F(SceneRenderTest, FatValueInflatesTheSilhouette) {
  scene_.System<Environment>().fogEnabled = false;
  Look({0, 0, -4}, {0, 0, 0});
  auto material = Material::Create(shader::Unlit, Rgba::Hex(0xFF8000));
  MeshRenderer* ball = Add(Sphere(0.5f), material, {0, 0, 0});
  const Rgba orange = Rgba::Hex(0xFF8000);
  auto count = [&](const Pixels& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) n += p.Difference(x, y, orange) < 10;
    return n;
  };
  const int thin = count(DrawFrame());
  material->SetFloat("Vector1_38A32106", 0.2f);  // the data name of the fat value
  const int fat = count(DrawFrame());
  ASSERT_GT(thin, 1000);
  // Radius 0.5 -> 0.7: about (0.7 / 0.5)^2 = 2 times the area.
  EXPECT_GT(fat, thin * 17 / 10);
  EXPECT_LT(fat, thin * 23 / 10);
  // A renderer's block overrides the material's value.
  ball->EditPropertyBlock().SetFloat(prop::Fatness, 0.0f);
  EXPECT_NEAR(count(DrawFrame()), thin, thin / 50);
}

// ---- mirrored nodes ----

TEST_F(SceneRenderTest, MirroredNodeIsLitLikeItsOriginal) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({-1.0f, -0.6f, 0.4f});
  Look({0, 1.5f, -4.0f}, {0, 0, 0});
  auto m = Material::Create(shader::Lit, Rgba::Hex(0x40C040));
  MeshRenderer* box = Add(Box(), m, {0, 0, 0});
  const Pixels plain = DrawFrame();
  box->Node().SetLocalScale({-1, 1, 1});
  const Pixels mirrored = DrawFrame();
  EXPECT_LT(CountDifferent(plain, mirrored, 6), 40) << "a symmetric box looks the same mirrored";
}

// ---- batching and culling ----

// Copies of a small mesh near and far would pick several levels, a draw
// each; they share the nearest one's level and stay one draw, while a large
// mesh keeps a level per copy.
TEST_F(SceneRenderTest, CopiesOfASmallMeshShareOneLevelAndOneDraw) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0.3f, -1, 0.5f});
  Look({0, 0, 0}, {0, 0, 1});
  camera_->farClipM = 300.0f;
  pass_->GetSettings().shadows = false;
  pass_->GetSettings().lodTrianglesPerFrame = 0;
  auto material = Material::Create(shader::Lit, Rgba::Hex(0xF0C040));
  const auto small = std::make_shared<Mesh>(MakeSphere(0.5f, 24, 16));  // under a thousand triangles
  const auto large = std::make_shared<Mesh>(MakeSphere(0.5f, 96, 64));
  for (float z : {8.0f, 30.0f, 80.0f, 200.0f}) Add(small, material, {-1.0f, 0, z});
  DrawFrame();
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 2) << "one draw and the sky";
  EXPECT_EQ(backend_->LastFrameStats().triangles, static_cast<int>(small->TriangleCount()) * 4 + 1)
      << "all at the nearest copy's level, full detail at 8 m";
  for (float z : {8.0f, 30.0f, 80.0f, 200.0f}) Add(large, material, {1.0f, 0, z});
  DrawFrame();
  EXPECT_GE(backend_->LastFrameStats().drawCalls, 5) << "a large mesh still draws far copies coarser";
}

TEST_F(SceneRenderTest, ManyDecorationsShareOneDrawAndOffscreenOnesAreCulled) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0.3f, -1, 0.5f});
  Look({0, 12, -18}, {0, 0, 12});
  auto mesh = Box(Vec3(0.4f));
  auto material = Material::Create(shader::Lit, Rgba::Hex(0xF0C040));
  for (int i = 0; i < 200; ++i) {
    MeshRenderer* r = Add(mesh, material, {static_cast<float>(i % 10) - 5.0f, 0, static_cast<float>(i / 10) * 1.5f});
    // Tints travel per instance: still one batch.
    if (i % 3 == 0) r->EditPropertyBlock().SetColour("_BaseColor", Rgba::Hex(0x40A0F0));
  }
  for (int i = 0; i < 50; ++i) Add(mesh, material, {static_cast<float>(i), 0, -60.0f});  // behind the camera
  pass_->GetSettings().shadows = false;
  backend_->Draw(scene_);
  FrameStats stats = backend_->LastFrameStats();
  const ScenePass::PassStats& s = pass_->LastStats();
  EXPECT_EQ(s.visibleRenderers, 200);
  EXPECT_EQ(s.culledRenderers, 50);
  EXPECT_EQ(s.opaqueBatches, 1);
  EXPECT_EQ(s.instances, 200);
  EXPECT_EQ(stats.drawCalls, 2) << "sky and one instanced draw";
  EXPECT_EQ(stats.triangles, 1 + 200 * 12);
  Pixels p = test::ReadFrame(*backend_);
  backend_->Present(0);
  const Rgba tinted = At(p, {-5.0f, 0.2f, 0});
  const Rgba plain = At(p, {-4.0f, 0.2f, 0});
  EXPECT_GT(tinted.b, tinted.r) << "the block's tint";
  EXPECT_GT(plain.r, plain.b) << "the material's colour";

  // A block that overrides a texture needs its own draw; another material too.
  MeshRenderer* odd = Add(mesh, material, {0, 0, 5});
  odd->EditPropertyBlock().SetTexture(prop::MainTex, std::make_shared<Texture>(2, 2, Rgba(1, 1, 1, 1)));
  Add(mesh, Material::Create(shader::Lit, Rgba::Hex(0xFF0000)), {1, 0, 5});
  backend_->Draw(scene_);
  backend_->Present(0);
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 202);
  EXPECT_EQ(pass_->LastStats().opaqueBatches, 3);
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 4);
}

// The parts of two figures (different meshes, turned, scaled, one mirrored,
// one glass part each) draw as the parts drawn one by one do, in one draw
// per material: the opaque ones shared by both figures, the glass per figure.
TEST_F(SceneRenderTest, FigurePartsDrawTogetherAsTheyDoApart) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0.3f, -1, 0.5f});
  Look({0.5f, 2.5f, -6}, {0, 0.5f, 0});
  auto skin = Material::Create(shader::Lit, Rgba::Hex(0xF0C0A0));
  auto cloth = Material::Create(shader::Lit, Rgba::Hex(0x4060E0));
  auto glass = Material::Create(shader::Transparent, Rgba(0.2f, 1, 0.4f, 0.5f));
  int figureKeys[2];
  std::vector<MeshRenderer*> parts;
  for (int f = 0; f < 2; ++f) {
    const float x = f == 0 ? -1.2f : 1.2f;
    parts.push_back(Add(Sphere(0.35f), skin, {x, 1.6f, 0}));
    parts.push_back(Add(Box({0.6f, 0.8f, 0.4f}), cloth, {x, 0.9f, 0}));
    MeshRenderer* arm = Add(Box({0.2f, 0.7f, 0.2f}), cloth, {x - 0.45f, 0.9f, 0}, {-1, 1, 1});  // mirrored
    arm->Node().SetRotation(AngleAxis(20, Vec3(0, 0, 1)));
    parts.push_back(arm);
    parts.push_back(Add(Box({0.2f, 0.7f, 0.2f}), skin, {x + 0.45f, 0.9f, 0}, {1.2f, 1, 1}));
    parts.push_back(Add(Sphere(0.3f), glass, {x, 0.9f, -0.5f}));
  }
  Add(Box({8, 0.1f, 6}), Material::Create(shader::Lit, Rgba::Hex(0x60C060)), {0, -0.05f, 0});  // their shadows land here
  const Pixels apart = DrawFrame();
  const ScenePass::PassStats apartStats = pass_->LastStats();
  for (size_t i = 0; i < parts.size(); ++i) parts[i]->mergeGroup = &figureKeys[i / 5];
  const Pixels together = DrawFrame();
  const ScenePass::PassStats& s = pass_->LastStats();
  EXPECT_EQ(s.opaqueBatches, 3) << "skin, cloth (both figures) and the ground";
  EXPECT_EQ(s.transparentBatches, 2) << "one glass part per figure";
  EXPECT_LT(s.shadowBatches, apartStats.shadowBatches);
  EXPECT_LE(s.shadowBatches, 2);
  EXPECT_GT(apartStats.opaqueBatches, s.opaqueBatches);
  EXPECT_LT(CountDifferent(apart, together, 8), kWidth * kHeight / 500) << "the same picture";
}

TEST_F(SceneRenderTest, CameraLayersAndInactiveRenderersAreNotDrawn) {
  Look({0, 0, -5}, {0, 0, 0});
  MeshRenderer* a = Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0xFF0000)), {0, 0, 0});
  MeshRenderer* b = Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0x00FF00)), {1.5f, 0, 0});
  b->Node().SetLayer(5);
  camera_->cullingMask = Camera::ALL_LAYERS & ~(1u << 5);
  Pixels p = DrawFrame();
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 1);
  EXPECT_GT(At(p, {0, 0, -0.5f}).r, 0.9f);
  EXPECT_LT(At(p, {1.5f, 0, -0.5f}).g, 0.95f);
  a->Node().SetActive(false);
  DrawFrame();
  EXPECT_EQ(pass_->LastStats().visibleRenderers, 0);
}

// ---- meshes ----

TEST_F(SceneRenderTest, MeshIsUploadedOnceAndAgainWhenItChanges) {
  Look({0, 0, -5}, {0, 0, 0});
  auto mesh = std::make_shared<Mesh>(MakeBox(Vec3(1.0f)));
  auto material = Material::Create(shader::Unlit, Rgba::Hex(0xFFFFFF));
  Add(mesh, material, {-1, 0, 0});
  Add(mesh, material, {1, 0, 0});
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(pass_->Meshes().Uploads(), 1u);
  mesh->Modify([](MeshData& d) {
    for (Vec3& p : d.positions) p *= 2.0f;
  });
  Pixels p = DrawFrame();
  EXPECT_EQ(pass_->Meshes().Uploads(), 2u);
  EXPECT_GT(At(p, {0, 0.8f, -1.0f}).r, 0.95f) << "the grown boxes meet in the middle";
}

// ---- cameras ----

TEST_F(SceneRenderTest, CamerasDrawByDepthWithTheirClearModes) {
  Environment& env = scene_.System<Environment>();
  env.fogEnabled = false;
  Look({0, 0, -5}, {0, 0, 0});
  Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0xFF0000)), {-1.0f, 0, 0}, Vec3(0.8f));
  // An overlay camera that only sees layer 3, drawn after the main one
  // without clearing its colour.
  SceneNode* n = scene_.CreateNode("Overlay");
  Camera* overlay = n->AddComponent<Camera>();
  overlay->depth = 1;
  overlay->clear = Camera::ClearMode::DepthOnly;
  overlay->cullingMask = 1u << 3;
  camera_->cullingMask = ~(1u << 3);
  n->SetPosition({0, 0, -5});
  MeshRenderer* g = Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0x00FF00)), {1.0f, 0, 0}, Vec3(0.8f));
  g->Node().SetLayer(3);
  Pixels p = DrawFrame();
  EXPECT_EQ(pass_->LastStats().cameras, 2);
  EXPECT_GT(At(p, {-1.0f, 0, -0.4f}).r, 0.95f) << "the main camera's box survives";
  EXPECT_GT(At(p, {1.0f, 0, -0.4f}).g, 0.95f) << "the overlay's box on top";
  EXPECT_LT(ColourDistance(p.At(kWidth / 2, kHeight - 5), env.SkyColour(0.55f)), 0.15f) << "sky kept";

  overlay->clear = Camera::ClearMode::Colour;
  overlay->clearColour = Rgba::Hex(0x000000);
  Pixels q = DrawFrame();
  EXPECT_LT(Brightness(At(q, {-1.0f, 0, -0.4f})), 0.05f) << "a colour clear wipes what came before";
}

TEST_F(SceneRenderTest, SkyIsTheEnvironmentGradient) {
  Environment& env = scene_.System<Environment>();
  env.skyTop = Rgba::Hex(0x0000FF);
  env.skyHorizon = Rgba::Hex(0xFFFFFF);
  env.skyBottom = Rgba::Hex(0x00FF00);
  Look({0, 0, 0}, {0, 0, 1});
  Pixels p = DrawFrame();
  EXPECT_LT(ColourDistance(p.At(kWidth / 2, kHeight / 2), env.SkyColour(0.0f)), 0.02f);
  // The top row looks up at half the vertical field of view.
  const float up = std::sin(glm::radians(camera_->fieldOfViewDeg * 0.5f));
  EXPECT_LT(ColourDistance(p.At(kWidth / 2, kHeight - 1), env.SkyColour(up)), 0.03f);
  EXPECT_LT(ColourDistance(p.At(kWidth / 2, 0), env.SkyColour(-up)), 0.03f);
}

// ---- shadows ----

TEST_F(SceneRenderTest, ObjectsCastShadowsOnTheGround) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0, -1, 0});  // straight down: the shadow is right under the box
  Look({0, 4, -6}, {0, 0, 0});
  Add(std::make_shared<Mesh>(MakePlane({20, 20})), Material::Create(shader::Lit, Rgba::Hex(0x80D060)), {0, 0, 0});
  MeshRenderer* box = Add(Box(), Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF)), {0, 1.5f, 0});
  // Ground seen next to the box and just under it (in front of the box's foot).
  const Vec3 under{0, 0, -0.3f}, aside{2.0f, 0, -0.3f};
  Pixels p = DrawFrame();
  EXPECT_LT(Brightness(At(p, under)), Brightness(At(p, aside)) * 0.8f) << "shadowed under the box";
  EXPECT_GT(pass_->LastStats().shadowBatches, 0);

  box->castShadows = false;
  Pixels q = DrawFrame();
  EXPECT_NEAR(Brightness(At(q, under)), Brightness(At(q, aside)), 0.03f) << "no caster, no shadow";
  pass_->GetSettings().shadows = false;
  box->castShadows = true;
  Pixels r = DrawFrame();
  EXPECT_NEAR(Brightness(At(r, under)), Brightness(At(r, aside)), 0.03f) << "shadows switched off";
  EXPECT_EQ(pass_->LastStats().shadowBatches, 0);
}

// Shadows fade out by the shadow distance (32 m): a caster whose shadow can
// only fall beyond it is left out of the map, one whose shadow comes back
// towards the camera stays in.
TEST_F(SceneRenderTest, CastersWhoseShadowsFallOnlyPastTheShadowDistanceAreNotDrawn) {
  scene_.System<Environment>().fogEnabled = false;
  Look({0, 3, -6}, {0, 0, 20});
  Add(std::make_shared<Mesh>(MakePlane({20, 120})), Material::Create(shader::Lit, Rgba::Hex(0x80D060)), {0, 0, 30})
      ->castShadows = false;
  Add(Box(), Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF)), {0, 0.5f, 2});
  Add(Box(Vec3(0.9f)), Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF)), {0, 0.45f, 34});
  Light* sun = AddSun(glm::normalize(Vec3(0, -1, 1)));  // away from the camera
  DrawFrame();
  EXPECT_EQ(pass_->LastStats().shadowBatches, 1) << "only the near box's shadow can show";
  sun->Node().SetRotation(LookRotation(glm::normalize(Vec3(0, -1, -1))));  // back towards the camera
  DrawFrame();
  EXPECT_EQ(pass_->LastStats().shadowBatches, 2) << "the far box's shadow reaches towards the camera";
}

// A figure-like cluster of overlapping shapes seen from the sun: every
// visible surface is lit, so the shadowed picture must match the unshadowed
// one (no self-shadowing speckles, least of all where the light grazes the
// silhouettes).
TEST_F(SceneRenderTest, LitSurfacesDoNotShadowThemselves) {
  scene_.System<Environment>().fogEnabled = false;
  const Vec3 ray = glm::normalize(Vec3(0.25f, -0.5f, 1.0f));
  AddSun(ray);
  // From far off through a narrow lens, so the eye's rays are as parallel as
  // the sun's and no lit-but-shadowed sliver can show between the shapes.
  const Vec3 centre{0, 1.1f, 0};
  Look(centre - ray * 60.0f, centre);
  camera_->fieldOfViewDeg = 2.0f;
  camera_->farClipM = 100.0f;
  pass_->GetSettings().shadowDistanceM = 70.0f;
  auto cloth = Material::Create(shader::Lit, Rgba::Hex(0xF070A0));
  Add(std::make_shared<Mesh>(MakeCapsule(0.13f, 0.55f)), cloth, {0, 1.0f, 0});
  for (float side : {-1.0f, 1.0f}) {
    Add(Sphere(0.075f), cloth, {side * 0.14f, 1.2f, 0.0f});
    Add(std::make_shared<Mesh>(MakeCapsule(0.04f, 0.45f)), cloth, {side * 0.19f, 0.98f, 0.0f});
  }
  Add(Sphere(0.1f), cloth, {0, 1.36f, -0.02f});
  const Pixels lit = DrawFrame();
  pass_->GetSettings().shadows = false;
  const Pixels plain = DrawFrame();
  EXPECT_LE(CountDifferent(lit, plain, 12), 12) << "speckles where nothing can be in shadow";

}

// A low sun from the side and a box standing on the ground: the ground just
// beyond its foot, on the far side from the sun, is in shadow.
TEST_F(SceneRenderTest, ShadowStaysAttachedToTheFootOfItsCaster) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({1.0f, -0.6f, 0.0f});  // low, travelling to +x
  Look({0.5f, 2.0f, -4.0f}, {0.5f, 0.0f, 0.0f});
  Add(std::make_shared<Mesh>(MakePlane({30, 30})), Material::Create(shader::Lit, Rgba::Hex(0xE0D0A0)), {0, 0, 0});
  Add(Box(Vec3(0.4f, 1.0f, 0.4f)), Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF)), {0, 0.5f, 0});
  const Pixels q = DrawFrame();
  const float open = Brightness(At(q, {-0.6f, 0, 0}));
  EXPECT_LT(Brightness(At(q, {0.26f, 0, 0})), open - 0.05f) << "in shadow a few cm from the foot";
  EXPECT_LT(Brightness(At(q, {0.8f, 0, 0})), open - 0.05f);
  EXPECT_NEAR(Brightness(At(q, {2.5f, 0, 0})), open, 0.03f) << "beyond the shadow's end";
}

// ---- glow and water ----

TEST_F(SceneRenderTest, GlowAddsLightStrongestAtTheRim) {
  scene_.System<Environment>().fogEnabled = false;
  Look({0, 0, -4}, {0, 0, 0});
  Add(Box(), Material::Create(shader::Unlit, Rgba::Hex(0x202060)), {0, 0, 2}, {8, 8, 0.1f});
  auto glow = Material::Create(shader::Glow, Rgba::Hex(0xFFD040));
  glow->SetFloat("Vector1_C71DA3DC", 0.0f);  // emission
  Add(Sphere(0.8f), glow, {0, 0, 0});
  Pixels p = DrawFrame();
  const Rgba behind = At(p, {1.5f, 0, 1.9f});
  const Rgba centre = At(p, {0, 0, -0.8f});
  const Rgba rim = At(p, {0.76f, 0, -0.1f});
  EXPECT_GT(centre.r, behind.r + 0.1f) << "adds light";
  EXPECT_GT(Brightness(rim), Brightness(centre)) << "brighter edge-on";
  glow->SetFloat("Vector1_C71DA3DC", 1.0f);
  Pixels q = DrawFrame();
  EXPECT_GT(Brightness(At(q, {0, 0, -0.8f})), Brightness(centre) + 0.1f) << "emission brightens it";
}

TEST_F(SceneRenderTest, WaterReadsItsSettingsAndHasAFoamBorder) {
  scene_.System<Environment>().fogEnabled = false;
  AddSun({0.3f, -1, 0.4f});
  Look({0, 6, -6}, {0, 0, 0});
  Add(std::make_shared<Mesh>(MakePlane({30, 30})), Material::Create(shader::Unlit, Rgba::Hex(0x806040)), {0, -0.5f, 0});
  auto water = Material::Create(shader::Water);
  MeshRenderer* pool = Add(std::make_shared<Mesh>(MakePlane({6, 6}, 12, 12)), water, {0, 0, 0});
  MaterialPropertyBlock block;
  block.SetColour("_WaterColor", Rgba(0.1f, 0.5f, 0.9f, 0.9f));
  block.SetColour("_BorderColor", Rgba(1, 1, 1, 1));
  block.SetFloat("_BorderWidth", 0.5f);
  block.SetFloat("_WaterHeight", 0.0f);  // flat, so pixels are predictable
  block.SetFloat("_WaterDepth", 1.0f);
  block.SetFloat("_TextureVisibility", 0.0f);
  pool->SetPropertyBlock(block);
  Pixels p = DrawFrame();
  const Rgba middle = At(p, {0, 0, 0});
  const Rgba border = At(p, {0, 0, -2.9f});
  EXPECT_GT(middle.b, middle.r + 0.3f) << "the water colour";
  EXPECT_GT(Brightness(border), 0.85f) << "white foam at the edge";
}

// ---- particles ----

TEST_F(SceneRenderTest, ParticleBurstDrawsCameraFacingSprites) {
  Look({0, 0, -6}, {0, 0, 0});
  scene_.System<Environment>().fogEnabled = false;
  const Pixels empty = DrawFrame();
  SceneNode* n = scene_.CreateNode("Sparks");
  ParticleEmitter* e = n->AddComponent<ParticleEmitter>();
  e->playOnAwake = false;
  e->shape = EmitterShape::Sphere;
  e->shapeRadiusM = 1.0f;
  e->startSpeed = 0.0f;
  e->startSizeM = 0.4f;
  e->startColour = Rgba::Hex(0xFF2080);
  e->maxParticles = 200;
  e->Emit(60);
  ASSERT_EQ(e->ParticleCount(), 60u);
  const Pixels alpha = DrawFrame();
  EXPECT_EQ(pass_->LastStats().particleDraws, 1);
  const int drawn = CountDifferent(empty, alpha, 12);
  EXPECT_GT(drawn, 500);
  // Pink lands around the emitter, nowhere far from it.
  const Vec2 c = Screen({0, 0, 0});
  const float reach = glm::length(Screen({1.25f, 0, 0}) - c);  // shape radius plus half a sprite
  int outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (glm::length(Vec2(x, y) - c) > reach && empty.Difference(x, y, alpha.At(x, y)) > 12) ++outside;
  EXPECT_EQ(outside, 0);

  e->blend = ParticleBlend::Additive;
  const Pixels additive = DrawFrame();
  EXPECT_GT(Brightness(additive.At(int(c.x), int(c.y))), Brightness(alpha.At(int(c.x), int(c.y))) - 0.01f);
  e->Clear();
  DrawFrame();
  EXPECT_EQ(pass_->LastStats().particleDraws, 0);
}

// ---- a whole level ----

// A few hundred renderers at the phone's size, upright and on its side:
// within the draw-call and triangle budgets, and a frame with sky, road,
// grass and the runner where the camera projects her.
TEST(SceneShowcaseTest, LevelSizedSceneStaysWithinTheBudgets) {
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string why;
    auto backend = test::OpenOffscreen(w, h, why);
    if (!backend) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
    auto* pass = static_cast<ScenePass*>(backend->AddPass(std::make_unique<ScenePass>(*backend)));
    Scene scene;
    scene.GetInput().SetScreenSize(w, h);
    const test::Showcase show = test::BuildShowcase(scene);
    ASSERT_GE(show.renderers, 300);
    backend->Draw(scene);
    const FrameStats stats = backend->LastFrameStats();
    if (const char* dir = std::getenv("SCENE_RENDER_SHOTS"))
      backend->SaveScreenshot(std::string(dir) + "/showcase_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    Pixels p = test::ReadFrame(*backend);
    backend->Present(0);
    EXPECT_LT(stats.drawCalls, 150);
    EXPECT_LT(stats.triangles, 200000);
    EXPECT_GT(pass->LastStats().visibleRenderers, 100);
    EXPECT_GT(pass->LastStats().culledRenderers, 0);
    const Environment& env = scene.System<Environment>();
    EXPECT_LT(ColourDistance(p.At(w / 2, h - 5), env.SkyColour(0.5f)), 0.25f) << "sky at the top";
    const Vec3 runner = show.camera->WorldToScreenPoint(show.runnerPosition + Vec3(0, 0.9f, 0));
    const Rgba dress = p.At(static_cast<int>(runner.x), static_cast<int>(runner.y));
    EXPECT_GT(dress.r, dress.g + 0.2f) << "the runner's pink dress where the camera projects her";
    const Rgba ground = p.At(w / 10, h / 20);
    EXPECT_GT(ground.g, ground.b) << "grass or road below, not sky";
  }
}

}  // namespace
}  // namespace platform
