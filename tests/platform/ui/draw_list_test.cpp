// The draw list handed to the drawer: order, geometry, the image, text and
// texture fields, group alpha (including animated), button tints, and no
// allocation once warm.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "ui_test_support.h"

namespace {
// Constant-initialized, so it is already valid when static initializers allocate before main.
std::atomic<long> g_allocations{0};
}

// Counts every allocation of this test program, so a window of UI work can
// be checked for none. Not under AddressSanitizer: it brings its own
// operator new, which shared libraries keep using, and frees would mismatch.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
// When this is false, the allocation test still runs its other checks and skips only the count.
constexpr bool kCountsAllocations = true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The default array new and std::allocator both end up here, so plain new[], vectors and strings
// are counted too.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would read here as out of memory, so a zero-size request
  // takes one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The memory comes from malloc above, so both forms must give it back with free; compilers may
// call the sized one on their own.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

using namespace platform;
using namespace ui_test;

namespace {

std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
  std::vector<std::string> names;
  for (const UiDrawItem& item : items) names.push_back(NameOf(item.source));
  return names;
}

// Returns null when the graphic was left out of the list. The pointer leads into items, so it must
// not be kept across another collect into that vector.
const UiDrawItem* Find(const std::vector<UiDrawItem>& items, const Graphic* g) {
  for (const UiDrawItem& item : items)
    if (item.source == g) return &item;
  return nullptr;
}

}  // namespace

// Canvases go by sortingOrder, lowest first; within one, a parent comes before its children and
// siblings follow creation order. A nested canvas leaves its place only with overrideSorting: at
// 3, the lifted canvas puts N1 after T1, whose canvas is at 1.
TEST(DrawList, CanvasSortThenDepthFirstSiblingOrder) {
  UiScene ui;
  ui.Box("A", nullptr, {100, 100}, {50, 50});
  Image* b = ui.Box("B", nullptr, {200, 100}, {50, 50});
  ui.Box("B1", &b->Node(), {25, 25}, {10, 10});
  Canvas* lifted = ui.AddCanvas("lifted", ui.Root());
  lifted->overrideSorting = true;
  lifted->sortingOrder = 3;
  ui.Box("N1", &lifted->Node(), {10, 10}, {10, 10});
  ui.Box("C", nullptr, {300, 100}, {50, 50});
  Canvas* inline_ = ui.AddCanvas("inline", ui.Root());
  ui.Box("I1", &inline_->Node(), {10, 10}, {10, 10});
  Canvas* top = ui.AddCanvas("Top");
  top->sortingOrder = 1;
  ui.Box("T1", &top->Node(), {10, 10}, {10, 10});
  Canvas* back = ui.AddCanvas("Back");
  back->sortingOrder = -1;
  ui.Box("K1", &back->Node(), {10, 10}, {10, 10});

  std::vector<UiDrawItem> items;
  ui.Ui().CollectDrawList(items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"K1", "A", "B", "B1", "C", "I1", "T1", "N1"}));
  EXPECT_EQ(items.back().sortingOrder, 3);
  EXPECT_EQ(items.back().canvas, lifted);
  EXPECT_EQ(items[5].canvas, ui.canvas) << "a nested canvas without override belongs to its root's entry";

  // Without the override its order of 3 no longer counts, and N1 falls back between B1 and C,
  // where its canvas sits among the siblings.
  lifted->overrideSorting = false;
  ui.Ui().CollectDrawList(items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"K1", "A", "B", "B1", "N1", "C", "I1", "T1"}));
}

TEST(DrawList, ScreenCornersAndUnitScaleUnderACanvasScale) {
  UiScene ui(1440, 2560);
  ui.canvas->scaleMode = CanvasScaleMode::FitReference;  // 720 x 1280 design: 2 px per unit
  Image* box = ui.Box("box", nullptr, {360, 640}, {100, 50});
  std::vector<UiDrawItem> items;
  ui.Ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  const UiDrawItem& item = items[0];
  EXPECT_FALSE(item.worldSpace);
  // At 2 px per unit the centre (360, 640) lands on (720, 1280) and the box covers 200 x 100 px,
  // so x runs from 620 to 820 and y from 1230 to 1330. Corner 0 holds both minimums, corner 2 both
  // maximums.
  const Vec3 expected[4] = {{620, 1230, 0}, {620, 1330, 0}, {820, 1330, 0}, {820, 1230, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(item.corners[i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(item.corners[i].y, expected[i].y, 1e-3f) << i;
    EXPECT_EQ(item.corners[i].z, 0.0f);
  }
  ExpectNear(item.localSize, {100, 50});
  EXPECT_FLOAT_EQ(item.unitScale, 2);
  EXPECT_EQ(item.source, box);
}

// The effective radius is cornerRadius divided by the multiplier, then capped: 20 / 0.8 gives 25,
// while 20 / 0.5 gives 40 and is cut to 30. Only Filled images heed fillAmount, and one with
// nothing to fill is left out of the list instead of being passed on with 0.
TEST(DrawList, FillAmountAndPixelsPerUnitReachTheItem) {
  struct Case {
    const char* name;
    ImageType type;
    float fill, radius, multiplier;
    bool drawn;
    float itemFill, itemRadius;
  };
  // The box is 100 x 60, so no radius can exceed 30.
  const Case cases[] = {
      {"simple ignores radius and fill", ImageType::Simple, 0.3f, 20, 1, true, 1, 0},
      {"sliced keeps its radius", ImageType::Sliced, 1, 20, 1, true, 1, 20},
      {"more pixels per unit, smaller corners", ImageType::Sliced, 1, 20, 2, true, 1, 10},
      {"fewer pixels per unit, larger corners", ImageType::Sliced, 1, 20, 0.8f, true, 1, 25},
      {"radius clamped to half the short side", ImageType::Sliced, 1, 20, 0.5f, true, 1, 30},
      {"sliced ignores fill", ImageType::Sliced, 0.3f, 0, 1, true, 1, 0},
      {"filled quarter", ImageType::Filled, 0.25f, 20, 2, true, 0.25f, 10},
      {"filled over 1 is full", ImageType::Filled, 1.5f, 0, 1, true, 1, 0},
      {"filled at 0 draws nothing", ImageType::Filled, 0, 0, 1, false, 0, 0},
      {"filled below 0 draws nothing", ImageType::Filled, -0.2f, 0, 1, false, 0, 0},
      {"filled NaN draws nothing", ImageType::Filled, std::nanf(""), 0, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene ui;
    Image* bar = ui.Box("bar", nullptr, {360, 640}, {100, 60});
    bar->type = c.type;
    bar->fillAmount = c.fill;
    bar->cornerRadius = c.radius;
    bar->pixelsPerUnitMultiplier = c.multiplier;
    bar->sprite = "rounded";
    std::vector<UiDrawItem> items;
    ui.Ui().CollectDrawList(items);
    ASSERT_EQ(items.size(), c.drawn ? 1u : 0u);
    // The list is empty for these cases, so items[0] below must not be reached.
    if (!c.drawn) continue;
    EXPECT_EQ(items[0].kind, UiDrawKind::Image);
    EXPECT_EQ(items[0].imageType, c.type);
    EXPECT_EQ(items[0].texture, "rounded");
    EXPECT_FLOAT_EQ(items[0].fillAmount, c.itemFill);
    EXPECT_FLOAT_EQ(items[0].cornerRadius, c.itemRadius);
    EXPECT_FLOAT_EQ(bar->EffectiveCornerRadius(), c.itemRadius);
  }
}

// A multiplier of 0 cannot divide the radius, so it counts as 1 and the radius stays 24.
TEST(DrawList, BadPixelsPerUnitIsReportedOnceAndReadAsOne) {
  UiScene ui;
  Image* button = ui.Box("play", nullptr, {360, 640}, {200, 100});
  button->type = ImageType::Sliced;
  button->cornerRadius = 24;
  button->pixelsPerUnitMultiplier = 0;
  LogCapture log;
  std::vector<UiDrawItem> items;
  ui.Ui().CollectDrawList(items);
  // The second collect meets the same bad value but must add no record; otherwise the log would
  // grow with every list built.
  ui.Ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(items[0].cornerRadius, 24);
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_TRUE(log.Contains("image 'play'"));
  EXPECT_TRUE(log.Contains("pixelsPerUnitMultiplier"));
}

TEST(DrawList, NestedGroupAlphaMultipliesAndAnimates) {
  UiScene ui;
  Image* panel = ui.Box("panel", nullptr, {360, 640}, {400, 400});
  auto* outer = panel->Node().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  Image* inner = ui.Box("inner", &panel->Node(), {200, 200}, {100, 100});
  auto* innerGroup = inner->Node().AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  Image* icon = ui.Box("icon", &inner->Node(), {50, 50}, {20, 20});
  icon->color = {1, 0, 0, 0.8f};
  Image* outside = ui.Box("outside", nullptr, {50, 50}, {20, 20});

  std::vector<UiDrawItem> items;
  // Collects afresh on each call, so a changed group shows up without a Step in between.
  auto alphaOf = [&](const Graphic* g) {
    ui.Ui().CollectDrawList(items);
    const UiDrawItem* item = Find(items, g);
    return item ? item->color.a : -1.0f;  // -1: not in the list
  };
  EXPECT_FLOAT_EQ(alphaOf(panel), 0.5f);
  EXPECT_FLOAT_EQ(alphaOf(inner), 0.25f);
  // 0.5 from the outer group, 0.5 from the inner one and 0.8 of its own.
  EXPECT_FLOAT_EQ(alphaOf(icon), 0.2f);

  // An animation clip drives the group's values through the hook.
  EXPECT_TRUE(ComponentHooks::AnimatedValue(*outer, "alpha", 0.3f));
  EXPECT_FLOAT_EQ(outer->alpha, 0.3f);
  EXPECT_FLOAT_EQ(alphaOf(icon), 0.3f * 0.5f * 0.8f);
  EXPECT_TRUE(ComponentHooks::AnimatedValue(*outer, "alpha", 1.7f));
  EXPECT_FLOAT_EQ(alphaOf(panel), 1.0f) << "animated alpha is clamped to 0..1";
  EXPECT_FALSE(ComponentHooks::AnimatedValue(*outer, "tint", 1));

  const float widthBefore = panel->Rect()->ScreenRect().Width();
  EXPECT_TRUE(ComponentHooks::AnimatedValue(*outer, "scale", 1.5f));
  EXPECT_EQ(panel->Node().LocalScale(), Vec3(1.5f));
  ui.Ui().CollectDrawList(items);
  // Corners 0 and 3 share their y, so their distance in x is the drawn width; widthBefore was
  // taken before the scale was animated.
  EXPECT_NEAR(Find(items, panel)->corners[3].x - Find(items, panel)->corners[0].x, widthBefore * 1.5f, 1e-3f);

  // Alpha 0 leaves the whole subtree out, except under a group that starts afresh.
  outer->alpha = 0;
  EXPECT_EQ(alphaOf(panel), -1.0f);
  EXPECT_EQ(alphaOf(icon), -1.0f);
  EXPECT_FLOAT_EQ(alphaOf(outside), 1.0f);
  innerGroup->ignoreParentGroups = true;
  EXPECT_EQ(alphaOf(panel), -1.0f);
  // ignoreParentGroups cuts off the outer group's 0 at the inner one, leaving 0.5 x 0.8 = 0.4. The
  // panel sits under the outer group itself and stays hidden.
  EXPECT_FLOAT_EQ(alphaOf(icon), 0.5f * 0.8f);
}

TEST(DrawList, TextItemCarriesItsStyleWithGroupAlphaApplied) {
  UiScene ui;
  RectTransform* panel = ui.Rect("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->Node().AddComponent<CanvasGroup>()->alpha = 0.5f;
  Text* score = ui.Box<Text>("score", &panel->Node(), {600, 1200}, {200, 60});
  score->text = "Score 10";
  score->font = "rounded-bold";
  score->fontSize = 40;
  score->bold = true;
  score->alignment = TextAnchor::UpperRight;
  score->color = {1, 1, 0, 1};
  score->outline = {true, {0, 0, 0, 0.8f}, 3};
  score->shadow = {true, {0, 0, 0, 0.5f}, {3, -3}};

  std::vector<UiDrawItem> items;
  ui.Ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  const UiDrawItem& t = items[0];
  EXPECT_EQ(t.kind, UiDrawKind::Text);
  EXPECT_EQ(t.text, "Score 10");
  // The text is not copied, so an item is good only while the label lives and its string is
  // unchanged; collect again after editing it.
  EXPECT_EQ(t.text.data(), score->text.data()) << "the item views the label's own string";
  EXPECT_EQ(t.font, "rounded-bold");
  EXPECT_FLOAT_EQ(t.fontSize, 40);
  EXPECT_TRUE(t.bold);
  EXPECT_EQ(t.alignment, TextAnchor::UpperRight);
  EXPECT_FLOAT_EQ(t.color.a, 0.5f);
  EXPECT_TRUE(t.outline.enabled);
  EXPECT_FLOAT_EQ(t.outline.width, 3);
  // The group's 0.5 applies to each effect's own alpha as well: 0.8 becomes 0.4 for the outline,
  // and 0.5 becomes 0.25 for the shadow.
  EXPECT_FLOAT_EQ(t.outline.color.a, 0.4f);
  EXPECT_TRUE(t.shadow.enabled);
  ExpectNear(t.shadow.offset, {3, -3});
  EXPECT_FLOAT_EQ(t.shadow.color.a, 0.25f);

  score->color.a = 0;  // outline-only text still draws
  ui.Ui().CollectDrawList(items);
  EXPECT_EQ(items.size(), 1u);
  score->outline.enabled = score->shadow.enabled = false;
  ui.Ui().CollectDrawList(items);
  EXPECT_TRUE(items.empty()) << "nothing visible left";
  score->color.a = 1;
  score->text.clear();
  ui.Ui().CollectDrawList(items);
  EXPECT_TRUE(items.empty()) << "empty text draws nothing";
}

TEST(DrawList, RawImageCarriesTextureAndUv) {
  UiScene ui;
  RawImage* map = ui.Box<RawImage>("minimap", nullptr, {100, 100}, {128, 128});
  map->texture = "minimap";
  map->textureId = 7;
  map->uvRect = {{0.5f, 0}, {0.5f, 0.5f}};
  std::vector<UiDrawItem> items;
  ui.Ui().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, UiDrawKind::RawImage);
  EXPECT_EQ(items[0].texture, "minimap");
  EXPECT_EQ(items[0].textureId, 7u);
  EXPECT_EQ(items[0].uv, (UiRect{{0.5f, 0}, {0.5f, 0.5f}}));
}

TEST(DrawList, ButtonTintFollowsPressAndInteractable) {
  UiScene ui;
  Image* image = ui.Box("start", nullptr, {360, 640}, {300, 120});
  image->color = {1, 0.5f, 1, 1};
  Button* button = image->Node().AddComponent<Button>();
  ui.Step();  // start: the button picks the graphic on its node as its target
  ASSERT_EQ(button->TargetGraphic(), image);
  std::vector<UiDrawItem> items;
  auto color = [&] {
    ui.Ui().CollectDrawList(items);
    return items.at(0).color;
  };
  EXPECT_EQ(color(), (Rgba{1, 0.5f, 1, 1}));
  ui.Press({360, 640});
  ui.Step();
  EXPECT_EQ(color(), (Rgba{0.78f, 0.39f, 0.78f, 1}));
  // The pointer stays down here, so the tint depends on where it is as well as on whether it is
  // held.
  ui.MoveTo({10, 10});
  ui.Step();
  EXPECT_EQ(color(), (Rgba{1, 0.5f, 1, 1})) << "held but dragged off: not shown pressed";
  ui.Release({10, 10});
  ui.Step();
  // No Step comes before the next check: collecting alone must notice the group. Unlike the
  // pressed tint, the disabled one also halves alpha.
  ui.Root()->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(color(), (Rgba{0.78f, 0.39f, 0.78f, 0.5f}));
}

// 200 x 50 units at scale 0.01 measure 2 x 0.5 in the world, centred on (0, 2): x from -1 to 1, y
// from 1.75 to 2.25.
TEST(DrawList, WorldCanvasItemsAreFlaggedInWorldUnits) {
  Scene scene;
  SceneNode* node = scene.CreateNode("nameplate");
  node->SetLocalPosition({0, 2, 0});
  node->SetLocalScale(Vec3(0.01f));
  auto* canvas = node->AddComponent<Canvas>();
  canvas->space = CanvasSpace::World;
  canvas->Rect().sizeDelta = {200, 50};
  RectTransform* fill = CreateUiNode(scene, "back", node);
  fill->Stretch();
  fill->Node().AddComponent<Image>();
  std::vector<UiDrawItem> items;
  scene.System<UiSystem>().CollectDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].worldSpace);
  EXPECT_NEAR(items[0].corners[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(items[0].corners[0].y, 1.75f, 1e-5f);
  EXPECT_NEAR(items[0].corners[2].x, 1.0f, 1e-5f);
  EXPECT_NEAR(items[0].corners[2].y, 2.25f, 1e-5f);
  EXPECT_NEAR(items[0].unitScale, 0.01f, 1e-7f);
}

// Once the vectors have grown, a frame of pointer move, draw list and hover query must leave the
// heap alone. Keep assertions out of the counted stretch, since they may allocate themselves.
TEST(DrawList, WarmDispatchAndCollectAllocateNothing) {
  UiScene ui;
  for (int i = 0; i < 30; ++i) {
    Image* row = ui.Box("row", nullptr, {360, 40.0f * i + 20}, {600, 36});
    row->type = ImageType::Sliced;
    row->cornerRadius = 12;
    Text* label = ui.Fill<Text>("label", &row->Node());
    label->text = "Level " + std::to_string(i);
    if (i % 3 == 0) row->Node().AddComponent<CanvasGroup>()->alpha = 0.5f;
  }
  // Alpha 0 keeps the panel out of the list, yet its handler still gets the drag. The 60 items
  // expected below are the 30 rows and their 30 labels.
  Image* panel = ui.Fill("panel", ui.Root());
  panel->color.a = 0;
  auto* steer = panel->Node().AddComponent<PointerHandler>();
  float steered = 0;
  steer->onDrag.Subscribe(&steered, [&steered](const PointerEventData& d) { steered += d.delta.x; });

  UiSystem& system = ui.Ui();
  std::vector<UiDrawItem> items;
  auto frame = [&](float x) {
    system.Dispatch({PointerEvent::Kind::Move, {x, 600}});
    system.CollectDrawList(items);
    return system.PointerOverUi();
  };
  system.Dispatch({PointerEvent::Kind::Down, {100, 600}});
  frame(110);  // warm: vectors reach their sizes
  // Read after the warm-up frame so that its growth is not counted; the stretch measured also
  // takes in the Up below.
  const long before = g_allocations.load();
  for (int i = 0; i < 20; ++i) frame(120.0f + i);
  system.Dispatch({PointerEvent::Kind::Up, {140, 600}});
  if (kCountsAllocations) {
    EXPECT_EQ(g_allocations.load() - before, 0);
  }
  EXPECT_EQ(items.size(), 60u);
  // Down at 100, the warm-up move to 110, then moves from 120 to 139: the deltas sum to 39,
  // warm-up included. The Up at 140 adds no drag.
  EXPECT_FLOAT_EQ(steered, 39.0f);
}
