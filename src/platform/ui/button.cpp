/*
 * Turns pointer events into clicks and a tint. A press records whether the button was
 * interactable, drags track whether the pointer is still over it, and a release over it fires
 * onClick if it is interactable then too. The target graphic holds a link back to the button that
 * tints it.
 */
#include "platform/ui/button.h"

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// ---- state ----

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the button's own node. Inactive groups are skipped, and their ignoreParentGroups
  // with them.
  for (const SceneNode* n = &Node(); n; n = n->Parent()) {
    const RectTransform* rt = RectTransform::Of(*n);
    const CanvasGroup* group = rt ? rt->Group() : nullptr;
    if (!group || !group->IsActiveAndEnabled()) continue;
    if (!group->interactable) return false;
    // Tested after the group's own flag, so this group can still block the button.
    if (group->ignoreParentGroups) break;
  }
  return true;
}

Rgba Button::Tint(bool groupInteractable) const {
  if (!interactable || !groupInteractable) return disabledColor;
  if (pressed_ && inside_) return pressedColor;
  return normalColor;
}

// ---- target graphic ----

void Button::SetTargetGraphic(Graphic* graphic) {
  // Another button may have claimed the old graphic since; its link must then stay.
  if (Graphic* old = target_.Get(); old && old->tintedBy_ == this) old->tintedBy_.Reset();
  target_ = graphic;
  if (graphic) graphic->tintedBy_ = this;
}

// ---- lifecycle ----

void Button::OnStart() {
  if (!target_) {
    const RectTransform* rt = RectTransform::Of(Node());
    if (Graphic* own = rt ? rt->GetGraphic() : nullptr) SetTargetGraphic(own);
  }
  if (!Node().GetComponentInChildren<Graphic>(true))
    Log::Warning("ui", "button '" + Node().Name() + "' has no graphic on its node or below; it can never be pressed");
}

void Button::OnDisable() { pressed_ = inside_ = false; }

void Button::OnDetach() { SetTargetGraphic(nullptr); }

// ---- pointer ----

void Button::OnPointerDown(const PointerEventData& data) {
  pressed_ = IsInteractable();
  inside_ = data.overReceiver;
}

void Button::OnDrag(const PointerEventData& data) { inside_ = data.overReceiver; }

void Button::OnPointerUp(const PointerEventData& data) {
  const bool click = pressed_ && data.overReceiver && IsInteractable();
  // Cleared before onClick fires, so handlers already find the button released.
  pressed_ = inside_ = false;
  if (!click) return;
  ++clicks_;
  onClick.Fire();
}

}  // namespace platform
