// The engine's visual test bed: a curved, hilly road through rolling grass
// with trees, gates, a castle on a far hill and clouds; an articulated figure
// walking the road with a glowing orb and a see-through heart floating
// beside it; bursts of confetti; a chase camera; sun, sky and fog; and a
// screen-space UI panel (title with an outline, a label, an energy bar that
// fills, a rounded button). Everything is made in code from the engine's
// generators, so it exercises every drawing path the game relies on.
//
// Layout of the world: the road starts at the origin and runs roughly
// along +z for about 320 m, swinging left and right over low hills; the
// castle stands on a hill past its end. The UI is designed at 720 x 1280
// and fits any window (FitReference).
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace platform {
class Button;
class Camera;
class Canvas;
class Image;
class Light;
class MeshRenderer;
class ParticleEmitter;
class Scene;
class SceneNode;
class Text;
class TrackSpline;
}  // namespace platform

namespace game {
class SandboxFader;
class SandboxFollowCamera;
class SandboxPanel;
class SandboxWalker;
}  // namespace game

namespace content {

// What the sandbox made, for tests, benchmarks and the app's reporting.
struct SandboxScene {
  platform::SceneNode* root = nullptr;
  // ---- world ----
  platform::TrackSpline* road = nullptr;
  platform::SceneNode* walker = nullptr;  // the figure's root, at its feet
  game::SandboxWalker* walk = nullptr;
  platform::Camera* camera = nullptr;
  game::SandboxFollowCamera* chase = nullptr;
  platform::Light* sun = nullptr;
  platform::ParticleEmitter* burst = nullptr;
  platform::MeshRenderer* fader = nullptr;  // the see-through heart
  game::SandboxFader* fade = nullptr;
  platform::MeshRenderer* glow = nullptr;   // the orb's halo
  // ---- UI ----
  platform::Canvas* canvas = nullptr;
  platform::Text* title = nullptr;   // outlined
  platform::Text* label = nullptr;   // "Bursts: N"
  platform::Image* barTrack = nullptr;
  platform::Image* bar = nullptr;    // Filled: the energy
  platform::Button* button = nullptr;
  platform::Text* buttonLabel = nullptr;
  game::SandboxPanel* panel = nullptr;
};

// The colours tests look for.
namespace sandbox_colour {
inline constexpr platform::Rgba BarFill = platform::Rgba::Hex(0xFFB21E);
inline constexpr platform::Rgba BarTrack = platform::Rgba::Hex(0xD9E1F2);
inline constexpr platform::Rgba Card = platform::Rgba::Hex(0xFFFFFF);
inline constexpr platform::Rgba Ink = platform::Rgba::Hex(0x34395A);
inline constexpr platform::Rgba Button = platform::Rgba::Hex(0x35C46A);
inline constexpr platform::Rgba Heart = platform::Rgba::Hex(0xFF4F9A);
}  // namespace sandbox_colour

// Builds the sandbox into `scene` (its Environment included). `seed` places
// the trees and flowers; the same seed gives the same scene.
SandboxScene BuildSandbox(platform::Scene& scene, uint64_t seed = 7);

}  // namespace content
