// The sandbox's screen-space panel, laid out at 720 x 1280 canvas units:
// an outlined title at the top, a rounded card with the burst count and the
// energy bar, and a pill-shaped button at the bottom with a drop shadow.
#pragma once

namespace platform {
class Scene;
class SceneNode;
}  // namespace platform

namespace content {
struct SandboxScene;
}

namespace content::sandbox {

// Builds the canvas under `parent` and fills the UI fields of `out`
// (burst is read from it: build the world first).
void BuildPanel(platform::Scene& scene, platform::SceneNode* parent, SandboxScene& out);

}  // namespace content::sandbox
