// A scene with one screen canvas at one canvas unit per pixel, and builders
// for the boxes the UI tests lay out, hit and draw.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_receiver.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace ui_test {

using namespace platform;

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectRect(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
  EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
  EXPECT_NEAR(actual.size.x, expected.size.x, tolerance);
  EXPECT_NEAR(actual.size.y, expected.size.y, tolerance);
}

struct UiScene {
  explicit UiScene(int width = 720, int height = 1280) {
    scene.GetInput().SetScreenSize(width, height);
    canvas = AddCanvas("Canvas");
  }

  Canvas* AddCanvas(const char* name, SceneNode* parent = nullptr) {
    Canvas* c = scene.CreateNode(name, parent)->AddComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    return c;
  }

  SceneNode* Root() const { return &canvas->Node(); }
  UiSystem& Ui() { return scene.System<UiSystem>(); }

  RectTransform* Rect(const char* name, SceneNode* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 anchoredPosition, Vec2 sizeDelta) {
    RectTransform* rt = CreateUiNode(scene, name, parent ? parent : Root());
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    return rt;
  }

  // A fixed-size element centred on `center`, measured from the parent's
  // bottom-left corner.
  template <class G = Image>
  G* Box(const char* name, SceneNode* parent, Vec2 center, Vec2 size) {
    RectTransform* rt = Rect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    return rt->Node().AddComponent<G>();
  }

  // An element filling its parent.
  template <class G = Image>
  G* Fill(const char* name, SceneNode* parent) {
    RectTransform* rt = Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return rt->Node().AddComponent<G>();
  }

  // Pointer events through the scene's input, dispatched by one frame.
  void Press(Vec2 p) { scene.GetInput().PushPointerDown(p); }
  void MoveTo(Vec2 p) { scene.GetInput().PushPointerMove(p); }
  void Release(Vec2 p) { scene.GetInput().PushPointerUp(p); }
  void Step() { scene.Frame(1.0f / 60.0f); }

  Scene scene;
  Canvas* canvas = nullptr;
};

inline std::string NameOf(const Component* c) { return c ? c->Node().Name() : std::string("(none)"); }

}  // namespace ui_test
