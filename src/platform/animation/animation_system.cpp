#include "platform/animation/animation_system.h"

#include <algorithm>
#include <cassert>

#include "platform/animation/animator.h"

namespace platform {

void AnimationSystem::Add(Animator* animator) {
  assert(animator && std::find(animators_.begin(), animators_.end(), animator) == animators_.end() &&
         "AnimationSystem::Add: an animator joins once");
  animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  if (animating_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::Count() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Animate(float deltaTime) {
  animating_ = true;
  const float unscaled = scene_.GetTime().unscaledDeltaTime;
  // By index up to the count at the start: hooks and events may add
  // animators (they start next frame) or stop others (skipped below).
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->IsActiveAndEnabled()) continue;
    a->Advance(a->UsesUnscaledTime() ? unscaled : deltaTime);
  }
  animating_ = false;
  if (holes_) {
    holes_ = false;
    std::erase(animators_, nullptr);
  }
}

}  // namespace platform
