// Whether the player can see the heroine: each frame, from the camera that
// draws the game, the lines of sight to her head and her chest are tested
// against everything else that is drawn (mesh renderers by their triangles,
// world-space boards by their rectangles) and against the screen's edges.
// No GL is needed: the geometry is the CPU meshes the scene already holds.
//
// What counts as "her" follows the scene: her shown look model; while she
// is away in a roadside room, the girl shown inside it; while she flies in
// her ball, the ball. A frame on which none of them shows is not tested.
// See-through things do not hide her: additive glows, and transparent
// materials (a fading door pair) once their alpha is below SEE_THROUGH_ALPHA.
//
// SightProbe runs the test in its after-frame step, after the camera has
// been placed, from her start until the win or fail card comes up, and
// counts hidden frames for the run, the roadside rooms and the finale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Camera;
class Canvas;
class Mesh;
class MeshRenderer;
class Scene;
class SceneNode;
}  // namespace platform

namespace game {
class PlayerController;
}

namespace app {

inline constexpr float SEE_THROUGH_ALPHA = 0.5f;  // a surface drawn fainter than this hides nothing: she shows through
inline constexpr float SCREEN_MARGIN_PX = 4;       // a point this close to an edge counts as cut off
// Half her head's and her chest's width, metres: beside a covered middle,
// the points that tell a thin pole in front of her from a wall (a part
// counts as hidden only when its middle and both of these are covered).
inline constexpr float HEAD_HALF_WIDTH_M = 0.09f;
inline constexpr float CHEST_HALF_WIDTH_M = 0.11f;

// ---- one look ----
// What blocks one point, or nothing.
struct SightBlock {
  bool hidden = false;
  bool offScreen = false;
  std::string by;  // the blocking node's name and its parent's ("Grounds < SecurityPostFinale"), or "screen edge"
};

// Triangle trees of the meshes looked through, built once per mesh version.
class SightWorld {
 public:
  SightWorld();
  ~SightWorld();
  SightWorld(const SightWorld&) = delete;
  SightWorld& operator=(const SightWorld&) = delete;

  // Reads the scene's world-space boards (caption plates) anew: call when
  // a level has been built.
  void CollectBoards(platform::Scene& scene);
  // Tests the segment from `camera` to `target`; nodes under any of `ignore`
  // (her own model, counter and effects, what stands in for her) never block.
  SightBlock Look(platform::Scene& scene, const platform::Camera& camera, platform::Vec3 target,
                  std::initializer_list<const platform::SceneNode*> ignore);

 private:
  struct Tree;
  const Tree& TreeOf(const std::shared_ptr<const platform::Mesh>& mesh);

  std::map<const platform::Mesh*, std::unique_ptr<Tree>> trees_;
  std::vector<platform::Ref<platform::Canvas>> boards_;
};

// ---- what the probe saw ----
enum class SightPhase : uint8_t { Run, Room, Finale };
inline constexpr int SIGHT_PHASES = 3;
const char* SightPhaseName(SightPhase phase);

// One thing that hid her, in one phase: how often and from when.
struct SightMiss {
  SightPhase phase = SightPhase::Run;
  std::string by;
  double firstSeconds = 0;  // since her start
  double lastSeconds = 0;
  int frames = 0;           // frames on which it hid her head or her chest
};

struct SightCounts {
  int frames[SIGHT_PHASES] = {};
  int hidden[SIGHT_PHASES] = {};  // frames on which her head or her chest could not be seen
  std::vector<SightMiss> misses;  // by phase and blocker, in the order first seen
  int Hidden() const { return hidden[0] + hidden[1] + hidden[2]; }
};

class SightProbe : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1060;  // after the camera (-50) and the level probe (1050)

  const SightCounts& Counts() const { return counts_; }
  // Test every `n`th frame only (1: every frame): a thinner sweep for slow builds.
  int everyNthFrame = 1;

 protected:
  void OnAfterFrame() override;

 private:
  void Begin();
  void Record(SightPhase phase, const SightBlock& block);

  SightWorld world_;
  SightCounts counts_;
  bool running_ = false;
  bool over_ = false;
  double startTime_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace app
