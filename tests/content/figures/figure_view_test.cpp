// The figures drawn for real on SDL's offscreen driver: every look in a
// line-up, front and back, and a crowd of one look (the post's guards and
// dancers) to show that figures of a look draw as instances. With
// RUNNER_FIGURE_SHOTS=<folder> the pictures are also written there as PNGs
// (heroines_front.png, heroines_back.png, cast_front.png, cast_back.png,
// crowd.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/level/level_builder.h"
#include "platform/animation/animator.h"

#include "content/offscreen_view.h"

namespace content {
namespace {

using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;
using test::Picture;

class FigureView : public test::OffscreenView {
 protected:
  FigureView() : OffscreenView("RUNNER_FIGURE_SHOTS") {}

  struct Placed {
    FigureLook look;
    SceneNode* root;
  };

  static float Hue(Rgba c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    if (d <= 0) return 0;
    float h = hi == c.r ? (c.g - c.b) / d : hi == c.g ? 2 + (c.b - c.r) / d : 4 + (c.r - c.g) / d;
    return std::fmod(h * 60 + 360, 360.0f);
  }
  static float HueDistance(Rgba a, Rgba b) {
    const float d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360 - d);
  }

  // Place i of n side by side along x, 1.1 m apart.
  static Vec3 Slot(size_t i, size_t n) { return {1.1f * (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)), 0, 2}; }

  // The looks in a row (`spare` places left free at the end), facing the
  // camera at +z.
  std::vector<Placed> LineUp(const std::vector<std::pair<FigureLook, FigureRig>>& cast, size_t spare = 0) {
    std::vector<Placed> out;
    for (size_t i = 0; i < cast.size(); ++i) {
      SceneNode& root = BuildFigure(Scene(), nullptr, cast[i].first, cast[i].second);
      root.SetLocalPosition(Slot(i, cast.size() + spare));
      out.push_back({cast[i].first, &root});
    }
    return out;
  }

  // Front and back pictures of the line-up; each figure's top colour shows
  // on its chest from the front.
  void FrontAndBack(const std::vector<Placed>& row, const std::string& name) {
    const float half = 0.55f * static_cast<float>(row.size()) + 0.3f;
    platform::Camera* cam = Look({0, 1.25f, 2 + half * 1.45f}, {0, 1.0f, 2}, 40);
    Run(40);
    const Picture front = Shoot((name + "_front").c_str());
    for (const Placed& p : row) {
      // Shading moves the brightness; the hue of the chest stays the top's.
      const Vec3 chest = cam->WorldToScreenPoint(p.root->Position() + Vec3{0, 1.15f * p.look.height / 1.7f, 0.05f});
      int hits = 0, all = 0;
      for (int dy = -12; dy <= 12; dy += 2)
        for (int dx = -12; dx <= 12; dx += 2, ++all)
          hits += HueDistance(front.At(static_cast<int>(chest.x) + dx, static_cast<int>(chest.y) + dy), p.look.top) < 20;
      EXPECT_GT(hits * 2, all) << p.look.name << " shows its top colour";
    }
    cam->Node().SetLocalPosition({0, 1.25f, 2 - half * 1.45f});
    cam->Node().SetLocalRotation(platform::LookRotation(glm::normalize(Vec3{0, 1.0f, 2} - cam->Node().Position())));
    Run(1);
    Shoot((name + "_back").c_str());
  }
};

TEST_F(FigureView, TheHeroinesLooks) {
  Open(1400, 760);
  if (!engine_) return;
  std::vector<std::pair<FigureLook, FigureRig>> cast;
  for (int stage = 0; stage < 4; ++stage) cast.emplace_back(HeroineLook(stage), FigureRig::Heroine);
  std::vector<Placed> row = LineUp(cast, 1);
  // Her own models (with materials of their own) stand at the end of the row.
  SceneNode* player = Scene().CreateNode("Player");
  player->SetLocalPosition(Slot(4, 5));
  BuildHeroineLooks(Scene(), player);
  row.push_back({HeroineLook(0), player});
  FrontAndBack(row, "heroines");
}

TEST_F(FigureView, TheSupportingCast) {
  Open(1400, 760);
  if (!engine_) return;
  FrontAndBack(LineUp({{GuardLook(), FigureRig::Guard},
                       {PrinceLook(), FigureRig::Prince},
                       {DancerLook(0), FigureRig::Dancer},
                       {DancerLook(1), FigureRig::Dancer},
                       {DancerLook(2), FigureRig::Dancer},
                       {WalkerLook(), FigureRig::SandboxWalker}}),
               "cast");
}

// Eight guards and four dancers, all in view: the GL pass draws them in as
// many batches as one guard and one dancer cost.
TEST_F(FigureView, ACrowdOfOneLookDrawsAsInstances) {
  Open(960, 720);
  if (!engine_) return;
  SceneNode* crowd = Scene().CreateNode("Crowd");
  for (int i = 0; i < 12; ++i) {
    const bool guard = i < 8;
    SceneNode& f = BuildFigure(Scene(), crowd, guard ? GuardLook() : DancerLook(0),
                               guard ? FigureRig::Guard : FigureRig::Dancer);
    f.SetLocalPosition({-3.3f + 1.2f * static_cast<float>(i % 6), 0, 1.0f + 2.2f * static_cast<float>(i / 6)});
    if (guard && i % 2) f.GetComponent<platform::Animator>()->Play(figure_state::Angry);
  }
  SceneNode* solo = Scene().CreateNode("Solo");
  BuildFigure(Scene(), solo, GuardLook(), FigureRig::Guard);
  BuildFigure(Scene(), solo, DancerLook(0), FigureRig::Dancer);
  const int perLook = CountDrawCalls(*solo);
  solo->SetActive(false);
  Look({0, 2.6f, 9.5f}, {0, 1.0f, 2}, 50);
  Run(30);
  Shoot("crowd");
  const auto& stats = pass_->LastStats();
  // The stage (lawn and road) adds two batches; the far row may draw a
  // coarser level of detail of some parts, a batch of its own each.
  EXPECT_LE(stats.opaqueBatches + stats.transparentBatches, perLook + perLook / 4 + 2);
  std::printf("crowd of 12: %d batches drawn, %d for one guard and one dancer\n",
              stats.opaqueBatches + stats.transparentBatches, perLook);
  EXPECT_EQ(CountDrawCalls(*crowd), perLook);
}

}  // namespace
}  // namespace content
