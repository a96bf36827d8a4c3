/*
 * Passes a component's requests to its scene, which fires the enable and disable hooks and runs
 * the sequences.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene.h"

namespace platform {

Component::~Component() = default;

// Needs scene_, which Scene::Attach sets, so a constructor must not call it.
Scene& Component::GetScene() const { return *scene_; }
const Time& Component::GetTime() const { return scene_->GetTime(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Ignored until created_ is set; Wake then reads the flag itself.
  if (scene_) scene_->OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && created_ && !pendingDestroy_ && node_ && node_->ActiveInHierarchy();
}

// Returns 0 when refused; enabled_ is not checked, so a disabled component can still start one.
SequenceId Component::StartSequence(Sequence sequence) {
  // A sequence cannot outlive its owner: refuse when the owner is not live.
  if (!scene_ || pendingDestroy_ || !node_->ActiveInHierarchy()) return 0;
  // Set first, because Start runs the sequence immediately.
  scene_->Sequences().SetClock(scene_->GetTime().time, scene_->GetTime().frameCount);
  return scene_->Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
  if (scene_) scene_->Sequences().Stop(id);
}

void Component::StopAllSequences() {
  if (scene_) scene_->Sequences().StopAllOf(this);
}

bool Component::IsSequenceRunning(SequenceId id) const { return scene_ && scene_->Sequences().IsRunning(id); }

}  // namespace platform
