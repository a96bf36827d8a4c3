// The steering hint: full colour when the run starts, faded once she is
// steered or after its show time, shown again by a level change.
#include <gtest/gtest.h>

#include "game/game_world.h"
#include "ui/steer_hint.h"

using game::SteerHint;

namespace {

struct SteerHintTest : ::testing::Test {
  SteerHintTest() {
    platform::Scene& scene = w.game.Scene();
    platform::RectTransform* rect = platform::CreateUiNode(scene, "Hint", &w.ui->Node());
    text = rect->Node().AddComponent<platform::Text>("Drag to steer");
    // An alpha below 1 shows that the hint comes back to the text's own alpha and not to a fixed
    // full one.
    text->color = {1, 1, 1, 0.8f};
    hint = rect->Node().AddComponent<SteerHint>();
    hint->_text = text;
    // The hint gets two frames before the run starts, then two more to react to the start.
    w.game.Step(2);
    w.manager->StartGame();
    w.game.Step(2);
  }

  game_test::GameWorld w;
  platform::Text* text;
  SteerHint* hint;
};

}  // namespace

TEST_F(SteerHintTest, ASteerFadesItAndALevelChangeBringsItBack) {
  ASSERT_EQ(w.heroine->Status(), game::PlayerController::PlayerStatus::Run);
  w.game.RunSeconds(1);
  EXPECT_FLOAT_EQ(text->color.a, 0.8f);
  w.heroine->MakeShift(0.3f);
  w.game.RunSeconds(0.3f);
  EXPECT_TRUE(hint->Fading());
  EXPECT_LT(text->color.a, 0.8f);
  // The fade is already under way here, so a whole FADE_TIME more is sure to carry it past its
  // end.
  w.game.RunSeconds(SteerHint::FADE_TIME);
  EXPECT_TRUE(hint->Gone());
  EXPECT_FLOAT_EQ(text->color.a, 0);
  w.manager->LevelRestart(false);
  w.game.Step(1);
  EXPECT_FALSE(hint->Gone());
  EXPECT_FLOAT_EQ(text->color.a, 0.8f);
}

TEST_F(SteerHintTest, WithoutASteerItGoesAfterItsShowTime) {
  // Stops 0.2 s short of the show time, which leaves room for the frames the fixture already ran.
  // The next run adds 0.3 s, ending at least 0.1 s past it, plus the whole fade.
  w.game.RunSeconds(SteerHint::SHOW_TIME - 0.2f);
  EXPECT_FALSE(hint->Fading());
  w.game.RunSeconds(0.3f + SteerHint::FADE_TIME);
  EXPECT_TRUE(hint->Gone());
}
