// The UI of a scene as a whole: it dispatches the pointer to UI elements at
// the start of the frame's game code (BeforeFrame, so a click handler runs
// before any OnFrame reads its result), answers hit tests, and produces the
// draw list for the backend. Made on demand by the first Canvas of a scene.
//
// Order, for drawing and (reversed) for hit testing: canvases by sortingOrder,
// ties in hierarchy order (depth first over the scene roots); within a canvas
// depth first, so later siblings and children are on top. Only screen
// canvases are hit. A subtree is skipped when its node is inactive or being
// destroyed, or when a nested canvas in it is disabled. A graphic is drawn
// when it is active and enabled and its group alpha (the product of the
// CanvasGroups above, up to one that ignores its parents) is above 0; it is
// hit when, in addition, it is a raycast target, no group above has
// blocksRaycasts off, and the point lies on its rect as drawn.
//
// Steady state allocates nothing: the canvas order and the caller's draw
// list reuse their storage, and items refer to strings by view.
#pragma once

#include <vector>

#include "platform/input/input.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

class Button;
class Canvas;
class Graphic;
class PointerReceiver;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);

  // ---- canvases (each Canvas registers itself) ----
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  size_t CanvasCount() const { return canvases_.size(); }

  // ---- pointer dispatch ----
  void BeforeFrame() override;  // this frame's pointer events, in order
  void Dispatch(const PointerEvent& event);
  // The pointer (last known position) is over a raycast target, or a UI
  // receiver holds the current press.
  bool PointerOverUi() const;
  // The receiver holding the current press (a Button, a PointerHandler), or nullptr.
  Component* PressedElement() const;

  // ---- hit testing ----
  Graphic* Raycast(Vec2 screenPx) const;            // topmost raycast target under the point
  PointerReceiver* ReceiverAt(Vec2 screenPx) const;  // who a press there would go to

  // ---- bots and tests (same path as real input, dispatched at once) ----
  // Down then up at the point; returns the receiver that took the press.
  Component* SimulateClick(Vec2 screenPx);
  // Clicks the centre of the button's rect; true when its onClick fired
  // (false when something else covers it, or it is not interactable).
  bool Click(Button& button);

  // ---- drawing ----
  // Replaces the contents of `out` with this frame's items (see ui_draw_item.h).
  void CollectDrawList(std::vector<UiDrawItem>& out) const;

 private:
  struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
  };
  struct Entry {
    Canvas* canvas;
    int sortingOrder;
    bool root;
    bool world;
    uint32_t order;       // registration index: the last tie-break
    uint32_t pathBegin;   // into paths_: sibling indices from the scene root down
    uint32_t pathLength;
  };
  struct Visit {
    UiPlacement place;
    GroupState group;
    RectTransform* rect = nullptr;
  };

  void RefreshEntries() const;
  bool EntryStart(const Entry& entry, UiPlacement& parent, GroupState& group) const;
  bool Enter(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
             const GroupState& parentGroup, Visit& out) const;
  Graphic* Hit(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
               const GroupState& group, Vec2 p) const;
  void Draw(SceneNode& node, const Entry& entry, bool entryRoot, const UiPlacement& parent,
            const GroupState& group, std::vector<UiDrawItem>& out) const;
  void Emit(const Graphic& graphic, const Visit& visit, const Entry& entry, std::vector<UiDrawItem>& out) const;
  static PointerReceiver* ReceiverOf(const Graphic& graphic);
  PointerReceiver* LivePressed();
  void Release(Vec2 position);

  Scene& scene_;
  std::vector<Canvas*> canvases_;
  mutable std::vector<Entry> entries_;  // scratch: rebuilt on every draw and hit test
  mutable std::vector<int> paths_;
  Ref<PointerReceiver> pressed_;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
};

}  // namespace platform
