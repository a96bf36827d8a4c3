// World-space canvases through the scene pass on SDL's offscreen driver: an
// image and a label land where the camera projects them, with crisp text,
// are hidden by opaque things in front and drawn over things behind, and
// follow the camera's layers; the screen UI pass leaves them alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/sdl_gles_fixture.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

using test::Pixels;

constexpr int kWidth = 360, kHeight = 640;
constexpr float kUnitsPerM = 100.0f;
const Rgba kImageColour = Rgba::Hex(0xE02020);
const Rgba kBoxColour = Rgba::Hex(0x20C040);
const Rgba kBackground = Rgba::Hex(0x101840);

float ColourDistance(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class WorldUiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend_ = test::OpenOffscreen(kWidth, kHeight, why);
    if (!backend_) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
    pass_ = static_cast<ScenePass*>(backend_->AddPass(std::make_unique<ScenePass>(*backend_)));
    ASSERT_TRUE(pass_->Ready());
    scene_.GetInput().SetScreenSize(kWidth, kHeight);
    scene_.System<Environment>().fogEnabled = false;
    SceneNode* cam = scene_.CreateNode("Camera");
    camera_ = cam->AddComponent<Camera>();
    cam->SetTag(Camera::MAIN_TAG);
    camera_->Node().SetPosition({0, 1, -4});  // looking along +z
    camera_->clear = Camera::ClearMode::Colour;
    camera_->clearColour = kBackground;

    // A 2 m x 1 m canvas 4 m ahead: a red rounded image on its left half and
    // a white "88" on its right half.
    canvas_ = CreateUiNode(scene_, "Counter", nullptr);
    canvas_->Node().AddComponent<Canvas>()->space = CanvasSpace::World;
    canvas_->sizeDelta = {200, 100};
    canvas_->Node().SetPosition({0, 1, 0});
    canvas_->Node().SetLocalScale(Vec3(1.0f / kUnitsPerM));
    RectTransform* image = Child("Image", {-50, 0}, {90, 90});
    auto* img = image->Node().AddComponent<Image>();
    img->color = kImageColour;
    img->type = ImageType::Sliced;
    img->cornerRadius = 20;
    RectTransform* label = Child("Label", {50, 0}, {100, 100});
    auto* text = label->Node().AddComponent<Text>("88");
    text->fontSize = 60;
    text->bold = true;
    text->color = Rgba(1, 1, 1, 1);
  }

  void TearDown() override { backend_.reset(); }

  RectTransform* Child(const char* name, Vec2 position, Vec2 size) {
    RectTransform* rt = CreateUiNode(scene_, name, &canvas_->Node());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
  }

  MeshRenderer* AddBox(Vec3 position, Vec3 size) {
    SceneNode* n = scene_.CreateNode("Box");
    n->SetPosition(position);
    n->SetLocalScale(size);
    return n->AddComponent<MeshRenderer>(std::make_shared<Mesh>(MakeBox(Vec3(1.0f))),
                                         Material::Create(shader::Unlit, kBoxColour));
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

  // The pixel where a point of the canvas plane (metres from its centre) lands.
  Vec2 Screen(Vec2 onCanvasM) const {
    const Vec3 s = camera_->WorldToScreenPoint(canvas_->Node().Position() + Vec3(onCanvasM, 0.0f));
    return {s.x, s.y};
  }
  Rgba At(const Pixels& p, Vec2 onCanvasM) const {
    const Vec2 s = Screen(onCanvasM);
    return p.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  Scene scene_;
  std::unique_ptr<SdlGlesBackend> backend_;
  ScenePass* pass_ = nullptr;
  Camera* camera_ = nullptr;
  RectTransform* canvas_ = nullptr;
};

TEST_F(WorldUiRenderTest, ImageAndLabelLandWhereTheCameraProjectsThem) {
  const Pixels p = DrawFrame();
  EXPECT_EQ(pass_->LastStats().worldUiItems, 2);
  EXPECT_EQ(backend_->Ui().ItemsDrawnLastFrame(), 0) << "the screen pass leaves world items alone";

  // The image spans x in [-0.95, -0.05] m, y in [-0.45, 0.45] m of the canvas.
  EXPECT_LT(ColourDistance(At(p, {-0.5f, 0.0f}), kImageColour), 0.03f);
  EXPECT_LT(ColourDistance(At(p, {-0.9f, 0.0f}), kImageColour), 0.03f) << "just inside the left edge";
  EXPECT_LT(ColourDistance(At(p, {-0.5f, 0.4f}), kImageColour), 0.03f) << "just inside the top edge";
  EXPECT_LT(ColourDistance(At(p, {-0.5f, 0.6f}), kBackground), 0.03f) << "above the canvas";
  EXPECT_LT(ColourDistance(At(p, {-1.0f, 0.0f}), kBackground), 0.03f) << "left of the image";
  EXPECT_LT(ColourDistance(At(p, {-0.93f, 0.43f}), kBackground), 0.03f) << "the corner is rounded off";

  // The label: white ink within its rect, crisp (mostly full-white pixels,
  // few in between), nothing white elsewhere.
  const Vec2 lo = Screen({0.0f, -0.5f}), hi = Screen({1.0f, 0.5f});
  int ink = 0, partial = 0;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      const Rgba c = p.At(x, y);
      const float whiteness = std::min({c.r, c.g, c.b});
      if (whiteness > 0.95f)
        ++ink;
      else if (ColourDistance(c, kBackground) > 0.1f)
        ++partial;
    }
  EXPECT_GT(ink, 300) << "the digits are drawn at about 40 px";
  EXPECT_LT(partial, ink) << "a text edge is about one pixel wide";
  EXPECT_EQ(p.CountDifferent(0, 0, kWidth, static_cast<int>(lo.y) - 2, kBackground, 8), 0)
      << "nothing below the canvas, where screen-placed items would land";
}

TEST_F(WorldUiRenderTest, OpaqueBoxInFrontHidesItAndOneBehindDoesNot) {
  AddBox({-0.5f, 1.0f, -1.0f}, {0.4f, 0.4f, 0.2f});  // between the eye and the image's centre
  AddBox({0.5f, 1.0f, 0.5f}, {2.0f, 2.0f, 0.2f});    // behind the label and part of the image
  const Pixels p = DrawFrame();
  // The near box hides the image's centre (its rim around the box stays).
  EXPECT_LT(ColourDistance(At(p, {-0.5f, 0.0f}), kBoxColour), 0.03f);
  EXPECT_LT(ColourDistance(At(p, {-0.5f, 0.4f}), kImageColour), 0.03f);
  // The far box is covered by the image and shows between the digits.
  EXPECT_LT(ColourDistance(At(p, {-0.2f, 0.0f}), kImageColour), 0.03f);
  EXPECT_LT(ColourDistance(At(p, {0.5f, 0.48f}), kBoxColour), 0.03f);
  int ink = 0;
  const Vec2 lo = Screen({0.0f, -0.5f}), hi = Screen({1.0f, 0.5f});
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) ink += std::min({p.At(x, y).r, p.At(x, y).b}) > 0.95f;
  EXPECT_GT(ink, 300) << "the label on the box behind it";
}

TEST_F(WorldUiRenderTest, CanvasOnALayerTheCameraSkipsIsNotDrawn) {
  for (SceneNode* n : {&canvas_->Node(), canvas_->Node().Children()[0], canvas_->Node().Children()[1]}) n->SetLayer(5);
  camera_->cullingMask = ~(1u << 5);
  const Pixels p = DrawFrame();
  EXPECT_EQ(pass_->LastStats().worldUiItems, 0);
  EXPECT_EQ(p.CountDifferent(0, 0, kWidth, kHeight, kBackground, 8), 0);
}

}  // namespace
}  // namespace platform
