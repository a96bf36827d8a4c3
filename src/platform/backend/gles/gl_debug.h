// GL error checking and draw-call accounting shared by every pass. The check
// macro costs nothing in release builds (glGetError stalls some drivers), and
// the counting helpers are the one place draw calls meet FrameStats, so the
// numbers the HUD and the tests read cannot drift from what was issued.
#pragma once

#include <GLES3/gl3.h>

#include "platform/backend.h"

namespace platform::gl {

// ---- errors ----
// Drains glGetError and logs each error under "render" naming `what` and the
// call site. Returns true when there was none.
bool CheckErrors(const char* what, const char* file, int line);
const char* ErrorName(GLenum error);  // "GL_INVALID_ENUM", ...

// ---- counting ----
// Triangles a draw of `count` vertices/indices in `mode` produces.
int TrianglesFor(GLenum mode, int count);
// glDrawElements / glDrawArrays plus the FrameStats bookkeeping.
void DrawElements(FrameStats& stats, GLenum mode, int count, GLenum indexType, size_t byteOffset);
void DrawArrays(FrameStats& stats, GLenum mode, int first, int count);

// What the check macro becomes in release builds.
inline bool ChecksDisabled() { return true; }

}  // namespace platform::gl

#ifndef NDEBUG
#define PLATFORM_GL_CHECK(what) ::platform::gl::CheckErrors((what), __FILE__, __LINE__)
#else
#define PLATFORM_GL_CHECK(what) ::platform::gl::ChecksDisabled()
#endif
