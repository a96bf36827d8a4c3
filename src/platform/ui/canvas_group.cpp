/*
 * Links a group to its node's RectTransform, which hands it out through Group(), and lets
 * animation set alpha and scale by name.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cassert>

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void CanvasGroup::OnAttach() {
  RectTransform& rt = RectTransform::Ensure(Node());
  if (rt.group_) {
    Log::Error("ui", "node '" + Node().Name() + "' got a second CanvasGroup; the first one applies");
    assert(false && "a UI node carries one CanvasGroup");
    // rect_ stays null for a rejected group, so its detach cannot clear the first one's slot.
    return;
  }
  rect_ = &rt;
  rt.group_ = this;
}

void CanvasGroup::OnDetach() {
  if (rect_ && rect_->group_ == this) rect_->group_ = nullptr;
  rect_ = nullptr;
}

bool CanvasGroup::ApplyAnimatedValue(std::string_view property, float value) {
  if (property == "alpha") {
    // An overshooting curve value such as 1.2 is stored as 1.
    alpha = std::clamp(value, 0.0f, 1.0f);
    return true;
  }
  if (property == "scale") {
    Node().SetLocalScale(Vec3(value));
    return true;
  }
  return false;
}

}  // namespace platform
