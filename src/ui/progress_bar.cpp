/*
 * Two inputs drive the bar: the heroine's progress and position are polled after each frame, while
 * her events and the level change switch visibility, following and stage. _enabled controls
 * following and _hoster controls what is seen, so the bar can track her while hidden.
 * SwitchToEndbar lends the bar to the final bar, and RestartLevel undoes what that changed.
 */
#include "ui/progress_bar.h"

#include <string>

#include "camera/camera_controller.h"
#include "game/data_game_main.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/final_progress_bar.h"

namespace game {

namespace {

// Stop runs before disabling so that the sequence is ended rather than frozen midway. It is also
// called at start and on restarts where no finale took place.
void StopFinalBar(game::FinalProgressBar* bar) {
  if (!bar) return;
  bar->Stop();
  bar->SetEnabled(false);
}

}  // namespace

void ProgressBar::OnStart() {
  GameManager* gm = GameManager::Instance();
  // A game manager must exist by this step; the heroine, camera and UI parts may each be absent.
  gm->SubscribeToLevelChangeEvent<&ProgressBar::RestartLevel>(this);
  // Needed before ShowStage, which would otherwise find no labels, clear the text and use up its
  // one warning.
  _settings = &gm->GameSettings();
  ShowStage(0);
  _playerController = gm->PlayerController();
  if (PlayerController* p = _playerController.Get()) {
    p->gameStartEvent.Subscribe<&ProgressBar::GameStarted>(this);
    p->HideGuiEvent.Subscribe<&ProgressBar::HideGui>(this);
    p->stageChangeEvent.Subscribe<&ProgressBar::StageChangeEvent>(this);
  }
  if (game::CameraController* c = gm->CameraController()) _cam = c->Camera();
  // Taken now, before a finale can resize the bar; RestartLevel puts this size back.
  if (platform::RectTransform* rect = platform::RectTransform::Of(Node())) _savedSize = rect->Size();
  if (_hoster) _hoster->SetActive(false);
  StopFinalBar(_finalProgressBar.Get());
}

// The bar lives as long as the heroine and the manager; leaving their events
// only matters when a UI is rebuilt under a running game.
void ProgressBar::OnDestroy() {
  if (PlayerController* p = _playerController.Get()) {
    p->gameStartEvent.Unsubscribe<&ProgressBar::GameStarted>(this);
    p->HideGuiEvent.Unsubscribe<&ProgressBar::HideGui>(this);
    p->stageChangeEvent.Unsubscribe<&ProgressBar::StageChangeEvent>(this);
  }
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&ProgressBar::RestartLevel>(this);
}

void ProgressBar::OnAfterFrame() {
  if (!_enabled) return;
  PlayerController* player = _playerController.Get();
  if (!player) return;
  // The fill is updated before the camera check, so progress still shows when the bar cannot be
  // placed.
  if (_image) _image->fillAmount = player->Progress();
  platform::Camera* cam = _cam.Get();
  platform::RectTransform* rect = platform::RectTransform::Of(Node());
  if (!cam || !rect) return;
  // The offset is added in world space before projecting, so its height in pixels changes with the
  // camera's distance. Only x and y of the result are used.
  const platform::Vec3 screen = cam->WorldToScreenPoint(player->Node().Position() + platform::Vec3{0, HEAD_OFFSET, 0});
  rect->SetScreenPosition({screen.x, screen.y});
}

void ProgressBar::GameStarted() {
  if (_hoster) _hoster->SetActive(true);
  _enabled = true;
}

void ProgressBar::HideGui() {
  if (_hoster) _hoster->SetActive(false);
  _enabled = false;
}

void ProgressBar::Hide() { HideGui(); }

void ProgressBar::StageChangeEvent(OrlennaStage x) {
  int n = 0;
  // The index picks both colour and label: Dress gives 2, hence _color2 and the third StatusLabels
  // entry. Stages not listed fall back to 0.
  switch (x) {
    case OrlennaStage::Sport: n = 1; break;
    case OrlennaStage::Dress: n = 2; break;
    case OrlennaStage::FinalView: n = 3; break;
    default: n = 0; break;
  }
  ShowStage(n);
}

platform::Rgba ProgressBar::StageColor(int n) const {
  switch (n) {
    case 1: return _color1;
    case 2: return _color2;
    case 3: return _color3;
    default: return _color0;
  }
}

void ProgressBar::ShowStage(int n) {
  const platform::Rgba colour = StageColor(n);
  if (_image) _image->color = colour;
  if (platform::Text* label = _statusText.Get()) {
    // The tuning must hold one label per stage; a short list shows no label
    // for the stages it lacks rather than a wrong one.
    const std::vector<std::string>* labels = _settings ? &_settings->StatusLabels() : nullptr;
    // With three labels, FinalView asks for index 3; 3 < 3 fails, so the text is cleared but still
    // takes the stage colour. Missing settings take the same path.
    if (labels && n < static_cast<int>(labels->size())) {
      label->text = (*labels)[n];
    } else {
      label->text.clear();
      if (!_reportedLabels)
        platform::Log::Warning("ui", "tuning StatusLabels has no entry " + std::to_string(n) + " for the progress bar");
      _reportedLabels = true;
    }
    label->color = colour;
  }
}

void ProgressBar::RestartLevel(LevelSettings*) {
  // The final bar is stopped first so that it no longer drives the size and fill being restored
  // below.
  StopFinalBar(_finalProgressBar.Get());
  if (platform::RectTransform* rect = platform::RectTransform::Of(Node())) {
    rect->SetSizeWithCurrentAnchors(platform::RectAxis::Horizontal, _savedSize.x);
    rect->SetSizeWithCurrentAnchors(platform::RectAxis::Vertical, _savedSize.y);
  }
  // A placeholder until the next follow step, which overwrites it with the heroine's current
  // progress.
  if (_image) _image->fillAmount = 0;
  ShowStage(0);
  if (_statusText) _statusText->SetEnabled(true);
  if (_hoster) _hoster->SetActive(false);
  _enabled = true;
  ChangePixelMultiplier(RESTART_PIXEL_MULTIPLIER);
}

void ProgressBar::SwitchToEndbar(Coach* i_coach) {
  game::FinalProgressBar* bar = _finalProgressBar.Get();
  if (!bar) return;
  bar->SetEnabled(true);
  // HideGui may have switched the visible parts off before the finale, so they are turned on again
  // ahead of the hand-over.
  if (_hoster && !_hoster->ActiveSelf()) _hoster->SetActive(true);
  bar->Prepare(this, i_coach);
}

// Frame and fill get the same value so that their sliced borders keep matching.
void ProgressBar::ChangePixelMultiplier(float x) {
  if (_frame) _frame->pixelsPerUnitMultiplier = x;
  if (_image) _image->pixelsPerUnitMultiplier = x;
}

}  // namespace game
