// The framebuffer the 3D scene is drawn into when it is drawn at less than
// the drawable's resolution (ResolutionScale): colour and depth
// renderbuffers of the scaled size, then copied up to the default
// framebuffer, colour filtered and depth as it is, so what is drawn at full
// resolution after it (world-space UI, the screen UI) sits on the scene as
// before. The depth format is the default framebuffer's (a depth copy
// needs the same format on both sides); a driver that refuses the depth copy
// is remembered, and the caller then draws depth-tested extras before the
// copy instead.
#pragma once

#include <GLES3/gl3.h>

namespace platform {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget() { Release(); }
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // ---- set-up ----
  // Makes the framebuffer `widthPx` x `heightPx` (kept while the size is the
  // same). False when the driver refuses it: draw at full resolution.
  bool Ensure(int widthPx, int heightPx);
  void Release();
  // Multisampled default framebuffers cannot receive a copy: no scaling.
  static bool DefaultFramebufferTakesCopies();

  // ---- per frame ----
  // Binds it, sets the viewport and clears colour (to `r, g, b`) and depth.
  void Begin(float r, float g, float b) const;
  // Copies into the default framebuffer of `widthPx` x `heightPx` and leaves
  // that bound. Returns whether depth came along.
  bool CopyToDefault(int widthPx, int heightPx);
  bool DepthCopies() const { return depthCopies_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0, depth_ = 0;
  GLenum depthFormat_ = 0;
  GLbitfield depthBits_ = 0;  // depth (and stencil) buffer bits of the copy
  int width_ = 0, height_ = 0;
  bool depthCopies_ = true;  // until a copy of depth failed
};

}  // namespace platform
