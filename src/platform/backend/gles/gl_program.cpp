/*
 * Turns GLSL ES 3.00 source, or a binary the driver made earlier, into a linked program object,
 * and reads such a binary back out. Build and LoadBinary both release the old program first and
 * store the new id only once the link status is confirmed, so id_ is either 0 or a program that
 * linked. Uniform locations are gathered by name as they are asked for and dropped with the
 * program they came from. Building, loading and setting uniforms need a current GL context.
 */
#include "platform/backend/gles/gl_program.h"

#include <cstring>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "platform/log/log.h"

namespace platform::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating null, so a length of 1 is an empty log too.
  if (length <= 1) return "(no log from the driver)";
  std::string log(static_cast<size_t>(length), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns a shader object the caller must delete, or 0 after logging the reason. A shader that
// fails to compile is deleted here, so 0 leaves nothing to clean up.
GLuint CompileStage(std::string_view programName, GLenum stage, std::string_view source) {
  const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
  if (!HasEs300VersionLine(source)) {
    Log::Error("render", "shader '" + std::string(programName) + "' " + stageName +
                             " stage does not start with '#version 300 es'");
    return 0;
  }
  GLuint shader = glCreateShader(stage);
  const char* text = source.data();
  // The length is passed explicitly because a string_view need not end in a null.
  GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("render", "shader '" + std::string(programName) + "' " + stageName + " stage failed to compile:\n" +
                             InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool HasEs300VersionLine(std::string_view source) {
  size_t start = source.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  std::string_view rest = source.substr(start);
  constexpr std::string_view kVersion = "#version 300 es";
  if (rest.substr(0, kVersion.size()) != kVersion) return false;
  // The version must end there: "#version 300 es" followed by a line break passes, "#version 300
  // essl" does not.
  return rest.size() == kVersion.size() || rest[kVersion.size()] == '\n' || rest[kVersion.size()] == '\r' ||
         rest[kVersion.size()] == ' ';
}

GlProgram::~GlProgram() { Release(); }

// The exchange leaves `other` with id 0, so its destructor deletes nothing and the program keeps a
// single owner.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : name_(std::move(other.name_)), id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  // Without this test a self-move would delete the very program it should keep.
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    id_ = std::exchange(other.id_, 0);
    uniforms_ = std::move(other.uniforms_);
  }
  return *this;
}

// A second call does nothing more, as id_ is 0 by then. The name stays, so a program that failed
// to build can still say which one it is.
void GlProgram::Release() {
  if (id_ != 0) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                      bool retrievable) {
  Release();
  name_ = std::string(name);
  GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
  // The fragment stage is compiled only once the vertex stage has succeeded, so one Build reports
  // at most one broken stage.
  GLuint fs = vs != 0 ? CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Asked before linking: some drivers only keep a binary they were told to.
  if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  // The program keeps its compiled stages; the shader objects are not needed.
  glDetachShader(program, vs);
  // GL only marks a shader for deletion while it is attached; detached first, both go at once.
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("render", "shader '" + name_ + "' failed to link:\n" + InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

bool GlProgram::LoadBinary(std::string_view name, GLenum format, std::span<const uint8_t> binary) {
  Release();
  name_ = std::string(name);
  GLuint program = glCreateProgram();
  glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A refused binary leaves GL_INVALID_ENUM or a failed link behind; neither
  // is the game's fault, so the error flag is cleared for the checks after.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

bool GlProgram::GetBinary(GLenum& format, std::vector<uint8_t>& binary) const {
  if (id_ == 0) return false;
  GLint length = 0;
  glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return false;
  // Sized for the length the driver announced, then cut below to the bytes it wrote, so no padding
  // ends up in a stored binary.
  binary.resize(static_cast<size_t>(length));
  GLsizei written = 0;
  glGetProgramBinary(id_, length, &written, &format, binary.data());
  if (glGetError() != GL_NO_ERROR || written <= 0) return false;
  binary.resize(static_cast<size_t>(written));
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  for (const CachedUniform& u : uniforms_)
    if (std::strcmp(u.name.c_str(), name) == 0) return u.location;
  // A miss is cached as -1 as well, so an absent uniform costs one driver query, not one per call.
  // Names asked for while the program is empty are looked up afresh after a build, because Release
  // clears the list.
  GLint location = id_ != 0 ? glGetUniformLocation(id_, name) : -1;
  uniforms_.push_back({name, location});
  return location;
}

// The glUniform calls write to the program in use, so Use() has to come before any setter.
// GL_FALSE means no transpose: glm stores matrices column by column, as GL reads them.
void GlProgram::SetMat4(const char* name, const Mat4& m) {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace platform::gl
