// Panels: the open/close table, notifications, the class-wide list of open
// panels, the start step, blockers, and the switch-off one second after a
// fade started.
#include <gtest/gtest.h>

#include "game/game_world.h"

using game::Panel;
using game_test::kFrameSeconds;

namespace {

// Gives the panels a canvas and a processor for their delayed switch-off, and counts the
// notifications per panel.
struct PanelTest : ::testing::Test {
  PanelTest() {
    processor = game.Scene().CreateNode("Deferred")->AddComponent<game::ProcessorDeferredOperation>();
    canvas = game.Scene().CreateNode("Canvas");
    canvas->AddComponent<platform::Canvas>()->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
  }
  // A panel whose start step has not run yet, with counters on its notifications.
  Panel* Make(const char* name, bool hideOnStart = true) {
    // A holder of its own keeps a panel free of siblings, and switching it off lets the caller's
    // settings and the subscriptions arrive before the start step.
    platform::SceneNode* holder = game.Scene().CreateNode(std::string(name) + "Holder", canvas);
    holder->SetActive(false);
    Panel* p = game_test::MakePanel(game.Scene(), name, holder);
    p->hideOnStart = hideOnStart;
    p->OnPanelShow.Subscribe(p, [this, p] { shows[p]++; });
    p->OnPanelHide.Subscribe(p, [this, p] { hides[p]++; });
    holder->SetActive(true);
    return p;
  }
  // Copied into a string, so the result does not depend on how long the animator keeps its state
  // name.
  std::string Playing(Panel* p) { return std::string(p->animator->CurrentStateInfo().name); }

  game_test::HeadlessGame game;
  game::ProcessorDeferredOperation* processor;
  platform::SceneNode* canvas;
  // Indexing creates a missing counter at 0, so a panel that was never notified reads as 0.
  std::map<Panel*, int> shows, hides;
};

}  // namespace

TEST_F(PanelTest, HiddenOnStartAndNeverOpenedIsOffFromTheFirstFrame) {
  Panel* p = Make("P");
  EXPECT_EQ(p->CurState(), Panel::State::None);
  game.Step();
  EXPECT_EQ(p->CurState(), Panel::State::Closed);
  EXPECT_FALSE(p->Node().ActiveSelf());
  // Being hidden at the start counts as a close and notifies once, although the panel was never
  // open.
  EXPECT_EQ(hides[p], 1);
  EXPECT_EQ(platform::RectTransform::Of(p->Node())->anchoredPosition, (platform::Vec2{0, 0}));
}

TEST_F(PanelTest, NotHiddenOnStartOpensAtItsStartAndKeepsItsPositionWhenAsked) {
  Panel* p = Make("P", false);
  // Still in time, because the start step runs in the first frame and not when the panel is made.
  p->saveInitialPosition = true;
  game.Step();
  EXPECT_EQ(p->CurState(), Panel::State::Opened);
  EXPECT_TRUE(p->Node().ActiveSelf());
  EXPECT_EQ(Playing(p), "Panel In");
  EXPECT_EQ(shows[p], 1);
  EXPECT_EQ(platform::RectTransform::Of(p->Node())->anchoredPosition, (platform::Vec2{40, -25}));
  ASSERT_EQ(Panel::CurShowedPanels().size(), 1u);
}

TEST_F(PanelTest, APanelOpenedBeforeItsStartStepStaysOpen) {
  Panel* p = Make("P");
  // The start step comes afterwards and must respect the open state instead of hiding the panel.
  p->OpenPanel();
  game.Step(3);
  EXPECT_EQ(p->CurState(), Panel::State::Opened);
  EXPECT_TRUE(p->Node().ActiveSelf());
  EXPECT_EQ(shows[p], 1);
  EXPECT_EQ(hides[p], 0);
}

TEST_F(PanelTest, RepeatedOpenOrCloseDoesNothingButOpenStillSwitchesTheNodeOn) {
  Panel* p = Make("P", false);
  game.Step();
  // Only the node goes off here; the panel's state stays Opened. The open call therefore repairs
  // the node without notifying again.
  p->Node().SetActive(false);
  p->OpenPanel();
  EXPECT_TRUE(p->Node().ActiveSelf());
  EXPECT_EQ(shows[p], 1);
  p->ClosePanel();
  EXPECT_EQ(hides[p], 1);
  EXPECT_EQ(Playing(p), "Panel Out");
  // A marker state: if a repeated close played its animation, this name would be replaced.
  p->animator->Play("Idle");
  p->ClosePanel();
  p->TogglePanel(false);
  EXPECT_EQ(hides[p], 1);
  EXPECT_EQ(Playing(p), "Idle");  // no animation for a close of a closed panel
  p->TogglePanel(true);
  EXPECT_EQ(shows[p], 2);
  EXPECT_EQ(Playing(p), "Panel In");
}

TEST_F(PanelTest, OpenAtZeroCloseAtHalfASecondGoesOffAboutOneSecondAfterTheOpen) {
  Panel* p = Make("P");
  game.Step();
  const double opened = game.Time();
  p->OpenPanel();
  game.RunSeconds(0.5);
  p->ClosePanel();
  EXPECT_TRUE(p->Node().ActiveSelf());
  while (p->Node().ActiveSelf() && game.Time() - opened < 3) game.Step();
  // The switch-off comes from the action queued by the opening, which finds the panel closed when
  // its second is over. Counted from the close it would be about 1.5 seconds.
  EXPECT_NEAR(game.Time() - opened, 1.0, 2.5 * kFrameSeconds);
  game.RunSeconds(1.0);  // the close's own action finds it off already
  EXPECT_FALSE(p->Node().ActiveSelf());
  // Both queued actions have been used up; none stays behind to hide the panel later.
  EXPECT_EQ(processor->Count(), 0u);
}

TEST_F(PanelTest, ClosedAndReopenedWithinTheSecondStaysOn) {
  Panel* p = Make("P", false);
  game.Step();
  p->ClosePanel();
  game.RunSeconds(0.3);
  p->OpenPanel();
  // Long enough for the action queued by the close to come due. It has to look at the current
  // state and leave the reopened panel on.
  game.RunSeconds(2.0);
  EXPECT_TRUE(p->Node().ActiveSelf());
  EXPECT_EQ(p->CurState(), Panel::State::Opened);
}

TEST_F(PanelTest, ABlockedOpenWaitsForTheLastBlockerAndOpensAtTheNextFrameCheck) {
  Panel* p = Make("P");
  game.Step();
  // Only the addresses of these variables matter; they serve as the blockers' identities.
  int blockerA = 0, blockerB = 0;
  p->SetBlock(&blockerA, true);
  p->SetBlock(&blockerA, true);  // once only
  p->SetBlock(&blockerB, true);
  p->OpenPanel();
  // The node must be active while the panel waits, since the waiting open is completed by a check
  // made each frame. The state stays Closed and nobody is notified.
  EXPECT_TRUE(p->Node().ActiveSelf());
  EXPECT_EQ(p->CurState(), Panel::State::Closed);
  EXPECT_EQ(shows[p], 0);
  game.Step(3);
  p->SetBlock(&blockerA, false);
  game.Step(3);
  EXPECT_EQ(p->CurState(), Panel::State::Closed);  // B still blocks; A was in the list once
  p->SetBlock(&blockerB, false);
  // Removing the last blocker does not open the panel by itself; the next frame does.
  EXPECT_EQ(shows[p], 0);
  game.Step();
  EXPECT_EQ(p->CurState(), Panel::State::Opened);
  EXPECT_EQ(shows[p], 1);
  EXPECT_EQ(Playing(p), "Panel In");
}

TEST_F(PanelTest, TheOpenListKeepsOpeningOrderAndUpperShadedIsTheLastShadingOne) {
  Panel* a = Make("A");
  Panel* b = Make("B");
  Panel* c = Make("C");
  game.Step();
  EXPECT_EQ(Panel::UpperShaded(), nullptr);
  a->fading = true;
  b->fading = true;
  // The order b, a, c differs from the order of creation, so the list must follow the opening.
  Panel::PanelList list{{b, a, c}};
  list.OpenPanels();
  EXPECT_EQ(Panel::CurShowedPanels(), (std::vector<Panel*>{b, a, c}));
  // The panel opened last, c, does not shade. The search therefore passes over it and finds a.
  EXPECT_EQ(Panel::UpperShaded(), a);
  EXPECT_EQ(a->Node().SiblingIndex(), 0);  // a, b and c each sit alone under their holder
  a->ClosePanel();
  EXPECT_EQ(Panel::CurShowedPanels(), (std::vector<Panel*>{b, c}));
  // Once a has left the list, b is the last shading panel, although c was opened after it.
  EXPECT_EQ(Panel::UpperShaded(), b);
  list.ClosePanels();
  EXPECT_TRUE(Panel::CurShowedPanels().empty());
  EXPECT_EQ(Panel::UpperShaded(), nullptr);
}

TEST_F(PanelTest, OpeningMovesThePanelAboveItsSiblings) {
  platform::SceneNode* holder = game.Scene().CreateNode("Holder", canvas);
  Panel* first = game_test::MakePanel(game.Scene(), "First", holder);
  Panel* second = game_test::MakePanel(game.Scene(), "Second", holder);
  game.Step();
  // Both panels share a holder, and later siblings are drawn on top. Opening moves the first panel
  // from index 0 to 1 and the second one down to 0.
  first->OpenPanel();
  EXPECT_EQ(first->Node().SiblingIndex(), 1);
  EXPECT_EQ(second->Node().SiblingIndex(), 0);
}
