// Steps every live Animator of a scene once per frame, in the scene's
// animation phase (after sequences, before after-frame callbacks, so
// after-frame code can adjust a pose the clips set). Animators join in
// their OnAttach and leave in their OnDetach.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {

class Animator;

class AnimationSystem : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene) : scene_(scene) {}

  // ---- membership ----
  void Add(Animator* animator);
  void Remove(Animator* animator);
  size_t Count() const;

  // ---- frame ----
  // Inactive and disabled animators are skipped; one added during the pass
  // waits for the next frame; one removed during it is skipped.
  void Animate(float deltaTime) override;

 private:
  Scene& scene_;
  std::vector<Animator*> animators_;  // nullptr = removed during a pass
  bool animating_ = false;
  bool holes_ = false;
};

}  // namespace platform
