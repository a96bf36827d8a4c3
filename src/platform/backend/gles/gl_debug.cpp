/*
 * Logs pending GL errors under "render", and wraps the two draw calls so that each one issued is
 * also counted in the caller's FrameStats.
 */
#include "platform/backend/gles/gl_debug.h"

#include <string>

#include "platform/log/log.h"

namespace platform::gl {

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
  }
}

// glGetError hands out one recorded error per call, so this loops until none is left; false means
// at least one was logged.
bool CheckErrors(const char* what, const char* file, int line) {
  bool clean = true;
  // Bounded: a lost context can report errors forever.
  for (int i = 0; i < 16; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    clean = false;
    Log::Error("render", std::string(ErrorName(error)) + " after " + what + " (" + file + ":" + std::to_string(line) + ")");
  }
  return clean;
}

// Six vertices make 2 triangles as a list but 4 as a strip or fan, where each vertex after the
// second adds one.
int TrianglesFor(GLenum mode, int count) {
  if (count < 3) return 0;
  switch (mode) {
    case GL_TRIANGLES: return count / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN: return count - 2;
    default: return 0;  // points and lines draw no triangles
  }
}

void DrawElements(FrameStats& stats, GLenum mode, int count, GLenum indexType, size_t byteOffset) {
  if (count <= 0) return;
  // With an index buffer bound, GL reads this pointer argument as a byte offset into it.
  glDrawElements(mode, count, indexType, reinterpret_cast<const void*>(byteOffset));
  ++stats.drawCalls;
  stats.triangles += TrianglesFor(mode, count);
}

void DrawArrays(FrameStats& stats, GLenum mode, int first, int count) {
  if (count <= 0) return;
  glDrawArrays(mode, first, count);
  ++stats.drawCalls;
  stats.triangles += TrianglesFor(mode, count);
}

}  // namespace platform::gl
