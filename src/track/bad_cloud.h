// A rain cloud over the road. Running into it hits the heroine like a bad
// item, stops the rain at once and fades the cloud out while it shrinks to
// 0.3 of its size over half a second; every level change brings it back.
//
// Materials are shared class-wide for the whole run of the program: every
// solid cloud draws with the material of the first cloud that started, and
// the one cloud that is fading draws with a single copy of it whose alpha
// falls. Hence at most one cloud fades at a time: a second hit makes the
// first fading cloud vanish at once and takes the copy over. Nothing resets
// the shared state; a destroyed fading cloud simply counts as none.
#pragma once

#include <memory>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Collider;
class Material;
class MeshRenderer;
class ParticleEmitter;
}  // namespace platform

namespace game {

class LevelSettings;

class BadCloud : public platform::Component {
 public:
  static constexpr std::string_view COLOR_KEY = "_BaseColor";
  static constexpr float DISAPPEAR_SPEED = 2;  // fade units per second: a fade lasts 0.5 s

  // ---- level change ----
  void RestartLevel(LevelSettings* ls);  // back to solid, raining, with its trigger on

  // ---- called by the next cloud that is hit ----
  void StopImmediately();  // vanish now; the caller takes the shared fading material over

  // ---- state, for tests ----
  bool Disappearing() const { return _disappear; }
  float Transparency() const { return _transparency; }
  static bool MaterialsPrepared() { return s_materialsPrepared; }
  static const std::shared_ptr<platform::Material>& NormalMaterial() { return s_normalMaterial; }
  static const std::shared_ptr<platform::Material>& ChangingMaterial() { return s_changingMaterial; }
  static BadCloud* CurrentlyChangingCloud() { return s_currentlyChangingCloud.Get(); }
  static platform::Rgba MainColor() { return s_mainColor; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::ParticleEmitter> _rainEmitter;
  platform::Ref<platform::MeshRenderer> _cloudRenderer;  // its node is the visible cloud
  float _affectValue = 1;

 private:
  platform::Ref<platform::Collider> _triggerCollider;  // on the cloud's own node, found at start
  bool _disappear = false;
  float _transparency = 1;  // 1 solid .. 0 gone

  static bool s_materialsPrepared;
  static std::shared_ptr<platform::Material> s_normalMaterial;
  static std::shared_ptr<platform::Material> s_changingMaterial;
  static platform::Ref<BadCloud> s_currentlyChangingCloud;
  static platform::Rgba s_mainColor;
};

}  // namespace game
