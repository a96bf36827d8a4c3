#include "platform/render/particle_system.h"

#include <algorithm>

#include "platform/render/particle_emitter.h"

namespace platform {

void ParticleSystem::Remove(ParticleEmitter* emitter) { std::erase(emitters_, emitter); }

void ParticleSystem::AfterFrame(float deltaTime) {
  // By index: nothing registers during the step, but stay safe if it does.
  for (size_t i = 0; i < emitters_.size(); ++i) emitters_[i]->Simulate(deltaTime);
}

size_t ParticleSystem::LiveParticleCount() const {
  size_t n = 0;
  for (const ParticleEmitter* e : emitters_) n += e->ParticleCount();
  return n;
}

}  // namespace platform
