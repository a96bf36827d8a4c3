// Steps every live Animator of a scene once per frame, in the scene's
// animation phase (after sequences, before after-frame callbacks, so
// after-frame code can adjust a pose the clips set). Animators join in
// their OnAttach and leave in their OnDetach.
//
// Distance: an animator that is posed by distance (figures along the track)
// is posed every frame within POSE_EVERY_FRAME_M of the first camera, every
// FAR_POSE_INTERVAL-th frame out to POSE_MAX_M (a figure there is a few
// dozen pixels tall in the fog), and not at all beyond, so the crowd at a
// finale far ahead costs nothing. Its time, transitions, hooks and events
// still run every frame, so what the game decides is the same; only the
// drawn joints wait. Without a camera every animator is posed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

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
  static constexpr float POSE_EVERY_FRAME_M = 50.0f;
  static constexpr float POSE_MAX_M = 150.0f;
  static constexpr int FAR_POSE_INTERVAL = 4;
  // Animators posed in the last Animate (for tests and the benchmarks).
  int LastPosedCount() const { return lastPosed_; }

 private:
  bool ShouldPose(const Animator& animator, size_t index) const;

  Scene& scene_;
  bool haveEye_ = false;  // a camera this frame
  Vec3 eye_{0.0f};        // its world position
  uint32_t frame_ = 0;    // staggers the far animators' frames
  int lastPosed_ = 0;
  std::vector<Animator*> animators_;  // nullptr = removed during a pass
  bool animating_ = false;
  bool holes_ = false;
};

}  // namespace platform
