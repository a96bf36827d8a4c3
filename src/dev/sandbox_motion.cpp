/*
 * Moves and fades props from the scene's clock. Nothing accumulates between frames: each value is
 * worked out afresh from the time and, for moving props, the local pose saved at start.
 */
#include "dev/sandbox_motion.h"

#include <cmath>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"

namespace game {

using platform::Vec3;

float Oscillate(double timeS, float periodS, float lo, float hi) {
  if (periodS <= 0) return lo;
  // The remainder is taken in double, so a long run loses no smoothness. With period 2, time 2.5
  // gives phase 0.25, halfway from lo to hi.
  double phase = std::fmod(timeS, static_cast<double>(periodS)) / periodS;  // 0..1
  float wave = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2.0 * M_PI));
  return lo + (hi - lo) * wave;
}

// ---- fader ----

void SandboxFader::SetAlpha(float alpha) {
  if (!renderer) return;
  platform::Rgba c = colour;
  c.a = platform::Clamp01(alpha);
  renderer->EditPropertyBlock().SetColour(platform::prop::Color, c);
}

// The larger alpha is passed as lo, so the fade starts at its most opaque.
void SandboxFader::OnFrame() { SetAlpha(Oscillate(GetTime().time, periodS, maxAlpha, minAlpha)); }

// ---- bob ----

void SandboxBob::OnStart() {
  home_ = Node().LocalPosition();
  baseScale_ = Node().LocalScale();
}

void SandboxBob::OnFrame() {
  double t = GetTime().time;
  float lift = Oscillate(t, periodS, 0.0f, 1.0f);
  // Maps lift from 0..1 to -1..1, so the node starts heightM below home and peaks heightM above
  // it.
  Node().SetLocalPosition(home_ + platform::axis::Up * (heightM * (lift * 2.0f - 1.0f)));
  Node().SetLocalRotation(platform::AngleAxis(static_cast<float>(std::fmod(t * spinDegS, 360.0)), platform::axis::Up));
  Node().SetLocalScale(baseScale_ * (1.0f + pulse * lift));
}

// ---- drift ----

void SandboxDrift::OnStart() { home_ = Node().LocalPosition(); }

void SandboxDrift::OnFrame() {
  float span = spanM > 0 ? spanM : 1.0f;
  float x = static_cast<float>(std::fmod(GetTime().time * speedMps, static_cast<double>(span)));
  Node().SetLocalPosition(home_ + Vec3{x, 0, 0});
}

}  // namespace game
