// A small level built only from generated meshes, for the renderer's budget
// test, screenshots and the render benchmark: a curved hilly road with
// kerbs, grass, a few hundred decorations (trees, bushes, rocks, fences,
// lamp posts), a castle silhouette on the horizon, clouds, a pond, a runner
// made of primitives with a glowing pickup ring and a particle burst.
#pragma once

#include "platform/math/math.h"

namespace platform {
class Scene;
class Camera;
}  // namespace platform

namespace platform::test {

struct Showcase {
  Camera* camera = nullptr;
  int renderers = 0;
  Vec3 runnerPosition{0.0f};
};

// Builds into `scene` (cameras, sun, environment included).
Showcase BuildShowcase(Scene& scene);

}  // namespace platform::test
