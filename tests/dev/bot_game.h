// The real boot scene in a headless engine with the autoplay bot wired to
// the frame input the way the executable wires it (Engine::beforeFrame),
// the level report, and an in-memory store that can name the level to play.
// Header-only so other test folders can use it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.h"
#include "dev/autoplay_bot.h"
#include "dev/level_run_report.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "track/collectible.h"
#include "source_tree.h"

namespace bot_test {

inline std::string AssetsDir() { return ::test::ShippedAssetsDir(); }

struct BotGame {
  std::unique_ptr<platform::Engine> engine;
  game::AutoplayBot* bot = nullptr;
  game::LevelRunReport* report = nullptr;
  std::vector<game::LevelResult> results;
  std::vector<platform::PointerEvent> seen;  // every pointer event that reached the game

  // `levelIndex` >= 0: the store remembers that level as the last played.
  explicit BotGame(game::BotSkill skill, int levelIndex = -1, uint64_t seed = 1, std::string assets = AssetsDir()) {
    engine = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>());
    engine->SetStore(std::make_unique<platform::MemoryStore>());
    engine->GetScene().SetSeed(seed);
    if (levelIndex >= 0) engine->Store().SetInt(game::LevelManagement::PREFS_KEY_LAST_PLAYED_INDEX, levelIndex);
    content::GameSceneOptions options;
    options.assetsDir = std::move(assets);
    content::BuildGameScene(*engine, options);
    report = Scene().CreateNode("RunReport")->AddComponent<game::LevelRunReport>();
    report->onLevelEnd = [this](const game::LevelResult& r) { results.push_back(r); };
    bot = Scene().CreateNode("Autoplay")->AddComponent<game::AutoplayBot>();
    bot->skill = skill;
    bot->seed = seed;
    engine->beforeFrame = [this](platform::Input& input, float&) {
      bot->FeedInput(input);
      seen.insert(seen.end(), input.PointerEvents().begin(), input.PointerEvents().end());
    };
  }
  ~BotGame() {
    engine->beforeFrame = nullptr;
    engine.reset();
  }

  platform::Scene& Scene() { return engine->GetScene(); }
  game::GameManager* Manager() { return game::GameManager::Current(); }
  game::PlayerController* Her() { return Manager()->PlayerController(); }
  double Time() { return Scene().GetTime().time; }

  // Frames until `done` holds (true) or `seconds` of game time have passed (false).
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = Time() + seconds;
    while (Time() < end) {
      if (!engine->Step()) return done();
      if (done()) return true;
    }
    return false;
  }
  bool RunLevels(size_t count, double seconds = 400) {
    return RunUntil([&] { return results.size() >= count; }, seconds);
  }

  // Items of the current level she has picked up, by kind.
  struct Hits {
    int good = 0, bad = 0;
  };
  Hits Collected() {
    Hits h;
    std::vector<game::Collectible*> items;
    Manager()->CurrentLevelSettings()->Node().GetComponentsInChildren(items, true);
    for (auto* item : items) {
      if (item->Node().ActiveSelf()) continue;
      if (item->_type == game::CollectibleType::Star) ++h.good;
      if (item->_type == game::CollectibleType::BadThing) ++h.bad;
    }
    return h;
  }
};

}  // namespace bot_test
