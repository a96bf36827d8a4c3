// One stage of drawing a frame with GL. The backend clears the frame, runs
// the registered passes in order (the scene renderer registers its passes:
// opaque geometry, shadows, particles, ...), then always runs the UI pass
// last. A pass reads the scene and issues GL calls; it counts what it drew
// in `stats` (the gl::DrawElements helpers do that).
//
// State contract: before each pass the backend binds the default
// framebuffer, sets the viewport to the whole drawable, and leaves depth
// test, blending, culling and scissor off, depth writes on, no program and
// no vertex array bound. A pass sets whatever else it needs and does not
// rely on what an earlier pass left behind.
#pragma once

#include "platform/backend.h"

namespace platform {

class Scene;

class GlPass {
 public:
  virtual ~GlPass() = default;

  // Shown in GL error reports and frame breakdowns.
  virtual const char* Name() const = 0;
  // Draws into a drawable of `widthPx` x `heightPx` pixels.
  virtual void Draw(Scene& scene, int widthPx, int heightPx, FrameStats& stats) = 0;
};

}  // namespace platform
