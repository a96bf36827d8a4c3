// Hot reload of level files in a running game: a clean edit is taken into
// the level list at the next poll and played from the next restart of the
// level (the level being played goes on unchanged until then); a broken
// edit is shown on the UI canvas and logged, naming file, path and problem,
// and the old level is kept; an edit of another level is what plays when
// that level comes round.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "content/game_scene/game_scene.h"
#include "content/level/level_watch.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/store/key_value_store.h"
#include "source_tree.h"

namespace content {
namespace {

namespace fs = std::filesystem;

fs::path SourceAssets() { return ::test::ShippedAssetsDir(); }

nlohmann::json Shipped(const std::string& file) {
  std::ifstream in(SourceAssets() / "levels" / file);
  return nlohmann::json::parse(in);
}

// The boot scene on a private copy of the assets with two levels, watched.
class WatchGame {
 public:
  WatchGame() {
    static int counter = 0;
    assets_ = fs::path(::testing::TempDir()) / ("level-watch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(assets_);
    fs::create_directories(assets_ / "levels");
    fs::copy(SourceAssets() / "tuning", assets_ / "tuning", fs::copy_options::recursive);
    a_ = Shipped("01_meadow_morning.json");
    a_["name"] = "Road A";
    b_ = Shipped("02_sunset_hills.json");
    b_["name"] = "Road B";
    Write("a.json", a_.dump(1));
    Write("b.json", b_.dump(1));
    Write("levels.json", R"({"levels": ["a.json", "b.json"]})");

    engine_ = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>());
    engine_->SetStore(std::make_unique<platform::MemoryStore>());
    GameSceneOptions options;
    options.assetsDir = assets_.string();
    BuildGameScene(*engine_, options);
    watch_ = WatchLevels(*engine_, (assets_ / "levels").string(), "assets/levels");
    Run(0.2);
  }
  ~WatchGame() {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(assets_, ec);
  }

  // Replaces a level file; its time stamp moves on so the edit shows even
  // within the file system's time resolution.
  void Write(const std::string& file, const std::string& text) {
    const fs::path path = assets_ / "levels" / file;
    std::error_code ec;
    const auto before = fs::last_write_time(path, ec);
    std::ofstream(path) << text;
    if (!ec) fs::last_write_time(path, before + std::chrono::seconds(2));
  }
  // Frames of game time (60 a second); a stalled clock fails instead of hanging.
  void Run(double seconds) {
    const platform::Time& t = engine_->GetScene().GetTime();
    const double end = t.time + seconds;
    for (int frame = 0; t.time < end; ++frame) {
      ASSERT_LT(frame, seconds * 60 * 2 + 10) << "the clock stands at " << t.time << " s";
      ASSERT_TRUE(engine_->Step());
    }
  }

  game::GameManager& Manager() { return *game::GameManager::Current(); }
  game::LevelSettings* Current() { return Manager().CurrentLevelSettings(); }
  LevelWatch& Watch() { return *watch_; }
  nlohmann::json& A() { return a_; }
  nlohmann::json& B() { return b_; }

 private:
  fs::path assets_;
  nlohmann::json a_, b_;
  std::unique_ptr<platform::Engine> engine_;
  LevelWatch* watch_ = nullptr;
};

TEST(LevelWatch, CleanEditIsPlayedFromTheNextRestart) {
  WatchGame game;
  ASSERT_NE(game.Current(), nullptr);
  game::LevelSettings* before = game.Current();
  ASSERT_EQ(before->Node().Name(), "Road A");
  const float shippedWidth = game.A()["track"]["roadWidth"].get<float>();
  EXPECT_FLOAT_EQ(before->RoadWidth(), shippedWidth);

  nlohmann::json edited = game.A();
  edited["track"]["roadWidth"] = 3.0;
  game.Write("a.json", edited.dump(1));
  game.Run(0.5);
  EXPECT_EQ(game.Watch().Reloads(), 0) << "polled more often than once a second";
  game.Run(0.7);
  EXPECT_EQ(game.Watch().Reloads(), 1);
  EXPECT_TRUE(game.Watch().MessageShown());
  EXPECT_NE(game.Watch().MessageText().find("assets/levels/a.json: reloaded"), std::string::npos)
      << game.Watch().MessageText();
  EXPECT_EQ(game.Current(), before) << "the level being played changed before its restart";
  EXPECT_FLOAT_EQ(game.Current()->RoadWidth(), shippedWidth);

  game.Manager().LevelRestart(false);  // what the restart button does
  game.Run(0.1);
  ASSERT_NE(game.Current(), nullptr);
  EXPECT_EQ(game.Watch().Restarts(), 1);
  EXPECT_EQ(game.Current()->Node().Name(), "Road A");
  EXPECT_FLOAT_EQ(game.Current()->RoadWidth(), 3.0f);
  EXPECT_EQ(game.Manager().PlayerController()->CurrentLevel(), game.Current());
  EXPECT_EQ(game.Manager().LevelManager()->Node().ChildCount(), 1u) << "the old instance is gone";

  // Another restart with nothing new keeps the instance.
  game::LevelSettings* reloaded = game.Current();
  game.Manager().LevelRestart(false);
  game.Run(0.1);
  EXPECT_EQ(game.Current(), reloaded);

  // An edit of the other level is what plays when that level comes round.
  nlohmann::json other = game.B();
  other["track"]["roadWidth"] = 1.5;
  game.Write("b.json", other.dump(1));
  game.Run(1.1);
  EXPECT_EQ(game.Watch().Reloads(), 2);
  EXPECT_EQ(game.Current(), reloaded);
  game.Manager().NextLevel();
  game.Run(0.1);
  ASSERT_NE(game.Current(), nullptr);
  EXPECT_EQ(game.Current()->Node().Name(), "Road B");
  EXPECT_FLOAT_EQ(game.Current()->RoadWidth(), 1.5f);
}

TEST(LevelWatch, BrokenEditIsShownAndTheOldLevelKept) {
  WatchGame game;
  game::LevelSettings* before = game.Current();
  ASSERT_NE(before, nullptr);

  nlohmann::json missing = game.A();
  missing.erase("track");
  nlohmann::json range = game.A();
  range["track"]["roadWidth"] = -3;
  nlohmann::json item = game.A();
  item["items"].insert(item["items"].begin() + 1, nlohmann::json::object({{"kind", "banana"}, {"at", 0.2}}));
  nlohmann::json taken = game.A();
  taken["name"] = "Road B";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // after "assets/levels/a.json: "
  };
  const Case cases[] = {
      {"bad JSON", "{\n  \"name\": \"Road A\",\n  \"track\": {\n", "line "},
      {"a missing field", missing.dump(1), "track: missing"},
      {"a value out of range", range.dump(1), "track.roadWidth: expected a number from"},
      {"an unknown item", item.dump(1), "items[1].kind: unknown item \"banana\""},
      {"a name already used", taken.dump(1), "name: \"Road B\" is already the name of assets/levels/b.json"},
  };
  int rejections = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::LogCapture log;
    game.Write("a.json", c.text);
    game.Run(1.1);
    EXPECT_EQ(game.Watch().Rejections(), ++rejections);
    const std::string expected = std::string("assets/levels/a.json: ") + c.message;
    EXPECT_TRUE(log.Contains(expected)) << expected;
    EXPECT_TRUE(log.Contains("assets/levels/a.json: the edit is not taken; the level plays as before"));
    ASSERT_TRUE(game.Watch().MessageShown());
    // The label wraps long lines; its text without the breaks holds the message.
    std::string shown = game.Watch().MessageText();
    for (char& ch : shown)
      if (ch == '\n') ch = ' ';
    EXPECT_NE(shown.find("assets/levels/a.json"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;

    game.Manager().LevelRestart(false);
    game.Run(0.1);
    EXPECT_EQ(game.Current(), before) << "the old level was not kept";
    EXPECT_EQ(game.Watch().Restarts(), 0);
  }
  EXPECT_EQ(game.Watch().Reloads(), 0);

  // The label goes after a few seconds; the label is on the game's canvas.
  platform::SceneNode* label = game.Manager().GetScene().FindActiveNode(LevelWatch::LABEL_NODE);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent()->Name(), game_scene::UI);
  game.Run(LevelWatch::MESSAGE_SECONDS);
  EXPECT_FALSE(game.Watch().MessageShown());

  // Put right, the edit is taken and played at the next restart.
  nlohmann::json fixed = game.A();
  fixed["track"]["roadWidth"] = 2.6;
  game.Write("a.json", fixed.dump(1));
  game.Run(1.1);
  EXPECT_EQ(game.Watch().Reloads(), 1);
  EXPECT_TRUE(game.Watch().LastProblems().empty());
  game.Manager().LevelRestart(false);
  game.Run(0.1);
  EXPECT_FLOAT_EQ(game.Current()->RoadWidth(), 2.6f);
}

}  // namespace
}  // namespace content
