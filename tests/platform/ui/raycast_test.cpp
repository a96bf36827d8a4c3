// Hit testing: which graphic is on top under a point, across siblings,
// children, groups, canvases and sorting overrides.
#include <gtest/gtest.h>

#include <functional>

#include "ui_test_support.h"

using namespace platform;
using namespace ui_test;

namespace {

// Two overlapping boxes: `under` first, `over` later (drawn on top), and a
// small child of `over`. All cover the probe point (360, 640).
struct Stack : UiScene {
  // A child's position is measured from its parent's lower-left corner. `over` starts at (260,
  // 540), so (100, 100) inside it lands on the probe at (360, 640).
  Stack() {
    under = Box("under", nullptr, {360, 640}, {300, 300});
    over = Box("over", nullptr, {360, 640}, {200, 200});
    child = Box("child", &over->Node(), {100, 100}, {50, 50});  // centred in `over`
  }
  // A miss gives a null graphic, which NameOf turns into "(none)", so the table can expect misses
  // by name as well.
  std::string HitName() { return NameOf(Ui().Raycast(probe)); }

  // A member and not a constant, so that a case can move it.
  Vec2 probe{360, 640};
  Image* under;
  Image* over;
  Image* child;
};

}  // namespace

TEST(Raycast, TopmostTargetWinsAndEachExclusionFallsThrough) {
  struct Case {
    const char* name;
    std::function<void(Stack&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"child of the later sibling is on top", [](Stack&) {}, "child"},
      {"later sibling beats earlier", [](Stack& s) { s.child->Node().SetActive(false); }, "over"},
      {"reordering siblings changes the winner",
       [](Stack& s) {
         // With the child off, the two siblings are compared directly and only their order
         // decides.
         s.child->Node().SetActive(false);
         s.under->Node().SetAsLastSibling();
       },
       "under"},
      {"inactive subtree is not hit", [](Stack& s) { s.over->Node().SetActive(false); }, "under"},
      {"disabled graphic is not hit, its children still are", [](Stack& s) { s.over->SetEnabled(false); }, "child"},
      {"raycastTarget off lets the press through",
       [](Stack& s) {
         // Both have to be off: either one alone would still catch the probe before `under`.
         s.child->raycastTarget = false;
         s.over->raycastTarget = false;
       },
       "under"},
      {"transparent colour is still a target",
       [](Stack& s) {
         // Only the graphics' own colour is cleared here. A group alpha of 0 gives the opposite
         // result in a later case.
         s.child->color.a = 0;
         s.over->color.a = 0;
       },
       "child"},
      {"group alpha 0 hides the subtree",
       [](Stack& s) { s.over->Node().AddComponent<CanvasGroup>()->alpha = 0; }, "under"},
      {"group alpha just above 0 still hits",
       [](Stack& s) { s.over->Node().AddComponent<CanvasGroup>()->alpha = 0.01f; }, "child"},
      {"blocksRaycasts off passes through the subtree",
       [](Stack& s) { s.over->Node().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "under"},
      {"a disabled group does not apply",
       [](Stack& s) {
         // The same zero alpha gave "under" with the group enabled, so "child" shows that the
         // disabled group is skipped.
         auto* g = s.over->Node().AddComponent<CanvasGroup>();
         g->alpha = 0;
         g->SetEnabled(false);
       },
       "child"},
      {"a probe outside every rect hits nothing", [](Stack& s) { s.probe = {10, 10}; }, "(none)"},
      {"a node being destroyed is not hit",
       [](Stack& s) { s.scene.Destroy(&s.over->Node()); }, "under"},
      {"a disabled canvas hits nothing", [](Stack& s) { s.canvas->SetEnabled(false); }, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stack for each case, since the changes are not undone.
    Stack s;
    c.change(s);
    // No frame runs between the change and the raycast, so even a node only marked by Destroy has
    // to be left out at once.
    EXPECT_EQ(s.HitName(), c.expected);
  }
}

TEST(Raycast, TextIsNotATargetUnlessAsked) {
  Stack s;
  // Centred in the 50 by 50 child and drawn above it, so the label would win if text were a target
  // by default.
  Text* label = s.Box<Text>("label", &s.child->Node(), {25, 25}, {40, 40});
  label->text = "GO";
  EXPECT_EQ(s.HitName(), "child");
  label->raycastTarget = true;
  EXPECT_EQ(s.HitName(), "label");
}

TEST(Raycast, RotatedElementIsHitWhereItIsDrawn) {
  UiScene ui;
  Image* bar = ui.Box("bar", nullptr, {360, 640}, {300, 40});
  // The bar now spans x 340 to 380 and y 490 to 790. The first point below lies inside only after
  // the turn, the second only before it.
  bar->Node().SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(ui.Ui().Raycast({360, 760}), bar);
  EXPECT_EQ(ui.Ui().Raycast({480, 640}), nullptr);
}

TEST(Raycast, CanvasesOrderBySortingOrderThenHierarchy) {
  UiScene ui;
  Canvas* second = ui.AddCanvas("Second");
  ui.Fill("first fill", ui.Root());
  ui.Fill("second fill", &second->Node());
  EXPECT_EQ(NameOf(ui.Ui().Raycast({100, 100})), "second fill") << "equal order: the later root is on top";
  // Sorting order outranks hierarchy: 5 against the second canvas's 0 puts the earlier root on
  // top.
  ui.canvas->sortingOrder = 5;
  EXPECT_EQ(NameOf(ui.Ui().Raycast({100, 100})), "first fill");
  second->sortingOrder = 5;
  // With both at order 5 the tie goes back to the hierarchy, where the first canvas now comes
  // later.
  second->Node().SetSiblingIndex(0);  // now the earlier root
  EXPECT_EQ(NameOf(ui.Ui().Raycast({100, 100})), "first fill");
}

TEST(Raycast, NestedCanvasOverrideSortingLiftsItsSubtree) {
  UiScene ui;
  // Base canvas (order 0) holds a nested canvas; an overlay canvas (order 5)
  // covers the same point.
  RectTransform* holder = ui.Rect("holder", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Canvas* nested = ui.AddCanvas("nested", &holder->Node());
  // Stretched over the full-screen holder, so positions inside the nested canvas equal screen
  // positions and the popup covers x 310 to 410 and y 590 to 690.
  nested->Rect().Stretch();
  ui.Box("popup", &nested->Node(), {360, 640}, {100, 100});
  Canvas* overlay = ui.AddCanvas("Overlay");
  overlay->sortingOrder = 5;
  ui.Fill("overlay fill", &overlay->Node());

  EXPECT_EQ(NameOf(ui.Ui().Raycast({360, 640})), "overlay fill") << "without override the nested canvas sorts with its root";
  // sortingOrder on a nested canvas counts only with this flag set; 10 then beats the overlay's 5.
  nested->overrideSorting = true;
  nested->sortingOrder = 10;
  EXPECT_EQ(NameOf(ui.Ui().Raycast({360, 640})), "popup");
  EXPECT_EQ(NameOf(ui.Ui().Raycast({50, 50})), "overlay fill") << "only the popup's own rect is lifted";

  // Lifting changes the order only, not the parentage: the holder's zero alpha still hides the
  // popup, although it sorts apart from its root.
  holder->Node().AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(NameOf(ui.Ui().Raycast({360, 640})), "overlay fill") << "groups above the nested canvas still apply";
}

TEST(Raycast, DisabledNestedCanvasHidesItsSubtree) {
  UiScene ui;
  Image* back = ui.Fill("back", ui.Root());
  Canvas* nested = ui.AddCanvas("nested", ui.Root());
  nested->Rect().Stretch();
  ui.Fill("front", &nested->Node());
  EXPECT_EQ(NameOf(ui.Ui().Raycast({10, 10})), "front");
  // Both fills cover the point, so the hit can reach the back one only if the whole nested subtree
  // is skipped.
  nested->SetEnabled(false);
  EXPECT_EQ(ui.Ui().Raycast({10, 10}), back);
}

TEST(Raycast, WorldCanvasesAreNeverHit) {
  UiScene ui;
  Canvas* world = ui.AddCanvas("World");
  world->space = CanvasSpace::World;
  // Highest order and a huge rect, with no other graphic in the scene, so a null hit can only mean
  // that the canvas was passed over for being in world space.
  world->sortingOrder = 100;
  world->Rect().sizeDelta = {5000, 5000};
  ui.Fill("world fill", &world->Node());
  EXPECT_EQ(ui.Ui().Raycast({10, 10}), nullptr);
}
