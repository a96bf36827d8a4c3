// The heads-up bar that floats over the heroine's head while she runs: its
// fill shows her transformation progress, its colour and the label under it
// her look stage. Every frame (after her own step) it projects the point two
// metres above her through the game camera into screen pixels and puts
// itself there, so its canvas must map UI positions to screen pixels.
//
// It shows itself when the run starts and hides with the run's HUD. At the
// coach finale it hands itself to the FinalProgressBar, which moves and
// resizes it; every level restart takes it back (size saved before the first
// frame, pixels-per-unit multiplier 10) and leaves it hidden but following,
// so it appears in place when she starts running.
#pragma once

#include "game/orlenna_stage.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Camera;
class Image;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class Coach;
class DataGameMain;
class FinalProgressBar;
class LevelSettings;
class PlayerController;

class ProgressBar : public platform::Component {
 public:
  // Metres above her feet the bar hangs.
  static constexpr float HEAD_OFFSET = 2;
  static constexpr float RESTART_PIXEL_MULTIPLIER = 10;

  // ---- handlers ----
  void RestartLevel(LevelSettings* ls);
  void StageChangeEvent(OrlennaStage x);

  // ---- the coach finale ----
  void SwitchToEndbar(Coach* i_coach);  // hands the bar to the final progress bar
  void Hide();                          // hidden, no longer following
  // Scale of the sliced borders of the frame and the fill.
  void ChangePixelMultiplier(float x);

  // ---- properties ----
  platform::Image* MainLine() const { return _image.Get(); }
  game::FinalProgressBar* FinalProgressBar() const { return _finalProgressBar.Get(); }
  bool Following() const { return _enabled; }
  platform::Vec2 SavedSize() const { return _savedSize; }

 protected:
  void OnStart() override;
  void OnAfterFrame() override;  // the follow
  void OnDestroy() override;

 private:
  void GameStarted();
  void HideGui();
  void ShowStage(int n);  // colour and label of stage index n (0..3)
  platform::Rgba StageColor(int n) const;

 public:
  // ---- scene data ----
  platform::Ref<platform::Image> _image;  // filled: the progress line
  platform::Ref<platform::Image> _frame;
  platform::Ref<platform::SceneNode> _hoster;  // the visible parts; shown and hidden
  platform::Rgba _color0{0.55f, 0.45f, 0.35f, 1};  // Dirty, and any stage without a colour
  platform::Rgba _color1{0.3f, 0.75f, 0.4f, 1};    // Sport
  platform::Rgba _color2{0.95f, 0.45f, 0.7f, 1};   // Dress
  platform::Rgba _color3{1.0f, 0.8f, 0.25f, 1};    // FinalView
  platform::Ref<platform::Text> _statusText;
  platform::Ref<game::FinalProgressBar> _finalProgressBar;

 private:
  bool _enabled = false;
  platform::Ref<PlayerController> _playerController;
  const DataGameMain* _settings = nullptr;
  platform::Ref<platform::Camera> _cam;
  platform::Vec2 _savedSize{0, 0};  // canvas units
  bool _reportedLabels = false;     // a short StatusLabels list is reported once
};

}  // namespace game
