/*
 * Collect events start a pulse or turn a shrinking one round, and choose the sphere's material.
 * OnFrame moves _progress up to 1 and back to 0 and scales the sphere from it. A level change cuts
 * the pulse short.
 */
#include "effects/collect_glow_effect.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"

namespace game {

void CollectGlowEffect::OnStart() {
  GameManager* gm = GameManager::Instance();
  _player = gm->PlayerController();
  if (PlayerController* p = _player.Get()) {
    p->SubscribeToCollectEvent<&CollectGlowEffect::GoodItemCollected>(this, true);
    p->SubscribeToCollectEvent<&CollectGlowEffect::BadItemCollected>(this, false);
  }
  gm->SubscribeToLevelChangeEvent<&CollectGlowEffect::LevelChanged>(this);
  if (_glowSphere) {
    _glowSphere->SetActive(false);
    _sphereRenderer = _glowSphere->GetComponentInChildren<platform::MeshRenderer>(true);
  }
}

void CollectGlowEffect::OnDestroy() {
  // Mirrors OnStart: each handler is removed with the same flag it was added with. The player may
  // already be gone, hence the check.
  if (PlayerController* p = _player.Get()) {
    p->UnsubscriveFromCollectEvent<&CollectGlowEffect::GoodItemCollected>(this, true);
    p->UnsubscriveFromCollectEvent<&CollectGlowEffect::BadItemCollected>(this, false);
  }
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&CollectGlowEffect::LevelChanged>(this);
}

void CollectGlowEffect::StartPulse() {
  if (_isActive) {
    // A running pulse keeps its _progress: an event at 0.4 while shrinking grows on from 0.4
    // instead of jumping to 0.
    _grow = true;
    return;
  }
  _isActive = true;
  _grow = true;
  if (_glowSphere) _glowSphere->SetActive(true);
}

void CollectGlowEffect::GoodItemCollected(float) {
  StartPulse();
  // _goodItemEffect remembers which material was set last, so a run of good items sets it only
  // once.
  if (!_goodItemEffect) {
    if (_sphereRenderer) _sphereRenderer->SetSharedMaterial(_goodMaterial);
    _goodItemEffect = true;
  }
}

void CollectGlowEffect::BadItemCollected(float) {
  StartPulse();
  if (_goodItemEffect) {
    if (_sphereRenderer) _sphereRenderer->SetSharedMaterial(_badMaterial);
    _goodItemEffect = false;
  }
}

void CollectGlowEffect::OnFrame() {
  if (!_isActive) return;
  // With TIME 0.2 and a 0.02 s frame the step is 0.1, ten frames each way. A TIME of zero or less
  // skips the division and covers each way in one frame.
  const float step = TIME > 0 ? GetTime().deltaTime / TIME : 1;
  if (_grow) {
    _progress = platform::MoveTowards(_progress, 1, step);
    if (_progress == 1) _grow = false;
  } else {
    _progress = platform::MoveTowards(_progress, 0, step);
  }
  const float s = MAX_SCALE * platform::SmoothStep01(_progress);
  if (_glowSphere) _glowSphere->SetLocalScale({s, s, s});
  // Progress 0 alone is not the end: a new pulse is also at 0 until time has passed, but then
  // _grow is still set.
  if (!_grow && _progress == 0) {
    _isActive = false;
    if (_glowSphere) _glowSphere->SetActive(false);
  }
}

void CollectGlowEffect::LevelChanged(LevelSettings*) {
  if (_glowSphere) _glowSphere->SetActive(false);
  // The material and _goodItemEffect are left alone together, so they still agree when the next
  // pulse starts.
  _progress = 0;
  _isActive = false;
}

}  // namespace game
