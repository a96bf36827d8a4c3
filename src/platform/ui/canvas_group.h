// Fades, hides and disables a whole subtree at once: a panel fading in, a
// menu that ignores touches while it slides away. Alpha multiplies down
// through nested groups; interactable turns off every Button below it;
// blocksRaycasts false lets the pointer pass through the subtree. A subtree
// whose alpha is 0 is neither drawn nor hit. A group with ignoreParentGroups
// starts afresh: alpha, interactable and blocksRaycasts from above stop at it.
//
// Animation clips drive "alpha" (0..1) and "scale" (uniform local scale of
// the node) through ApplyAnimatedValue.
#pragma once

#include "platform/scene/component.h"

namespace platform {

class RectTransform;

class CanvasGroup : public Component {
 protected:
  void OnAttach() override;
  void OnDetach() override;
  bool ApplyAnimatedValue(std::string_view property, float value) override;

 public:
  // ---- settings ----
  float alpha = 1;                  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;  // start afresh: groups above do not apply

 private:
  friend class RectTransform;
  RectTransform* rect_ = nullptr;
};

}  // namespace platform
