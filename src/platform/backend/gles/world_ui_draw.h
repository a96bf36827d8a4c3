// World-space canvases (a counter floating over the heroine, a name over a
// runner), drawn by the scene pass through each camera right after its
// transparent things and before the screen UI: the same images, rounded
// slices and distance-field text as on screen, placed in 3D by their
// canvas's node, depth-tested against the scene so an opaque box in front
// hides them, writing no depth so the elements of a canvas layer in draw
// order.
//
// Order: the UI's draw order (canvases by sortingOrder), except that world
// canvases of one sortingOrder are drawn farthest from the camera first, as
// translucent things must be. A camera draws the canvases on layers it
// draws (the canvas node's layer).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/math/math.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

class Camera;
class Scene;
class GlesRenderer;

class WorldUiDraw {
 public:
  explicit WorldUiDraw(GlesRenderer& backend) : backend_(backend) {}

  // ---- per frame ----
  // The next Draw looks at this frame's draw list anew (the UI pass's
  // FrameItems, shared with the screen UI).
  void BeginFrame() { collected_ = false; }
  // Draws what `camera` sees of the world canvases into the bound
  // framebuffer, whose depth buffer holds the camera's scene. Returns the
  // items drawn.
  int Draw(Scene& scene, const Camera& camera, const Mat4& viewProjection, int widthPx, int heightPx,
           FrameStats& stats);

 private:
  struct Key {
    int sortingOrder;
    float distance;  // of the item's canvas from the camera
    uint32_t index;  // into all_
  };

  GlesRenderer& backend_;
  bool collected_ = false;  // anyWorld_ is this frame's
  bool anyWorld_ = false;
  std::vector<UiDrawItem> ordered_;  // reused every frame
  std::vector<Key> keys_;
};

}  // namespace platform
