// A pressable element: fires onClick when a press goes down on it and comes
// up on it while it is interactable (its own flag and every CanvasGroup
// above). It is hit through the graphics of its node and children; its
// target graphic (by default the graphic on its node) is tinted by its state.
#pragma once

#include <cstdint>

#include "platform/event/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_receiver.h"

namespace platform {

class Graphic;

class Button : public PointerReceiver {
 public:
  // ---- state ----
  bool IsInteractable() const;  // interactable, and every group above interactable
  bool IsPressed() const { return pressed_; }
  uint32_t ClickCount() const { return clicks_; }  // onClick firings so far
  // normalColor, pressedColor (held and over it) or disabledColor.
  Rgba Tint(bool groupInteractable) const;

  // ---- target graphic ----
  void SetTargetGraphic(Graphic* graphic);
  Graphic* TargetGraphic() const { return target_.Get(); }

 protected:
  void OnStart() override;
  void OnDisable() override;
  void OnDetach() override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;

 public:
  // ---- settings and events ----
  Event<> onClick;
  bool interactable = true;
  Rgba normalColor{1, 1, 1, 1};            // multiplies the target graphic's colour
  Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
  Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

 private:
  Ref<Graphic> target_;
  uint32_t clicks_ = 0;
  bool pressed_ = false;  // a press that went down while interactable is held
  bool inside_ = false;   // ... and the pointer is over the button now
};

}  // namespace platform
