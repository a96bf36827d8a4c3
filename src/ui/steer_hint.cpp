#include "ui/steer_hint.h"

#include <cmath>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"

namespace game {

void SteerHint::OnStart() {
  SaveColours();
  if (GameManager* gm = GameManager::Instance()) gm->SubscribeToLevelChangeEvent<&SteerHint::LevelChanged>(this);
}

void SteerHint::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&SteerHint::LevelChanged>(this);
}

void SteerHint::OnEnable() { Reset(); }

void SteerHint::LevelChanged(LevelSettings*) { Reset(); }

// Once, at set-up: the scene data's colours are what "full" means.
void SteerHint::SaveColours() {
  if (_colorSaved || !_text) return;
  _savedColor = _text->color;
  _savedOutline = _text->outline.color;
  _savedShadow = _text->shadow.color;
  _colorSaved = true;
}

void SteerHint::Reset() {
  SaveColours();
  _haveStartShift = false;
  _shownTime = 0;
  _fadeProgress = 0;
  _fading = false;
  _gone = false;
  SetAlpha(1);
}

// The outline and the shadow fade with the letters, or a dark ghost of the
// line would stay behind.
void SteerHint::SetAlpha(float a) {
  platform::Text* text = _text.Get();
  if (!text || !_colorSaved) return;
  text->color = _savedColor;
  text->color.a = _savedColor.a * a;
  text->outline.color = _savedOutline;
  text->outline.color.a = _savedOutline.a * a;
  text->shadow.color = _savedShadow;
  text->shadow.color.a = _savedShadow.a * a;
}

void SteerHint::OnFrame() {
  if (_gone) return;
  const float dt = GetTime().deltaTime;
  if (_fading) {
    _fadeProgress = platform::MoveTowards(_fadeProgress, 1, FADE_TIME > 0 ? dt / FADE_TIME : 1);
    SetAlpha(1 - _fadeProgress);
    if (_fadeProgress == 1) _gone = true;
    return;
  }
  // The shift is read lazily: the level restart that comes with a new run
  // may put her back on her start shift after this woke up.
  GameManager* gm = GameManager::Instance();
  const PlayerController* her = gm ? gm->PlayerController() : nullptr;
  const bool running = her && her->Status() == PlayerController::PlayerStatus::Run;
  if (running && !_haveStartShift) {
    _startShift = her->TargetShift();
    _haveStartShift = true;
  }
  const bool steered = running && std::abs(her->TargetShift() - _startShift) > STEER_THRESHOLD;
  if (running) _shownTime += dt;
  if (steered || _shownTime >= SHOW_TIME) _fading = true;
}

}  // namespace game
