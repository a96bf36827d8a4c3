/*
 * Turns a canvas's settings into the scale and placement that element layout starts from.
 * Attaching claims the canvas slot of the node's RectTransform and joins the UiSystem's canvases;
 * detaching undoes both. RectTransform::Resolve ends its climb in RootPlacement, which reads the
 * settings and the screen size afresh on each call, so a resized window shows in the next query.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Canvas::OnAttach() {
  rect_ = &RectTransform::Ensure(Node());
  if (rect_->canvas_) {
    Log::Error("ui", "node '" + Node().Name() + "' got a second Canvas; the first one is used");
    assert(false && "a node carries one Canvas");
  } else {
    rect_->canvas_ = this;
  }
  GetScene().System<UiSystem>().AddCanvas(this);
}

void Canvas::OnDetach() {
  GetScene().System<UiSystem>().RemoveCanvas(this);
  // The slot is cleared only when it holds this canvas, so a rejected second canvas leaves the
  // first one registered.
  if (rect_ && rect_->canvas_ == this) rect_->canvas_ = nullptr;
  rect_ = nullptr;
}

// ---- hierarchy ----

bool Canvas::IsRoot() const {
  for (SceneNode* n = Node().Parent(); n; n = n->Parent())
    if (RectTransform* rt = RectTransform::Of(*n); rt && rt->OwnCanvas()) return false;
  return true;
}

const Canvas& Canvas::RootCanvas() const {
  const Canvas* root = this;
  // root is overwritten at each canvas met on the way up, so the topmost one wins, not the
  // nearest.
  for (SceneNode* n = Node().Parent(); n; n = n->Parent())
    if (RectTransform* rt = RectTransform::Of(*n); rt && rt->OwnCanvas()) root = rt->OwnCanvas();
  return *root;
}

// ---- scale ----

Vec2 Canvas::ScreenSize() const {
  const Input& input = GetScene().GetInput();
  return {float(input.ScreenWidth()), float(input.ScreenHeight())};
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  // Recurses once at most, because a root is its own RootCanvas.
  if (&root != this) return root.ScaleFactor();
  if (space == CanvasSpace::World) return 1.0f;
  auto bad = [this](const char* field, float value) {
    if (!warnedScale_)
      Log::Warning("ui", "canvas '" + Node().Name() + "': " + field + " " + std::to_string(value) +
                             " is not positive; using scale 1");
    warnedScale_ = true;
    return 1.0f;
  };
  switch (scaleMode) {
    case CanvasScaleMode::ConstantPixelSize:
      return scaleFactor > 0 ? scaleFactor : bad("scaleFactor", scaleFactor);
    case CanvasScaleMode::FitReference:
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return bad("referenceResolution", std::min(referenceResolution.x, referenceResolution.y));
      // A 1440x1280 screen against 720x1280 gives ratios 2 and 1, so the scale is 1 and the spare
      // width goes to the canvas.
      return ScaleToFit(ScreenSize(), referenceResolution);
    case CanvasScaleMode::MatchWidthOrHeight:
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return bad("referenceResolution", std::min(referenceResolution.x, referenceResolution.y));
      return ScaleForScreen(ScreenSize(), referenceResolution, matchWidthOrHeight);
  }
  return 1.0f;
}

UiPlacement Canvas::RootPlacement() const {
  assert(rect_ && "a canvas keeps its RectTransform");
  UiPlacement p;
  p.canvas = this;
  const Vec2 pivot = rect_->pivot;
  if (space == CanvasSpace::World) {
    p.world = true;
    // The origin sits at the pivot: pivot 0.5 with sizeDelta 200x100 starts the rect at (-100,
    // -50).
    p.rect = UiRect{-pivot * rect_->sizeDelta, rect_->sizeDelta};
    p.toTarget = Node().LocalToWorld();
    return p;
  }
  const float k = ScaleFactor();
  const Vec2 size = ScreenSize() / k;
  p.rect = UiRect{-pivot * size, size};
  // local -> canvas units (origin at the screen's bottom-left) -> pixels
  p.toTarget = Mat4(1.0f);
  p.toTarget[0][0] = k;
  p.toTarget[1][1] = k;
  // Cancels the pivot offset in the rect. At 1080x1920 with k 1.5 and pivot 0.5, the rect starts
  // at (-360, -640) and the shift is (540, 960), so that corner lands on pixel (0, 0).
  p.toTarget[3] = Vec4(pivot * size * k, 0.0f, 1.0f);
  return p;
}

}  // namespace platform
