#include "ui/steer_hint.h"

#include <cmath>

#include "game/game_manager.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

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
  _swingPhase = 0;
  const PlayerSettings* settings = PlayerSettings::Default();
  if (settings && settings->HasSteered()) {
    _gone = true;  // she knows how: the hint never comes back
    SetAlpha(0);
    return;
  }
  SetAlpha(1);
}

bool SteerHint::TaughtOnce() const { return PlayerSettings::Default() != nullptr; }

void SteerHint::Swing(float dt) {
  platform::RectTransform* hand = _hand.Get();
  if (!hand) return;
  _swingPhase = std::fmod(_swingPhase + dt / SWING_PERIOD, 1.0f);
  const float angle = _swingPhase * kTwoPi;
  hand->anchoredPosition.x = std::sin(angle) * SWING_PX;
  // Leans the way it moves: the motion is the cosine.
  hand->Node().SetLocalRotation(platform::AngleAxis(-std::cos(angle) * SWING_TILT, platform::axis::Forward));
}

// The outline and the shadow fade with the letters, or a dark ghost of the
// line would stay behind.
void SteerHint::SetAlpha(float a) {
  if (platform::CanvasGroup* group = _group.Get()) group->alpha = a;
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
  Swing(dt);
  if (steered) {
    if (PlayerSettings* settings = PlayerSettings::Default()) settings->MarkSteered();
    _fading = true;
  } else if (!TaughtOnce() && _shownTime >= SHOW_TIME) {
    _fading = true;
  }
}

}  // namespace game
