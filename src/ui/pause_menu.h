// The pause of a run: the pause button on the play screen, Escape (a
// phone's Back) and the window losing focus (or the app going to the
// background) stop the game's time and put up the pause overlay with
// resume, restart, main menu and the settings; the run waits there until
// the player chooses. Time stops by the scene's time scale: physics, timed
// sequences, animation and particles all stand, so resuming continues the
// run exactly where it was. The overlay's panels fade on unscaled time.
//
// Escape also steps back out of the settings panel and the level map when
// one of them is up, before it pauses or resumes anything.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
}

namespace game {

class Panel;

class PauseMenu : public platform::Component {
 public:
  // ---- pausing ----
  // True during a run (the play screen is up and no win or fail screen is
  // on its way); pausing is refused otherwise.
  bool CanPause() const;
  bool IsPaused() const { return _paused; }
  void Pause();
  void Resume();
  // The same level again from its start, running at once.
  void Restart();
  // Back to the main menu of the level.
  void MainMenu();
  void OpenSettings();

  // ---- button handlers ----
  void HandlePauseClick();
  void HandleResumeClick();
  void HandleRestartClick();
  void HandleMenuClick();
  void HandleSettingsClick();

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void SetTimeStopped(bool stopped);
  // Escape: closes the panel on top of the game (settings, map) or toggles the pause.
  void Back();

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;          // the pause overlay
  platform::Ref<Panel> settingsPanel;  // opened over the overlay or the main menu
  platform::Ref<Panel> mapPanel;       // the level map, closed by Escape; may be unset
  platform::Ref<platform::Button> buttonPause, buttonResume, buttonRestart, buttonMenu, buttonSettings;
  platform::Ref<platform::Button> buttonMenuSettings;  // the main menu's way to the settings

 private:
  bool _paused = false;
  float _savedTimeScale = 1;
};

}  // namespace game
