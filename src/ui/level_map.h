// The road of levels, opened from the main menu: a winding path of stops
// with the levels passed (green, with the best look she reached there and
// the most coins she took), the level she is on (big and pink) and the ones
// ahead (grey, locked). START closes the map and plays the current level,
// as the main menu's start button does. The stops are a fixed set of slots
// that show the levels around the current one; they are filled from the
// player's records each time the map opens.
#pragma once

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class Panel;
class PanelStartMenu;

class LevelMap : public platform::Component {
 public:
  enum class StopState { Passed, Current, Ahead };

  // One stop of the road. `record` holds the look and the coins line under a
  // passed stop; `lock` shows on the stops ahead, `marker` over the current.
  struct Stop {
    platform::Ref<platform::Image> disc;
    platform::Ref<platform::Text> number;
    platform::Ref<platform::SceneNode> record;
    platform::Ref<platform::Text> look;
    platform::Ref<platform::Text> coins;
    platform::Ref<platform::SceneNode> lock;
    platform::Ref<platform::SceneNode> marker;
  };

  static constexpr int STOPS_BEHIND = 2;  // passed levels shown below the current one

  // ---- what the map shows ----
  // The level number of the lowest stop when the player is on `current`.
  static int FirstShownLevel(int current) { return current - STOPS_BEHIND < 1 ? 1 : current - STOPS_BEHIND; }
  static StopState StateOf(int level, int current);
  void Refresh();
  int ShownLevel(int slot) const;  // level number in a slot after the last Refresh

  // ---- button handlers ----
  void HandleOpenClick();
  void HandleCloseClick();
  void HandleStartClick();

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
  platform::Ref<PanelStartMenu> startMenu;  // the main menu's start, which START repeats
  platform::Ref<platform::Button> buttonOpen, buttonClose, buttonStart;
  std::vector<Stop> stops;  // bottom to top
  platform::Rgba passedColour{0.3f, 0.78f, 0.45f, 1};
  platform::Rgba currentColour{1, 0.37f, 0.64f, 1};
  platform::Rgba aheadColour{0.72f, 0.7f, 0.8f, 1};

 private:
  int _firstShown = 1;
  float _pulse = 0;  // seconds, unscaled: the current stop breathes
};

}  // namespace game
