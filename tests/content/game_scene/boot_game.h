// The real boot scene in a headless engine: a fresh in-memory store (seeded
// with the level to play when asked), pointer input from a script, and
// helpers to find nodes and press buttons the way a player would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "source_tree.h"

namespace game_scene_test {

inline std::string AssetsDir() { return ::test::ShippedAssetsDir(); }

struct Game {
  platform::HeadlessBackend* backend = nullptr;
  std::unique_ptr<platform::Engine> engine;
  content::DataErrors errors;
  std::vector<platform::PointerEvent> pending;  // pushed at the next frame
  std::vector<platform::Key> pendingKeys;       // go down at the next frame and up at the one after
  bool pendingFocusLoss = false;                // the window loses focus at the next frame

  // `levelIndex` >= 0: the store remembers that level as the last played.
  explicit Game(std::string assets = AssetsDir(), int levelIndex = -1)
      : Game(std::make_unique<platform::MemoryStore>(), std::move(assets), levelIndex) {}
  // On a given store: a second Game on the same file is the game started again.
  explicit Game(std::unique_ptr<platform::KeyValueStore> store, std::string assets = AssetsDir(), int levelIndex = -1) {
    auto b = std::make_unique<platform::HeadlessBackend>();
    backend = b.get();
    backend->SetInputScript([this](uint64_t, platform::Input& input) {
      for (const auto& e : pending) {
        if (e.kind == platform::PointerEvent::Kind::Down) input.PushPointerDown(e.position);
        if (e.kind == platform::PointerEvent::Kind::Move) input.PushPointerMove(e.position);
        if (e.kind == platform::PointerEvent::Kind::Up) input.PushPointerUp(e.position);
      }
      pending.clear();
      for (platform::Key k : releaseKeys) input.PushKeyUp(k);
      releaseKeys = pendingKeys;
      for (platform::Key k : pendingKeys) input.PushKeyDown(k);
      pendingKeys.clear();
      if (pendingFocusLoss) {
        input.ReleaseAll();
        input.PushFocusLost();
        pendingFocusLoss = false;
      }
    });
    engine = std::make_unique<platform::Engine>(std::move(b));
    engine->SetStore(std::move(store));
    if (levelIndex >= 0) engine->Store().SetInt(game::LevelManagement::PREFS_KEY_LAST_PLAYED_INDEX, levelIndex);
    content::GameSceneOptions options;
    options.assetsDir = std::move(assets);
    content::BuildGameScene(*engine, options, &errors);
  }
  ~Game() { engine.reset(); }

  void Press(platform::Key key) {
    pendingKeys.push_back(key);
    Frames(2);
  }

  platform::Scene& Scene() { return engine->GetScene(); }
  game::GameManager* Manager() { return game::GameManager::Current(); }
  platform::SceneNode* Find(std::string_view name) {
    return Scene().Roots().empty() ? nullptr : Scene().Roots()[0]->FindDeep(name);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step();
  }
  void Tap(platform::Vec2 at) {
    pending.push_back({platform::PointerEvent::Kind::Down, at});
    Frames(1);
    pending.push_back({platform::PointerEvent::Kind::Up, at});
    Frames(1);
  }
  platform::Vec2 ScreenCentreOf(std::string_view name) {
    platform::SceneNode* node = Find(name);
    EXPECT_NE(node, nullptr) << name;
    auto* face = node ? node->Find("Face") : nullptr;
    auto* rt = face ? platform::RectTransform::Of(*face) : nullptr;
    return rt ? rt->ScreenPosition() : platform::Vec2(0);
  }
  std::vector<platform::Key> releaseKeys;  // pressed last frame, go up this one
  float Width() { return static_cast<float>(Scene().GetInput().ScreenWidth()); }
  float Height() { return static_cast<float>(Scene().GetInput().ScreenHeight()); }
};

}  // namespace game_scene_test
