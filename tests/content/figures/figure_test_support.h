// Shared by the figure tests: a scene stepped at 60 frames per second and a
// figure of any rig built in it.
#pragma once

#include <gtest/gtest.h>

#include "content/figures/figure.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene.h"

namespace content::testing {

inline constexpr float FRAME = 1.0f / 60.0f;

// The Dancer has several looks and gets number 0 here. The return after the switch covers a value
// outside the enum.
inline FigureLook LookFor(FigureRig rig) {
  switch (rig) {
    case FigureRig::Heroine: return HeroineLook(0);
    case FigureRig::Guard: return GuardLook();
    case FigureRig::Prince: return PrinceLook();
    case FigureRig::Dancer: return DancerLook(0);
    case FigureRig::SandboxWalker: return WalkerLook();
  }
  return WalkerLook();
}

inline const char* RigName(FigureRig rig) {
  switch (rig) {
    case FigureRig::Heroine: return "heroine";
    case FigureRig::Guard: return "guard";
    case FigureRig::Prince: return "prince";
    case FigureRig::Dancer: return "dancer";
    case FigureRig::SandboxWalker: return "walker";
  }
  return "?";
}

// Tests loop over this list, so a new rig is skipped until it is added here.
inline constexpr FigureRig ALL_RIGS[] = {FigureRig::Heroine, FigureRig::Guard, FigureRig::Prince, FigureRig::Dancer,
                                         FigureRig::SandboxWalker};

// Runs whole frames, rounding up: 0.02 s gives two. The small margin absorbs float rounding, so
// 0.05 s gives three frames and not four. Zero runs none.
inline void Step(platform::Scene& scene, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += FRAME) scene.Frame(FRAME);
}

}  // namespace content::testing
