/*
 * Connects three switches and a close button to the player's settings. A click only writes the
 * setting; the picture follows through the settings' changed event, which leads to Refresh, so the
 * card keeps no on/off state of its own. The start and destroy steps have to list the same
 * subscriptions, since the handlers are bound to this object.
 */
#include "ui/settings_panel.h"

#include "game/player_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/button_click.h"
#include "ui/panel.h"

namespace game {

void SettingsPanel::OnStart() {
  if (auto& b = switches[Music].button) b->onClick.Subscribe<&SettingsPanel::HandleMusicClick>(this);
  if (auto& b = switches[Sounds].button) b->onClick.Subscribe<&SettingsPanel::HandleSoundsClick>(this);
  if (auto& b = switches[Vibration].button) b->onClick.Subscribe<&SettingsPanel::HandleVibrationClick>(this);
  if (buttonClose) buttonClose->onClick.Subscribe<&SettingsPanel::HandleCloseClick>(this);
  if (panel) panel->OnPanelShow.Subscribe<&SettingsPanel::Refresh>(this);
  if (PlayerSettings* settings = PlayerSettings::Default())
    settings->changed.Subscribe<&SettingsPanel::SettingsChanged>(this);
  // Draws the first state without waiting for the panel to show or a setting to change.
  Refresh();
}

// Mirrors the start step one for one: a handler left subscribed could be called on a destroyed
// component.
void SettingsPanel::OnDestroy() {
  if (auto& b = switches[Music].button) b->onClick.Unsubscribe<&SettingsPanel::HandleMusicClick>(this);
  if (auto& b = switches[Sounds].button) b->onClick.Unsubscribe<&SettingsPanel::HandleSoundsClick>(this);
  if (auto& b = switches[Vibration].button) b->onClick.Unsubscribe<&SettingsPanel::HandleVibrationClick>(this);
  if (buttonClose) buttonClose->onClick.Unsubscribe<&SettingsPanel::HandleCloseClick>(this);
  if (panel) panel->OnPanelShow.Unsubscribe<&SettingsPanel::Refresh>(this);
  if (PlayerSettings* settings = PlayerSettings::Default())
    settings->changed.Unsubscribe<&SettingsPanel::SettingsChanged>(this);
}

void SettingsPanel::SettingsChanged() { Refresh(); }

// With no settings object the rows read as on, while Toggle does nothing, so the switches stay on
// in such a scene.
bool SettingsPanel::IsOn(Row row) const {
  const PlayerSettings* s = PlayerSettings::Default();
  if (!s) return true;
  switch (row) {
    case Music: return s->MusicOn();
    case Sounds: return s->SoundsOn();
    case Vibration: return s->VibrationOn();
    default: return false;
  }
}

// Writes the opposite of what IsOn reads and does not redraw: the switches move when the changed
// event reaches Refresh.
void SettingsPanel::Toggle(Row row) {
  PlayerSettings* s = PlayerSettings::Default();
  if (!s) return;
  const bool on = !IsOn(row);
  switch (row) {
    case Music: s->SetMusicOn(on); break;
    case Sounds: s->SetSoundsOn(on); break;
    case Vibration: s->SetVibrationOn(on); break;
    default: break;
  }
}

void SettingsPanel::Refresh() {
  for (int i = 0; i < RowCount; ++i) {
    const bool on = IsOn(static_cast<Row>(i));
    Switch& sw = switches[i];
    if (sw.track) sw.track->color = on ? onColour : offColour;
    // On puts the knob at +34 and the word at -20; off mirrors both. Only x is written, so the
    // heights set in the scene stay.
    if (sw.knob) sw.knob->anchoredPosition.x = on ? KNOB_TRAVEL : -KNOB_TRAVEL;
    if (sw.label) {
      sw.label->text = on ? "ON" : "OFF";
      // The word sits on the side the knob has left.
      if (platform::RectTransform* rt = platform::RectTransform::Of(sw.label->Node()))
        rt->anchoredPosition.x = on ? -LABEL_SHIFT : LABEL_SHIFT;
    }
  }
}

// Sounds on: the click is heard as the switch turns them on, not as it
// turns them off.
void SettingsPanel::HandleMusicClick() {
  Toggle(Music);
  PlayButtonClick();
}
void SettingsPanel::HandleSoundsClick() {
  Toggle(Sounds);
  PlayButtonClick();
}
void SettingsPanel::HandleVibrationClick() {
  // Toggled before the buzz, so that Buzz is called after the new setting has been written.
  Toggle(Vibration);
  PlayButtonClick();
  if (PlayerSettings* s = PlayerSettings::Default()) s->Buzz(PlayerSettings::BAD_HIT_BUZZ_MS);  // feel it come on
}
void SettingsPanel::HandleCloseClick() {
  PlayButtonClick();
  if (panel) panel->ClosePanel();
}

}  // namespace game
