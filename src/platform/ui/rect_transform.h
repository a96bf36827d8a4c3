// The place and size of a UI element, relative to the rect of its parent
// element. Every UI node carries exactly one (graphics and canvases add it
// when missing). Layout is computed on demand from the chain of parents, so a
// query right after an edit is always current and nothing is cached between
// frames; the UI system walks the same maths down the tree when it draws and
// hit-tests.
//
// Units: a rect is in canvas units (pixels of the reference layout); a screen
// canvas turns them into screen pixels by its scale factor, a world canvas
// into world units by its node transform. Everything this class takes or
// returns as "screen" is screen pixels, origin bottom-left, y up, the space of
// Input.
//
// What is used from the node: local scale (x, y) and local rotation (a turn
// about z turns the element counter-clockwise on screen; tilts about x or y
// foreshorten it). The node's local position is not used: the pivot's place
// comes from anchors and anchoredPosition. A node without a RectTransform
// between UI nodes is transparent to layout (its children lay out in the
// nearest ancestor's rect).
#pragma once

#include <array>
#include <string>

#include "platform/scene/component.h"
#include "platform/ui/ui_geometry.h"

namespace platform {

class Canvas;
class CanvasGroup;
class Graphic;

// A resolved element: its local rect and the map from its local units to the
// canvas target (screen pixels with z dropped, or world positions).
struct UiPlacement {
  UiRect rect;
  Mat4 toTarget{1.0f};
  const Canvas* canvas = nullptr;  // root canvas above; nullptr for an element under no canvas
  bool world = false;              // target is world space (a world canvas)
};

class RectTransform final : public Component {
 public:
  // ---- lookup ----
  // The RectTransform on `node`, or nullptr. Cheap (no dynamic_cast): the UI
  // walks nodes with it every frame.
  static RectTransform* Of(const SceneNode& node);
  // The one on `node`, added when missing.
  static RectTransform& Ensure(SceneNode& node);

  // ---- anchors ----
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  // Fill the parent exactly: anchors at the corners, no offsets.
  void Stretch();

  // ---- layout queries ----
  UiRect Rect() const;  // local rect: canvas units, origin at the pivot
  Vec2 Size() const { return Rect().size; }
  UiPlacement Resolve() const;
  // Corners bottom-left, top-left, top-right, bottom-right: screen pixels
  // (z = 0) on a screen canvas, world positions on a world canvas.
  std::array<Vec3, 4> WorldCorners() const;
  // Axis-aligned bounds of the corners, in screen pixels (screen canvases).
  UiRect ScreenRect() const;
  Vec2 ScreenPosition() const;  // the pivot, screen pixels
  // Whether a screen point falls on the element as drawn (rotation and scale
  // included). Always false on a world canvas: hit testing needs a camera.
  bool Contains(Vec2 screenPx) const;

  // ---- layout edits ----
  // Keeps the anchors and sets sizeDelta so the rect is `size` canvas units along `axis`.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Moves the element (through anchoredPosition) so its pivot lands on a
  // screen point: a bar that follows a projected world position. False when
  // the parent is squashed flat (scale 0) and the point has no preimage.
  bool SetScreenPosition(Vec2 screenPx);

  // ---- hierarchy ----
  RectTransform* LayoutParent() const;  // nearest ancestor RectTransform
  // Placement of this element inside a resolved parent.
  UiPlacement PlaceIn(const UiPlacement& parent) const;
  // What else is on the node (each registers itself here).
  Graphic* GetGraphic() const { return graphic_; }
  CanvasGroup* Group() const { return group_; }
  Canvas* OwnCanvas() const { return canvas_; }

 protected:
  void OnAttach() override;
  void OnDetach() override;

 public:
  // ---- settings (canvas units; fractions of the parent rect for anchors and pivot) ----
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

 private:
  friend class Graphic;
  friend class CanvasGroup;
  friend class Canvas;

  UiPlacement ParentPlacement() const;  // the screen when there is no parent element

  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Canvas* canvas_ = nullptr;
};

// A new node with a RectTransform under `parent` (nullptr: top level).
RectTransform* CreateUiNode(Scene& scene, std::string name, SceneNode* parent);

}  // namespace platform
