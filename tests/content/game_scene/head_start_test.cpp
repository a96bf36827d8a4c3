// The head start: what it makes ahead on its helper thread is what the boot
// scene then draws (not a second copy made again), and a scene built with
// one is the scene built without: the same levels, the same heroine.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_head_start.h"
#include "content/props/prop_library.h"
#include "content/props/prop_meshes.h"
#include "game/level_management.h"
#include "heroine/player_controller.h"
#include "platform/templates/templates.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "source_tree.h"

namespace {

using platform::MeshRenderer;
using platform::SceneNode;

std::unique_ptr<platform::Engine> BootScene(content::GameSceneHeadStart* headStart) {
  auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>());
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  content::GameSceneOptions options;
  options.assetsDir = test::ShippedAssetsDir();
  options.headStart = headStart;
  content::BuildGameScene(*engine, options);
  return engine;
}

// The level manager's levels, then every renderer under the heroine
// (hidden looks too) in scene order: the node, its mesh's shape and its
// materials.
std::vector<std::string> BootContents(platform::Engine& engine) {
  std::vector<std::string> out;
  if (auto* levels = engine.GetScene().FindComponent<game::LevelManagement>(true))
    for (const auto& level : levels->Levels) out.push_back(level.LevelPrefab ? level.LevelPrefab->Name() : "-");
  auto* player = engine.GetScene().FindComponent<game::PlayerController>(true);
  if (player == nullptr) return out;
  SceneNode* heroine = &player->Node();
  std::vector<MeshRenderer*> renderers;
  heroine->GetComponentsInChildren(renderers, true);
  for (const MeshRenderer* r : renderers) {
    std::string line = r->Node().Name();
    if (const auto& mesh = r->GetMesh()) {
      double sum = 0;
      for (const platform::Vec3& p : mesh->Positions()) sum += p.x + 2 * p.y + 3 * p.z;
      line += " " + mesh->Name() + " " + std::to_string(mesh->VertexCount()) + " " + std::to_string(sum);
    }
    for (const auto& m : r->SharedMaterials()) line += " " + (m ? m->name : std::string("-"));
    out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(HeadStart, TheLooksDrawTheMeshesMadeAheadOnAnotherThread) {
  // Made on another thread and held only by the handle, as the helper does.
  std::shared_ptr<const void> made = std::async(std::launch::async, [] { return content::MakeHeroineLookMeshes(2); }).get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made.use_count(), 1);
  platform::Scene scene;
  content::BuildHeroineLooks(scene, nullptr);
  // Her Princess look's renderers now hold what was made, not a copy.
  EXPECT_GT(made.use_count(), 1);
}

TEST(HeadStart, TheBootSceneIsTheSameWithAndWithout) {
  std::vector<std::string> without;
  {
    auto engine = BootScene(nullptr);
    without = BootContents(*engine);
  }
  ASSERT_GT(without.size(), 10u);

  content::GameSceneHeadStart headStart(test::ShippedAssetsDir());
  auto engine = BootScene(&headStart);
  EXPECT_EQ(BootContents(*engine), without);
  // Her bursts' sprites came from the helper, pixel for pixel what the
  // library makes itself.
  auto& library = engine->GetScene().System<content::PropLibrary>();
  for (content::PropSprite s : {content::PropSprite::Sparkle, content::PropSprite::Puff}) {
    const auto& handed = library.Sprite(s);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->Pixels(), content::MakePropSprite(s)->Pixels());
  }
  // The menu comes up as it always does.
  for (int i = 0; i < 3; ++i) engine->Step();
  EXPECT_NE(engine->GetScene().FindActiveNode(content::game_scene::MAIN_MENU), nullptr);
}

TEST(HeadStart, ASceneOfOtherAssetsReadsItsOwnLevels) {
  std::vector<std::string> without;
  {
    auto engine = BootScene(nullptr);
    without = BootContents(*engine);
  }
  // Started on a folder without levels: the scene's levels are read where it is built.
  content::GameSceneHeadStart headStart(::testing::TempDir() + "/no_assets_here");
  auto engine = BootScene(&headStart);
  EXPECT_EQ(BootContents(*engine), without);
}

TEST(HeadStart, GoesQuietlyWhenNoSceneWasBuilt) {
  // The window failed to open: nothing takes the work, and nothing is left running.
  content::GameSceneHeadStart headStart(test::ShippedAssetsDir());
}
