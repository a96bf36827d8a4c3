/*
 * Fills a fixed row of stops from the game manager's level count and the player's records whenever
 * the panel reports that it is shown. Refresh fixes the level number of the lowest slot in
 * _firstShown, and both the filling and the per-frame pulse turn slots into levels through it. The
 * start button hands over to the main menu's start handler, so a run begins the same way from
 * either place.
 */
#include "ui/level_map.h"

#include <cmath>

#include "game/game_manager.h"
#include "game/player_settings.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/button_click.h"
#include "ui/panel.h"
#include "ui/panel_buttons.h"

namespace game {

namespace {

constexpr float kPulsePeriod = 1.2f;  // seconds of one breath of the current stop
constexpr float kPulseScale = 0.07f;  // how much it grows at the top of a breath


}  // namespace

void LevelMap::OnStart() {
  if (buttonOpen) buttonOpen->onClick.Subscribe<&LevelMap::HandleOpenClick>(this);
  if (buttonClose) buttonClose->onClick.Subscribe<&LevelMap::HandleCloseClick>(this);
  if (buttonStart) buttonStart->onClick.Subscribe<&LevelMap::HandleStartClick>(this);
  // Tied to the panel's own event rather than to the open button, so the stops are also refreshed
  // when other code opens the panel.
  if (panel) panel->OnPanelShow.Subscribe<&LevelMap::Refresh>(this);
}

// The subscriptions were made with this object's address, so they have to go before it does.
void LevelMap::OnDestroy() {
  if (buttonOpen) buttonOpen->onClick.Unsubscribe<&LevelMap::HandleOpenClick>(this);
  if (buttonClose) buttonClose->onClick.Unsubscribe<&LevelMap::HandleCloseClick>(this);
  if (buttonStart) buttonStart->onClick.Unsubscribe<&LevelMap::HandleStartClick>(this);
  if (panel) panel->OnPanelShow.Unsubscribe<&LevelMap::Refresh>(this);
}

LevelMap::StopState LevelMap::StateOf(int level, int current) {
  if (level < current) return StopState::Passed;
  return level == current ? StopState::Current : StopState::Ahead;
}

int LevelMap::ShownLevel(int slot) const { return _firstShown + slot; }

void LevelMap::Refresh() {
  GameManager* gm = GameManager::Current();
  if (!gm) return;
  // The count is used directly as the current level's number. With 5, the slots start at 3: levels
  // 3 and 4 are Passed, 5 is Current and 6 onwards are Ahead. With 2, the start is held at 1, so
  // the current level sits in the second slot.
  const int current = gm->GetPassedLevelsCount();
  _firstShown = FirstShownLevel(current);
  const PlayerSettings* settings = PlayerSettings::Default();
  const std::vector<std::string>& looks = gm->GameSettings().StatusLabels();
  for (size_t i = 0; i < stops.size(); ++i) {
    Stop& stop = stops[i];
    const int level = ShownLevel(static_cast<int>(i));
    const StopState state = StateOf(level, current);
    if (stop.number) stop.number->text = std::to_string(level);
    if (stop.disc)
      stop.disc->color = state == StopState::Passed ? passedColour : state == StopState::Current ? currentColour : aheadColour;
    if (stop.lock) stop.lock->SetActive(state == StopState::Ahead);
    if (stop.marker) stop.marker->SetActive(state == StopState::Current);
    const PlayerSettings::LevelRecord record = settings ? settings->Record(level) : PlayerSettings::LevelRecord{};
    // A level passed before records were kept has no line under it.
    const bool showRecord = state == StopState::Passed && record.passed;
    // Set both ways because slots are reused: a slot that showed a record at the last opening may
    // now hold a level without one.
    if (stop.record) stop.record->SetActive(showRecord);
    if (!showRecord) continue;
    // A negative value would turn into a huge index in this cast, so the one upper-bound check
    // below covers it too and leaves the label empty.
    const size_t lookIndex = static_cast<size_t>(record.bestLook);
    if (stop.look) stop.look->text = lookIndex < looks.size() ? looks[lookIndex] : "";
    if (stop.coins) stop.coins->text = std::to_string(record.mostCoins);
  }
}

void LevelMap::OnFrame() {
  if (!panel || panel->CurState() != Panel::State::Opened) return;
  // The wrap keeps _pulse below one period. Unscaled time keeps the pulse going even when the time
  // scale is 0.
  _pulse = std::fmod(_pulse + GetTime().unscaledDeltaTime, kPulsePeriod);
  // A raised cosine: k is 1 at 0 s, 1.07 at 0.6 s and back to 1 at 1.2 s, so the wrap causes no
  // jump.
  const float k = 1 + kPulseScale * 0.5f * (1 - std::cos(_pulse / kPulsePeriod * 6.2831853f));
  GameManager* gm = GameManager::Current();
  const int current = gm ? gm->GetPassedLevelsCount() : 1;
  // The other discs are set back to 1 each time, so one that stops being current does not keep a
  // half-grown size.
  for (size_t i = 0; i < stops.size(); ++i)
    if (platform::Image* disc = stops[i].disc.Get())
      disc->Node().SetLocalScale(platform::Vec3(ShownLevel(static_cast<int>(i)) == current ? k : 1.0f));
}

void LevelMap::HandleOpenClick() {
  PlayButtonClick();
  if (panel) panel->OpenPanel();
}

void LevelMap::HandleCloseClick() {
  PlayButtonClick();
  if (panel) panel->ClosePanel();
}

// Unlike the other two handlers this one does not call PlayButtonClick, because the start handler
// does and the click would come twice.
void LevelMap::HandleStartClick() {
  if (panel) panel->ClosePanel();
  if (PanelStartMenu* start = startMenu.Get())
    start->HandleButtonStartClick();  // clicks, fades the menu, plays
}

}  // namespace game
