/*
 * A cloud that hurts the heroine on touch, then fades, shrinks and hides until the level restarts.
 * OnTriggerEnter starts the fade, OnFrame carries it on, and RestartLevel undoes it all. Clouds at
 * rest share one material and the fading cloud uses a second, also shared, so only one cloud may
 * fade at a time; s_currentlyChangingCloud names it.
 */
#include "track/bad_cloud.h"

#include "effects/effects_manager.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_node.h"

namespace game {

bool BadCloud::s_materialsPrepared = false;
std::shared_ptr<platform::Material> BadCloud::s_normalMaterial;
std::shared_ptr<platform::Material> BadCloud::s_changingMaterial;
platform::Ref<BadCloud> BadCloud::s_currentlyChangingCloud;
platform::Rgba BadCloud::s_mainColor;

namespace {

// The property id is interned once: the fade writes it every frame.
const platform::PropertyId& ColorKey() {
  static const platform::PropertyId id = platform::PropertyId::Of(BadCloud::COLOR_KEY);
  return id;
}

}  // namespace

void BadCloud::OnStart() {
  _triggerCollider = Node().GetComponent<platform::Collider>();
  if (!s_materialsPrepared && _cloudRenderer) {
    // Read before GetMaterial gives this renderer its own copy; otherwise the copy would become
    // every cloud's normal material.
    s_normalMaterial = _cloudRenderer->SharedMaterial();
    if (s_normalMaterial) s_mainColor = s_normalMaterial->GetColour(ColorKey());
    // The renderer's own instance: one copy for the whole run, never per cloud.
    s_changingMaterial = _cloudRenderer->GetMaterial();
    s_materialsPrepared = true;
  }
  // Also drops the private copy just made for this renderer.
  if (_cloudRenderer) _cloudRenderer->SetSharedMaterial(s_normalMaterial);
  GameManager::Instance()->SubscribeToLevelChangeEvent<&BadCloud::RestartLevel>(this);
}

void BadCloud::OnTriggerEnter(platform::Collider& col) {
  if (!col.CompareTag(PlayerController::TAG_NAME)) return;
  if (auto* player = col.Node().GetComponent<PlayerController>()) player->Affect(CollectibleType::BadThing, _affectValue, true);
  if (game::EffectsManager* effects = GameManager::Instance()->EffectsManager()) effects->BadItemCollected();

  _disappear = true;
  if (_triggerCollider) _triggerCollider->SetEnabled(false);  // one hit per attempt
  // Two fading clouds would write different alphas to the same material, so the earlier one is
  // finished at once.
  if (BadCloud* other = s_currentlyChangingCloud.Get(); other && other != this) other->StopImmediately();
  s_currentlyChangingCloud = this;
  // An earlier fade may have left the shared material nearly or fully transparent, so its colour
  // is restored before this renderer takes it.
  if (s_changingMaterial) s_changingMaterial->SetColour(ColorKey(), s_mainColor);
  if (_cloudRenderer) _cloudRenderer->SetSharedMaterial(s_changingMaterial);
  if (_rainEmitter) {
    _rainEmitter->Stop();
    _rainEmitter->Clear();
  }
}

void BadCloud::OnFrame() {
  if (!_disappear) return;
  const float dt = GetTime().deltaTime;
  // Used as the alpha: 1 is the full cloud, 0 is gone. The step stops exactly at 0, which the
  // equality test below depends on.
  _transparency = platform::MoveTowards(_transparency, 0, dt * DISAPPEAR_SPEED);
  if (s_changingMaterial)
    s_changingMaterial->SetColour(ColorKey(), {s_mainColor.r, s_mainColor.g, s_mainColor.b, _transparency});
  // Shrinks from full size to 0.3, not to nothing: at an alpha of 0.5 the scale is 0.65.
  const float scale = _transparency * 0.7f + 0.3f;
  Node().SetLocalScale({scale, scale, scale});
  if (_transparency == 0) {
    s_currentlyChangingCloud.Reset();
    if (_cloudRenderer) _cloudRenderer->Node().SetActive(false);
    _disappear = false;
  }
}

// Puts a cloud straight into its faded-out state. The caller must repoint
// s_currentlyChangingCloud, which is left untouched here.
void BadCloud::StopImmediately() {
  if (_cloudRenderer) _cloudRenderer->Node().SetActive(false);
  if (_rainEmitter) _rainEmitter->Stop();
  _transparency = 0;
  _disappear = false;
  if (_triggerCollider) _triggerCollider->SetEnabled(false);
}

void BadCloud::RestartLevel(LevelSettings*) {
  _disappear = false;
  // Back to the normal material before the cloud is shown, so another cloud's later fade cannot
  // change its look.
  if (_cloudRenderer) _cloudRenderer->SetSharedMaterial(s_normalMaterial);
  // Every subscribed cloud gets this call, so each one clears the shared reference only if it is
  // its own.
  if (s_currentlyChangingCloud == this) s_currentlyChangingCloud.Reset();
  _transparency = 1;
  Node().SetLocalScale({1, 1, 1});
  if (_cloudRenderer) _cloudRenderer->Node().SetActive(true);
  if (_rainEmitter) _rainEmitter->Play();
  if (_triggerCollider) _triggerCollider->SetEnabled(true);
}

void BadCloud::OnDestroy() {
  // Undoes the subscription made in OnStart, so the manager does not call a destroyed cloud; the
  // check covers a manager that is already gone.
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&BadCloud::RestartLevel>(this);
}

}  // namespace game
