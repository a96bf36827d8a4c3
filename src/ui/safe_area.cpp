/*
 * Turns the screen's insets into canvas units, raises them to a minimum on tall screens and writes
 * them into the node's rect. The start and frame steps both run the same calculation from fresh
 * input, so no result is carried over between frames.
 */
#include "ui/safe_area.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

platform::ScreenInsets SafeArea::Margins(platform::Vec2 screenPx, const platform::ScreenInsets& insetsPx,
                                         float pixelsPerUnit) {
  const float k = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  platform::ScreenInsets m{insetsPx.left / k, insetsPx.top / k, insetsPx.right / k, insetsPx.bottom / k};
  if (screenPx.x > 0) {
    const float aspect = screenPx.y / screenPx.x;
    // 0 at 16:9 and wider, 1 at 19.5:9 and taller. A 1080 x 2160 screen has aspect 2, so tall is
    // about 0.57 and the top margin at least 40 units.
    const float tall = std::clamp((aspect - WIDE_ASPECT) / (TALL_ASPECT - WIDE_ASPECT), 0.0f, 1.0f);
    // Reported insets already clear the notch: the margin only tops them up.
    m.top = std::max(m.top, TALL_TOP_MARGIN * tall);
    m.bottom = std::max(m.bottom, TALL_BOTTOM_MARGIN * tall);
  }
  return m;
}

void SafeArea::OnStart() { Apply(); }

void SafeArea::OnFrame() { Apply(); }

void SafeArea::Apply() {
  platform::RectTransform* rt = platform::RectTransform::Of(Node());
  const platform::Canvas* canvas = Node().GetComponentInParent<platform::Canvas>();
  if (!rt || !canvas) return;
  const platform::Input& input = GetScene().GetInput();
  const platform::Vec2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
  // Every frame: a panel's start step puts its rect back at the anchors.
  const platform::ScreenInsets m = Margins(screen, input.SafeInsets(), canvas->ScaleFactor());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {-(m.left + m.right), -(m.top + m.bottom)};
  // With a centred pivot, unequal edges need a shift of half their difference: top 70 and bottom
  // 30 shrink the height by 100 and lower the middle by 20.
  rt->anchoredPosition = {(m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f};
}

}  // namespace game
