// Shared by the content tests that draw for real on SDL's offscreen driver:
// a backend with the scene pass, a lit stage with sky, sun, lawn and a road
// strip, a camera, frame stepping and read-back pictures (written as PNGs to
// the folder a test's environment variable names). Include it in one source
// file of a test program: it defines the program's LeakSanitizer
// suppressions.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/screenshot.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"

// The GL driver keeps a few allocations for the life of the process; they
// are its own, not ours (our code's leaks are checked by the headless tests).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdbus-1.so\n";
}

namespace content::test {

// SDL unloads the driver when video shuts down, after which LeakSanitizer
// can no longer name it and the suppressions above cannot match; a
// reference that is never dropped keeps the driver's libraries named.
inline void PinGlDriverLibraries() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name == nullptr || *name == '\0') return 0;
        for (const char* part : {"dri", "gallium", "LLVM", "EGL", "GLES", "glapi"})
          if (std::strstr(name, part) != nullptr) {
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top-down
  // y from the bottom row.
  Rgba At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
  }
  // Share of the pixels in a screen box (fractions of the picture) whose
  // colour is close to `c`.
  float Share(Rgba c, float tolerance, float x0 = 0, float y0 = 0, float x1 = 1, float y1 = 1) const {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); y += 2)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); x += 2) {
        const Rgba p = At(x, y);
        ++all;
        if (std::max({std::fabs(p.r - c.r), std::fabs(p.g - c.g), std::fabs(p.b - c.b)}) < tolerance) ++hits;
      }
    return all ? static_cast<float>(hits) / all : 0;
  }
};


class OffscreenView : public ::testing::Test {
 protected:
  // `shotsVariable`: the environment variable naming a folder for the PNGs.
  explicit OffscreenView(const char* shotsVariable) : shotsVariable_(shotsVariable) {}

  void Open(int width, int height) {
    platform::SdlGlesOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.msaaSamples = 4;
    std::string error;
    auto backend = platform::SdlGlesBackend::Create(o, &error);
    if (!backend) GTEST_SKIP() << "no offscreen GL here: " << error;
    gl_ = backend.get();
    PinGlDriverLibraries();
    pass_ = static_cast<platform::ScenePass*>(gl_->AddPass(std::make_unique<platform::ScenePass>(*gl_)));
    engine_ = std::make_unique<platform::Engine>(std::move(backend));
    Scene().GetInput().SetScreenSize(gl_->DrawableWidth(), gl_->DrawableHeight());
    Stage();
  }

  platform::Scene& Scene() { return engine_->GetScene(); }

  // Sky, sun, a lawn and a road strip to stand things on.
  void Stage() {
    auto& env = Scene().System<platform::Environment>();
    env.skyTop = Rgba::Hex(0x3D96F5);
    env.skyHorizon = Rgba::Hex(0xC4E8FF);
    env.ambientSky = Rgba::Hex(0xCFE4FF);
    env.ambientGround = Rgba::Hex(0xA39478);
    env.ambientIntensity = 0.85f;
    env.fogStartM = 70;
    env.fogEndM = 400;
    env.rimStrength = 0.4f;
    SceneNode* sun = Scene().CreateNode("Sun");
    sun->SetLocalRotation(platform::LookRotation(glm::normalize(Vec3{0.35f, -0.8f, 0.55f})));
    sun->AddComponent<platform::Light>()->intensity = 1.05f;

    auto lawn = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0x7CCB5A), "Lawn");
    auto road = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xD9D2E6), "Road");
    Scene().CreateNode("Lawn")->AddComponent<platform::MeshRenderer>(
        std::make_shared<const platform::Mesh>(platform::MakePlane({200, 200})), lawn);
    SceneNode* strip = Scene().CreateNode("Road");
    strip->SetLocalPosition({0, 0.01f, 2});
    strip->AddComponent<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(platform::MakePlane({40, 5})), road);
  }

  platform::Camera* Look(Vec3 from, Vec3 at, float fov) {
    SceneNode* node = Scene().CreateNode("Camera");
    node->SetTag(platform::Camera::MAIN_TAG);
    node->SetLocalPosition(from);
    node->SetLocalRotation(platform::LookRotation(glm::normalize(at - from)));
    auto* cam = node->AddComponent<platform::Camera>();
    cam->fieldOfViewDeg = fov;
    return cam;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Scene().Frame(1.0f / 60.0f);
  }

  Picture Shoot(const char* name) {
    Picture p;
    gl_->Draw(Scene());
    gl_->ReadPixels(p.rgba, p.width, p.height);
    if (const char* dir = std::getenv(shotsVariable_))
      platform::gl::WritePng(std::string(dir) + "/" + name + ".png", p.width, p.height, p.rgba);
    gl_->Present(0);
    return p;
  }

  // Most saturated pixel colour in a small box around a screen point: what
  // stands there, not the sky or lawn around its edges.
  static Rgba Around(const Picture& p, platform::Vec2 at, int radius) {
    Rgba best{0, 0, 0, 1};
    float bestScore = -1;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const Rgba c = p.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
        const float score = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        if (score > bestScore) {
          bestScore = score;
          best = c;
        }
      }
    return best;
  }

  const char* shotsVariable_;
  platform::SdlGlesBackend* gl_ = nullptr;
  platform::ScenePass* pass_ = nullptr;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace content::test
