// Small ambient motions of the sandbox's props: a see-through object that
// fades in and out, a floating object that bobs, turns and pulses, and
// clouds that drift and wrap round. Each is a pure function of time (so a
// screenshot at a given time is the same in every run) wrapped by a
// component that writes it to its node.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class MeshRenderer;
}

namespace game {

// ---- the curves ----
// Smooth back-and-forth between lo and hi with `periodS` per full cycle,
// starting at lo; lo at t = 0, hi at t = period / 2.
float Oscillate(double timeS, float periodS, float lo, float hi);

// Fades a renderer between two opacities by its base colour's alpha (in its
// property block, so the shared material is untouched).
class SandboxFader : public platform::Component {
 public:
  void SetAlpha(float alpha);  // writes it now (tests hold a value with the component disabled)

 protected:
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::MeshRenderer> renderer;
  platform::Rgba colour{1, 1, 1, 1};  // alpha ignored: the fade sets it
  float minAlpha = 0.15f;
  float maxAlpha = 0.75f;
  float periodS = 3.0f;
};

// Floats above its starting place, turns about up and pulses in size.
class SandboxBob : public platform::Component {
 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  float heightM = 0.25f;    // up and down by this much
  float periodS = 2.0f;
  float spinDegS = 40.0f;   // degrees per second about world up
  float pulse = 0.0f;       // scale grows by this share at the top of the bob

 private:
  platform::Vec3 home_{0.0f};
  platform::Vec3 baseScale_{1.0f};
};

// Drifts along world x and jumps back by `spanM` when it has gone that far.
class SandboxDrift : public platform::Component {
 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  float speedMps = 1.0f;
  float spanM = 200.0f;

 private:
  platform::Vec3 home_{0.0f};
};

}  // namespace game
