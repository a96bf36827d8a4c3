/*
 * Draws the 3D scene into an off-screen framebuffer and stretches the result over the default one.
 * Ensure has to succeed before Begin, which binds whatever framebuffer and size Ensure left; after
 * the scene is drawn, CopyToDefault blits it up and leaves the default framebuffer bound. The
 * depth format and the matching copy mask are read once and kept across resizes. A refused depth
 * blit clears a flag that is not set again, so later frames skip the attempt.
 */
#include "platform/backend/gles/scene_target.h"

#include "platform/log/log.h"

namespace platform {
namespace {

// The default framebuffer's depth and stencil sizes as a renderbuffer format.
GLenum DefaultDepthFormat(GLbitfield& copyBits) {
  // The size queries below answer for the bound framebuffer, and GL_DEPTH and GL_STENCIL are names
  // that fit the default one alone.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthBits = 0, stencilBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  // A query for a buffer that does not exist may raise an error; the sizes then stay 0 and the
  // errors are drained here.
  while (glGetError() != GL_NO_ERROR) {
  }
  copyBits = GL_DEPTH_BUFFER_BIT;
  if (stencilBits > 0) {
    copyBits |= GL_STENCIL_BUFFER_BIT;
    return depthBits >= 32 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH24_STENCIL8;
  }
  if (depthBits >= 32) return GL_DEPTH_COMPONENT32F;
  // A depth of 24 bits gives COMPONENT24; 16 bits, or a failed query's 0, gives COMPONENT16.
  return depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

}  // namespace

bool SceneTarget::DefaultFramebufferTakesCopies() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint samples = 0;
  // GL_SAMPLES reports on the bound draw framebuffer, hence the bind first.
  glGetIntegerv(GL_SAMPLES, &samples);
  return samples == 0;
}

bool SceneTarget::Ensure(int widthPx, int heightPx) {
  if (framebuffer_ != 0 && width_ == widthPx && height_ == heightPx) return true;
  Release();
  // Release leaves the format alone, so the driver is queried once and not on each resize.
  if (depthFormat_ == 0) depthFormat_ = DefaultDepthFormat(depthBits_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, widthPx, heightPx);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_, widthPx, heightPx);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  const bool withStencil = (depthBits_ & GL_STENCIL_BUFFER_BIT) != 0;
  // A packed format goes on the combined attachment point, which serves depth and stencil with one
  // renderbuffer.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("render", "no framebuffer for the scaled scene (status " + std::to_string(status) +
                               "); the scene draws at full resolution");
    Release();
    return false;
  }
  width_ = widthPx;
  height_ = heightPx;
  return true;
}

void SceneTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

void SceneTarget::Begin(float r, float g, float b) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the depth mask; left off by earlier drawing, it would keep the old depth.
  glDepthMask(GL_TRUE);
  glClearColor(r, g, b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool SceneTarget::CopyToDefault(int widthPx, int heightPx) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Colour goes in a blit of its own because GL_LINEAR is an error once depth or stencil is in the
  // mask.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, widthPx, heightPx, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (depthCopies_) {
    // Older errors are drained first, so the check after the blit speaks for the blit alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, widthPx, heightPx, depthBits_, GL_NEAREST);
    if (glGetError() != GL_NO_ERROR) {
      depthCopies_ = false;
      Log::Info("render", "the driver does not copy depth between framebuffers; world-space UI draws with the "
                          "scaled scene");
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx, heightPx);
  return depthCopies_;
}

}  // namespace platform
