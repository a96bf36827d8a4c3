/*
 * Saves the node's own anchors and position at start, then each frame writes either the landscape
 * values or the saved ones back.
 */
#include "ui/landscape_placement.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"

namespace game {

// The capture has to come before the first Apply, which may overwrite these same fields with the
// landscape place.
void LandscapePlacement::OnStart() {
  if (platform::RectTransform* rt = platform::RectTransform::Of(Node())) {
    _portraitAnchorMin = rt->anchorMin;
    _portraitAnchorMax = rt->anchorMax;
    _portraitPosition = rt->anchoredPosition;
    _captured = true;
  }
  Apply();
}

void LandscapePlacement::OnFrame() { Apply(); }

void LandscapePlacement::Apply() {
  platform::RectTransform* rt = platform::RectTransform::Of(Node());
  // Without a capture the portrait branch would write the centred defaults over the node's real
  // place.
  if (!rt || !_captured) return;
  const platform::Input& input = GetScene().GetInput();
  const platform::Vec2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
  if (IsLandscape(screen)) {
    rt->anchorMin = rt->anchorMax = landscapeAnchor;
    rt->anchoredPosition = landscapePosition;
  } else {
    rt->anchorMin = _portraitAnchorMin;
    rt->anchorMax = _portraitAnchorMax;
    rt->anchoredPosition = _portraitPosition;
  }
}

}  // namespace game
