// Advances every ParticleEmitter once per frame, after the after-frame
// callbacks (frame step 8), so particles follow where gameplay and
// animation left their nodes. Emitters register from OnAttach in creation
// order and are stepped in that order, which keeps random draws (and so
// whole runs) reproducible. The backend draws Emitters() that are active
// and enabled and have particles.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {

class ParticleEmitter;

class ParticleSystem : public SceneSystem {
 public:
  explicit ParticleSystem(Scene& scene) : scene_(scene) {}

  // ---- registration (emitters' engine hooks) ----
  void Add(ParticleEmitter* emitter) { emitters_.push_back(emitter); }
  void Remove(ParticleEmitter* emitter);

  // ---- stepping ----
  void AfterFrame(float deltaTime) override;

  // ---- reading ----
  const std::vector<ParticleEmitter*>& Emitters() const { return emitters_; }
  size_t LiveParticleCount() const;
  Scene& GetScene() const { return scene_; }

 private:
  Scene& scene_;
  std::vector<ParticleEmitter*> emitters_;
};

}  // namespace platform
