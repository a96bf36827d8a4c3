// A glowing sphere around the heroine that pulses on every collect event:
// it grows to MAX_SCALE in TIME seconds and shrinks back in as long, drawn
// with one material after good items and another after bad ones. A further
// event while it shrinks makes it grow again from its current size.
#pragma once

#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Material;
class MeshRenderer;
class SceneNode;
}  // namespace platform

namespace game {

class LevelSettings;
class PlayerController;

class CollectGlowEffect : public platform::Component {
 public:
  // ---- event handlers (the value is not used) ----
  void GoodItemCollected(float v);
  void BadItemCollected(float v);
  void LevelChanged(LevelSettings* ls);

  bool IsActive() const { return _isActive; }
  float PulseProgress() const { return _progress; }
  bool GoodItemEffect() const { return _goodItemEffect; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _glowSphere;
  float MAX_SCALE = 0.5f;  // sphere scale at full glow
  float TIME = 0.2f;       // seconds of the grow, and of the shrink
  std::shared_ptr<platform::Material> _goodMaterial;
  std::shared_ptr<platform::Material> _badMaterial;

 private:
  void StartPulse();

  platform::Ref<PlayerController> _player;  // whose collect events it follows
  platform::Ref<platform::MeshRenderer> _sphereRenderer;
  bool _isActive = false;
  bool _grow = false;
  bool _goodItemEffect = true;  // the scene's own sphere material counts as the good one
  float _progress = 0;
};

}  // namespace game
