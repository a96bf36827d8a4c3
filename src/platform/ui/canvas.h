// The root of a piece of UI: where its rects end up and in which order it
// draws against other canvases.
//
// A screen canvas covers the whole screen; its rect is the screen in canvas
// units, and canvas units become screen pixels through ScaleFactor(). The
// game's layouts are designed at 720x1280; the default mode (FitReference)
// keeps that whole design visible on any window, giving the extra room to
// the longer axis (a tall phone gets a taller canvas, a landscape desktop
// window a wider one), so elements anchored to edges follow the edges and
// centred ones stay at design size. Positions handed to or returned to game
// code are always screen pixels.
//
// A world canvas is placed in 3D by its node: its rect is sizeDelta around
// the pivot, in the node's local units, so node scale 0.01 makes 100 canvas
// units one metre. World canvases are drawn but never hit by the pointer
// (hit testing would need a camera).
//
// A Canvas below another canvas is nested: it lays out like any element and
// takes its root's space and scale. With overrideSorting it draws (and is hit)
// in the order of its own sortingOrder, as if it were a separate canvas.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

enum class CanvasSpace : uint8_t { Screen, World };

enum class CanvasScaleMode : uint8_t {
  ConstantPixelSize,    // scaleFactor canvas-units-to-pixels, whatever the screen
  FitReference,         // the whole referenceResolution fits: min of the two ratios
  MatchWidthOrHeight,   // log-space blend of the ratios by matchWidthOrHeight (0 width, 1 height)
};

class Canvas : public Component {
 public:
  // ---- scale (screen canvases) ----
  // Canvas units -> screen pixels for the current screen; a nested canvas
  // reports its root's, a world canvas 1.
  float ScaleFactor() const;
  Vec2 ScreenSize() const;  // pixels, from the scene's input
  Vec2 CanvasSize() const { return ScreenSize() / ScaleFactor(); }
  Vec2 ScreenToCanvas(Vec2 px) const { return px / ScaleFactor(); }
  Vec2 CanvasToScreen(Vec2 units) const { return units * ScaleFactor(); }

  // ---- hierarchy ----
  bool IsRoot() const;  // no canvas on any ancestor node
  const Canvas& RootCanvas() const;
  bool IsWorld() const { return RootCanvas().space == CanvasSpace::World; }
  RectTransform& Rect() const { return *rect_; }
  // Placement of this canvas's own node when it is a root: the screen, or
  // its sizeDelta rect carried by the node transform.
  UiPlacement RootPlacement() const;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 public:
  // ---- settings ----
  CanvasSpace space = CanvasSpace::Screen;  // roots only
  int sortingOrder = 0;                     // higher draws later (on top)
  bool overrideSorting = false;             // nested canvases: sort by own sortingOrder
  CanvasScaleMode scaleMode = CanvasScaleMode::FitReference;
  float scaleFactor = 1;                    // ConstantPixelSize: pixels per canvas unit
  Vec2 referenceResolution{720, 1280};      // pixels the layout was designed for
  float matchWidthOrHeight = 0;             // MatchWidthOrHeight: 0 width .. 1 height

 private:
  friend class RectTransform;
  RectTransform* rect_ = nullptr;
  mutable bool warnedScale_ = false;  // bad scale settings are reported once
};

}  // namespace platform
