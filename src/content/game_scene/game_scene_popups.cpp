// The pause overlay and the settings card, on a canvas of their own above
// the level label and the coin counter, so a dimmed pause covers the whole
// game. Both are white cards with a coloured band, like the win and fail
// cards; the settings rows carry an icon disc and a sliding switch.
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
constexpr float CORNER_BUTTON_PX = 100;  // the pause and settings buttons in the top-left corner

const Rgba kPlum = Rgba::Hex(0x6B4A86);
const Rgba kGreen = Rgba::Hex(0x4CD964), kGreenEdge = Rgba::Hex(0x2E9E45), kGreenInk = Rgba::Hex(0x1E6B30);

// A corner button of the HUD or the menu: a translucent plum disc with a
// white icon, where a thumb does not steer.
platform::Button* CornerButton(Scene& scene, SceneNode* parent, std::string_view name, Icon icon) {
  platform::Button* button = RoundButton(scene, parent, std::string(name), {0, 1}, {86, -84}, CORNER_BUTTON_PX,
                                         Rgba::Hex(0x7B52A8), Rgba::Hex(0x4A2C6E));
  const Rgba face = Rgba::Hex(0x7B52A8);
  DrawIcon(scene, button->Node().Find("Face"), icon, CORNER_BUTTON_PX * 0.62f, kWhite, face);
  return button;
}

game::Panel* BuildPausePanel(Scene& scene, SceneNode* popups, game::PauseMenu& menu) {
  game::Panel* panel = MakePanel(scene, popups, game_scene::PAUSE, true);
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
                                       {-78, -80}, 96, Rgba::Hex(0x9B6BFF), Rgba::Hex(0x6A3FCC));
  DrawIcon(scene, gear->Node().Find("Face"), Icon::Gear, 60, kWhite, Rgba::Hex(0x9B6BFF));
  menu.buttonSettings = gear;
  return panel;
}

// One row of the settings card: the icon disc, the name, the switch.
game::SettingsPanel::Switch SettingRow(Scene& scene, SceneNode* card, std::string_view name, std::string text,
                                       Icon icon, Rgba iconColour, float y) {
  RectTransform* row = Element(scene, "Row", card, {0.5f, 0.5f}, {0, y}, {520, 110});
  RectTransform* disc = Element(scene, "IconDisc", &row->Node(), {0, 0.5f}, {50, 0}, {96, 96});
  Fill(disc, iconColour, 48);
  DrawIcon(scene, &disc->Node(), icon, 62, kWhite, iconColour);
  platform::Text* label = Label(Element(scene, "Name", &row->Node(), {0, 0.5f}, {240, 0}, {250, 80}), std::move(text),
                                46, kPlum, Rgba(0, 0, 0, 0), 0);
  label->alignment = platform::TextAnchor::MiddleLeft;
  label->shadow.enabled = false;

  game::SettingsPanel::Switch sw;
  RectTransform* root = Element(scene, std::string(name), &row->Node(), {1, 0.5f}, {-80, 0}, {156, 76});
  Fill(Element(scene, "Edge", &root->Node(), {0.5f, 0.5f}, {0, -5}, {156, 76}), Rgba(0, 0, 0, 0.15f), 38);
  RectTransform* track = Element(scene, "Face", &root->Node(), {0.5f, 0.5f}, {0, 0}, {156, 76});
  sw.track = Fill(track, kGreen, 38, true);
  platform::Text* word = Label(Element(scene, "State", &track->Node(), {0.5f, 0.5f}, {0, 0}, {80, 50}), "ON", 28,
                               kWhite, Rgba(0, 0, 0, 0.25f), 2);
  word->raycastTarget = false;
  sw.label = word;
  RectTransform* knob = Element(scene, "Knob", &track->Node(), {0.5f, 0.5f}, {0, 0}, {62, 62});
  Fill(knob, kWhite, 31);
  sw.knob = knob;
  auto* button = root->Node().AddComponent<platform::Button>();
  button->SetTargetGraphic(sw.track.Get());
  button->pressedColor = Rgba(0.9f, 0.9f, 0.9f, 1);
  sw.button = button;
  return sw;
}

game::Panel* BuildSettingsPanel(Scene& scene, SceneNode* popups, game::SettingsPanel& settings) {
  game::Panel* panel = MakePanel(scene, popups, game_scene::SETTINGS, true);
  RectTransform* card = Card(scene, &panel->Node(), {0, -10}, {600, 720}, kWhite);
  CardBand(scene, &card->Node(), Rgba::Hex(0xDDF0FF));
  Label(Element(scene, "Title", &card->Node(), {0.5f, 1}, {0, -82}, {560, 110}), "SETTINGS", 76, Rgba::Hex(0x3D8BEA),
        Rgba::Hex(0x1D4C8A), 6);
  using Row = game::SettingsPanel::Row;
  settings.switches[Row::Music] =
      SettingRow(scene, &card->Node(), game_scene::MUSIC_SWITCH, "Music", Icon::MusicNote, Rgba::Hex(0xFF5FA2), 120);
  settings.switches[Row::Sounds] =
      SettingRow(scene, &card->Node(), game_scene::SOUNDS_SWITCH, "Sounds", Icon::Speaker, Rgba::Hex(0x4DA3FF), -10);
  settings.switches[Row::Vibration] = SettingRow(scene, &card->Node(), game_scene::VIBRATION_SWITCH, "Vibration",
                                                 Icon::Vibration, Rgba::Hex(0x9B6BFF), -140);
  settings.buttonClose = BigButton(scene, &card->Node(), std::string(game_scene::SETTINGS_DONE_BUTTON), "DONE",
                                   {0.5f, 0}, {0, 100}, {360, 120}, kGreen, kGreenEdge, kGreenInk);
  settings.panel = panel;
  return panel;
}

}  // namespace

void BuildPopups(Scene& scene, SceneNode* canvas, SceneNode* playHud, SceneNode* mainMenu) {
  RectTransform* root = Stretched(scene, std::string(game_scene::POPUPS), canvas);
  auto* popupCanvas = root->Node().AddComponent<platform::Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = POPUP_SORTING_ORDER;
  auto* menu = root->Node().AddComponent<game::PauseMenu>();
  auto* settings = root->Node().AddComponent<game::SettingsPanel>();
  menu->panel = BuildPausePanel(scene, &root->Node(), *menu);
  menu->settingsPanel = BuildSettingsPanel(scene, &root->Node(), *settings);
  menu->buttonPause = CornerButton(scene, playHud, game_scene::PAUSE_BUTTON, Icon::Pause);
  menu->buttonMenuSettings = CornerButton(scene, mainMenu, game_scene::MENU_SETTINGS_BUTTON, Icon::Gear);
}

}  // namespace content
