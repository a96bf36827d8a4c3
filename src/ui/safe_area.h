// Keeps a full-screen piece of the UI inside the part of the screen a
// player can see and reach: clear of a phone's notch, rounded corners and
// home bar (the platform's safe-area insets), plus a margin at the top and
// bottom of screens taller than 16:9, where phones put the status bar and
// the camera even when they report no insets. It sits on a stretched node
// and sets that node's edges every frame; what is anchored to the node's
// edges follows. A dimmed backdrop stays on
// a node of its own that is not fitted.
#pragma once

#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace game {

class SafeArea : public platform::Component {
 public:
  static constexpr float WIDE_ASPECT = 16.0f / 9.0f;   // height / width with no extra margin
  static constexpr float TALL_ASPECT = 19.5f / 9.0f;   // height / width that gets the full margins
  static constexpr float TALL_TOP_MARGIN = 70;         // canvas units at TALL_ASPECT and taller
  static constexpr float TALL_BOTTOM_MARGIN = 30;      // canvas units

  // Edges in canvas units (left, top, right, bottom) for a screen in pixels,
  // its insets in pixels and the canvas scale (pixels per unit).
  static platform::ScreenInsets Margins(platform::Vec2 screenPx, const platform::ScreenInsets& insetsPx,
                                        float pixelsPerUnit);

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Apply();
};

}  // namespace game
