#include "camera/sight_fade.h"

#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/material_properties.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/time.h"

namespace game {

namespace {

// The camera and the two points of her the player looks at, once a frame for
// every piece: her drawn figure's box, at her chest and near its top.
struct SightLines {
  uint64_t frame = ~uint64_t{0};
  bool valid = false;
  platform::Vec3 eye{0};
  platform::Vec3 targets[2]{};
};

const SightLines& LinesThisFrame(uint64_t frame) {
  static SightLines lines;
  if (lines.frame == frame) return lines;
  lines = {};
  lines.frame = frame;
  GameManager* gm = GameManager::Current();
  PlayerController* her = gm ? gm->PlayerController() : nullptr;
  CameraController* rig = gm ? gm->CameraController() : nullptr;
  platform::Camera* camera = rig ? rig->Camera() : nullptr;
  platform::Animator* model = her ? her->ActiveAnimator() : nullptr;
  if (!camera || !model || !model->Node().ActiveInHierarchy()) return lines;
  platform::Bounds box;
  static std::vector<platform::MeshRenderer*> parts;  // reused: a steady frame allocates nothing
  parts.clear();
  model->Node().GetComponentsInChildren(parts);
  for (const platform::MeshRenderer* r : parts)
    if (r->IsDrawable()) box.Encapsulate(r->WorldBounds());
  if (box.IsEmpty()) return lines;
  const platform::Vec3 base = box.Center() * platform::Vec3(1, 0, 1);
  const float height = box.max.y - box.min.y;
  lines.eye = camera->Node().Position();
  lines.targets[0] = base + platform::Vec3(0, box.min.y + 0.65f * height, 0);  // chest
  lines.targets[1] = base + platform::Vec3(0, box.min.y + 0.9f * height, 0);   // head
  lines.valid = true;
  return lines;
}

}  // namespace

void SightFade::OnStart() { Prepare(); }

void SightFade::PrepareAllUnder(const platform::SceneNode& root) {
  std::vector<SightFade*> fades;
  root.GetComponentsInChildren(fades, true);
  for (SightFade* fade : fades) fade->Prepare();
}

void SightFade::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  std::vector<platform::MeshRenderer*> renderers;
  Node().GetComponentsInChildren(renderers, true);
  for (platform::MeshRenderer* r : renderers) pieces_.push_back({platform::Ref<platform::MeshRenderer>(r), {}, {}, false});
  // Made with the level, not in the frame the camera first looks through it.
  for (Piece& p : pieces_) {
    platform::MeshRenderer& r = *p.renderer.Get();
    PrepareFaded(p, r);
    r.EditPropertyBlock().ReserveProperties(r.PropertyBlock().Entries().size() + 1);  // room for the fade's value
  }
}

bool SightFade::PrepareFaded(Piece& p, const platform::MeshRenderer& r) {
  bool opaque = false;
  for (const auto& m : r.SharedMaterials()) opaque |= m && !m->IsTransparent();
  if (!opaque) return false;
  if (!p.faded.empty() && p.own == r.SharedMaterials()) return true;
  p.own = r.SharedMaterials();
  p.faded.clear();
  for (const auto& m : p.own) {
    if (!m || m->IsTransparent()) {
      p.faded.push_back(m);
      continue;
    }
    auto copy = m->Clone();
    copy->SetShader(platform::shader::Transparent);
    p.faded.push_back(std::move(copy));
  }
  return true;
}

bool SightFade::Crossed() const {
  const SightLines& lines = LinesThisFrame(GetTime().frameCount);
  if (!lines.valid) return false;
  for (const Piece& p : pieces_) {
    const platform::MeshRenderer* r = p.renderer.Get();
    if (!r || !r->IsDrawable()) continue;
    platform::Bounds box = r->WorldBounds();
    box.Expand(2 * marginM);
    for (const platform::Vec3& target : lines.targets)
      if (box.SegmentEntry(lines.eye, target - lines.eye) <= 1) return true;
  }
  return false;
}

void SightFade::OnAfterFrame() {
  const float goal = Crossed() ? SIGHT_FADE_ALPHA : 1.0f;
  if (alpha_ == goal) return;
  alpha_ = platform::MoveTowards(alpha_, goal, SIGHT_FADE_RATE * GetTime().deltaTime);
  Apply();
}

void SightFade::Apply() {
  static const platform::PropertyId fadeId = platform::PropertyId::Of(platform::prop::Transparency);
  for (Piece& p : pieces_) {
    platform::MeshRenderer* r = p.renderer.Get();
    if (!r) continue;
    if (alpha_ < 1 && !p.swapped) {
      // Opaque materials cannot fade: draw see-through copies meanwhile. A
      // renderer already see-through (a rain cloud) keeps its own, which
      // its component may swap for a fading copy of its own.
      if (PrepareFaded(p, *r)) {
        r->SetSharedMaterials(p.faded);
        p.swapped = true;
      }
    }
    if (alpha_ >= 1) {
      r->EditPropertyBlock().Remove(fadeId);
      if (p.swapped && r->SharedMaterials() == p.faded) r->SetSharedMaterials(p.own);
      p.swapped = false;
    } else {
      r->EditPropertyBlock().SetFloat(fadeId, 1 - alpha_);
    }
  }
}

}  // namespace game
