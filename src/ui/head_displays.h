// The displays that float with the heroine: the coin counter over her head
// (a small world board on her node) and the progress bar with her look
// label (a screen element the progress bar puts at her projected head).
// Neither may stand in front of what the player is about to choose or
// watch: both fade out while a door pair, a room pair or the finale lies
// just ahead, and through every scripted moment (rooms, gates, castle,
// coach), and fade back in once she runs on. The counter also turns to face
// the camera every frame (a board turned with her goes edge-on on curves)
// and never grows on screen past its size at the chase distance (the
// castle's camera comes close to her).
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"

namespace platform {
class CanvasGroup;
}

namespace game {

class LevelSettings;
class PlayerController;

class HeadDisplays : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -40;       // after-frame: after the camera (-50) is placed
  static constexpr float AHEAD_M = 16;             // a choice or finale this far ahead along her way clears the view
  static constexpr float PAST_M = 4;               // ... until she is this far past it
  static constexpr float FADE_TIME = 0.25f;        // seconds of a fade either way
  static constexpr float CHASE_DISTANCE_M = 7.5f;  // camera to counter during the run; nearer never grows it

  // ---- state, for tests ----
  float Alpha() const { return _alpha; }  // 1 shown, 0 out of the way
  bool OutOfTheWay() const;               // what the fade is heading for

 protected:
  void OnStart() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void LevelChanged(LevelSettings* ls);
  void FaceCamera();

 public:
  // ---- scene data ----
  platform::Ref<PlayerController> _player;
  platform::Ref<platform::SceneNode> _counter;         // the world board over her head
  platform::Ref<platform::CanvasGroup> _counterGroup;  // on _counter
  platform::Ref<platform::CanvasGroup> _barGroup;      // on the progress bar's shown parts
  float _counterScale = 1;                             // the board's local scale at the chase distance

 private:
  std::vector<platform::Ref<platform::SceneNode>> _marks;  // door pairs, room pairs, the finale's first line
  float _alpha = 1;
};

}  // namespace game
