/*
 * Registers a graphic with its node's RectTransform and looks up the tint of the button that
 * targets it.
 */
#include "platform/ui/graphic.h"

#include <cassert>

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Graphic::OnAttach() {
  RectTransform& rt = RectTransform::Ensure(Node());
  if (rt.graphic_) {
    Log::Error("ui", "node '" + Node().Name() + "' got a second graphic; only the first one draws");
    assert(false && "a UI node carries one graphic");
    // Leaves before rect_ is set, so a rejected graphic has a null Rect().
    return;
  }
  rect_ = &rt;
  rt.graphic_ = this;
}

void Graphic::OnDetach() {
  if (rect_ && rect_->graphic_ == this) rect_->graphic_ = nullptr;
  rect_ = nullptr;
}

Rgba Graphic::StateTint(bool groupInteractable) const {
  const Button* button = tintedBy_.Get();
  // White leaves the colour unchanged when multiplied, so a disabled button stops tinting its
  // target.
  if (!button || !button->IsActiveAndEnabled()) return {1, 1, 1, 1};
  return button->Tint(groupInteractable);
}

}  // namespace platform
