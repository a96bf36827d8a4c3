// Pointer dispatch: presses go to the topmost receiver, drags and releases
// stay with it, buttons click on down-and-up, and all of it runs through the
// scene's input at the start of the frame.
#include <gtest/gtest.h>

#include <vector>

#include "ui_test_support.h"

using namespace platform;
using namespace ui_test;

namespace {

// Runs a small menu scene and checks which element receives each press, drag and release. The
// tests queue pointer input with Press, MoveTo and Release, and Step runs a frame that dispatches
// the queue; SimulateClick and Click do the whole round without a Step. The panel's callbacks
// append to Menu::events, while the button is judged by ClickCount, so an empty events list means
// the panel saw nothing. Each test builds its own scene, so nothing carries over between them.
struct Recorded {
  char kind;  // 'd'own, 'm'ove (drag), 'u'p
  PointerEventData data;
};

// The game's layout in miniature: a full-screen transparent steering panel,
// a start button with a label in the middle, and a decorative banner with no
// receiver at the top.
struct Menu : UiScene {
  // Creation order is drawing order: the panel comes first and lies under the button and banner,
  // so it is hit only where neither covers it. The callbacks capture this, so a Menu has to stay
  // at the address where it was built.
  Menu() {
    panelImage = Fill("panel", Root());
    // Zero colour alpha leaves the panel a raycast target; hiding it through a group's alpha would
    // take it out of hit testing.
    panelImage->color = {1, 1, 1, 0};
    panel = panelImage->Node().AddComponent<PointerHandler>();
    panel->onPointerDown.Subscribe(this, [this](const PointerEventData& d) { events.push_back({'d', d}); });
    panel->onDrag.Subscribe(this, [this](const PointerEventData& d) { events.push_back({'m', d}); });
    panel->onPointerUp.Subscribe(this, [this](const PointerEventData& d) { events.push_back({'u', d}); });

    // Centre and size put the button at x 210 to 510 and y 580 to 700.
    buttonImage = Box("start", Root(), {360, 640}, {300, 120});
    button = buttonImage->Node().AddComponent<Button>();
    label = Fill<Text>("label", &buttonImage->Node());
    label->text = "START";

    // Spans y 1150 to 1250 over the full width, clear of the button.
    banner = Box("banner", Root(), {360, 1200}, {720, 100});
  }

  // offButton and onBanner both lie over the panel too; only onBanner has something above the
  // panel that takes the hit.
  Vec2 onButton{360, 640}, offButton{100, 200}, onBanner{360, 1200};
  Image* panelImage;
  PointerHandler* panel;
  Image* buttonImage;
  Button* button;
  Text* label;
  Image* banner;
  std::vector<Recorded> events;
};

}  // namespace

TEST(Interaction, ButtonClicksOnlyWhenPressAndReleaseAreBothOnIt) {
  struct Case {
    const char* name;
    bool downOn, upOn;
    uint32_t clicks;
  };
  const Case cases[] = {
      {"down and up on it", true, true, 1},
      {"dragged off before release", true, false, 0},
      {"pressed elsewhere, released on it", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    int fired = 0;
    m.button->onClick.Subscribe(&m, [&fired] { ++fired; });
    // Where the two points differ, their midpoint (230, 420) is already below the button's lower
    // edge at 580, so the drag crosses the edge before it reaches the end point.
    const Vec2 down = c.downOn ? m.onButton : m.offButton;
    const Vec2 up = c.upOn ? m.onButton : m.offButton;
    m.Press(down);
    m.Step();
    m.MoveTo((down + up) * 0.5f);
    m.MoveTo(up);
    m.Step();
    m.Release(up);
    m.Step();
    EXPECT_EQ(m.button->ClickCount(), c.clicks);
    EXPECT_EQ(fired, int(c.clicks));
  }
}

TEST(Interaction, DragOffAndBackOnStillClicks) {
  Menu m;
  m.Press(m.onButton);
  m.MoveTo(m.offButton);
  m.Step();
  // The press is kept while the pointer is away; only the position at release decides whether it
  // becomes a click.
  EXPECT_TRUE(m.button->IsPressed());
  m.MoveTo(m.onButton);
  m.Release(m.onButton);
  m.Step();
  EXPECT_EQ(m.button->ClickCount(), 1u);
}

TEST(Interaction, ADragThatStartsOnTheButtonNeverSteers) {
  Menu m;
  m.Press(m.onButton);
  m.Step();
  EXPECT_EQ(m.Ui().PressedElement(), m.button);
  // Six moves, x from 360 down to 60. At y 300 even the first is below the button, so each one is
  // over the panel while the button holds the press.
  for (float x = 360; x > 0; x -= 60) {
    m.MoveTo({x, 300});
    m.Step();
  }
  m.Release({20, 300});
  m.Step();
  EXPECT_TRUE(m.events.empty()) << "the panel behind saw " << m.events.size() << " events";
  EXPECT_EQ(m.button->ClickCount(), 0u);
  EXPECT_EQ(m.Ui().PressedElement(), nullptr);
}

TEST(Interaction, PanelGetsDownDragsAndUpWithDeltasFromThePress) {
  Menu m;
  m.Press({100, 100});
  m.MoveTo({130, 90});
  m.Step();
  m.MoveTo({160, 100});
  m.Step();
  m.Release({170, 100});
  m.Step();
  // The release at x 170 is 10 pixels past the last move but adds no extra drag; the up event
  // carries that step as its own delta.
  ASSERT_EQ(m.events.size(), 4u);
  const char kinds[] = {'d', 'm', 'm', 'u'};
  const Vec2 positions[] = {{100, 100}, {130, 90}, {160, 100}, {170, 100}};
  // Each delta is taken from the previous event, across frames as well: (160, 100) minus (130, 90)
  // gives (30, 10). pressPosition stays at the first point throughout.
  const Vec2 deltas[] = {{0, 0}, {30, -10}, {30, 10}, {10, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.events[i].kind, kinds[i]);
    ExpectNear(m.events[i].data.position, positions[i]);
    ExpectNear(m.events[i].data.delta, deltas[i]);
    ExpectNear(m.events[i].data.pressPosition, {100, 100});
    EXPECT_TRUE(m.events[i].data.overReceiver);
  }
}

TEST(Interaction, DraggingFromThePanelOverTheButtonStaysWithThePanel) {
  Menu m;
  m.Press(m.offButton);
  m.MoveTo(m.onButton);
  m.Release(m.onButton);
  m.Step();
  // Down, drag and up queued within one frame arrive as three separate events in order. The assert
  // also guards the indexing below.
  ASSERT_EQ(m.events.size(), 3u);
  EXPECT_FALSE(m.events[1].data.overReceiver) << "over the button, not the panel";
  EXPECT_FALSE(m.events[2].data.overReceiver);
  EXPECT_EQ(m.button->ClickCount(), 0u);
}

TEST(Interaction, LabelOnAButtonPressesTheButtonEitherWay) {
  // With the label as target it is the topmost hit but has no receiver, so the press climbs to the
  // button, its parent. With it off, the button's own image is hit.
  for (bool labelIsTarget : {false, true}) {
    SCOPED_TRACE(labelIsTarget);
    Menu m;
    m.label->raycastTarget = labelIsTarget;
    EXPECT_EQ(m.Ui().SimulateClick(m.onButton), m.button);
    EXPECT_EQ(m.button->ClickCount(), 1u);
  }
}

TEST(Interaction, AGraphicWithoutReceiverBlocksWhatIsUnderIt) {
  Menu m;
  m.Press(m.onBanner);
  m.Release(m.onBanner);
  m.Step();
  EXPECT_TRUE(m.events.empty());
  // The pointer counts as over UI although no receiver took the press, since the banner is still a
  // raycast target.
  EXPECT_TRUE(m.Ui().PointerOverUi());
  m.banner->raycastTarget = false;
  m.Press(m.onBanner);
  m.Release(m.onBanner);
  m.Step();
  EXPECT_EQ(m.events.size(), 2u) << "with the banner not a target the panel gets it";
}

TEST(Interaction, NonInteractableButtonTakesThePressButDoesNotClick) {
  struct Case {
    const char* name;
    // Applied before the press; null marks the case that switches the button off between press and
    // release.
    void (*change)(Menu&);
  };
  const Case cases[] = {
      {"button flag", [](Menu& m) { m.button->interactable = false; }},
      {"group above", [](Menu& m) { m.Root()->AddComponent<CanvasGroup>()->interactable = false; }},
      {"turned off mid-press", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    if (c.change) c.change(m);
    m.Press(m.onButton);
    m.Step();
    // The button already holds the press here, so interactable has to be checked again at release.
    if (!c.change) m.button->interactable = false;
    m.Release(m.onButton);
    m.Step();
    EXPECT_EQ(m.button->ClickCount(), 0u);
    EXPECT_TRUE(m.events.empty()) << "the press is the button's even when it cannot click";
  }
}

TEST(Interaction, GroupThatIgnoresParentsIsInteractableUnderADisabledOne) {
  Menu m;
  m.Root()->AddComponent<CanvasGroup>()->interactable = false;
  // The button's own group ends the walk up through the parents, so the disabled group on the root
  // is never consulted.
  m.buttonImage->Node().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_TRUE(m.button->IsInteractable());
  EXPECT_TRUE(m.Ui().Click(*m.button));
}

TEST(Interaction, ReceiverSwitchedOffMidPressLosesThePressQuietly) {
  Menu m;
  m.Press({100, 100});
  m.Step();
  EXPECT_EQ(m.Ui().PressedElement(), m.panel);
  m.panelImage->Node().SetActive(false);
  m.MoveTo({150, 100});
  m.Release({150, 100});
  m.Step();
  // Only the down from the first frame is there: the drag and the up are dropped, and no closing
  // event is sent to the panel. A receiver that keeps state between down and up cannot count on
  // the up arriving.
  ASSERT_EQ(m.events.size(), 1u);
  EXPECT_EQ(m.Ui().PressedElement(), nullptr);
}

TEST(Interaction, ClickHelpersGoThroughTheSamePath) {
  Menu m;
  EXPECT_TRUE(m.Ui().Click(*m.button));
  EXPECT_EQ(m.Ui().SimulateClick(m.offButton), m.panel);
  // One down and one up from SimulateClick on the panel; the Click on the button before it added
  // nothing here.
  EXPECT_EQ(m.events.size(), 2u);
  // Covered by an opaque box drawn later: a bot cannot click through it.
  Image* cover = m.Box("cover", m.Root(), {360, 640}, {400, 400});
  EXPECT_FALSE(m.Ui().Click(*m.button));
  // With the cover gone, only the interactable flag can make the next Click fail.
  cover->Node().SetActive(false);
  m.button->interactable = false;
  EXPECT_FALSE(m.Ui().Click(*m.button));
  // Still the one click from the first line; neither refused attempt counted.
  EXPECT_EQ(m.button->ClickCount(), 1u);
}

// The click runs in the UI dispatch, before the frame callbacks, so game code
// sees it in the same frame; and a handler may tear down the menu at once.
TEST(Interaction, ClickIsSeenByFrameCallbacksOfTheSameFrame) {
  struct Reader : Component {
    Ref<Button> button;
    uint32_t seen = 0;
    void OnFrame() override {
      // The second Step calls this again after the menu has been destroyed, so the reference is
      // tested before it is read.
      if (button) seen = button->ClickCount();
    }
  };
  Menu m;
  // Created outside the menu's root, so the reader survives the Destroy in the click handler.
  Reader* reader = m.scene.CreateNode("reader")->AddComponent<Reader>();
  reader->button = m.button;
  m.button->onClick.Subscribe(&m, [&m] { m.scene.Destroy(m.Root()); });
  m.Press(m.onButton);
  m.Release(m.onButton);
  m.Step();
  // The handler has already asked for destruction by now, yet the button could still be read in
  // the same frame, so Destroy does not free it on the spot.
  EXPECT_EQ(reader->seen, 1u);
  EXPECT_EQ(m.scene.FindActiveNode("start"), nullptr);
  // From here on the raw element pointers in Menu must not be used; only its points and scene are.
  m.Press(m.onButton);
  m.Release(m.onButton);
  m.Step();  // nothing left to press; must not touch freed elements
  EXPECT_EQ(m.Ui().PressedElement(), nullptr);
}

TEST(Interaction, PointerOverUiFollowsRaycastTargets) {
  // A bare scene, because the Menu's full-screen panel would make PointerOverUi true everywhere.
  UiScene ui;
  ui.Box("button", nullptr, {360, 640}, {200, 100})->Node().AddComponent<Button>();
  ui.MoveTo({10, 10});
  ui.Step();
  EXPECT_FALSE(ui.Ui().PointerOverUi());
  ui.MoveTo({360, 640});
  ui.Step();
  EXPECT_TRUE(ui.Ui().PointerOverUi());
  ui.Press({360, 640});
  ui.MoveTo({10, 10});
  ui.Step();
  EXPECT_TRUE(ui.Ui().PointerOverUi()) << "the button still holds the press";
}
