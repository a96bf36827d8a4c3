// The UI canvas, laid out on the 720 x 1280 reference of screen canvases:
// the steering surface at the back, then the play HUD (the progress bar over
// her head, the "+N" / "-N" pop-ups and the motivational panel), the level
// label and the coin counter (on a nested canvas so they stay above the
// dimmed win and fail screens, with the coach finale's coin display), the main menu, the win panel and the fail
// panel. The start and next buttons breathe and sway.
//
// Look: rounded cards and pills, bold white labels with a dark outline,
// bright buttons standing on a darker edge (the face sits over a copy of
// itself moved down) with a soft gloss strip across the top.
#include <memory>
#include <string>
#include <vector>

#include "content/finales/coach_finale.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_parts.h"
#include "content/game_scene/ui_kit.h"
#include "dev/fps_counter.h"
#include "heroine/touch_panel.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/bad_collect_effect.h"
#include "ui/button_effect.h"
#include "ui/coin_counter.h"
#include "ui/collect_effect.h"
#include "ui/final_progress_bar.h"
#include "ui/landscape_placement.h"
#include "ui/motivational_panel.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/panel_buttons.h"
#include "ui/safe_area.h"
#include "ui/save_notice.h"
#include "ui/steer_hint.h"
#include "ui/tutorial_hints.h"
#include "ui/ui_manager.h"

namespace content {
namespace {

using platform::Image;
using platform::RectTransform;
using platform::Rgba;
using platform::Scene;
using platform::SceneNode;
using platform::Text;
using platform::Vec2;

constexpr int OVERLAY_SORTING_ORDER = 5;  // level label and coins above every panel
constexpr float PANEL_FADE_IN_S = 0.28f;
constexpr float PANEL_FADE_OUT_S = 0.2f;

void BuildCoinCounter(Scene& scene, SceneNode* parent, game::UIManager& ui) {
  RectTransform* frame = Element(scene, std::string(game_scene::COINS_FRAME), parent, {1, 1}, {-140, -82}, {230, 84});
  Fill(frame, Rgba(0.16f, 0.08f, 0.3f, 0.45f), 42);
  RectTransform* coin = Element(scene, "Coin", &frame->Node(), {0, 0.5f}, {44, 0}, {64, 64});
  Fill(coin, Rgba::Hex(0xE8A317), 32);
  RectTransform* inner = Element(scene, "Face", &coin->Node(), {0.5f, 0.5f}, {0, 0}, {48, 48});
  Fill(inner, kGold, 24);
  RectTransform* shine = Element(scene, "Shine", &inner->Node(), {0.5f, 0.5f}, {-7, 8}, {16, 16});
  Fill(shine, Rgba(1, 1, 1, 0.65f), 8);
  RectTransform* text = Element(scene, "Count", &frame->Node(), {0, 0.5f}, {150, 2}, {140, 70});
  Text* count = Label(text, "0", 44, kWhite, kInk, 4);
  count->alignment = platform::TextAnchor::MiddleLeft;
  ui._totalCoinsLabel = count;
  // On the always-active UI root: the label follows the store every frame.
  ui.Node().AddComponent<game::CoinCounter>()->_label = count;
  // The coach finale's panel shows the stored total here too, not in a
  // second pill of its own.
  std::vector<game::FinalProgressBar*> bars;
  ui.Node().GetComponentsInChildren(bars, true);
  for (game::FinalProgressBar* bar : bars) bar->_totalCoinsLabel = count;
}

// Below the coach ride's top row (coins, bar, "xN": down to 242 from the
// top), which stays up while the win screen shows this label.
void BuildLevelLabel(Scene& scene, SceneNode* parent, game::UIManager& ui) {
  RectTransform* holder = Element(scene, std::string(game_scene::LEVEL_LABEL), parent, {0.5f, 1}, {0, -310}, {640, 130});
  RectTransform* ribbonShadow = Element(scene, "RibbonEdge", &holder->Node(), {0.5f, 0.5f}, {0, -10}, {600, 112});
  Fill(ribbonShadow, Rgba::Hex(0xC2336F), 56);
  RectTransform* ribbon = Element(scene, "Ribbon", &holder->Node(), {0.5f, 0.5f}, {0, 0}, {600, 112});
  Fill(ribbon, Rgba::Hex(0xFF5FA2), 56);
  RectTransform* gloss = Element(scene, "Gloss", &ribbon->Node(), {0.5f, 1}, {0, -24}, {540, 28});
  Fill(gloss, Rgba(1, 1, 1, 0.25f), 14);
  Text* label = Label(Stretched(scene, "Text", &holder->Node()), "Level 1", 56, kWhite, kInk, 6);
  ui._levelStartLabelGO = &holder->Node();
  ui._levelStartLabel = label;
}

// A pill under the coin counter, above the level ribbon: a warning disc and
// two lines. The holder carries the component and stays active; the banner
// itself sleeps until the store says progress cannot be saved.
void BuildSaveNotice(Scene& scene, SceneNode* parent) {
  RectTransform* holder = Stretched(scene, std::string(game_scene::SAVE_NOTICE), parent);
  RectTransform* banner = Element(scene, "Banner", &holder->Node(), {0.5f, 1}, {0, -186}, {640, 100});
  auto* group = banner->Node().AddComponent<platform::CanvasGroup>();
  group->blocksRaycasts = false;  // the road under it stays steerable
  Fill(Element(scene, "Edge", &banner->Node(), {0.5f, 0.5f}, {0, -6}, {640, 100}), Rgba::Hex(0x1E0F33), 50);
  Fill(Element(scene, "Face", &banner->Node(), {0.5f, 0.5f}, {0, 0}, {640, 100}), Rgba(0.24f, 0.12f, 0.40f, 0.94f), 50);
  RectTransform* disc = Element(scene, "Warning", &banner->Node(), {0, 0.5f}, {58, 0}, {64, 64});
  Fill(disc, Rgba::Hex(0xFFB02E), 32);
  Label(Stretched(scene, "Mark", &disc->Node()), "!", 46, kWhite, Rgba::Hex(0xA8540A), 4);
  RectTransform* title = Element(scene, "Title", &banner->Node(), {0.5f, 0.5f}, {40, 17}, {520, 46});
  Text* titleText = Label(title, std::string(game::SaveNotice::TITLE), 34, kWhite, kInk, 4);
  titleText->alignment = platform::TextAnchor::MiddleLeft;
  RectTransform* reason = Element(scene, "Reason", &banner->Node(), {0.5f, 0.5f}, {40, -22}, {520, 36});
  Text* reasonText = Label(reason, "", 26, Rgba::Hex(0xE6D8FF), kInk, 0);
  reasonText->bold = false;
  reasonText->alignment = platform::TextAnchor::MiddleLeft;
  auto* notice = holder->Node().AddComponent<game::SaveNotice>();
  notice->_group = group;
  notice->_reasonLabel = reasonText;
}

void BuildMainMenu(Scene& scene, SceneNode* canvas, game::UIManager& ui) {
  game::Panel* panel = MakePanel(scene, canvas, game_scene::MAIN_MENU, false);
  SceneNode* node = &panel->Node();
  RectTransform* hint = Element(scene, "Hint", node, {0.5f, 0}, {0, 470}, {640, 70});
  Label(hint, "Drag left and right to steer", 36, kWhite, kInk, 4);
  platform::Button* start = BigButton(scene, node, std::string(game_scene::START_BUTTON), "START", {0.5f, 0}, {0, 300},
                                      {460, 160}, Rgba::Hex(0x4CD964), Rgba::Hex(0x2E9E45), Rgba::Hex(0x1E6B30));
  start->Node().AddComponent<game::ButtonEffect>();
  auto* wiring = node->AddComponent<game::PanelStartMenu>();
  wiring->panel = panel;
  wiring->buttonStart = start;
  ui.panelMainMenu = panel;
}

// Above the line: a white hand with a dark edge that swings along a faint
// track with an arrow head at each end, the drag it asks for.
void BuildSteerHand(Scene& scene, SceneNode* hint, game::SteerHint& steerHint) {
  RectTransform* root = Element(scene, "SteerHand", hint, {0.5f, 0.5f}, {0, 130}, {400, 160});
  steerHint._group = root->Node().AddComponent<platform::CanvasGroup>();
  const Rgba track = Rgba(1, 1, 1, 0.55f);
  Fill(Element(scene, "Track", &root->Node(), {0.5f, 0.5f}, {0, 50}, {300, 14}), track, 7);
  // A chevron at each end: two bars whose outer ends meet at the tip.
  for (float side : {-1.0f, 1.0f}) {
    for (float up : {-1.0f, 1.0f}) {
      RectTransform* arrow =
          Element(scene, "Arrow", &root->Node(), {0.5f, 0.5f}, {side * 152, 50 + up * 11}, {34, 12});
      arrow->Node().SetLocalRotation(platform::AngleAxis(-45 * side * up, platform::axis::Forward));
      Fill(arrow, track, 6);
    }
  }
  // The hand's finger tip rests on the track.
  RectTransform* hand = Element(scene, "Hand", &root->Node(), {0.5f, 0.5f}, {0, 0}, {120, 120});
  Fill(Element(scene, "Touch", &hand->Node(), {0.5f, 0.5f}, {2, 54}, {44, 44}), Rgba(1, 1, 1, 0.45f), 22);
  RectTransform* drawing = Element(scene, "Drawing", &hand->Node(), {0.5f, 0.5f}, {0, -6}, {120, 120});
  DrawIcon(scene, &drawing->Node(), Icon::Hand, 130, kWhite, kInk);
  steerHint._hand = hand;
}

void BuildPlayHud(Scene& scene, SceneNode* canvas, game::UIManager& ui) {
  game::Panel* panel = MakePanel(scene, canvas, game_scene::PLAY_HUD, false);
  // Nothing here takes the pointer: drags must reach the steering surface.
  RectTransform* hint = Element(scene, "Hint", &panel->Node(), {0.5f, 0}, {0, 110}, {640, 60});
  Text* text = Label(hint, "Drag to steer", 34, kWhite, kInk, 4);
  text->raycastTarget = false;
  auto* steerHint = hint->Node().AddComponent<game::SteerHint>();  // goes after her first steer
  steerHint->_text = text;
  BuildSteerHand(scene, &hint->Node(), *steerHint);
  auto* marker = panel->Node().AddComponent<game::PanelProgress>();
  marker->panel = panel;
  ui.panelProgress = panel;
}

// The bar over her head. The progress bar puts its own rectangle at her
// projected head every frame; "Parts" is what shows and hides. Corner radii
// are ten times the drawn ones: the bar runs at a pixels-per-unit multiplier
// of 10 (5 once the coach finale has taken it to the top of the screen).
void BuildProgressBar(Scene& scene, SceneNode* hud, SceneNode* overlay) {
  RectTransform* rt = Element(scene, std::string(game_scene::PROGRESS_BAR), hud, {0, 0}, {360, 640}, {250, 40});
  SceneNode* bar = &rt->Node();
  bar->SetActive(false);
  RectTransform* parts = Stretched(scene, "Parts", bar);
  Image* frame = Fill(Stretched(scene, "Frame", &parts->Node()), Rgba(0.16f, 0.08f, 0.3f, 0.75f), 200);
  RectTransform* fillRt = Stretched(scene, "Fill", &parts->Node());
  fillRt->sizeDelta = {-12, -12};  // 6 units of frame all round
  Image* fill = Fill(fillRt, kWhite, 140);
  fill->type = platform::ImageType::Filled;
  fill->fillAmount = 0;
  RectTransform* gloss = Element(scene, "Gloss", &parts->Node(), {0.5f, 1}, {0, -11}, {220, 8});
  Fill(gloss, Rgba(1, 1, 1, 0.3f), 40);
  Text* status = Label(Element(scene, "Status", &parts->Node(), {0.5f, 1}, {0, 26}, {300, 44}), "", 32, kWhite, kInk, 4);
  status->raycastTarget = false;  // drags over her head must still steer

  // On the overlay: the coin count-up and the coins flying to the counter
  // come with the win screen and must be seen over it.
  RectTransform* finalRt = Element(scene, "FinalProgressBar", overlay, {0.5f, 1}, {0, -120}, {600, 140});
  auto* finalBar = finalRt->Node().AddComponent<game::FinalProgressBar>();
  // Its panel, coin image and count-up card are the coach finale's content;
  // the total it shows is the coin counter's (BuildCoinCounter).
  ConfigureFinalProgressBar(scene, finalRt->Node());

  auto* pb = bar->AddComponent<game::ProgressBar>();
  pb->_image = fill;
  pb->_frame = frame;
  pb->_hoster = &parts->Node();
  pb->_color0 = Rgba::Hex(0xA88462);  // dusty brown: still in rags
  pb->_color1 = Rgba::Hex(0x2FC67A);  // sporty green
  pb->_color2 = Rgba::Hex(0xFF5FA2);  // a lady's pink
  pb->_color3 = Rgba::Hex(0xFFC93C);  // princess gold
  pb->_statusText = status;
  pb->_finalProgressBar = finalBar;
  bar->SetActive(true);
}

// A pop-up: a diamond picture (a turned square) and the number beside it,
// low on the screen beside her, where the road leaves room and the coin
// counter over her head does not get in the way.
template <class Popup>
void BuildPopup(Scene& scene, SceneNode* hud, std::string_view name, Vec2 position, Rgba textColour, Rgba outline,
                Rgba picture) {
  RectTransform* panel = Element(scene, std::string(name), hud, {0.5f, 0}, position, {230, 100});
  RectTransform* pic = Element(scene, "Picture", &panel->Node(), {0, 0.5f}, {46, 0}, {46, 46});
  pic->Node().SetLocalRotation(platform::AngleAxis(45, platform::axis::Forward));
  auto* raw = pic->Node().AddComponent<platform::RawImage>();
  raw->color = picture;
  raw->raycastTarget = false;
  RectTransform* textRt = Element(scene, "Text", &panel->Node(), {0, 0.5f}, {150, 0}, {150, 96});
  Text* text = Label(textRt, "", 70, textColour, outline, 6);
  text->alignment = platform::TextAnchor::MiddleLeft;
  text->raycastTarget = false;
  auto* popup = panel->Node().AddComponent<Popup>();
  popup->_panel = panel;
  popup->_text = text;
  popup->_image = raw;
}

void BuildMotivationalPanel(Scene& scene, SceneNode* hud) {
  RectTransform* rt = Element(scene, std::string(game_scene::MOTIVATIONAL_PANEL), hud, {0.5f, 1}, {0, -182}, {620, 90});
  // In landscape beside the road, where the hint cards go too.
  auto* placement = rt->Node().AddComponent<game::LandscapePlacement>();
  placement->landscapeAnchor = {0, 1};
  placement->landscapePosition = {40 + 310, -182};
  Fill(rt, Rgba(0.16f, 0.08f, 0.3f, 0.5f), 48);
  Text* text = Label(Stretched(scene, "Text", &rt->Node()), "Grab the stars, dodge the mud!", 34, kWhite, kInk, 4);
  text->raycastTarget = false;
  auto* panel = rt->Node().AddComponent<game::MotivationalPanel>();
  panel->_text = text;
  panel->_panel = rt;
  // Pops in past its size and settles.
  panel->_effectCurve = platform::Curve({platform::Keyframe{0, 0}, platform::Keyframe{0.55f, 1.12f},
                                         platform::Keyframe{1, 1}});
  // A cheer for the start of the run, then out of the way of the road ahead.
  panel->_holdTime = 3;
}

// The card that explains a kind of thing the first time she sees one: just
// under the top row, in the start-of-run cheer's place (it ends the cheer),
// over the sky and clear of the far road where the things come into view;
// in landscape at the left, over the scenery beside the road. The picture on
// a tinted disc, the name and one line.
void BuildTutorialHints(Scene& scene, SceneNode* hud) {
  constexpr Vec2 size{680, 150};
  constexpr float top = -147 - size.y * 0.5f;  // under the pause button and the coins
  RectTransform* holder = Element(scene, std::string(game_scene::TUTORIAL_HINT), hud, {0.5f, 1}, {0, top}, size);
  auto* placement = holder->Node().AddComponent<game::LandscapePlacement>();
  placement->landscapeAnchor = {0, 1};
  placement->landscapePosition = {40 + size.x * 0.5f, top};
  // The card goes off between hints; the component on its holder stays awake.
  RectTransform* card = Stretched(scene, "Card", &holder->Node());
  auto* group = card->Node().AddComponent<platform::CanvasGroup>();
  group->blocksRaycasts = false;  // steering goes on under it
  Fill(Element(scene, "Shadow", &card->Node(), {0.5f, 0.5f}, {0, -8}, {680, 150}), Rgba(0, 0, 0, 0.18f), 44);
  Fill(Stretched(scene, "Face", &card->Node()), kWhite, 44);
  RectTransform* disc = Element(scene, "Disc", &card->Node(), {0, 0.5f}, {84, 0}, {118, 118});
  const Rgba discColour = Rgba::Hex(0xFFF1C9);
  Fill(disc, discColour, 59);
  auto* hints = holder->Node().AddComponent<game::TutorialHints>();
  static constexpr Picture pictures[] = {Picture::Star, Picture::Food, Picture::BadThing,
                                         Picture::RainCloud, Picture::DoorPair, Picture::RoomPair};
  for (int i = 0; i < game::TutorialHints::KIND_COUNT; ++i) {
    RectTransform* picture = Stretched(scene, "Picture", &disc->Node());
    DrawPicture(scene, &picture->Node(), pictures[i], 96, discColour);
    hints->_pictures[i] = &picture->Node();
  }
  Text* title = Label(Element(scene, "Title", &card->Node(), {0, 1}, {420, -44}, {490, 60}), "", 42,
                      Rgba::Hex(0xFF5FA2), Rgba::Hex(0x8E1B5A), 4);
  title->alignment = platform::TextAnchor::MiddleLeft;
  Text* body = Label(Element(scene, "Body", &card->Node(), {0, 0}, {420, 46}, {490, 56}), "", 25,
                     Rgba::Hex(0x6B4A86), Rgba(0, 0, 0, 0), 0);
  body->alignment = platform::TextAnchor::MiddleLeft;
  body->shadow.enabled = false;
  for (Text* t : {title, body}) t->raycastTarget = false;
  hints->_card = card;
  hints->_group = group;
  hints->_title = title;
  hints->_body = body;
}

// The run's heads-up widgets. They live outside the panels, so they wake
// with the scene and follow the heroine's events from the first frame; each
// shows and hides itself.
void BuildHud(Scene& scene, SceneNode* canvas, SceneNode* overlay) {
  SceneNode* hud = &Stretched(scene, std::string(game_scene::HUD), canvas)->Node();
  BuildProgressBar(scene, hud, overlay);
  BuildPopup<game::CollectEffect>(scene, hud, game_scene::GOOD_POPUP, {190, 470}, kGold, Rgba::Hex(0xA85D00),
                                  Rgba::Hex(0xFFD23F));
  BuildPopup<game::BadCollectEffect>(scene, hud, game_scene::BAD_POPUP, {-190, 470}, Rgba::Hex(0xFF5A6E),
                                     Rgba::Hex(0x5A1020), kWhite);
  BuildMotivationalPanel(scene, hud);
  BuildTutorialHints(scene, hud);
}

void BuildWinPanel(Scene& scene, SceneNode* canvas, game::UIManager& ui) {
  game::Panel* panel = MakePanel(scene, canvas, game_scene::WIN, true);
  SceneNode* node = &panel->Node();
  RectTransform* card = Card(scene, node, {0, -20}, {600, 600}, kWhite);
  CardBand(scene, &card->Node(), Rgba::Hex(0xFFF1C9));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "WELL DONE!", 78, kGold,
        Rgba::Hex(0xA85D00), 6);
  for (int i = -1; i <= 1; ++i)
    StarBadge(scene, &card->Node(), {i * 150.0f, 60.0f + (i == 0 ? 22.0f : 0.0f)}, i == 0 ? 130.0f : 104.0f);
  platform::Button* next = BigButton(scene, &card->Node(), std::string(game_scene::NEXT_BUTTON), "NEXT", {0.5f, 0},
                                     {0, 120}, {400, 140}, Rgba::Hex(0x4CD964), Rgba::Hex(0x2E9E45),
                                     Rgba::Hex(0x1E6B30));
  next->Node().AddComponent<game::ButtonEffect>();
  auto* wiring = node->AddComponent<game::PanelWin>();
  wiring->panel = panel;
  wiring->buttonNext = next;
  ui.panelLevelWin = panel;
}

void BuildFailPanel(Scene& scene, SceneNode* canvas, game::UIManager& ui) {
  game::Panel* panel = MakePanel(scene, canvas, game_scene::FAILED, true);
  SceneNode* node = &panel->Node();
  RectTransform* card = Card(scene, node, {0, -20}, {600, 560}, kWhite);
  CardBand(scene, &card->Node(), Rgba::Hex(0xFFE1E6));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "OH NO!", 84, Rgba::Hex(0xFF5A6E),
        Rgba::Hex(0x8E1B2E), 6);
  Label(Element(scene, "Subtitle", &card->Node(), {0.5f, 0.5f}, {0, 40}, {540, 70}), "Try once more?", 42,
        Rgba::Hex(0x6B4A86), Rgba(0, 0, 0, 0), 0);
  platform::Button* restart =
      BigButton(scene, &card->Node(), std::string(game_scene::RESTART_BUTTON), "RESTART", {0.5f, 0}, {0, 120},
                {420, 140}, Rgba::Hex(0xFF8A3D), Rgba::Hex(0xD2561A), Rgba::Hex(0x8A3210));
  auto* wiring = node->AddComponent<game::PanelFailed>();
  wiring->panel = panel;
  wiring->buttonRestart = restart;
  ui.panelLevelFailed = panel;
}

}  // namespace

std::shared_ptr<const platform::AnimatorController> PanelFadeController() {
  static const std::shared_ptr<const platform::AnimatorController> controller = [] {
    using platform::Curve;
    using platform::Keyframe;
    auto fadeIn = std::make_shared<platform::AnimationClip>();
    fadeIn->name = std::string(game::Panel::AnimKeyPanelFadeIn);
    fadeIn->AddTrack("", "alpha", Curve::EaseInOut(0, 0, PANEL_FADE_IN_S * 0.7f, 1));
    // A small pop: grows past its size and settles.
    fadeIn->AddTrack("", "scale", Curve({Keyframe{0, 0.86f}, Keyframe{PANEL_FADE_IN_S * 0.65f, 1.04f},
                                         Keyframe{PANEL_FADE_IN_S, 1.0f}}));
    auto fadeOut = std::make_shared<platform::AnimationClip>();
    fadeOut->name = std::string(game::Panel::AnimKeyPanelFadeOut);
    fadeOut->AddTrack("", "alpha", Curve::EaseInOut(0, 1, PANEL_FADE_OUT_S, 0));
    fadeOut->AddTrack("", "scale", Curve::EaseInOut(0, 1, PANEL_FADE_OUT_S, 0.92f));

    auto c = std::make_shared<platform::AnimatorController>();
    c->name = "Panel";
    auto& layer = c->AddLayer("Base");
    layer.AddState(std::string(game::Panel::AnimKeyPanelFadeOut), fadeOut);
    layer.AddState(std::string(game::Panel::AnimKeyPanelFadeIn), fadeIn);
    layer.defaultState = std::string(game::Panel::AnimKeyPanelFadeOut);  // a panel starts hidden
    c->Resolve();
    return std::shared_ptr<const platform::AnimatorController>(c);
  }();
  return controller;
}

game::UIManager* BuildGameUi(Scene& scene, SceneNode* parent, bool showFps) {
  RectTransform* root = platform::CreateUiNode(scene, std::string(game_scene::UI), parent);
  auto* canvas = root->Node().AddComponent<platform::Canvas>();
  SceneNode* node = &root->Node();
  auto* ui = node->AddComponent<game::UIManager>();
  ui->mainCanvas = canvas;

  // At the back: an invisible surface that takes every press nothing else took.
  RectTransform* touch = Stretched(scene, std::string(game_scene::TOUCH_PANEL), node);
  Fill(touch, Rgba(1, 1, 1, 0), 0, true);
  touch->Node().AddComponent<game::TouchPanel>();

  BuildPlayHud(scene, node, *ui);
  RectTransform* overlay = Stretched(scene, "Overlay", node);
  auto* overlayCanvas = overlay->Node().AddComponent<platform::Canvas>();
  overlayCanvas->overrideSorting = true;
  overlayCanvas->sortingOrder = OVERLAY_SORTING_ORDER;
  BuildHud(scene, node, &overlay->Node());
  // What hugs the screen's edges stays clear of a notch and a home bar.
  overlay->Node().AddComponent<game::SafeArea>();
  node->Find(game_scene::HUD)->AddComponent<game::SafeArea>();
  ui->panelProgress->Node().AddComponent<game::SafeArea>();

  BuildLevelLabel(scene, &overlay->Node(), *ui);
  BuildCoinCounter(scene, &overlay->Node(), *ui);
  BuildSaveNotice(scene, &overlay->Node());
  if (showFps) {
    RectTransform* fps = Element(scene, "FPS", &overlay->Node(), {0, 1}, {70, -40}, {120, 50});
    Text* text = Label(fps, "", 28, kWhite, kInk, 3);
    auto* counter = fps->Node().AddComponent<game::FPSCounter>();
    counter->label = text;
    ui->counter = text;
  }

  BuildMainMenu(scene, node, *ui);
  ui->panelMainMenu->Node().AddComponent<game::SafeArea>();
  BuildWinPanel(scene, node, *ui);
  BuildFailPanel(scene, node, *ui);
  BuildPopups(scene, node, &ui->panelProgress->Node(), &ui->panelMainMenu->Node());
  return ui;
}

}  // namespace content
