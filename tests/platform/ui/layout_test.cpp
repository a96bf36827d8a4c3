// Layout: anchors and pivot inside a parent rect, canvas scaling to the
// screen, and the chain of node scale and rotation down to screen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/log/log.h"
#include "ui_test_support.h"

using namespace platform;
using namespace ui_test;

namespace {

struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiRect rect;         // expected local rect
  Vec2 pivotPosition;  // expected, in the parent's local units
};

}  // namespace

// The parent is a pivot-centred rect, as every real parent is, so a layout
// that forgets the parent's own origin is off by half its size.
TEST(LayoutMath, AnchorsAndPivotPlaceTheRectInItsParent) {
  const UiRect parent{{-200, -100}, {400, 200}};
  const LayoutCase cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {100, 50}, {{-50, -25}, {100, 50}}, {10, -5}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {{-190, -80}, {380, 160}}, {0, 0}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {{-50, -30}, {50, 30}}, {190, 90}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 20}, {{0, 0}, {20, 20}}, {-195, -95}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {{-200, -80}, {400, 80}}, {0, 100}},
      {"left column, low pivot", {0, 0}, {0, 1}, {0, 0.25f}, {12, 0}, {60, -20}, {{0, -45}, {60, 180}}, {-188, -50}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RectPlacement p = LayoutInParent(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
    ExpectRect(p.rect, c.rect);
    ExpectNear(p.pivotPosition, c.pivotPosition);
    // The inverses used by SetScreenPosition and SetSizeWithCurrentAnchors.
    ExpectNear(AnchoredPositionFor(parent, c.anchorMin, c.anchorMax, c.pivot, c.pivotPosition), c.anchoredPosition);
    EXPECT_NEAR(SizeDeltaFor(parent, c.anchorMin, c.anchorMax, RectAxis::Horizontal, c.rect.size.x), c.sizeDelta.x, 1e-4f);
    EXPECT_NEAR(SizeDeltaFor(parent, c.anchorMin, c.anchorMax, RectAxis::Vertical, c.rect.size.y), c.sizeDelta.y, 1e-4f);
  }
}

TEST(LayoutMath, CanvasScaleFitsTheReferenceOrBlendsTheRatios) {
  const Vec2 ref{720, 1280};
  struct Case { Vec2 screen; float fit; };
  const Case fits[] = {
      {{720, 1280}, 1.0f},     {{1440, 2560}, 2.0f},  // the design size and its double
      {{1080, 2400}, 1.5f},    // a tall phone: width limits, the canvas grows taller
      {{1920, 1080}, 0.84375f},  // a landscape window: height limits
      {{0, 1280}, 1.0f},       // minimised window
  };
  for (const Case& c : fits) EXPECT_NEAR(ScaleToFit(c.screen, ref), c.fit, 1e-5f) << c.screen.x << "x" << c.screen.y;

  struct Blend { Vec2 screen; float match; float scale; };
  const Blend blends[] = {
      {{1440, 1280}, 0.0f, 2.0f},
      {{1440, 1280}, 1.0f, 1.0f},
      {{1440, 1280}, 0.5f, std::sqrt(2.0f)},
      {{720, 2560}, 0.5f, std::sqrt(2.0f)},
      {{1440, 1280}, 7.0f, 1.0f},  // clamped to 1
  };
  for (const Blend& b : blends) EXPECT_NEAR(ScaleForScreen(b.screen, ref, b.match), b.scale, 1e-5f);
}

// The same five elements on several screens and scale modes: edge-anchored
// ones follow the edges, everything scales by the canvas factor.
TEST(Layout, ScreenRectsFollowAnchorsOnEveryScreen) {
  struct Element {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    std::function<UiRect(float W, float H, float k)> expected;
  };
  const Element elements[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
       [](float W, float H, float k) { return UiRect{{20 * k, 20 * k}, {W - 40 * k, H - 40 * k}}; }},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50},
       [](float W, float H, float k) { return UiRect{{W - 110 * k, H - 60 * k}, {100 * k, 50 * k}}; }},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
       [](float W, float H, float k) { return UiRect{{W / 2 - 100 * k, H / 2 - 50 * k}, {200 * k, 100 * k}}; }},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120},
       [](float W, float H, float k) { return UiRect{{0, 0}, {W, 120 * k}}; }},
      {"left middle", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {80, 80},
       [](float W, float H, float k) { return UiRect{{16 * k, H / 2 - 40 * k}, {80 * k, 80 * k}}; }},
  };
  struct Screen { int w, h; CanvasScaleMode mode; float k; };
  const Screen screens[] = {
      {720, 1280, CanvasScaleMode::ConstantPixelSize, 1.0f},
      {1080, 2400, CanvasScaleMode::ConstantPixelSize, 1.0f},
      {720, 1280, CanvasScaleMode::FitReference, 1.0f},
      {1080, 2400, CanvasScaleMode::FitReference, 1.5f},
      {1920, 1080, CanvasScaleMode::FitReference, 0.84375f},
  };
  for (const Screen& s : screens) {
    UiScene ui(s.w, s.h);
    ui.canvas->scaleMode = s.mode;
    EXPECT_NEAR(ui.canvas->ScaleFactor(), s.k, 1e-5f);
    for (const Element& e : elements) {
      SCOPED_TRACE(std::string(e.name) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
      RectTransform* rt = ui.Rect(e.name, nullptr, e.anchorMin, e.anchorMax, e.pivot, e.pos, e.size);
      ExpectRect(rt->ScreenRect(), e.expected(float(s.w), float(s.h), s.k));
    }
  }
}

TEST(Layout, ScreenSizeChangeRelaysOutWithoutAnyFrame) {
  UiScene ui(720, 1280);
  RectTransform* bar = ui.Rect("bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
  ExpectRect(bar->ScreenRect(), {{0, 1180}, {720, 100}});
  ui.scene.GetInput().SetScreenSize(1000, 1500);
  ExpectRect(bar->ScreenRect(), {{0, 1400}, {1000, 100}});
}

TEST(Layout, NestedScaleMultipliesDownToPixels) {
  UiScene ui;
  ui.canvas->scaleFactor = 2;  // 360 x 640 canvas units on 720 x 1280
  RectTransform* parent = ui.Rect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  parent->Node().SetLocalScale({2, 2, 1});  // one parent unit = 4 px
  RectTransform* child = ui.Rect("child", &parent->Node(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  ExpectNear(child->ScreenPosition(), {560, 840});
  ExpectRect(child->ScreenRect(), {{540, 820}, {40, 40}});
  RectTransform* grandchild = ui.Rect("grandchild", &child->Node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  grandchild->Node().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(grandchild->ScreenRect(), {{550, 830}, {20, 20}});
  // The local rect stays in the element's own units.
  ExpectRect(grandchild->Rect(), {{-5, -5}, {10, 10}});
}

TEST(Layout, RotationAndMirroringShapeContains) {
  UiScene ui;
  RectTransform* bar = ui.Rect("bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
  EXPECT_TRUE(bar->Contains({450, 640}));
  bar->Node().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: now 50 wide, 200 tall
  ExpectRect(bar->ScreenRect(), {{335, 540}, {50, 200}});
  const auto corners = bar->WorldCorners();
  EXPECT_NEAR(corners[0].x, 385, 1e-3f);  // local bottom-left turned to the lower right
  EXPECT_NEAR(corners[0].y, 540, 1e-3f);
  EXPECT_TRUE(bar->Contains({360, 735}));
  EXPECT_FALSE(bar->Contains({450, 640}));

  bar->Node().SetLocalEulerAngles({0, 0, 0});
  bar->Node().SetLocalScale({-1, 1, 1});  // mirrored: same area, reversed winding
  EXPECT_TRUE(bar->Contains({300, 640}));
  EXPECT_FALSE(bar->Contains({300, 700}));
  bar->Node().SetLocalScale({0, 1, 1});  // squashed to a line: nothing is on it
  EXPECT_FALSE(bar->Contains({360, 640}));
}

// The heads-up bar case: game code projects a world point and pins the
// element's pivot there, under any canvas scale and parent transform.
TEST(Layout, SetScreenPositionLandsThePivotOnThePoint) {
  UiScene ui;
  ui.canvas->scaleFactor = 1.5f;
  RectTransform* parent = ui.Rect("parent", nullptr, {0.3f, 0.6f}, {0.3f, 0.6f}, {0.5f, 0.5f}, {40, -20}, {200, 120});
  parent->Node().SetLocalEulerAngles({0, 0, 30});
  parent->Node().SetLocalScale({2, 0.5f, 1});
  RectTransform* bar = ui.Rect("bar", &parent->Node(), {0.2f, 0.7f}, {0.9f, 0.7f}, {0.3f, 0.8f}, {0, 0}, {0, 24});
  for (Vec2 target : {Vec2{100, 200}, Vec2{600, 1100}, Vec2{-50, 30}}) {
    ASSERT_TRUE(bar->SetScreenPosition(target));
    ExpectNear(bar->ScreenPosition(), target, 1e-2f);
    EXPECT_TRUE(bar->Contains(target));
  }
  const Vec2 before = bar->anchoredPosition;
  parent->Node().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(bar->SetScreenPosition({10, 10})) << "a flat parent has no point to map back to";
  EXPECT_EQ(bar->anchoredPosition, before);
}

TEST(Layout, SetSizeWithCurrentAnchorsKeepsTheStretch) {
  UiScene ui(720, 1280);
  RectTransform* strip = ui.Rect("strip", nullptr, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
  strip->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 500);
  EXPECT_FLOAT_EQ(strip->Size().x, 500);
  EXPECT_FLOAT_EQ(strip->sizeDelta.x, -220);
  strip->SetSizeWithCurrentAnchors(RectAxis::Vertical, 77);
  EXPECT_FLOAT_EQ(strip->sizeDelta.y, 77);
  ui.scene.GetInput().SetScreenSize(1080, 1920);
  EXPECT_FLOAT_EQ(strip->Size().x, 860) << "still stretched, with the same margins";
}

TEST(Layout, WorldCanvasRectsAreWorldUnitsThroughTheNode) {
  Scene scene;
  SceneNode* node = scene.CreateNode("label canvas");
  node->SetLocalPosition({0, 2, 5});
  node->SetLocalScale(Vec3(0.01f));  // 100 canvas units = 1 m
  auto* canvas = node->AddComponent<Canvas>();
  canvas->space = CanvasSpace::World;
  canvas->Rect().sizeDelta = {200, 100};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
  RectTransform* child = CreateUiNode(scene, "tag", node);
  child->anchorMin = child->anchorMax = {1, 1};
  child->sizeDelta = {20, 20};
  auto corners = child->WorldCorners();
  EXPECT_NEAR(corners[2].x, 1.1f, 1e-5f);
  EXPECT_NEAR(corners[2].y, 2.6f, 1e-5f);
  EXPECT_NEAR(corners[2].z, 5.0f, 1e-5f);
  node->SetLocalEulerAngles({0, 90, 0});  // the canvas turns to face -x; its x axis now points along -z
  corners = child->WorldCorners();
  EXPECT_NEAR(corners[2].x, 0.0f, 1e-5f);
  EXPECT_NEAR(corners[2].y, 2.6f, 1e-5f);
  EXPECT_NEAR(corners[2].z, 3.9f, 1e-5f);
  EXPECT_FALSE(child->Contains({0, 0})) << "world canvases are not hit without a camera";
}

TEST(Layout, PlainNodesBetweenUiNodesAreTransparent) {
  UiScene ui;
  RectTransform* panel = ui.Rect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  SceneNode* plain = ui.scene.CreateNode("plain", &panel->Node());
  plain->SetLocalPosition({1000, 0, 0});
  plain->SetLocalScale(Vec3(5));
  Image* fill = ui.Fill("fill", plain);
  ExpectRect(fill->Rect()->ScreenRect(), {{260, 540}, {200, 200}});
}

TEST(Layout, BadCanvasScaleIsReportedOnceAndReadAsOne) {
  UiScene ui;
  LogCapture log;
  ui.canvas->scaleFactor = 0;
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1);
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1);
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].tag, "ui");
  EXPECT_TRUE(log.Contains("canvas 'Canvas'"));
  EXPECT_TRUE(log.Contains("scaleFactor"));
}
