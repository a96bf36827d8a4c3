// Fades a piece of scenery while it stands between the camera and the
// heroine: rain clouds over the road, drifting clouds, the castle's gates.
// Each frame, after the camera has been placed, the lines from the camera
// to her head and her chest are tested against the boxes of the renderers
// under this node (grown by SIGHT_FADE_MARGIN_M, so the fade starts before
// the line reaches the piece); while one is crossed the piece fades to
// SIGHT_FADE_ALPHA, and back once it is clear. Opaque materials are drawn
// with see-through copies while faded and get their own back when the fade
// is over.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Material;
class MeshRenderer;
}  // namespace platform

namespace game {

inline constexpr float SIGHT_FADE_ALPHA = 0.3f;     // how much of the piece is drawn while faded
inline constexpr float SIGHT_FADE_RATE = 8.0f;      // alpha per second, both ways
inline constexpr float SIGHT_FADE_MARGIN_M = 0.8f;  // the boxes grow by this on every side

class SightFade : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1000;  // after the camera (-50) has been placed

  float Alpha() const { return alpha_; }  // 1: drawn as made
  float marginM = SIGHT_FADE_MARGIN_M;     // small, quick things (the fairy) need less

  // Finds the pieces and makes their see-through copies now (once; the
  // component's start does it otherwise): for every fade under `root`,
  // awake or not, so a piece that first shows mid-run (the fairy, a
  // finale's gates) costs nothing in that frame.
  static void PrepareAllUnder(const platform::SceneNode& root);

 protected:
  void OnStart() override;
  void OnAfterFrame() override;

 private:
  struct Piece {
    platform::Ref<platform::MeshRenderer> renderer;
    std::vector<std::shared_ptr<platform::Material>> own;      // as the scene made them
    std::vector<std::shared_ptr<platform::Material>> faded;    // see-through copies of `own`; empty if all see-through
    bool swapped = false;
  };
  void Prepare();
  bool Crossed() const;
  void Apply();
  // Makes the piece's see-through copies of the renderer's materials, unless
  // they were made for these materials already; false when it has no opaque one.
  bool PrepareFaded(Piece& p, const platform::MeshRenderer& r);

  std::vector<Piece> pieces_;
  bool prepared_ = false;
  float alpha_ = 1;
};

}  // namespace game
