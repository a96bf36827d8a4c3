/*
 * Button clicks, Escape and loss of focus all end in Pause, Resume or a method built on them. The
 * _paused flag makes both of these safe to repeat and keeps each stop of the time scale matched
 * with one restore. Restart and the way to the main menu resume first, then reset the level
 * through the game manager.
 */
#include "ui/pause_menu.h"

#include "game/game_manager.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "ui/button_click.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

// An unset panel counts as closed, so Back can ask about mapPanel without a check of its own.
bool IsOpen(const platform::Ref<Panel>& p) { return p && p->CurState() == Panel::State::Opened; }

}  // namespace

// ---- wiring ----

void PauseMenu::OnStart() {
  if (buttonPause) buttonPause->onClick.Subscribe<&PauseMenu::HandlePauseClick>(this);
  if (buttonResume) buttonResume->onClick.Subscribe<&PauseMenu::HandleResumeClick>(this);
  if (buttonRestart) buttonRestart->onClick.Subscribe<&PauseMenu::HandleRestartClick>(this);
  if (buttonMenu) buttonMenu->onClick.Subscribe<&PauseMenu::HandleMenuClick>(this);
  if (buttonSettings) buttonSettings->onClick.Subscribe<&PauseMenu::HandleSettingsClick>(this);
  // Shares the handler with the pause overlay's button, so opening the settings must not assume
  // that the run is paused.
  if (buttonMenuSettings) buttonMenuSettings->onClick.Subscribe<&PauseMenu::HandleSettingsClick>(this);
}

void PauseMenu::OnDestroy() {
  if (buttonPause) buttonPause->onClick.Unsubscribe<&PauseMenu::HandlePauseClick>(this);
  if (buttonResume) buttonResume->onClick.Unsubscribe<&PauseMenu::HandleResumeClick>(this);
  if (buttonRestart) buttonRestart->onClick.Unsubscribe<&PauseMenu::HandleRestartClick>(this);
  if (buttonMenu) buttonMenu->onClick.Unsubscribe<&PauseMenu::HandleMenuClick>(this);
  if (buttonSettings) buttonSettings->onClick.Unsubscribe<&PauseMenu::HandleSettingsClick>(this);
  if (buttonMenuSettings) buttonMenuSettings->onClick.Unsubscribe<&PauseMenu::HandleSettingsClick>(this);
  if (_paused) SetTimeStopped(false);  // never leave the scene frozen behind us
}

void PauseMenu::HandlePauseClick() {
  PlayButtonClick();
  Pause();
}
void PauseMenu::HandleResumeClick() {
  PlayButtonClick();
  Resume();
}
void PauseMenu::HandleRestartClick() {
  PlayButtonClick();
  Restart();
}
void PauseMenu::HandleMenuClick() {
  PlayButtonClick();
  MainMenu();
}
void PauseMenu::HandleSettingsClick() {
  PlayButtonClick();
  OpenSettings();
}

// ---- pausing ----

bool PauseMenu::CanPause() const {
  const UIManager* ui = UIManager::Default();
  const GameManager* gm = GameManager::Current();
  return ui && gm && ui->CurState() == UIManager::State::Play && gm->HandlesWinFailMessages();
}

// Calls must alternate between stop and restore. A scale of 0.5 is saved, set to 0 and later put
// back to 0.5, but a second stop in a row would save 0 and the restore would leave time standing.
// The _paused checks in the callers prevent that.
void PauseMenu::SetTimeStopped(bool stopped) {
  platform::Time& time = GetScene().GetTime();
  if (stopped) {
    _savedTimeScale = time.timeScale;
    time.timeScale = 0;
  } else {
    time.timeScale = _savedTimeScale;
  }
}

void PauseMenu::Pause() {
  if (_paused || !CanPause()) return;
  _paused = true;
  SetTimeStopped(true);
  if (panel) panel->OpenPanel();
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  SetTimeStopped(false);
  // The settings may lie over the overlay, so they are closed with it instead of staying up over
  // the running game.
  if (IsOpen(settingsPanel)) settingsPanel->ClosePanel();
  if (panel) panel->ClosePanel();
}

void PauseMenu::Restart() {
  // Restores the time scale before the level is reset; otherwise the new run would begin with time
  // at 0. When nothing is paused this call does nothing.
  Resume();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->LevelRestart(false);
  if (UIManager* ui = UIManager::Default()) ui->SetCurState(UIManager::State::Play);
  gm->StartGame();
}

void PauseMenu::MainMenu() {
  Resume();
  if (GameManager* gm = GameManager::Instance()) gm->LevelRestart(false);
}

void PauseMenu::OpenSettings() {
  if (settingsPanel) settingsPanel->OpenPanel();
}

// Tests the panels from the top down and acts on one layer per press. With the settings open over
// a pause, the first Escape closes the settings and the second resumes the run. With nothing open
// and no run to pause, Pause refuses and the press has no effect.
void PauseMenu::Back() {
  if (IsOpen(settingsPanel)) {
    settingsPanel->ClosePanel();
  } else if (IsOpen(mapPanel)) {
    mapPanel->ClosePanel();
  } else if (_paused) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::OnFrame() {
  const platform::Input& input = GetScene().GetInput();
  // This step has to keep running at time scale 0, since Escape can end the pause from here. Focus
  // is tested afterwards, so if both fall in one frame, a run that Escape has just resumed is
  // paused again.
  if (input.KeyDown(platform::Key::Escape)) Back();
  // The player has gone: the run waits for her on the pause screen.
  if (input.FocusLost()) Pause();
}

}  // namespace game
