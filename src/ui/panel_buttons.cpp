/*
 * Connects panel buttons to the game manager and the UI state. Each component subscribes its
 * handler at start, or logs an error when the button is unset, and unsubscribes on destruction.
 * The handlers then fade or switch off their panel and tell the game manager to start, advance or
 * restart.
 */
#include "ui/panel_buttons.h"

#include "game/game_manager.h"
#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/button.h"
#include "ui/button_click.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

// Does nothing when there is no UI manager, so the handlers can go on to their game manager call.
void SetUiState(UIManager::State state) {
  if (UIManager* ui = UIManager::Default()) ui->SetCurState(state);
}

void ReportMissingButton(const platform::Component& c, const char* field) {
  platform::Log::Error("ui", "\"" + c.Node().Name() + "\": " + field + " is not set; the button does nothing");
}

}  // namespace

// ---- start ----

void PanelStartMenu::OnStart() {
  if (buttonStart)
    buttonStart->onClick.Subscribe<&PanelStartMenu::HandleButtonStartClick>(this);
  else
    ReportMissingButton(*this, "buttonStart");
}

void PanelStartMenu::OnDestroy() {
  if (buttonStart) buttonStart->onClick.Unsubscribe<&PanelStartMenu::HandleButtonStartClick>(this);
}

// Public because LevelMap calls it too, so it must not rely on buttonStart being set or on a real
// click. The UI is put into Play before StartGame, the order PauseMenu::Restart also keeps.
void PanelStartMenu::HandleButtonStartClick() {
  if (panel) panel->PanelFade(Panel::FadeMode::Out);
  SetUiState(UIManager::State::Play);
  if (GameManager* gm = GameManager::Instance()) gm->StartGame();
  PlayButtonClick();
}

// ---- next ----

void PanelWin::OnStart() {
  if (buttonNext)
    buttonNext->onClick.Subscribe<&PanelWin::HandleButtonNextClick>(this);
  else
    ReportMissingButton(*this, "buttonNext");
}

void PanelWin::OnDestroy() {
  if (buttonNext) buttonNext->onClick.Unsubscribe<&PanelWin::HandleButtonNextClick>(this);
}

void PanelWin::HandleButtonNextClick() {
  PlayButtonClick();
  if (GameManager* gm = GameManager::Instance()) gm->NextLevel();
  Node().SetActive(false);
}

// ---- restart ----

void PanelFailed::OnEnable() {
  // Runs on each enable, while the subscription is made in the start step, so showing the button
  // again adds no second handler.
  if (buttonRestart) buttonRestart->Node().SetActive(true);
}

void PanelFailed::OnStart() {
  if (buttonRestart)
    buttonRestart->onClick.Subscribe<&PanelFailed::HandleButtonRestartClick>(this);
  else
    ReportMissingButton(*this, "buttonRestart");
}

void PanelFailed::OnDestroy() {
  if (buttonRestart) buttonRestart->onClick.Unsubscribe<&PanelFailed::HandleButtonRestartClick>(this);
}

// No StartGame follows the restart here, in contrast to PauseMenu::Restart, which begins the run
// itself.
void PanelFailed::HandleButtonRestartClick() {
  PlayButtonClick();
  SetUiState(UIManager::State::Play);
  if (GameManager* gm = GameManager::Instance()) gm->LevelRestart(false);
  if (panel) panel->PanelFade(Panel::FadeMode::Out);
}

}  // namespace game
