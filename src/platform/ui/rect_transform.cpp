/*
 * Computes element layout on demand. Resolve climbs through ParentPlacement until a root canvas or
 * the bare screen supplies a placement, and PlaceIn then applies one element at a time on the way
 * back down; corners, bounds, pivot position and hit tests all build on that result, so each query
 * costs a walk up the tree. The class also holds raw pointers to the node's graphic, group and
 * canvas, which point back at it, and a detach on either side must cut the link.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace platform {

// ---- lookup ----

RectTransform* RectTransform::Of(const SceneNode& node) {
  // The class is final, so an exact type match finds it without a cast walk.
  for (const auto& c : node.Components())
    if (typeid(*c) == typeid(RectTransform) && !c->IsPendingDestroy()) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

RectTransform& RectTransform::Ensure(SceneNode& node) {
  if (RectTransform* existing = Of(node)) return *existing;
  return *node.AddComponent<RectTransform>();
}

RectTransform* CreateUiNode(Scene& scene, std::string name, SceneNode* parent) {
  return scene.CreateNode(std::move(name), parent)->AddComponent<RectTransform>();
}

void RectTransform::OnAttach() {
  for (const auto& c : Node().Components()) {
    // One awaiting destruction is ignored here as in Of, so a replacement can be attached before
    // the old one is gone.
    if (c.get() == this || typeid(*c) != typeid(RectTransform) || c->IsPendingDestroy()) continue;
    Log::Error("ui", "node '" + Node().Name() + "' got a second RectTransform; the first one lays it out");
    assert(false && "a UI node carries one RectTransform (graphics and canvases add it when missing)");
  }
}

void RectTransform::OnDetach() {
  // Either side may detach first, so the back pointers are cleared too; otherwise they would
  // dangle once this object is destroyed.
  if (graphic_ && graphic_->rect_ == this) graphic_->rect_ = nullptr;
  if (group_ && group_->rect_ == this) group_->rect_ = nullptr;
  if (canvas_ && canvas_->rect_ == this) canvas_->rect_ = nullptr;
  graphic_ = nullptr;
  group_ = nullptr;
  canvas_ = nullptr;
}

// ---- anchors ----

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

// ---- layout ----

RectTransform* RectTransform::LayoutParent() const {
  for (SceneNode* n = Node().Parent(); n; n = n->Parent())
    if (RectTransform* rt = Of(*n)) return rt;
  return nullptr;
}

UiPlacement RectTransform::PlaceIn(const UiPlacement& parent) const {
  const RectPlacement p = LayoutInParent(parent.rect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  // Copying the parent hands the root's canvas and world flag down unchanged.
  UiPlacement out = parent;
  out.rect = p.rect;
  // The parent's map stands on the left, so a local point is first taken into parent units and
  // from there to the target.
  out.toTarget = parent.toTarget * ChildToParent(p.pivotPosition, Node().LocalRotation(), Node().LocalScale());
  return out;
}

UiPlacement RectTransform::ParentPlacement() const {
  if (const RectTransform* parent = LayoutParent()) return parent->Resolve();
  // Under no canvas: lay out against the screen, one unit per pixel.
  const Input& input = GetScene().GetInput();
  UiPlacement screen;
  screen.rect = UiRect{{0, 0}, {float(input.ScreenWidth()), float(input.ScreenHeight())}};
  return screen;
}

UiPlacement RectTransform::Resolve() const {
  // A nested canvas fails this test and is laid out by its anchors like any other element.
  if (canvas_ && canvas_->IsRoot()) return canvas_->RootPlacement();
  return PlaceIn(ParentPlacement());
}

UiRect RectTransform::Rect() const { return Resolve().rect; }

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const UiPlacement p = Resolve();
  std::array<Vec3, 4> corners = MapCorners(p.toTarget, p.rect);
  // Tilts about x or y can give corners a depth, which has no meaning in screen pixels.
  if (!p.world)
    for (Vec3& c : corners) c.z = 0;
  return corners;
}

UiRect RectTransform::ScreenRect() const {
  const std::array<Vec3, 4> c = WorldCorners();
  // Starts from a real corner rather than zero, so the bounds do not stretch to the screen's
  // origin.
  Vec2 lo(c[0]), hi(c[0]);
  for (const Vec3& v : c) {
    lo = glm::min(lo, Vec2(v));
    hi = glm::max(hi, Vec2(v));
  }
  return UiRect{lo, hi - lo};
}

Vec2 RectTransform::ScreenPosition() const {
  const UiPlacement p = Resolve();
  // The pivot is the local origin, so the map's translation column is already its position.
  return Vec2(p.toTarget[3]);
}

bool RectTransform::Contains(Vec2 screenPx) const {
  const UiPlacement p = Resolve();
  if (p.world) return false;
  return QuadContains(MapCorners(p.toTarget, p.rect), screenPx);
}

// ---- edits ----

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const UiRect parent = canvas_ && canvas_->IsRoot() ? UiRect{} : ParentPlacement().rect;
  // With anchors 0 to 1 across a parent 720 wide, asking for 700 stores -20.
  sizeDelta[static_cast<int>(axis)] = SizeDeltaFor(parent, anchorMin, anchorMax, axis, size);
}

bool RectTransform::SetScreenPosition(Vec2 screenPx) {
  assert(!(canvas_ && canvas_->IsRoot()) && "a root canvas is placed by the screen or its node, not by anchors");
  const UiPlacement parent = ParentPlacement();
  assert(!parent.world && "SetScreenPosition needs a screen canvas; world canvases are placed in 3D");
  // Repeats the assert's condition because asserts disappear when NDEBUG is defined.
  if (parent.world) return false;
  Mat4 inverse;
  if (!InversePlanar(parent.toTarget, inverse)) return false;
  // Takes the pixel back into the parent's local units. Under a centre-pivot root at scale 1.5 on
  // a 1080x1920 screen, pixel (810, 960) becomes (180, 0).
  const Vec2 local(inverse * Vec4(screenPx, 0.0f, 1.0f));
  anchoredPosition = AnchoredPositionFor(parent.rect, anchorMin, anchorMax, pivot, local);
  return true;
}

}  // namespace platform
