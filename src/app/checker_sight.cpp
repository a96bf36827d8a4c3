#include "app/checker_sight.h"

#include <algorithm>
#include <numeric>

#include "camera/camera_controller.h"
#include "effects/trespassing_effect.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/material_properties.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "track/action_room.h"
#include "ui/ui_manager.h"

namespace app {

using platform::Vec3;

namespace {

// Möller-Trumbore, both faces: whether the open segment crosses the triangle.
bool SegmentCrossesTriangle(Vec3 a, Vec3 d, Vec3 p0, Vec3 p1, Vec3 p2) {
  const Vec3 e1 = p1 - p0, e2 = p2 - p0;
  const Vec3 h = glm::cross(d, e2);
  const float det = glm::dot(e1, h);
  if (std::abs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vec3 s = a - p0;
  const float u = glm::dot(s, h) * inv;
  if (u < 0 || u > 1) return false;
  const Vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const float t = glm::dot(e2, q) * inv;
  return t > 0 && t < 1;
}

std::string NameOf(const platform::SceneNode& node) {
  std::string name = node.Name();
  if (const platform::SceneNode* parent = node.Parent()) name += " < " + parent->Name();
  return name;
}

// How opaque submesh slot `i` of `r` draws: 0 for glows and see-through glass.
float Opacity(const platform::MeshRenderer& r, size_t i) {
  const auto& materials = r.SharedMaterials();
  if (i >= materials.size() || !materials[i]) return 0;
  const platform::Material& m = *materials[i];
  if (m.blend == platform::BlendMode::Additive) return 0;
  if (!m.IsTransparent()) return 1;
  const platform::MaterialPropertyBlock& block = r.PropertyBlock();
  // As the scene pass reads it: "_BaseColor" wins over "_Color", block first.
  const platform::PropertyId baseId = platform::PropertyId::Of("_BaseColor");
  const platform::PropertyId colourId = platform::PropertyId::Of(platform::prop::Color);
  const platform::PropertyId fadeId = platform::PropertyId::Of(platform::prop::Transparency);
  const platform::Rgba colour = block.Has(baseId)     ? block.GetColour(baseId)
                                : block.Has(colourId) ? block.GetColour(colourId)
                                : m.Has(baseId)       ? m.GetColour(baseId)
                                                      : m.GetColour(colourId, {1, 1, 1, 1});
  const float fade = block.Has(fadeId) ? block.GetFloat(fadeId) : m.GetFloat(fadeId, 0);
  return colour.a * (1 - fade);
}

}  // namespace

// ---- triangle trees ----

// A bounding-volume tree over a mesh's triangles, in the mesh's own space.
struct SightWorld::Tree {
  struct Node {
    platform::Bounds box;
    int left = -1, right = -1;  // children; -1 for a leaf
    int first = 0, count = 0;   // leaf: order[first .. first + count)
  };
  std::shared_ptr<const platform::Mesh> mesh;  // kept alive: the cache is keyed by address
  uint64_t version = 0;
  std::vector<Node> nodes;
  std::vector<int> order;           // triangle indices, grouped by leaf
  std::vector<uint8_t> submeshOf;   // per triangle

  void Build() {
    const auto& pos = mesh->Positions();
    const auto& idx = mesh->Indices();
    const int triangles = static_cast<int>(idx.size() / 3);
    submeshOf.assign(triangles, 0);
    const auto& subs = mesh->Submeshes();
    for (size_t s = 0; s < subs.size(); ++s)
      for (uint32_t k = subs[s].indexStart / 3; k < (subs[s].indexStart + subs[s].indexCount) / 3; ++k)
        submeshOf[k] = static_cast<uint8_t>(std::min<size_t>(s, 255));
    std::vector<Vec3> centre(triangles);
    for (int t = 0; t < triangles; ++t) centre[t] = (pos[idx[3 * t]] + pos[idx[3 * t + 1]] + pos[idx[3 * t + 2]]) / 3.0f;
    order.resize(triangles);
    std::iota(order.begin(), order.end(), 0);
    nodes.clear();
    nodes.reserve(2 * triangles / 4 + 1);
    Split(0, triangles, centre);
  }

  int Split(int first, int count, const std::vector<Vec3>& centre) {
    const auto& pos = mesh->Positions();
    const auto& idx = mesh->Indices();
    Node node;
    node.first = first;
    node.count = count;
    platform::Bounds spread;
    for (int k = first; k < first + count; ++k) {
      for (int c = 0; c < 3; ++c) node.box.Encapsulate(pos[idx[3 * order[k] + c]]);
      spread.Encapsulate(centre[order[k]]);
    }
    const int at = static_cast<int>(nodes.size());
    nodes.push_back(node);
    if (count <= 4) return at;
    const Vec3 size = spread.Size();
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    const int half = count / 2;
    std::nth_element(order.begin() + first, order.begin() + first + half, order.begin() + first + count,
                     [&](int x, int y) { return centre[x][axis] < centre[y][axis]; });
    const int left = Split(first, half, centre);
    const int right = Split(first + half, count - half, centre);
    nodes[at].left = left;
    nodes[at].right = right;
    return at;
  }

  // Whether the segment a + t d crosses a triangle of a submesh `solid` lets block.
  bool Crossed(Vec3 a, Vec3 d, const std::vector<bool>& solid) const {
    const auto& pos = mesh->Positions();
    const auto& idx = mesh->Indices();
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes[stack[--top]];
      if (n.box.SegmentEntry(a, d) > 1) continue;
      if (n.left < 0) {
        for (int k = n.first; k < n.first + n.count; ++k) {
          const int t = order[k];
          if (submeshOf[t] >= solid.size() || !solid[submeshOf[t]]) continue;
          if (SegmentCrossesTriangle(a, d, pos[idx[3 * t]], pos[idx[3 * t + 1]], pos[idx[3 * t + 2]])) return true;
        }
        continue;
      }
      if (top + 2 > 64) return true;  // deeper than any tree built here: count as blocked, never miss one
      stack[top++] = n.left;
      stack[top++] = n.right;
    }
    return false;
  }
};

SightWorld::SightWorld() = default;
SightWorld::~SightWorld() = default;

const SightWorld::Tree& SightWorld::TreeOf(const std::shared_ptr<const platform::Mesh>& mesh) {
  auto& slot = trees_[mesh.get()];
  if (!slot || slot->mesh != mesh || slot->version != mesh->Version()) {
    slot = std::make_unique<Tree>();
    slot->mesh = mesh;
    slot->version = mesh->Version();
    slot->Build();
  }
  return *slot;
}

void SightWorld::CollectBoards(platform::Scene& scene) {
  boards_.clear();
  std::vector<platform::Canvas*> canvases;
  scene.FindComponents(canvases, true);
  for (platform::Canvas* c : canvases)
    if (c->space == platform::CanvasSpace::World) boards_.emplace_back(c);
}

SightBlock SightWorld::Look(platform::Scene& scene, const platform::Camera& camera, Vec3 target,
                            std::initializer_list<const platform::SceneNode*> ignore) {
  SightBlock block;
  const platform::Input& input = scene.GetInput();
  const Vec3 screen = camera.WorldToScreenPoint(target);
  if (screen.z <= camera.nearClipM || screen.x < SCREEN_MARGIN_PX || screen.y < SCREEN_MARGIN_PX ||
      screen.x > input.ScreenWidth() - SCREEN_MARGIN_PX || screen.y > input.ScreenHeight() - SCREEN_MARGIN_PX) {
    block.hidden = block.offScreen = true;
    block.by = "screen edge";
    return block;
  }
  const Vec3 eye = camera.Node().Position();
  const Vec3 d = target - eye;
  auto ignored = [&](const platform::SceneNode& n) {
    for (const platform::SceneNode* root : ignore)
      if (root && n.IsChildOf(root)) return true;
    return false;
  };

  std::vector<bool> solid;
  for (platform::MeshRenderer* r : scene.System<platform::RenderWorld>().Renderers()) {
    if (!r->IsDrawable() || !camera.DrawsLayer(r->Layer())) continue;
    if (r->WorldBounds().SegmentEntry(eye, d) > 1) continue;
    if (ignored(r->Node())) continue;
    const auto& mesh = r->GetMesh();
    solid.assign(mesh->SubmeshCount(), false);
    bool any = false;
    for (size_t i = 0; i < solid.size(); ++i) any |= solid[i] = Opacity(*r, i) >= SEE_THROUGH_ALPHA;
    if (!any) continue;
    const platform::Mat4 toLocal = glm::inverse(r->Node().LocalToWorld());
    const Vec3 a = Vec3(toLocal * platform::Vec4(eye, 1));
    const Vec3 b = Vec3(toLocal * platform::Vec4(target, 1));
    if (TreeOf(mesh).Crossed(a, b - a, solid)) {
      block.hidden = true;
      block.by = NameOf(r->Node());
      return block;
    }
  }

  // World-space boards: their rectangle, when something on them is drawn.
  for (const auto& ref : boards_) {
    platform::Canvas* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || ignored(c->Node())) continue;
    auto* rect = platform::RectTransform::Of(c->Node());
    if (!rect) continue;
    std::vector<platform::Image*> images;
    c->Node().GetComponentsInChildren(images);
    bool drawn = false;
    for (platform::Image* image : images) drawn |= image->IsActiveAndEnabled() && image->color.a >= SEE_THROUGH_ALPHA;
    if (!drawn) continue;
    const auto q = rect->WorldCorners();
    if (SegmentCrossesTriangle(eye, d, q[0], q[1], q[2]) || SegmentCrossesTriangle(eye, d, q[0], q[2], q[3])) {
      block.hidden = true;
      block.by = NameOf(c->Node());
      return block;
    }
  }
  return block;
}

// ---- the probe ----

const char* SightPhaseName(SightPhase phase) {
  switch (phase) {
    case SightPhase::Run: return "run";
    case SightPhase::Room: return "room";
    case SightPhase::Finale: return "finale";
  }
  return "?";
}

namespace {

using Status = game::PlayerController::PlayerStatus;

// A figure's head centre and chest in the world, and whether it is shown at
// its size (not shrunk into a ball or hidden).
struct FigurePoints {
  bool shown = false;
  Vec3 head{0}, chest{0};
};

FigurePoints PointsOf(const platform::SceneNode* figure) {
  FigurePoints p;
  if (!figure || !figure->ActiveInHierarchy()) return p;
  const platform::SceneNode* head = figure->FindDeep("Head");
  const platform::SceneNode* chest = figure->FindDeep("Chest");
  const platform::SceneNode* hips = figure->FindDeep("Hips");
  if (!head || !chest || !hips) return p;
  // Shrunk by the ball's trip: the head sits far closer than 0.3 m above the hips.
  if (glm::length(head->Position() - hips->Position()) < 0.3f) return p;
  p.shown = true;
  p.chest = chest->Position();
  // The head's middle, above its joint along the head's own up.
  p.head = head->Position() + head->Up() * (0.165f * head->LossyScale().y);
  return p;
}

}  // namespace

void SightProbe::Begin() {
  running_ = true;
  over_ = false;
  startTime_ = GetTime().time;
  counts_ = {};
  frame_ = 0;
  world_.CollectBoards(GetScene());
}

void SightProbe::Record(SightPhase phase, const SightBlock& block) {
  const double t = GetTime().time - startTime_;
  for (SightMiss& m : counts_.misses)
    if (m.phase == phase && m.by == block.by) {
      m.lastSeconds = t;
      ++m.frames;
      return;
    }
  counts_.misses.push_back({phase, block.by, t, t, 1});
}

void SightProbe::OnAfterFrame() {
  game::GameManager* gm = game::GameManager::Current();
  game::PlayerController* her = gm ? gm->PlayerController() : nullptr;
  if (!her) return;
  if (!her->GameStarted()) {
    running_ = false;  // the counts of the last attempt stay readable
    return;
  }
  if (!running_) Begin();
  // The card covers the scene from here on.
  if (game::UIManager* ui = gm->UIManager()) {
    const auto state = ui->CurState();
    if (state == game::UIManager::State::Win || state == game::UIManager::State::Failed) over_ = true;
  }
  if (over_) return;
  if (everyNthFrame > 1 && frame_++ % static_cast<uint64_t>(everyNthFrame) != 0) return;

  game::CameraController* rig = gm->CameraController();
  platform::Camera* camera = rig ? rig->Camera() : nullptr;
  if (!camera) return;

  const Status status = her->Status();
  const bool inRoom = status == Status::ActionRoom;
  const SightPhase phase = inRoom ? SightPhase::Room
                           : (status == Status::Run || status == Status::HitStop) ? SightPhase::Run
                                                                                  : SightPhase::Finale;
  const platform::SceneNode* model = her->ActiveAnimator() ? &her->ActiveAnimator()->Node() : nullptr;
  FigurePoints points = PointsOf(model);
  const platform::SceneNode* standIn = nullptr;
  // In a room the girl shown inside it is her: while she shrinks into the
  // ball and grows out of it both stand in the same place, and neither hides
  // the other.
  if (inRoom) {
    if (game::ActionRoom* room = her->CurrentActionRoom()) {
      if (!points.shown) points = PointsOf(room->Model());
      standIn = room->Model();
    }
  }
  SightBlock head, chest;
  if (points.shown) {
    // A part is hidden when what covers its middle covers its width too: a
    // pole thinner than her head (a canopy's, 10 cm) passing over its middle
    // leaves both sides of the head to be seen.
    const Vec3 across = camera->Node().Right();
    auto part = [&](Vec3 middle, float halfWidthM) {
      SightBlock block = world_.Look(GetScene(), *camera, middle, {&her->Node(), standIn});
      if (!block.hidden || block.offScreen) return block;
      for (float side : {-1.0f, 1.0f})
        if (!world_.Look(GetScene(), *camera, middle + across * (side * halfWidthM), {&her->Node(), standIn}).hidden)
          return SightBlock{};
      return block;
    };
    head = part(points.head, HEAD_HALF_WIDTH_M);
    chest = part(points.chest, CHEST_HALF_WIDTH_M);
  } else {
    // In flight: the ball is what the player follows.
    game::TrespassingEffect* trip = her->TrespassingEffect();
    platform::SceneNode* ball = trip && trip->Active() ? trip->_effectBall.Get() : nullptr;
    if (!ball || !ball->ActiveInHierarchy()) return;
    // Its glowing core floats above the ball node, which sits on the road.
    const platform::SceneNode* core = ball->Children().empty() ? ball : ball->Children().front();
    chest = world_.Look(GetScene(), *camera, core->Position(), {&her->Node(), ball, standIn});
    if (chest.hidden) Record(phase, chest);
    ++counts_.frames[static_cast<int>(phase)];
    if (chest.hidden) ++counts_.hidden[static_cast<int>(phase)];
    return;
  }
  ++counts_.frames[static_cast<int>(phase)];
  if (head.hidden) Record(phase, head);
  else if (chest.hidden) Record(phase, chest);
  if (head.hidden || chest.hidden) ++counts_.hidden[static_cast<int>(phase)];
}

}  // namespace app
