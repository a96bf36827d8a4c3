// The pause overlay and the settings card, on a canvas of their own above
// the level label and the coin counter, so a dimmed pause covers the whole
// game. Both are white cards with a coloured band, like the win and fail
// cards; the settings rows carry an icon disc and a sliding switch.
#include <cmath>
#include <string>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_parts.h"
#include "content/game_scene/ui_kit.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/panel.h"
#include "ui/level_map.h"
#include "ui/panel_buttons.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"

namespace content {
namespace {

using platform::RectTransform;
using platform::Rgba;
using platform::Scene;
using platform::SceneNode;
using platform::Vec2;

constexpr int POPUP_SORTING_ORDER = 6;  // above the level label and coins (5)
// The icon size and the drop of the map button below the settings button are both worked out from
// this, so a new value moves them too.
constexpr float CORNER_BUTTON_PX = 100;  // the pause and settings buttons in the top-left corner

const Rgba kPlum = Rgba::Hex(0x6B4A86);
// Fill, lower edge and lettering shades shared by RESUME, DONE and START; kGreen is also the
// colour a switch track is built with.
const Rgba kGreen = Rgba::Hex(0x4CD964), kGreenEdge = Rgba::Hex(0x2E9E45), kGreenInk = Rgba::Hex(0x1E6B30);

// A corner button of the HUD or the menu: a translucent plum disc with a
// white icon, where a thumb does not steer.
platform::Button* CornerButton(Scene& scene, SceneNode* parent, std::string_view name, Icon icon) {
  // The place is fixed: centre 86 in from the left and 84 down, so the disc covers 34 to 134 from
  // the top. Two of these under one parent land on each other unless the caller moves one.
  platform::Button* button = RoundButton(scene, parent, std::string(name), {0, 1}, {86, -84}, CORNER_BUTTON_PX,
                                         Rgba::Hex(0x7B52A8), Rgba::Hex(0x4A2C6E));
  // Must stay equal to the face colour given to RoundButton above, because DrawIcon takes it as
  // the colour behind the icon.
  const Rgba face = Rgba::Hex(0x7B52A8);
  // The icon hangs from the button's "Face" child, which is looked up by name; at 100 units the
  // disc gets a 62-unit icon.
  DrawIcon(scene, button->Node().Find("Face"), icon, CORNER_BUTTON_PX * 0.62f, kWhite, face);
  return button;
}

// Fills in the four buttons of `menu` but not its panel, which the caller stores from the return
// value.
game::Panel* BuildPausePanel(Scene& scene, SceneNode* popups, game::PauseMenu& menu) {
  game::Panel* panel = MakePanel(scene, popups, game_scene::PAUSE, true);
  // Heights are tuned together: from the card's centre RESUME spans 20 to 160, RESTART -138 to -22
  // and MAIN MENU -288 to -172, which leaves 82 units above the card's lower edge at -370.
  RectTransform* card = Card(scene, &panel->Node(), {0, -10}, {600, 740}, kWhite);
  CardBand(scene, &card->Node(), Rgba::Hex(0xE9DEFF));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "PAUSED", 80, Rgba::Hex(0x8C5BD6),
        Rgba::Hex(0x3F2370), 6);
  menu.buttonResume = BigButton(scene, &card->Node(), std::string(game_scene::RESUME_BUTTON), "RESUME", {0.5f, 0.5f},
                                {0, 90}, {440, 140}, kGreen, kGreenEdge, kGreenInk);
  menu.buttonRestart = BigButton(scene, &card->Node(), std::string(game_scene::PAUSE_RESTART_BUTTON), "RESTART",
                                 {0.5f, 0.5f}, {0, -80}, {440, 116}, Rgba::Hex(0xFF8A3D), Rgba::Hex(0xD2561A),
                                 Rgba::Hex(0x8A3210));
  menu.buttonMenu = BigButton(scene, &card->Node(), std::string(game_scene::PAUSE_MENU_BUTTON), "MAIN MENU",
                              {0.5f, 0.5f}, {0, -230}, {440, 116}, Rgba::Hex(0x4DA3FF), Rgba::Hex(0x2F6FC0),
                              Rgba::Hex(0x1D4C8A));
  platform::Button* gear = RoundButton(scene, &card->Node(), std::string(game_scene::PAUSE_SETTINGS_BUTTON), {1, 1},
                                       {-60, -60}, 96, Rgba::Hex(0x9B6BFF), Rgba::Hex(0x6A3FCC));
  DrawIcon(scene, gear->Node().Find("Face"), Icon::Gear, 60, kWhite, Rgba::Hex(0x9B6BFF));
  menu.buttonSettings = gear;
  return panel;
}

// One row of the settings card: the icon disc, the name, the switch.
game::SettingsPanel::Switch SettingRow(Scene& scene, SceneNode* card, std::string_view name, std::string text,
                                       Icon icon, Rgba iconColour, float y) {
  // Across the 520 units the disc takes 2 to 98, the name 117 to 347 and the switch 362 to 518, so
  // a longer name has only about 15 units before it meets the switch.
  RectTransform* row = Element(scene, "Row", card, {0.5f, 0.5f}, {0, y}, {520, 110});
  RectTransform* disc = Element(scene, "IconDisc", &row->Node(), {0, 0.5f}, {50, 0}, {96, 96});
  Fill(disc, iconColour, 48);
  DrawIcon(scene, &disc->Node(), icon, 62, kWhite, iconColour);
  platform::Text* label = Label(Element(scene, "Name", &row->Node(), {0, 0.5f}, {232, 0}, {230, 80}), std::move(text),
                                40, kPlum, Rgba(0, 0, 0, 0), 0);
  label->alignment = platform::TextAnchor::MiddleLeft;
  label->shadow.enabled = false;

  game::SettingsPanel::Switch sw;
  // Of the row's nodes only this one gets a name of its own; the rest are called the same in all
  // three rows, so a search by those names cannot tell the rows apart.
  RectTransform* root = Element(scene, std::string(name), &row->Node(), {1, 0.5f}, {-80, 0}, {156, 76});
  Fill(Element(scene, "Edge", &root->Node(), {0.5f, 0.5f}, {0, -5}, {156, 76}), Rgba(0, 0, 0, 0.15f), 38);
  RectTransform* track = Element(scene, "Face", &root->Node(), {0.5f, 0.5f}, {0, 0}, {156, 76});
  // The final `true` lets the track take presses. The radius of 38 is half the height, which makes
  // the ends round.
  sw.track = Fill(track, kGreen, 38, true);
  platform::Text* word = Label(Element(scene, "State", &track->Node(), {0.5f, 0.5f}, {0, 0}, {80, 50}), "ON", 28,
                               kWhite, Rgba(0, 0, 0, 0.25f), 2);
  // Leaves the press to the track underneath.
  word->raycastTarget = false;
  sw.label = word;
  // Added after the word, so it is drawn over it where they meet. At 62 across in a track 76 high
  // it has 7 units above and below; keeping the same 7 at the ends lets its centre slide 40 either
  // way, (156 - 62) / 2 - 7.
  RectTransform* knob = Element(scene, "Knob", &track->Node(), {0.5f, 0.5f}, {0, 0}, {62, 62});
  Fill(knob, kWhite, 31);
  sw.knob = knob;
  // The button sits on the root while its press tint goes to the track, so sw.track has to be
  // filled in before this point.
  auto* button = root->Node().AddComponent<platform::Button>();
  button->SetTargetGraphic(sw.track.Get());
  button->pressedColor = Rgba(0.9f, 0.9f, 0.9f, 1);
  sw.button = button;
  return sw;
}

// Unlike the pause builder this one stores the panel in its component as well as returning it:
// SettingsPanel and PauseMenu both need to reach the same panel.
game::Panel* BuildSettingsPanel(Scene& scene, SceneNode* popups, game::SettingsPanel& settings) {
  game::Panel* panel = MakePanel(scene, popups, game_scene::SETTINGS, true);
  RectTransform* card = Card(scene, &panel->Node(), {0, -10}, {600, 720}, kWhite);
  CardBand(scene, &card->Node(), Rgba::Hex(0xDDF0FF));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "SETTINGS", 76, Rgba::Hex(0x3D8BEA),
        Rgba::Hex(0x1D4C8A), 6);
  using Row = game::SettingsPanel::Row;
  // Switches are stored by Row, so the order of these calls does not matter to the component. The
  // heights 128, 4 and -120 step by 124: a 110-unit row and a gap of 14.
  settings.switches[Row::Music] =
      SettingRow(scene, &card->Node(), game_scene::MUSIC_SWITCH, "Music", Icon::MusicNote, Rgba::Hex(0xFF5FA2), 128);
  settings.switches[Row::Sounds] =
      SettingRow(scene, &card->Node(), game_scene::SOUNDS_SWITCH, "Sounds", Icon::Speaker, Rgba::Hex(0x4DA3FF), 4);
  settings.switches[Row::Vibration] = SettingRow(scene, &card->Node(), game_scene::VIBRATION_SWITCH, "Vibration",
                                                 Icon::Vibration, Rgba::Hex(0x9B6BFF), -120);
  // Its top edge is 160 above the card's bottom, or -200 from the centre, 25 units below the last
  // row's edge at -175. A fourth row needs a taller card.
  settings.buttonClose = BigButton(scene, &card->Node(), std::string(game_scene::SETTINGS_DONE_BUTTON), "DONE",
                                   {0.5f, 0}, {0, 100}, {360, 120}, kGreen, kGreenEdge, kGreenInk);
  settings.panel = panel;
  return panel;
}

// A padlock for the stops ahead: a body and a shackle ring.
void Padlock(Scene& scene, SceneNode* parent, Vec2 at) {
  // The order makes the shape: the shackle, then a smaller hole that leaves a ring 7 thick, then
  // the body over the lower part of both, up to y = 8. The hole is painted grey, not cut out, so
  // it does not take on the colour behind it.
  RectTransform* lock = Element(scene, "Lock", parent, {0.5f, 0.5f}, at, {40, 44});
  Fill(Element(scene, "Shackle", &lock->Node(), {0.5f, 0.5f}, {0, 8}, {28, 30}), Rgba::Hex(0x6B6480), 14);
  Fill(Element(scene, "Hole", &lock->Node(), {0.5f, 0.5f}, {0, 8}, {14, 16}), Rgba::Hex(0xB8B4C8), 7);
  Fill(Element(scene, "Body", &lock->Node(), {0.5f, 0.5f}, {0, -6}, {38, 28}), Rgba::Hex(0x6B6480), 8);
}

// The road of levels: stops zig-zag up the card, joined by a sandy path.
game::Panel* BuildMapPanel(Scene& scene, SceneNode* popups, game::LevelMap& map) {
  game::Panel* panel = MakePanel(scene, popups, game_scene::MAP, true);
  RectTransform* card = Card(scene, &panel->Node(), {0, -10}, {600, 1060}, Rgba::Hex(0xE6F6E0));
  CardBand(scene, &card->Node(), Rgba::Hex(0xFFF1C9));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "LEVELS", 80, kGold,
        Rgba::Hex(0xA85D00), 6);
  platform::Button* close = RoundButton(scene, &card->Node(), std::string(game_scene::MAP_CLOSE_BUTTON), {1, 1},
                                        {-58, -58}, 86, Rgba::Hex(0xFF5A6E), Rgba::Hex(0xC0334A));
  DrawIcon(scene, close->Node().Find("Face"), Icon::Cross, 52, kWhite, Rgba::Hex(0xFF5A6E));
  map.buttonClose = close;

  // Listed from the bottom up, 114 units apart in height, and the order becomes the order of
  // map.stops. The sides alternate so that each record has room across the card.
  static constexpr Vec2 kStops[] = {{-120, -262}, {90, -148}, {-80, -34}, {120, 80}, {-100, 194}, {70, 308}};
  // Made before the stops so the path lies under them, and as large as the card with the same
  // centre, so kStops means the same point in both.
  RectTransform* road = Element(scene, "Road", &card->Node(), {0.5f, 0.5f}, {0, 0}, {600, 1060});
  // One piece for each neighbouring pair, five for six stops. Comparing i + 1 avoids subtracting
  // from an unsigned size.
  for (size_t i = 0; i + 1 < std::size(kStops); ++i) {
    const Vec2 a = kStops[i], b = kStops[i + 1];
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Radians to degrees. The first pair differs by (210, 114), which gives a length of about 239
    // and a turn of about 28.5 degrees.
    const float degrees = std::atan2(d.y, d.x) * 57.29578f;
    // The dark strip goes first and the sand over it, leaving an edge of (46 - 32) / 2 = 7 on both
    // sides. At a bend the next dark strip crosses the previous sand, but within the 56-unit
    // radius of the stop that covers it.
    for (auto [width, colour] : {std::pair{46.0f, Rgba::Hex(0xD9BF8F)}, std::pair{32.0f, Rgba::Hex(0xF6E7C1)}}) {
      // The extra width adds half a width past each stop, so the rounded ends are centred on the
      // stops and the pieces join without a notch. The piece is centred on the midpoint, about
      // which it is then turned.
      RectTransform* piece = Element(scene, "Path", &road->Node(), {0.5f, 0.5f}, (a + b) * 0.5f, {length + width, width});
      piece->Node().SetLocalRotation(platform::AngleAxis(degrees, platform::axis::Forward));
      Fill(piece, colour, width * 0.5f);
    }
  }
  for (size_t i = 0; i < std::size(kStops); ++i) {
    const Vec2 at = kStops[i];
    game::LevelMap::Stop stop;
    // All stops are built alike, with number "1", lock and marker included; just the place and the
    // record's side differ. What sets one level apart has to go through the handles kept in
    // `stop`.
    RectTransform* root = Element(scene, "Stop", &card->Node(), {0.5f, 0.5f}, at, {112, 112});
    Fill(Element(scene, "Shadow", &root->Node(), {0.5f, 0.5f}, {0, -8}, {112, 112}), Rgba(0, 0, 0, 0.18f), 56);
    Fill(Stretched(scene, "Rim", &root->Node()), kWhite, 56);
    RectTransform* disc = Element(scene, "Disc", &root->Node(), {0.5f, 0.5f}, {0, 0}, {92, 92});
    stop.disc = Fill(disc, Rgba::Hex(0x4CC774), 46);
    stop.number = Label(Stretched(scene, "Number", &disc->Node()), "1", 48, kWhite, kInk, 4);
    // A child of the root rather than the disc, at the lower right, so it overlaps the rim and
    // leaves the number readable. The holder is the handle, so the whole padlock switches as one.
    RectTransform* lock = Element(scene, "LockHolder", &root->Node(), {0.5f, 0.5f}, {38, -36}, {40, 44});
    Padlock(scene, &lock->Node(), {0, 0});
    stop.lock = &lock->Node();
    RectTransform* marker = Element(scene, "Marker", &root->Node(), {0.5f, 0.5f}, {0, 92}, {80, 80});
    DrawIcon(scene, &marker->Node(), Icon::Map, 80, Rgba::Hex(0xFF5FA2), kWhite);
    stop.marker = &marker->Node();
    // The record sits on the side of the stop away from the card's edge.
    const float side = at.x < 0 ? 1.0f : -1.0f;
    // The near edge is 72 from the stop's centre, 16 clear of the rim. The stop at x = -120 has
    // its record from -48 to 152; on its other side it would reach -392, past the card's edge at
    // -300.
    RectTransform* record = Element(scene, "Record", &root->Node(), {0.5f, 0.5f}, {side * 172, 0}, {200, 92});
    Fill(record, Rgba(1, 1, 1, 0.85f), 30);
    stop.look = Label(Element(scene, "Look", &record->Node(), {0.5f, 1}, {0, -26}, {190, 40}), "", 30,
                      Rgba::Hex(0xFF5FA2), Rgba(0, 0, 0, 0), 0);
    stop.look->shadow.enabled = false;
    RectTransform* coin = Element(scene, "Coin", &record->Node(), {0.5f, 0}, {-42, 26}, {30, 30});
    Fill(coin, Rgba::Hex(0xE8A317), 15);
    Fill(Element(scene, "Face", &coin->Node(), {0.5f, 0.5f}, {0, 0}, {22, 22}), kGold, 11);
    stop.coins = Label(Element(scene, "Coins", &record->Node(), {0.5f, 0}, {28, 26}, {110, 40}), "0", 30,
                       Rgba::Hex(0xA85D00), Rgba(0, 0, 0, 0), 0);
    stop.coins->alignment = platform::TextAnchor::MiddleLeft;
    stop.coins->shadow.enabled = false;
    stop.record = &record->Node();
    // Stored only once all handles are set, since the vector keeps its own copy.
    map.stops.push_back(stop);
  }
  map.buttonStart = BigButton(scene, &card->Node(), std::string(game_scene::MAP_START_BUTTON), "START", {0.5f, 0},
                              {0, 100}, {380, 124}, kGreen, kGreenEdge, kGreenInk);
  map.panel = panel;
  return panel;
}

}  // namespace

// Call it after the play HUD and the main menu are built: their nodes receive the corner buttons,
// and the main menu must already carry its PanelStartMenu for the lookup at the end.
void BuildPopups(Scene& scene, SceneNode* canvas, SceneNode* playHud, SceneNode* mainMenu) {
  RectTransform* root = Stretched(scene, std::string(game_scene::POPUPS), canvas);
  auto* popupCanvas = root->Node().AddComponent<platform::Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = POPUP_SORTING_ORDER;
  // The components live on the popup root, not on the panels they drive, so hiding a panel does
  // not put its driver to sleep.
  auto* menu = root->Node().AddComponent<game::PauseMenu>();
  auto* settings = root->Node().AddComponent<game::SettingsPanel>();
  menu->panel = BuildPausePanel(scene, &root->Node(), *menu);
  // Built after the pause panel, so the settings card is drawn over the pause card whose gear
  // button leads to it.
  menu->settingsPanel = BuildSettingsPanel(scene, &root->Node(), *settings);
  menu->buttonPause = CornerButton(scene, playHud, game_scene::PAUSE_BUTTON, Icon::Pause);
  menu->buttonMenuSettings = CornerButton(scene, mainMenu, game_scene::MENU_SETTINGS_BUTTON, Icon::Gear);

  auto* map = root->Node().AddComponent<game::LevelMap>();
  menu->mapPanel = BuildMapPanel(scene, &root->Node(), *map);
  platform::Button* open = CornerButton(scene, mainMenu, game_scene::MAP_BUTTON, Icon::Map);
  // Both main menu buttons start at the same place; this takes the map button from -84 to -208,
  // leaving a gap of 24 between the discs.
  RectTransform::Of(open->Node())->anchoredPosition.y -= CORNER_BUTTON_PX + 24;  // below the settings
  map->buttonOpen = open;
  map->startMenu = mainMenu->GetComponent<game::PanelStartMenu>();
}

}  // namespace content
