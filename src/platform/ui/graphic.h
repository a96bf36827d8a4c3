// Base of everything the UI draws (Image, RawImage, Text): a colour, whether
// the pointer can hit it, and the kind-specific part of its draw item. A
// graphic is what hit testing finds; the press then goes to the nearest
// PointerReceiver on its node or above, so a label over a button presses the
// button when it is a raycast target and lets the press through to what is
// under it when it is not.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {

class Button;
class RectTransform;
struct UiDrawItem;

class Graphic : public Component {
 public:
  RectTransform* Rect() const { return rect_; }
  // The tint of the button that uses this graphic as its target (white when none).
  Rgba StateTint(bool groupInteractable) const;

 protected:
  void OnAttach() override;
  void OnDetach() override;

  // ---- drawing hook ----
  // Fills the kind and the kind-specific fields of `item`. The UI system has
  // already set the corners, sizes, canvas fields and `color` (tinted, group
  // alpha applied); any other colour the hook writes gets `groupAlpha` from
  // the hook itself. Returns false when there is nothing to draw.
  virtual bool FillDrawItem(UiDrawItem& item, float groupAlpha) const = 0;

 public:
  // ---- settings ----
  Rgba color{1, 1, 1, 1};
  bool raycastTarget = true;  // alpha 0 with raycastTarget: an invisible touch surface

 private:
  friend class UiSystem;
  friend class RectTransform;
  friend class Button;

  RectTransform* rect_ = nullptr;
  Ref<Button> tintedBy_;
};

}  // namespace platform
