// A linked GLSL ES 3.00 program with a name for its error messages and a
// cache of uniform locations. Every pass builds its shaders through this so a
// broken shader reports which one it is and which stage, and the pass simply
// skips drawing instead of taking the game down. Vertex inputs are bound in
// the shader source with layout(location = N).
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // ---- building ----
  // Compiles both stages and links. Each source must start with
  // "#version 300 es" (the game targets ES 3.0 exactly). On failure the
  // driver's log is written under "render" naming `name` and the stage, and
  // the program stays empty (Valid() is false). Rebuilding replaces it.
  // `retrievable`: the driver is asked to keep a binary for GetBinary (only
  // where it offers binary formats; WebGL 2 refuses the request).
  bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
             bool retrievable = false);
  // Takes a program the driver linked before (GetBinary of an earlier run).
  // False, quietly, when the driver refuses it (another driver or version):
  // the caller builds from source then.
  bool LoadBinary(std::string_view name, GLenum format, std::span<const uint8_t> binary);
  // The linked program in the driver's own format; false when there is none
  // (not valid, or the driver keeps no binaries).
  bool GetBinary(GLenum& format, std::vector<uint8_t>& binary) const;
  void Release();
  bool Valid() const { return id_ != 0; }
  GLuint Id() const { return id_; }
  const std::string& Name() const { return name_; }

  // ---- using ----
  void Use() const { glUseProgram(id_); }
  // Location of a uniform, looked up once per name; -1 when the program has
  // no such active uniform (GL ignores sets to location -1).
  GLint Uniform(const char* name);
  void SetInt(const char* name, int value) { glUniform1i(Uniform(name), value); }
  void SetFloat(const char* name, float value) { glUniform1f(Uniform(name), value); }
  void SetVec2(const char* name, Vec2 v) { glUniform2f(Uniform(name), v.x, v.y); }
  void SetVec3(const char* name, Vec3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
  void SetVec4(const char* name, Vec4 v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
  void SetMat4(const char* name, const Mat4& m);

 private:
  struct CachedUniform {
    std::string name;
    GLint location;
  };

  std::string name_;
  GLuint id_ = 0;
  std::vector<CachedUniform> uniforms_;  // few per program: a linear scan beats hashing
};

// "#version 300 es" first, allowing leading blank lines; pure, for tests.
bool HasEs300VersionLine(std::string_view source);

}  // namespace platform::gl
