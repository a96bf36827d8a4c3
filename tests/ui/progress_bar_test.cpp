// The heads-up bar over the heroine: set-up, the follow in screen pixels,
// stage colours and labels, showing and hiding with the run, the restart
// that takes it back from the final bar, and the hand-over at the coach.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "track/collect_world.h"
#include "ui/final_progress_bar.h"
#include "ui/progress_bar.h"

using game::OrlennaStage;
using game::ProgressBar;
using game_test::CollectWorld;

namespace {

// Indexed by the stage number that ExpectStage takes, so entry n must match _color0 to _color3 in
// the constructor. The four differ from one another, so a bar painted with a neighbouring stage's
// colour fails.
const platform::Rgba kColours[4] = {{0.5f, 0.4f, 0.3f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.7f, 1}, {1, 0.85f, 0.2f, 1}};

// Builds a bar by hand inside a collecting world: the constructor wires the bar's fields,
// activates it and runs one frame, so each test starts from a bar that is set up but hidden.
struct BarTest : ::testing::Test {
  BarTest() {
    platform::Scene& scene = cw.Scene();
    platform::SceneNode* canvas = &cw.w.ui->Node();  // one canvas unit per pixel
    platform::RectTransform* rect = platform::CreateUiNode(scene, "ProgressBar", canvas);
    // With both anchors on the same corner, sizeDelta is the bar's whole size, 240 by 36, and not
    // an offset from a stretched parent.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->sizeDelta = {240, 36};
    barNode = &rect->Node();
    // The node stays inactive until every reference below is assigned, so the bar cannot start up
    // on null fields. Move a field assignment after SetActive(true) and set-up would run without
    // it.
    barNode->SetActive(false);
    // The visible parts hang under this child. Hiding it leaves barNode active, which lets the bar
    // keep placing itself while nothing is drawn.
    hoster = &platform::CreateUiNode(scene, "Parts", barNode)->Node();
    frame = hoster->AddComponent<platform::Image>();
    fill = platform::CreateUiNode(scene, "Fill", hoster)->Node().AddComponent<platform::Image>();
    fill->type = platform::ImageType::Filled;
    label = platform::CreateUiNode(scene, "Status", hoster)->Node().AddComponent<platform::Text>();
    // A sibling of the bar under the canvas, so hiding the bar's parts does not deactivate the
    // final bar.
    final = platform::CreateUiNode(scene, "FinalBar", canvas)->Node().AddComponent<game::FinalProgressBar>();
    bar = barNode->AddComponent<ProgressBar>();
    bar->_image = fill;
    bar->_frame = frame;
    bar->_hoster = hoster;
    bar->_color0 = kColours[0];
    bar->_color1 = kColours[1];
    bar->_color2 = kColours[2];
    bar->_color3 = kColours[3];
    bar->_statusText = label;
    bar->_finalProgressBar = final;
    barNode->SetActive(true);
    cw.w.game.Step();
  }
  // The expected place, worked out apart from the bar: two metres up in world space first, then
  // projected to pixels, with the depth dropped. Call it after the frame under test, because both
  // she and the camera may have moved.
  platform::Vec2 OverHerHead() {
    const platform::Vec3 p = cw.w.camera->Camera()->WorldToScreenPoint(cw.Her().Node().Position() + platform::Vec3{0, 2, 0});
    return {p.x, p.y};
  }
  void ExpectStage(int n) {
    EXPECT_EQ(fill->color, kColours[n]);
    EXPECT_EQ(label->color, kColours[n]);
    EXPECT_EQ(label->text, cw.w.manager->GameSettings().StatusLabels()[n]);
  }
  // Declared first, so the scene exists before the constructor body fills the pointers below.
  // Those point to nodes and components that belong to the scene; the fixture never deletes them.
  CollectWorld cw;
  platform::SceneNode* barNode;
  platform::SceneNode* hoster;
  platform::Image* frame;
  platform::Image* fill;
  platform::Text* label;
  game::FinalProgressBar* final;
  ProgressBar* bar;
};

}  // namespace

TEST_F(BarTest, SetUpLeavesItHiddenInStageZeroWithTheFinalBarStoppedAndDisabled) {
  EXPECT_FALSE(hoster->ActiveSelf());
  EXPECT_FALSE(bar->Following());
  ExpectStage(0);
  EXPECT_EQ(label->text, "DIRTY");
  EXPECT_FALSE(final->Enabled());
  EXPECT_EQ(final->Status(), game::FinalProgressBar::ProgressBarStatus::Disabled);
  EXPECT_EQ(bar->SavedSize(), (platform::Vec2{240, 36}));
  EXPECT_EQ(bar->MainLine(), fill);
  EXPECT_EQ(bar->FinalProgressBar(), final);
}

TEST_F(BarTest, TheRunShowsItAndEveryFrameItShowsHerProgressTwoMetresOverHerHeadInScreenPixels) {
  cw.w.manager->StartGame();
  EXPECT_TRUE(hoster->ActiveSelf());
  EXPECT_TRUE(bar->Following());
  cw.Item(game::CollectibleType::Star, 4);
  cw.StepWithPhysics();
  cw.w.game.RunSeconds(0.5);
  // She must have moved along the track, or the position check below would only prove the starting
  // place.
  EXPECT_GT(cw.Her().CurrentTrackPc(), 0);
  EXPECT_FLOAT_EQ(fill->fillAmount, cw.Her().Progress());
  // An amount of 10 brings her to Sport in the transformation test, so 4 is 0.4 of the way; the
  // first stage spans 0.33 of the bar, giving 0.4 * 0.33 = 0.132.
  EXPECT_NEAR(fill->fillAmount, 4.0f / 10 * 0.33f, 1e-5);
  const platform::Vec2 expected = OverHerHead();
  const platform::Vec2 at = platform::RectTransform::Of(*barNode)->ScreenPosition();
  EXPECT_NEAR(at.x, expected.x, 0.01f);
  EXPECT_NEAR(at.y, expected.y, 0.01f);
  EXPECT_GT(at.y, 640);  // over her, in the upper half of a 1280-pixel screen

  // Hiding through her event also ends the following, unlike a restart, which hides the bar but
  // keeps it following.
  cw.Her().HideGuiEvent.Fire();
  EXPECT_FALSE(hoster->ActiveSelf());
  EXPECT_FALSE(bar->Following());
  bar->Hide();  // already hidden: nothing changes
  EXPECT_FALSE(hoster->ActiveSelf());
  EXPECT_FALSE(bar->Following());
}

TEST_F(BarTest, EachStageHasItsColourAndLabelAndAnyOtherValueShowsStageZero) {
  // Dirty comes after FinalView, so stage zero has to replace another stage's look and cannot pass
  // on the set-up state. The value 9 matches no stage and falls back to zero.
  const struct {
    OrlennaStage stage;
    int shown;
  } cases[] = {{OrlennaStage::Sport, 1}, {OrlennaStage::Dress, 2}, {OrlennaStage::FinalView, 3},
               {OrlennaStage::Dirty, 0}, {static_cast<OrlennaStage>(9), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    bar->StageChangeEvent(c.stage);
    ExpectStage(c.shown);
  }
  EXPECT_EQ(label->text, "DIRTY");
  bar->StageChangeEvent(OrlennaStage::FinalView);
  EXPECT_EQ(label->text, "PRINCESS");
}

TEST_F(BarTest, HerTransformationIntoSportTurnsTheBarToStageOne) {
  cw.w.manager->StartGame();
  cw.Item(game::CollectibleType::Star, 10);
  cw.StepWithPhysics();
  // The stage changes only once the transformation is over, so the run goes 0.1 s past its length.
  cw.w.game.RunSeconds(cw.w.manager->GameSettings().TransformationTime() + 0.1);
  ASSERT_EQ(cw.Her().Stage(), OrlennaStage::Sport);
  ExpectStage(1);
  EXPECT_EQ(label->text, "SPORT");
}

TEST_F(BarTest, ARestartTakesTheBarBackHiddenButFollowing) {
  cw.w.manager->StartGame();
  // From here to the restart, each property it must restore is moved off its set-up value: stage,
  // size, pixel multiplier, label and final bar. A property left untouched would pass even if the
  // restart ignored it.
  bar->StageChangeEvent(OrlennaStage::Dress);
  platform::RectTransform* rect = platform::RectTransform::Of(*barNode);
  rect->SetSizeWithCurrentAnchors(platform::RectAxis::Horizontal, 600);
  rect->SetSizeWithCurrentAnchors(platform::RectAxis::Vertical, 80);
  bar->ChangePixelMultiplier(5);
  label->SetEnabled(false);
  final->SetEnabled(true);

  cw.w.manager->LevelRestart(false);
  EXPECT_EQ(rect->Size(), (platform::Vec2{240, 36}));
  // Both images must come back to 10, not stay at the 5 set above.
  EXPECT_FLOAT_EQ(frame->pixelsPerUnitMultiplier, 10);
  EXPECT_FLOAT_EQ(fill->pixelsPerUnitMultiplier, 10);
  EXPECT_EQ(fill->fillAmount, 0);
  ExpectStage(0);
  EXPECT_TRUE(label->Enabled());
  EXPECT_FALSE(final->Enabled());
  EXPECT_FALSE(hoster->ActiveSelf());
  EXPECT_TRUE(bar->Following());

  // Hidden, yet placed over her head every frame before the run starts.
  rect->anchoredPosition = {0, 0};
  // The position was just zeroed, so only a placement made during this one frame can match her
  // head.
  cw.w.game.Step();
  const platform::Vec2 expected = OverHerHead();
  EXPECT_NEAR(rect->ScreenPosition().x, expected.x, 0.01f);
  EXPECT_NEAR(rect->ScreenPosition().y, expected.y, 0.01f);
  cw.w.manager->StartGame();
  EXPECT_TRUE(hoster->ActiveSelf());
}

TEST_F(BarTest, SwitchingToTheEndBarEnablesAndPreparesTheFinalBarAndShowsTheBar) {
  EXPECT_FALSE(hoster->ActiveSelf());
  bar->SwitchToEndbar(nullptr);
  EXPECT_TRUE(final->Enabled());
  EXPECT_TRUE(hoster->ActiveSelf());
  EXPECT_FALSE(bar->Following());  // the final bar alone places it now
  EXPECT_EQ(final->Status(), game::FinalProgressBar::ProgressBarStatus::MoveUp);
  EXPECT_EQ(final->TakenOverBar(), bar);
  bar->SwitchToEndbar(nullptr);  // a second one while moving up is ignored by the final bar
  EXPECT_EQ(final->Status(), game::FinalProgressBar::ProgressBarStatus::MoveUp);

  // Stopping the final bar also hides the bar it took over.
  final->Stop();
  EXPECT_FALSE(hoster->ActiveSelf());
  EXPECT_EQ(final->Status(), game::FinalProgressBar::ProgressBarStatus::Disabled);
}

TEST_F(BarTest, ADestroyedBarNoLongerHearsTheHeroineOrTheRestart) {
  cw.Scene().Destroy(barNode);
  // One frame passes so the destroy is complete before the events fire. The test has no
  // expectations: it passes if no handler runs on the dead bar.
  cw.w.game.Step();
  cw.w.manager->StartGame();
  cw.Her().stageChangeEvent.Fire(OrlennaStage::Sport);
  cw.Her().HideGuiEvent.Fire();
  cw.w.manager->LevelRestart(false);
}
