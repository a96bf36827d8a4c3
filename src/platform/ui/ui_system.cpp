/*
 * Turns the registered canvases into a sorted entry list and walks each entry's node tree, passing
 * placement and group state from parent to child. Draw walks forwards and emits a parent before
 * its children; Hit walks backwards and stops at the first match, so the graphic hit is the one
 * drawn on top. Both rely on RefreshEntries, EntryStart and Enter, which keeps them in agreement.
 * A pointer down stores the receiver it finds in pressed_, and that receiver gets the drags and
 * the up even after the pointer has left it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_receiver.h"

namespace platform {

UiSystem::UiSystem(Scene& scene) : scene_(scene) {}

// ---- canvases ----

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::RefreshEntries() const {
  // Every draw and hit test rewrites these shared lists, so a reference into entries_ must not be
  // kept across another one.
  entries_.clear();
  paths_.clear();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    if (!c->IsActiveAndEnabled() || !RectTransform::Of(c->Node())) continue;
    const bool root = c->IsRoot();
    if (!root && !c->overrideSorting) continue;  // drawn inline with its root
    // The path is kept as an offset because paths_ may move while it grows; its length is filled
    // in below.
    Entry e{c, c->sortingOrder, root, c->IsWorld(), uint32_t(i), uint32_t(paths_.size()), 0};
    for (const SceneNode* n = &c->Node(); n; n = n->Parent()) paths_.push_back(n->SiblingIndex());
    e.pathLength = uint32_t(paths_.size()) - e.pathBegin;
    std::reverse(paths_.begin() + e.pathBegin, paths_.end());
    entries_.push_back(e);
  }
  // Taken only after the last push_back, since growth could move the storage.
  const int* paths = paths_.data();
  std::sort(entries_.begin(), entries_.end(), [paths](const Entry& a, const Entry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    const int* pa = paths + a.pathBegin;
    const int* pb = paths + b.pathBegin;
    // A path that is a prefix of another sorts first: {0, 2} comes before {0, 2, 1}, which comes
    // before {1}. At equal sortingOrder a nested canvas therefore lands on top of its ancestor.
    if (std::lexicographical_compare(pa, pa + a.pathLength, pb, pb + b.pathLength)) return true;
    if (std::lexicographical_compare(pb, pb + b.pathLength, pa, pa + a.pathLength)) return false;
    return a.order < b.order;
  });
}

// A nested canvas drawn on its own still lays out in its parent's rect and
// still fades with the groups above it.
bool UiSystem::EntryStart(const Entry& entry, UiPlacement& parent, GroupState& group) const {
  // A root entry leaves `parent` unset, because Enter takes its placement from the canvas instead.
  group = {};
  if (entry.root) return true;
  const RectTransform* layoutParent = entry.canvas->Rect().LayoutParent();
  if (!layoutParent) return false;
  parent = layoutParent->Resolve();
  bool ignoreAbove = false;
  for (const SceneNode* n = entry.canvas->Node().Parent(); n; n = n->Parent()) {
    const RectTransform* rt = RectTransform::Of(*n);
    if (!rt) continue;
    if (const Canvas* c = rt->OwnCanvas(); c && !c->Enabled()) return false;
    const CanvasGroup* g = rt->Group();
    if (ignoreAbove || !g || !g->IsActiveAndEnabled()) continue;
    // The state is a product, so climbing upwards gives the same result as Enter's walk down: 0.5
    // under 0.5 is 0.25.
    group.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    group.interactable = group.interactable && g->interactable;
    ignoreAbove = g->ignoreParentGroups;  // canvases above still hide it
  }
  return true;
}

// The step shared by Hit and Draw: fills `out` with the placement and group state for this node
// and its children, or returns false to skip the whole subtree.
bool UiSystem::Enter(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
                     const GroupState& parentGroup, Visit& out) const {
  if (!node.ActiveInHierarchy() || node.IsPendingDestroy()) return false;
  out.group = parentGroup;
  out.rect = RectTransform::Of(node);
  if (!out.rect) {
    out.place = parent;  // a plain node between UI nodes is transparent to layout
    return true;
  }
  if (const Canvas* c = out.rect->OwnCanvas(); c && !entryRoot) {
    if (!c->Enabled() || c->overrideSorting) return false;  // hidden, or drawn as its own entry
  }
  // Only a root canvas's own node is placed by the canvas. A nested entry's node is laid out in
  // the parent rect that EntryStart resolved.
  out.place = entryRoot && entry.root ? entry.canvas->RootPlacement() : out.rect->PlaceIn(parent);
  if (const CanvasGroup* g = out.rect->Group(); g && g->IsActiveAndEnabled()) {
    // Reset before this group's own values go in, so they still count: 0.8 below a parent at 0.5
    // gives 0.8, not 0.4.
    if (g->ignoreParentGroups) out.group = {};
    out.group.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    out.group.blocksRaycasts = out.group.blocksRaycasts && g->blocksRaycasts;
    out.group.interactable = out.group.interactable && g->interactable;
  }
  // No pruning on alpha 0 or blocksRaycasts: a group below that ignores its
  // parents may bring its subtree back.
  return true;
}

// ---- hit testing ----

Graphic* UiSystem::Hit(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
                       const GroupState& group, Vec2 p) const {
  Visit v;
  if (!Enter(node, entry, entryRoot, parent, group, v)) return nullptr;
  const auto& children = node.Children();
  // Last child first, and children before the node itself: the exact reverse of Draw.
  for (size_t i = children.size(); i-- > 0;)
    if (Graphic* g = Hit(*children[i], entry, false, v.place, v.group, p)) return g;
  // Tested only after the children, since a group among them may ignore this one.
  if (!(v.group.alpha > 0) || !v.group.blocksRaycasts) return nullptr;
  Graphic* g = v.rect ? v.rect->GetGraphic() : nullptr;
  if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) return nullptr;
  return QuadContains(MapCorners(v.place.toTarget, v.place.rect), p) ? g : nullptr;
}

Graphic* UiSystem::Raycast(Vec2 screenPx) const {
  RefreshEntries();
  for (size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    if (e.world) continue;
    UiPlacement parent;
    GroupState group;
    if (!EntryStart(e, parent, group)) continue;
    if (Graphic* g = Hit(e.canvas->Node(), e, true, parent, group, screenPx)) return g;
  }
  return nullptr;
}

PointerReceiver* UiSystem::ReceiverOf(const Graphic& graphic) {
  // Climbs from the graphic to the nearest node with a live receiver, so a graphic below a button
  // can pass the press up to it. A disabled receiver is passed over and the climb goes on.
  for (const SceneNode* n = &graphic.Node(); n; n = n->Parent())
    for (const auto& c : n->Components())
      if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && r->IsActiveAndEnabled()) return r;
  return nullptr;
}

PointerReceiver* UiSystem::ReceiverAt(Vec2 screenPx) const {
  const Graphic* g = Raycast(screenPx);
  return g ? ReceiverOf(*g) : nullptr;
}

// ---- pointer dispatch ----

void UiSystem::BeforeFrame() {
  const std::vector<PointerEvent>& events = scene_.GetInput().PointerEvents();
  const size_t count = events.size();  // by index: a handler may feed the input
  // The count is fixed beforehand, so events added by a handler are not run in this loop; the
  // second test covers a list that shrank.
  for (size_t i = 0; i < count && i < events.size(); ++i) Dispatch(events[i]);
}

// Forgets a receiver found inactive, so enabling it again does not resume the press.
PointerReceiver* UiSystem::LivePressed() {
  PointerReceiver* r = pressed_.Get();
  if (r && !r->IsActiveAndEnabled()) {
    pressed_.Reset();  // switched off mid-press: the press ends without an up
    r = nullptr;
  }
  return r;
}

void UiSystem::Release(Vec2 position) {
  PointerReceiver* r = LivePressed();
  // Cleared before the handler runs, so code called from OnPointerUp sees no press and can start a
  // new one.
  pressed_.Reset();
  if (!r) return;
  // The delta needs the old lastPosition_, so this comes before the update. The last value says
  // whether the pointer is still over the pressed receiver.
  PointerEventData data{position, position - lastPosition_, pressPosition_, ReceiverAt(position) == r};
  lastPosition_ = position;
  r->OnPointerUp(data);
}

void UiSystem::Dispatch(const PointerEvent& event) {
  // Copied first, because handlers may change the list that `event` refers into.
  const Vec2 p = event.position;
  switch (event.kind) {
    case PointerEvent::Kind::Down: {
      // Ends the old press before looking up the new receiver, as its handler may change what lies
      // under p.
      if (pressed_) Release(lastPosition_);  // a press whose up never came
      PointerReceiver* r = ReceiverAt(p);
      pressPosition_ = lastPosition_ = p;
      // Set before OnPointerDown, so the handler already sees itself as the pressed element. A
      // down on empty space stores nullptr, and later moves are ignored.
      pressed_ = r;
      if (r) r->OnPointerDown(PointerEventData{p, {0, 0}, p, true});
      break;
    }
    case PointerEvent::Kind::Move: {
      PointerReceiver* r = LivePressed();
      if (!r) break;
      PointerEventData data{p, p - lastPosition_, pressPosition_, ReceiverAt(p) == r};
      // Updated before the handler, so an event dispatched from inside OnDrag measures its delta
      // from p.
      lastPosition_ = p;
      r->OnDrag(data);
      break;
    }
    case PointerEvent::Kind::Up:
      Release(p);
      break;
  }
}

bool UiSystem::PointerOverUi() const {
  // A held press counts even when the pointer has slid off the UI.
  if (const PointerReceiver* r = pressed_.Get(); r && r->IsActiveAndEnabled()) return true;
  return Raycast(scene_.GetInput().PointerPosition()) != nullptr;
}

Component* UiSystem::PressedElement() const {
  PointerReceiver* r = pressed_.Get();
  return r && r->IsActiveAndEnabled() ? r : nullptr;
}

// ---- bots and tests ----

Component* UiSystem::SimulateClick(Vec2 screenPx) {
  Dispatch({PointerEvent::Kind::Down, screenPx});
  // Read between the two events, because the up clears pressed_.
  Component* receiver = pressed_.Get();
  Dispatch({PointerEvent::Kind::Up, screenPx});
  return receiver;
}

bool UiSystem::Click(Button& button) {
  const RectTransform* rt = RectTransform::Of(button.Node());
  if (!rt) return false;
  const UiPlacement p = rt->Resolve();
  // Raycast skips world canvases, so a click there could never reach the button.
  if (p.world) return false;
  // The click goes through a real hit test and may land on something else, so success is read from
  // the counter and not from the receiver.
  const uint32_t before = button.ClickCount();
  SimulateClick(Vec2(p.toTarget * Vec4(p.rect.Center(), 0.0f, 1.0f)));
  return button.ClickCount() > before;
}

// ---- drawing ----

void UiSystem::Emit(const Graphic& graphic, const Visit& v, const Entry& entry, std::vector<UiDrawItem>& out) const {
  UiDrawItem item;
  item.worldSpace = v.place.world;
  item.corners = MapCorners(v.place.toTarget, v.place.rect);
  if (!item.worldSpace)
    for (Vec3& c : item.corners) c.z = 0;
  item.localSize = v.place.rect.size;
  const Vec3 xAxis(v.place.toTarget[0]);
  // On screen only the x/y length counts, so an axis tilted into depth gives a smaller scale.
  item.unitScale = item.worldSpace ? glm::length(xAxis) : glm::length(Vec2(xAxis));
  const Rgba tint = graphic.StateTint(v.group.interactable);
  // Graphic alpha 0.8, tint alpha 1 and group alpha 0.5 give 0.4. Outline and shadow carry their
  // own alpha, which is why FillDrawItem is handed the group alpha as well.
  item.color = {graphic.color.r * tint.r, graphic.color.g * tint.g, graphic.color.b * tint.b,
                graphic.color.a * tint.a * v.group.alpha};
  item.sortingOrder = entry.sortingOrder;
  item.canvas = entry.canvas;
  item.source = &graphic;
  if (!graphic.FillDrawItem(item, v.group.alpha)) return;
  // Text with a transparent fill can still show its outline or shadow.
  const bool visible = item.color.a > 0 || (item.outline.enabled && item.outline.color.a > 0) ||
                       (item.shadow.enabled && item.shadow.color.a > 0);
  if (visible) out.push_back(item);
}

void UiSystem::Draw(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
                    const GroupState& group, std::vector<UiDrawItem>& out) const {
  Visit v;
  if (!Enter(node, entry, entryRoot, parent, group, v)) return;
  // Alpha 0 skips only this graphic; the children are still visited, as a group below may ignore
  // its parents.
  if (const Graphic* g = v.rect ? v.rect->GetGraphic() : nullptr; g && v.group.alpha > 0 && g->IsActiveAndEnabled())
    Emit(*g, v, entry, out);
  for (SceneNode* child : node.Children()) Draw(*child, entry, false, v.place, v.group, out);
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) const {
  out.clear();
  RefreshEntries();
  for (const Entry& e : entries_) {
    UiPlacement parent;
    GroupState group;
    if (EntryStart(e, parent, group)) Draw(e.canvas->Node(), e, true, parent, group, out);
  }
}

}  // namespace platform
