// Receivers of the pointer. The UI system hit-tests the topmost graphic under
// a press and gives the press to the nearest active receiver on that graphic's
// node or above it; every drag and the release of that press then go to the
// same receiver wherever the pointer moves, so a drag that starts on a button
// belongs to the button. A graphic with no receiver above still takes the
// press (it blocks what is under it) and nothing receives it.
#pragma once

#include "platform/event/event.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace platform {

struct PointerEventData {
  Vec2 position{0, 0};       // screen pixels, origin bottom-left
  Vec2 delta{0, 0};          // pixels moved since the previous event of this press
  Vec2 pressPosition{0, 0};  // where the press went down
  bool overReceiver = false; // the pointer is over this receiver (its graphics or its children's) now
};

// Subclass to handle the pointer in code (override the hooks).
class PointerReceiver : public Component {
 protected:
  friend class UiSystem;

  // ---- pointer hooks ----
  virtual void OnPointerDown(const PointerEventData& data) {}
  virtual void OnDrag(const PointerEventData& data) {}  // every move while pressed
  virtual void OnPointerUp(const PointerEventData& data) {}
};

// A receiver with events, for game code that listens rather than subclasses
// (the steering panel: a full-screen Image with alpha 0 plus this).
class PointerHandler : public PointerReceiver {
 protected:
  void OnPointerDown(const PointerEventData& data) override { onPointerDown.Fire(data); }
  void OnDrag(const PointerEventData& data) override { onDrag.Fire(data); }
  void OnPointerUp(const PointerEventData& data) override { onPointerUp.Fire(data); }

 public:
  // ---- events ----
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onDrag;
  Event<const PointerEventData&> onPointerUp;
};

}  // namespace platform
