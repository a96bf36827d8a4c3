/*
 * Keeps a scene's animators in one list and advances the active ones in list order, telling each
 * whether to write its pose this frame. Animate first takes the eye position from the cameras, and
 * ShouldPose measures each animator's distance against it. A removal during the pass only blanks
 * the slot, so indices stay valid until the blanks are erased after the loop.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>
#include <cassert>

#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"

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

bool AnimationSystem::ShouldPose(const Animator& a, size_t index) const {
  if (!haveEye_ || !a.PosedByDistance()) return true;
  const Vec3 d = a.Node().Position() - eye_;
  const float distanceSq = glm::dot(d, d);
  if (distanceSq <= POSE_EVERY_FRAME_M * POSE_EVERY_FRAME_M) return true;
  if (distanceSq > POSE_MAX_M * POSE_MAX_M) return false;
  // With an interval of 4, the animator at index 5 is posed when frame_ is 3, 7, 11 and so on, as
  // (3 + 5) % 4 is 0.
  return (frame_ + index) % FAR_POSE_INTERVAL == 0;  // staggered: a few far figures a frame
}

void AnimationSystem::Animate(float deltaTime) {
  animating_ = true;
  ++frame_;
  haveEye_ = false;
  int bestDepth = 0;
  for (const Camera* c : scene_.System<RenderWorld>().Cameras()) {
    // The active camera with the lowest depth becomes the eye; on equal depth the earlier one in
    // the list stays.
    if (!c->IsActiveAndEnabled() || (haveEye_ && c->depth >= bestDepth)) continue;
    haveEye_ = true;
    bestDepth = c->depth;
    eye_ = c->Node().Position();
  }
  lastPosed_ = 0;
  const float unscaled = scene_.GetTime().unscaledDeltaTime;
  // By index up to the count at the start: hooks and events may add
  // animators (they start next frame) or stop others (skipped below).
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->IsActiveAndEnabled()) continue;
    const bool pose = ShouldPose(*a, i);
    lastPosed_ += pose;
    a->Advance(a->UsesUnscaledTime() ? unscaled : deltaTime, pose);
  }
  animating_ = false;
  if (holes_) {
    holes_ = false;
    std::erase(animators_, nullptr);
  }
}

}  // namespace platform
