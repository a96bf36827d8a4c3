// Moves a piece of the UI to another place on a screen wider than tall. The
// canvas fits the whole 720 x 1280 reference, so in landscape the middle
// third of the screen holds the portrait layout's width and the road runs
// down it: what would sit over the far road in portrait (a hint card, a
// tutorial hand) goes out to the side where the scenery is. The portrait
// place is the one the node had when it started; the switch follows the
// screen every frame, so turning the phone moves it at once.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace game {

class LandscapePlacement : public platform::Component {
 public:
  static bool IsLandscape(platform::Vec2 screenPx) { return screenPx.x > screenPx.y; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data: the landscape place, as a rect transform's anchors ----
  platform::Vec2 landscapeAnchor{0.5f, 0.5f};
  platform::Vec2 landscapePosition{0, 0};  // canvas units from the anchor

 private:
  void Apply();

  platform::Vec2 _portraitAnchorMin{0.5f, 0.5f};
  platform::Vec2 _portraitAnchorMax{0.5f, 0.5f};
  platform::Vec2 _portraitPosition{0, 0};
  bool _captured = false;
};

}  // namespace game
