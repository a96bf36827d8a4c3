// The autoplay bot on the real boot scene: it presses START through the UI
// (the button counts the click, no game operation is called), steers with
// drags that the touch panel turns into her target shift, plays a shipped
// level better when good than when careless, answers the fail and win
// screens with their buttons, and with the same seed plays the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <cmath>

#include "bot_game.h"
#include "content/game_scene/game_scene.h"
#include "platform/ui/button.h"
#include "ui/ui_manager.h"

using bot_test::BotGame;
using game::BotSkill;
using game::PlayerController;
using Status = game::PlayerController::PlayerStatus;

namespace {

platform::Button* ButtonNamed(BotGame& g, std::string_view name) {
  platform::SceneNode* node = g.Scene().Roots()[0]->FindDeep(name);
  return node ? node->GetComponent<platform::Button>() : nullptr;
}

}  // namespace

TEST(AutoplayBot, SkillNamesRoundTrip) {
  for (BotSkill s : {BotSkill::Good, BotSkill::Careless, BotSkill::Random})
    EXPECT_EQ(game::BotSkillFromName(game::BotSkillName(s)), s);
  EXPECT_FALSE(game::BotSkillFromName("expert"));
  EXPECT_FALSE(game::BotSkillFromName(""));
}

TEST(AutoplayBot, PressesStartThroughTheUiAndTheHeroineRuns) {
  BotGame g(BotSkill::Good, 0);
  platform::Button* start = ButtonNamed(g, content::game_scene::START_BUTTON);
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(g.RunUntil([&] { return g.Her() && g.Her()->Status() == Status::Run; }, 5));
  // The click went through the button (the UI path), after a player's reaction time.
  EXPECT_EQ(start->ClickCount(), 1u);
  EXPECT_EQ(g.bot->ButtonTaps(), 1);
  EXPECT_GE(g.Time(), game::AutoplayBot::REACTION_SECONDS);
  ASSERT_GE(g.seen.size(), 2u);
  EXPECT_EQ(g.seen[0].kind, platform::PointerEvent::Kind::Down);
  EXPECT_EQ(g.seen[1].kind, platform::PointerEvent::Kind::Up);
  EXPECT_EQ(g.Manager()->UIManager()->CurState(), game::UIManager::State::Play);

  // She runs along the track, and the bot's drags move her target across the road.
  const double startPc = g.Her()->CurrentTrackPc();
  bool steered = false;
  g.RunUntil([&] {
    steered = steered || std::fabs(g.Her()->TargetShift()) > 0.2f;
    return false;
  }, 10);
  EXPECT_GT(g.Her()->CurrentTrackPc(), startPc);
  EXPECT_TRUE(steered);
  EXPECT_GT(g.bot->Drags(), 0);
  // What the bot believes its drags asked for is what the touch panel made of them.
  EXPECT_NEAR(g.bot->CommandedShift(), g.Her()->TargetShift(), 0.02f);
}

TEST(AutoplayBot, GoodCollectsMoreGoodItemsThanCarelessOnAShippedLevel) {
  BotGame good(BotSkill::Good, 0);
  ASSERT_TRUE(good.RunLevels(1));
  const BotGame::Hits g = good.Collected();
  const game::LevelResult gr = good.results[0];

  BotGame careless(BotSkill::Careless, 0);
  ASSERT_TRUE(careless.RunLevels(1));
  const BotGame::Hits c = careless.Collected();
  const game::LevelResult cr = careless.results[0];

  EXPECT_EQ(gr.levelIndex, 0);
  EXPECT_EQ(gr.levelName, cr.levelName);
  EXPECT_GT(g.good, c.good + 3) << "good " << g.good << " careless " << c.good;
  EXPECT_LT(g.bad, c.bad) << "good " << g.bad << " careless " << c.bad;
  EXPECT_LE(g.bad, 1);
  EXPECT_GT(gr.coins, cr.coins);
  EXPECT_GT(static_cast<int>(gr.stage), static_cast<int>(cr.stage));
  EXPECT_GT(gr.progress, cr.progress);
}

TEST(AutoplayBot, RandomDragsAreSeededAndChangeNothingButHerLine) {
  auto play = [](uint64_t seed) {
    BotGame g(BotSkill::Random, 1, seed);
    std::vector<float> shifts;
    g.RunUntil([&] {
      if (g.Her() && g.Her()->Status() == Status::Run) shifts.push_back(g.Her()->TargetShift());
      return g.Time() > 20;
    }, 30);
    return shifts;
  };
  const std::vector<float> a = play(5), b = play(5), c = play(6);
  ASSERT_GT(a.size(), 600u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float lo = 0, hi = 0;
  for (float s : a) lo = std::min(lo, s), hi = std::max(hi, s);
  EXPECT_LT(lo, -0.1f);
  EXPECT_GT(hi, 0.1f);
}

TEST(AutoplayBot, AnswersTheFailAndWinScreensWithTheirButtons) {
  BotGame g(BotSkill::Careless, 0);
  game::GameManager* gm = nullptr;
  ASSERT_TRUE(g.RunUntil([&] { return g.Her() && g.Her()->Status() == Status::Run; }, 5));
  gm = g.Manager();
  g.RunUntil([] { return false; }, 2);

  platform::Button* start = ButtonNamed(g, content::game_scene::START_BUTTON);
  platform::Button* restart = ButtonNamed(g, content::game_scene::RESTART_BUTTON);
  platform::Button* next = ButtonNamed(g, content::game_scene::NEXT_BUTTON);

  // A failure: the fail screen's RESTART, then START again on the same level.
  gm->Fail(0);
  ASSERT_TRUE(g.RunUntil([&] { return gm->UIManager()->CurState() == game::UIManager::State::Failed; }, 2));
  ASSERT_TRUE(g.RunUntil([&] { return restart->ClickCount() == 1; }, 3));
  ASSERT_TRUE(g.RunUntil([&] { return start->ClickCount() == 2; }, 3));
  EXPECT_EQ(g.Her()->Status(), Status::Run);
  EXPECT_EQ(gm->LevelManager()->CurrentLevelIndex, 0);
  ASSERT_EQ(g.results.size(), 1u);
  EXPECT_EQ(g.results[0].outcome, game::LevelOutcome::Failed);

  // A victory: NEXT, then START on the next level.
  g.RunUntil([] { return false; }, 2);
  gm->Victory();
  ASSERT_TRUE(g.RunUntil([&] { return gm->UIManager()->CurState() == game::UIManager::State::Win; }, 2));
  ASSERT_TRUE(g.RunUntil([&] { return next->ClickCount() == 1; }, 5));  // after the coins' count-up
  ASSERT_TRUE(g.RunUntil([&] { return start->ClickCount() == 3; }, 3));
  EXPECT_EQ(g.Her()->Status(), Status::Run);
  EXPECT_EQ(gm->LevelManager()->CurrentLevelIndex, 1);
  ASSERT_EQ(g.results.size(), 2u);
  EXPECT_EQ(g.results[1].outcome, game::LevelOutcome::Won);
  EXPECT_EQ(g.bot->ButtonTaps(), 5);
}

// The shipped tuning and the first two shipped levels without their finales.
std::string AssetsWithoutFinales() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bot-no-finale-" + std::to_string(getpid()));
  fs::create_directories(dir / "levels");
  fs::copy(fs::path(bot_test::AssetsDir()) / "tuning", dir / "tuning",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const char* files[] = {"01_meadow_morning.json", "02_sunset_hills.json"};
  for (const char* file : files) {
    std::ifstream in(fs::path(bot_test::AssetsDir()) / "levels" / file);
    nlohmann::json level = nlohmann::json::parse(in);
    level.erase("finale");
    std::ofstream(dir / "levels" / file) << level.dump(1);
  }
  std::ofstream(dir / "levels" / "levels.json") << R"({"levels": ["01_meadow_morning.json", "02_sunset_hills.json"]})";
  return dir.string();
}

TEST(LevelRunReport, ATrackWithoutAFinaleEndsThereAndTheNextLevelFollows) {
  BotGame g(BotSkill::Good, 0, 1, AssetsWithoutFinales());
  g.report->levelLimit = 0;
  ASSERT_TRUE(g.RunLevels(1));
  const game::LevelResult& r = g.results[0];
  EXPECT_EQ(r.ordinal, 1);
  EXPECT_EQ(r.outcome, game::LevelOutcome::TrackEnd);
  EXPECT_EQ(r.levelName, g.Manager()->CurrentLevelSettings()->Node().Name());
  EXPECT_EQ(r.coins, g.Her()->CollectedCoins());
  EXPECT_EQ(r.stage, g.Her()->Stage());
  // From the start of her run to a second after she stopped at the end.
  const float runSeconds =
      g.Manager()->CurrentLevelSettings()->Track()->Length() * (1 - g.Manager()->CurrentLevelSettings()->StartShift()) /
      g.Manager()->GameSettings().PlayerSpeed();
  EXPECT_NEAR(r.seconds, runSeconds + game::LevelRunReport::TRACK_END_WAIT_SECONDS, 0.5);
  // No screen offers a way on: the next level is loaded and its START pressed.
  ASSERT_TRUE(g.RunUntil([&] { return g.Her()->Status() == Status::Run; }, 5));
  EXPECT_EQ(g.Manager()->LevelManager()->CurrentLevelIndex, 1);
}

TEST(LevelRunReport, OneLinePerLevel) {
  game::LevelResult r;
  r.ordinal = 2;
  r.levelIndex = 1;
  r.levelName = "Sunset Hills";
  r.outcome = game::LevelOutcome::Won;
  r.seconds = 52.34;
  r.stage = game::OrlennaStage::Dress;
  r.progress = 0.714f;
  r.coins = 84;
  EXPECT_EQ(game::FormatLevelResult(r),
            "level 2 \"Sunset Hills\" (index 1): won after 52.3 s, stage Dress, progress 71%, coins 84");
  r.outcome = game::LevelOutcome::TrackEnd;
  EXPECT_NE(game::FormatLevelResult(r).find("ended at track end after"), std::string::npos);
}

TEST(LevelRunReport, QuitsTheSceneAfterItsLevelLimit) {
  BotGame g(BotSkill::Good, 0);
  g.report->levelLimit = 1;
  bool stepped = true;
  for (int i = 0; i < 60 * 200 && stepped; ++i) stepped = g.engine->Step();
  EXPECT_FALSE(stepped) << "the run did not end";
  EXPECT_EQ(g.results.size(), 1u);
  EXPECT_TRUE(g.Scene().QuitRequested());
}
