// Whole runs of the real boot scene, headless, steered with pointer drags
// the way a player steers: a driver that reads the level's item list and
// heads for the good things reaches the last look near the end of every
// shipped level; running straight down the middle does not, and heading
// for the bad things leaves her in rags. Coins reach the stored total
// through the pop-ups, the heads-up bar follows her stage, and a restart
// brings every item and cloud back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/game_scene/boot_game.h"
#include "content/finales/doors.h"
#include "content/finales/rooms.h"
#include "content/level/level_builder.h"
#include "camera/camera_controller.h"
#include "content/level/level_data.h"
#include "platform/render/camera.h"
#include "effects/collect_glow_effect.h"
#include "effects/effects_manager.h"
#include "effects/fairy.h"
#include "game/level_settings.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "track/bad_cloud.h"
#include "track/collectible.h"
#include "ui/button_effect.h"
#include "ui/collect_effect.h"
#include "ui/motivational_panel.h"
#include "ui/progress_bar.h"
#include "ui/ui_manager.h"

using namespace content;
using game::OrlennaStage;
using game::PlayerController;
using game_scene_test::AssetsDir;
using game_scene_test::Game;

namespace {

enum class Driver { GoodThings, StraightAhead, BadThings };

std::vector<LevelData> ShippedLevels() {
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(AssetsDir() + "/levels", "assets/levels", templates, errors);
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  return catalogue.levels;
}

// A player's thumb: picks where she should be from what lies ahead and
// drags the pointer so that her target shift goes there; she follows the
// target closely, so the thumb drags just as far as she should go, and only
// when the whole way across is clear.
class Thumb {
 public:
  Thumb(Game& g, const LevelData& level, Driver driver) : g_(g), level_(level), driver_(driver) {}

  void Frame(PlayerController& her) {
    if (driver_ == Driver::StraightAhead) return;
    const float d = Distance(her);
    goal_ = GoalAt(d).value_or(goal_);
    const float s = her.ShiftUnits();
    float target = driver_ == Driver::GoodThings ? Dodge(d, s, goal_) : goal_;
    const float delta = target - her.TargetShift();
    if (!down_) {
      x_ = g_.Width() * 0.5f;
      g_.pending.push_back({platform::PointerEvent::Kind::Down, {x_, y()}});
      down_ = true;
      return;
    }
    if (std::fabs(delta) < 0.03f) return;
    // A thumb sweeps fast but not in one frame: at most a quarter of the road's shift per frame.
    const float nx = x_ + std::clamp(delta, -0.25f, 0.25f) * g_.Width() * 0.5f;
    if (nx < g_.Width() * 0.05f || nx > g_.Width() * 0.95f) {
      // Out of room on the screen: lift the thumb where it is and put it down again.
      g_.pending.push_back({platform::PointerEvent::Kind::Up, {x_, y()}});
      down_ = false;
      return;
    }
    x_ = nx;
    g_.pending.push_back({platform::PointerEvent::Kind::Move, {x_, y()}});
  }

 private:
  float y() const { return g_.Height() * 0.75f; }  // clear of the buttons and the bar over her head
  static float Distance(const PlayerController& her) {
    return her.CurrentLevel()->Track()->DistanceAtPercent(her.CurrentTrackPc());
  }
  // Whether a bad item or a cloud lies just ahead within reach of `shift`.
  bool Blocked(float d, float shift) const {
    const float ahead = 12, reach = 0.5f;  // metres: under 2 s at her speed, time enough to slide aside
    for (const ItemData& item : level_.items)
      if (item.Type() == game::CollectibleType::BadThing && item.distanceM > d && item.distanceM < d + ahead &&
          std::fabs(item.shift - shift) < reach)
        return true;
    for (const CloudData& cloud : level_.clouds)
      if (cloud.distanceM > d && cloud.distanceM < d + ahead && std::fabs(cloud.shift - shift) < reach) return true;
    return false;
  }
  // Where to be now: the goal, unless a bad thing stands between; then the
  // free lane nearest the goal (or stay put if she is clear where she is).
  float Dodge(float d, float shift, float goal) const {
    // She slides there within a few metres: the whole way across must be clear.
    bool clear = true;
    for (int k = 1; k <= 4 && clear; ++k) clear = !Blocked(d, shift + (goal - shift) * (k / 4.0f));
    if (clear) return goal;
    if (!Blocked(d, shift)) return shift;
    float best = goal, bestCost = 1e9f;
    for (float lane : {-LANE_SHIFT, 0.0f, LANE_SHIFT})
      if (!Blocked(d, lane) && std::fabs(lane - goal) < bestCost) {
        best = lane;
        bestCost = std::fabs(lane - goal);
      }
    return best;
  }
  // The shift of the next thing worth running into within a short look ahead.
  std::optional<float> GoalAt(float d) const {
    const bool good = driver_ == Driver::GoodThings;
    const float ahead = 28;
    // A door or room pair ahead comes first: the side that does her good
    // (or harm, for the bad driver).
    for (const DoorPairParams& p : level_.doors) {
      const float at = p.at * level_.trackLengthM;
      if (at > d && at < d + ahead) return (p.leftIsGood == good) ? -LANE_SHIFT : LANE_SHIFT;
    }
    for (const RoomPairParams& p : level_.rooms) {
      const float at = p.at * level_.trackLengthM;
      if (at > d && at < d + ahead) return (p.left.good == good) ? -LANE_SHIFT : LANE_SHIFT;
    }
    for (const ItemData& item : level_.items) {
      if (item.distanceM < d - 0.5f || item.distanceM > d + ahead) continue;
      const bool isGood = item.Type() == game::CollectibleType::Star;
      const bool isBad = item.Type() == game::CollectibleType::BadThing;
      if ((good && isGood) || (!good && isBad)) return item.shift;
    }
    if (!good)
      for (const CloudData& cloud : level_.clouds)
        if (cloud.distanceM >= d - 0.5f && cloud.distanceM <= d + ahead) return cloud.shift;
    return std::nullopt;
  }

  Game& g_;
  const LevelData& level_;
  Driver driver_;
  float goal_ = 0;
  float x_ = 0;
  bool down_ = false;
};

struct RunResult {
  OrlennaStage stage = OrlennaStage::Dirty;
  float finalViewAt = -1;  // fraction of the track where she first showed the last look
  int goodHits = 0, badHits = 0, cloudHits = 0;
};

// Boots the game on level `index`, presses START and drives until the run
// ends: at the finale's line (or the end of a track without one).
RunResult PlayLevel(Game& g, const LevelData& level, Driver driver) {
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  PlayerController* her = gm->PlayerController();
  EXPECT_EQ(gm->CurrentLevelSettings()->Node().Name(), level.name);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  EXPECT_EQ(her->Status(), PlayerController::PlayerStatus::Run);
  RunResult result;
  Thumb thumb(g, level, driver);
  const int maxFrames = static_cast<int>((level.trackLengthM / gm->GameSettings().PlayerSpeed() + 20) * 60);
  using Status = PlayerController::PlayerStatus;
  auto running = [&] { return her->Status() == Status::Run || her->Status() == Status::ActionRoom; };
  for (int i = 0; i < maxFrames && running() && her->CurrentTrackPc() < 1.0; ++i) {
    thumb.Frame(*her);
    g.Frames(1);
    if (result.finalViewAt < 0 && her->Stage() == OrlennaStage::FinalView)
      result.finalViewAt = static_cast<float>(her->CurrentTrackPc());
  }
  const double end = level.finale.kind != FinaleKind::None ? (level.finale.lineM - 1) / level.trackLengthM : 1.0;
  EXPECT_GE(her->CurrentTrackPc(), end) << "she did not reach the end of " << level.name;
  result.stage = her->Stage();
  std::vector<game::Collectible*> items;
  gm->CurrentLevelSettings()->CollectiblesHost()->GetComponentsInChildren(items, true);
  for (auto* item : items)
    if (!item->Node().ActiveSelf()) (item->_type == game::CollectibleType::BadThing ? result.badHits : result.goodHits)++;
  std::vector<game::BadCloud*> clouds;
  gm->CurrentLevelSettings()->Node().GetComponentsInChildren(clouds, true);
  for (auto* cloud : clouds) result.cloudHits += cloud->Transparency() < 1;
  return result;
}

}  // namespace

TEST(GameRun, SteeringToTheGoodThingsReachesTheLastLookInEveryLevel) {
  const std::vector<LevelData> levels = ShippedLevels();
  ASSERT_GE(levels.size(), 5u);
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].name);
    Game g(AssetsDir(), static_cast<int>(i));
    RunResult r = PlayLevel(g, levels[i], Driver::GoodThings);
    EXPECT_EQ(r.stage, OrlennaStage::FinalView) << "good " << r.goodHits << " bad " << r.badHits << " clouds " << r.cloudHits;
    // Earned over the level, not given away in its first stretch.
    EXPECT_GT(r.finalViewAt, 0.35f);
    EXPECT_LE(4 * (r.badHits + r.cloudHits), r.goodHits);
    RecordProperty("final_view_at_" + std::to_string(i), std::to_string(r.finalViewAt));
  }
}

TEST(GameRun, CarelessRunsDoNotReachTheLastLook) {
  const std::vector<LevelData> levels = ShippedLevels();
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].name);
    {
      Game g(AssetsDir(), static_cast<int>(i));
      RunResult r = PlayLevel(g, levels[i], Driver::StraightAhead);
      EXPECT_LT(static_cast<int>(r.stage), static_cast<int>(OrlennaStage::FinalView)) << "straight down the middle";
      EXPECT_GT(r.badHits, 0);
    }
    {
      Game g(AssetsDir(), static_cast<int>(i));
      RunResult r = PlayLevel(g, levels[i], Driver::BadThings);
      EXPECT_EQ(r.stage, OrlennaStage::Dirty) << "into every bad thing";
      EXPECT_GT(r.badHits, 4);
    }
  }
}

TEST(GameRun, CoinsReachTheStoredTotalThroughThePopups) {
  const std::vector<LevelData> levels = ShippedLevels();
  Game g(AssetsDir(), 0);
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  PlayerController* her = gm->PlayerController();
  auto* popup = g.Find(game_scene::GOOD_POPUP)->GetComponent<game::CollectEffect>();
  ASSERT_NE(popup, nullptr);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  Thumb thumb(g, levels[0], Driver::GoodThings);

  // The first pick-up shows "+N" and leaves the store alone until the pop-up's wait is over.
  for (int i = 0; i < 60 * 20 && her->CollectedCoins() == 0; ++i) {
    thumb.Frame(*her);
    g.Frames(1);
  }
  ASSERT_GT(her->CollectedCoins(), 0);
  EXPECT_TRUE(popup->PopupActive());
  auto* text = g.Find(game_scene::GOOD_POPUP)->FindDeep("Text")->GetComponent<platform::Text>();
  EXPECT_EQ(text->text, "+" + std::to_string(popup->LastValue()));
  EXPECT_EQ(g.engine->Store().GetInt(game::GameManager::PLAYER_TOTAL_COINS_COUNT), 0);
  for (int i = 0; i < 60 * 4 && her->TotalCoinsDelta() != 0; ++i) {
    thumb.Frame(*her);
    g.Frames(1);
  }
  EXPECT_EQ(her->TotalCoinsDelta(), 0);
  const int stored = g.engine->Store().GetInt(game::GameManager::PLAYER_TOTAL_COINS_COUNT);
  EXPECT_GT(stored, 0);
  // The counter over her head shows the stored total.
  EXPECT_EQ(her->_collectedCoinsLabel->text, std::to_string(stored));

  // To the end of the run and a few seconds more: every pop-up has finished.
  using Status = PlayerController::PlayerStatus;
  for (int i = 0; i < 60 * 120 && (her->Status() == Status::Run || her->Status() == Status::ActionRoom); ++i) {
    thumb.Frame(*her);
    g.Frames(1);
  }
  EXPECT_NE(her->Status(), Status::Run) << "the run never ended";
  g.Frames(60 * 5);
  EXPECT_EQ(her->TotalCoinsDelta(), 0);
  EXPECT_EQ(g.engine->Store().GetInt(game::GameManager::PLAYER_TOTAL_COINS_COUNT), her->TotalCoinsCollected());
  EXPECT_GE(her->TotalCoinsCollected(), her->CollectedCoins());
}

TEST(GameRun, TheHudFollowsHerStageAndARestartBringsTheItemsBack) {
  const std::vector<LevelData> levels = ShippedLevels();
  Game g(AssetsDir(), 0);
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  PlayerController* her = gm->PlayerController();
  platform::SceneNode* barNode = g.Find(game_scene::PROGRESS_BAR);
  ASSERT_NE(barNode, nullptr);
  auto* bar = barNode->GetComponent<game::ProgressBar>();
  ASSERT_NE(bar, nullptr);
  platform::SceneNode* parts = barNode->Find("Parts");
  auto* label = barNode->FindDeep("Status")->GetComponent<platform::Text>();
  EXPECT_FALSE(parts->ActiveSelf());  // hidden in the menu
  EXPECT_EQ(label->text, "DIRTY");

  // The effects and the scene data they need.
  ASSERT_NE(gm->EffectsManager(), nullptr);
  EXPECT_NE(gm->EffectsManager()->DressChangeEmitter(), nullptr);
  EXPECT_NE(gm->EffectsManager()->StarPartsEmitter(), nullptr);
  EXPECT_NE(gm->EffectsManager()->BadEmitter(), nullptr);
  EXPECT_NE(her->_fairy.Get(), nullptr);
  EXPECT_NE(her->_positiveCollectPE.Get(), nullptr);
  EXPECT_NE(her->_negativeCollectPE.Get(), nullptr);
  EXPECT_NE(her->_negativeTransformPE.Get(), nullptr);
  EXPECT_NE(her->Node().GetComponentInChildren<game::CollectGlowEffect>(true), nullptr);
  EXPECT_NE(g.Find(game_scene::START_BUTTON)->GetComponent<game::ButtonEffect>(), nullptr);
  EXPECT_NE(g.Find(game_scene::NEXT_BUTTON)->GetComponent<game::ButtonEffect>(), nullptr);
  EXPECT_EQ(gm->MotivationalPanel(), g.Find(game_scene::MOTIVATIONAL_PANEL)->GetComponent<game::MotivationalPanel>());

  // A player who has had the hints: the cheer comes with the run (a new
  // player's first hint card takes its place, see the tutorial test).
  for (int i = 0; i < static_cast<int>(game::TutorialHint::Count); ++i)
    game::PlayerSettings::Default()->MarkHintSeen(static_cast<game::TutorialHint>(i));
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(2);
  EXPECT_TRUE(parts->ActiveSelf());
  EXPECT_TRUE(gm->MotivationalPanel()->Activity());
  // Over her head on the screen.
  const platform::Vec3 head =
      gm->CameraController()->Camera()->WorldToScreenPoint(her->Node().Position() + platform::Vec3{0, 2, 0});
  const platform::Vec2 at = platform::RectTransform::Of(*barNode)->ScreenPosition();
  EXPECT_NEAR(at.x, head.x, 2.0f);
  EXPECT_NEAR(at.y, head.y, 2.0f);

  Thumb thumb(g, levels[0], Driver::GoodThings);
  std::vector<std::string> labels{label->text};
  bool sawFairy = false;
  using Status = PlayerController::PlayerStatus;
  for (int i = 0; i < 60 * 120 && (her->Status() == Status::Run || her->Status() == Status::ActionRoom); ++i) {
    thumb.Frame(*her);
    g.Frames(1);
    if (labels.back() != label->text) labels.push_back(label->text);
    sawFairy = sawFairy || her->_fairy->Active();
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"DIRTY", "SPORT", "LADY", "PRINCESS"}));
  EXPECT_EQ(bar->MainLine()->color, barNode->GetComponent<game::ProgressBar>()->_color3);
  EXPECT_FLOAT_EQ(bar->MainLine()->fillAmount, 1.0f);
  EXPECT_TRUE(sawFairy);

  // Some items are gone and a cloud or two has faded; the restart brings them all back.
  platform::SceneNode* host = gm->CurrentLevelSettings()->CollectiblesHost();
  auto activeItems = [&] {
    int n = 0;
    for (platform::SceneNode* child : host->Children()) n += child->ActiveSelf();
    return n;
  };
  EXPECT_LT(activeItems(), static_cast<int>(host->Children().size()));
  gm->LevelRestart(false);
  g.Frames(2);
  EXPECT_EQ(activeItems(), static_cast<int>(host->Children().size()));
  EXPECT_EQ(static_cast<int>(host->Children().size()), static_cast<int>(levels[0].items.size()));
  std::vector<game::BadCloud*> clouds;
  gm->CurrentLevelSettings()->Node().GetComponentsInChildren(clouds, true);
  ASSERT_EQ(clouds.size(), levels[0].clouds.size());
  for (auto* cloud : clouds) EXPECT_FLOAT_EQ(cloud->Transparency(), 1.0f);
  EXPECT_EQ(label->text, "DIRTY");
  EXPECT_EQ(her->Stage(), OrlennaStage::Dirty);
}

TEST(GameRun, TheWholeSceneStaysWithinTheDrawBudgetOnEveryLevel) {
  const std::vector<LevelData> levels = ShippedLevels();
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].name);
    Game g(AssetsDir(), static_cast<int>(i));
    g.Frames(2);
    // The worst frame: the level, its finale (inside the fog's reach from
    // half way on), the heroine and the heaviest of its choices.
    std::vector<platform::SceneNode*> choices;
    for (platform::SceneNode* node : g.Manager()->CurrentLevelSettings()->Node().Children())
      if (node->Name() == doors::ROOT || node->Name() == rooms::ROOT) choices.push_back(node);
    for (platform::SceneNode* c : choices) c->SetActive(false);
    int heaviest = 0;
    for (platform::SceneNode* c : choices) {
      c->SetActive(true);
      heaviest = std::max(heaviest, CountDrawCalls(*c));
      c->SetActive(false);
    }
    const int calls = CountDrawCalls(*g.Scene().Roots()[0]) + heaviest;
    EXPECT_LT(calls, FRAME_DRAW_CALL_BUDGET);
    RecordProperty("draw_calls_" + std::to_string(i), calls);
  }
}
