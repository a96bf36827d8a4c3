/*
 * Loads the player's flags from the key-value store into fields at creation; later reads use those
 * fields, and each setter writes a changed value straight through. Level records are not cached:
 * they are read from the store at every call and merged with the new result at a victory. The
 * static pointer is set at creation, so the static accessors find an instance only after that.
 */
#include "game/player_settings.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"

namespace game {

PlayerSettings* PlayerSettings::_default = nullptr;

PlayerSettings::~PlayerSettings() {
  if (_default == this) _default = nullptr;
}

PlayerSettings* PlayerSettings::Default() { return _default; }

bool PlayerSettings::SoundsEnabled() { return _default == nullptr || _default->SoundsOn(); }

void PlayerSettings::OnCreate() {
  _default = this;
  Load();
}

void PlayerSettings::OnDestroy() {
  // A newer instance may have taken the pointer since; only the current holder clears it.
  if (_default == this) _default = nullptr;
}

platform::KeyValueStore* PlayerSettings::Store() const { return &GetScene().Store(); }

// Anything but 0 counts as on: a damaged value keeps the friendly default.
void PlayerSettings::Load() {
  const platform::KeyValueStore* store = Store();
  musicOn_ = store->GetInt(KEY_MUSIC, 1) != 0;
  soundsOn_ = store->GetInt(KEY_SOUNDS, 1) != 0;
  vibrationOn_ = store->GetInt(KEY_VIBRATION, 1) != 0;
  steered_ = store->GetInt(KEY_STEERED, 0) != 0;
  hintsSeen_ = static_cast<uint32_t>(store->GetInt(KEY_HINTS_SEEN, 0));
}

void PlayerSettings::StoreFlag(std::string_view key, bool on) { Store()->SetInt(key, on ? 1 : 0); }

// ---- settings ----

void PlayerSettings::SetMusicOn(bool on) {
  // Setting the same value again neither writes nor fires, so a handler that echoes the value back
  // cannot loop.
  if (on == musicOn_) return;
  musicOn_ = on;
  // Field and store are both updated before the event, so handlers already read the new value.
  StoreFlag(KEY_MUSIC, on);
  changed.Fire();
}

void PlayerSettings::SetSoundsOn(bool on) {
  if (on == soundsOn_) return;
  soundsOn_ = on;
  StoreFlag(KEY_SOUNDS, on);
  changed.Fire();
}

void PlayerSettings::SetVibrationOn(bool on) {
  if (on == vibrationOn_) return;
  vibrationOn_ = on;
  StoreFlag(KEY_VIBRATION, on);
  changed.Fire();
}

void PlayerSettings::Buzz(int milliseconds) const {
  if (vibrationOn_) GetScene().Vibrate(milliseconds);
}

// ---- tutorial ----

void PlayerSettings::MarkSteered() {
  if (steered_) return;
  steered_ = true;
  StoreFlag(KEY_STEERED, true);
}

bool PlayerSettings::HintSeen(TutorialHint hint) const { return (hintsSeen_ >> static_cast<unsigned>(hint)) & 1u; }

void PlayerSettings::MarkHintSeen(TutorialHint hint) {
  if (HintSeen(hint)) return;
  // RainCloud is 3, so its bit is 8; with Star (bit 1) already seen the mask becomes 9.
  hintsSeen_ |= 1u << static_cast<unsigned>(hint);
  Store()->SetInt(KEY_HINTS_SEEN, static_cast<int>(hintsSeen_));
}

// ---- level records ----

std::string PlayerSettings::LevelKey(std::string_view prefix, int levelNumber) {
  return std::string(prefix) + std::to_string(levelNumber);
}

PlayerSettings::LevelRecord PlayerSettings::Record(int levelNumber) const {
  LevelRecord record;
  const platform::KeyValueStore* store = Store();
  const int look = store->GetInt(LevelKey(KEY_BEST_LOOK, levelNumber), 0);
  // Stages are stored plus one, which leaves 0 for a missing key; the coin count is then not read.
  if (look <= 0) return record;
  record.passed = true;
  // A stored 3 gives 2, Dress; an out-of-range 9 gives 8, clamped to 3, FinalView.
  record.bestLook = static_cast<OrlennaStage>(std::clamp(look - 1, 0, ORLENNA_STAGE_COUNT - 1));
  record.mostCoins = std::max(0, store->GetInt(LevelKey(KEY_MOST_COINS, levelNumber), 0));
  return record;
}

void PlayerSettings::RecordVictory(int levelNumber, OrlennaStage look, int coins) {
  if (levelNumber < 1) return;
  const LevelRecord old = Record(levelNumber);
  platform::KeyValueStore* store = Store();
  // Look and coins are maximised separately: Dress with 5 coins, then Sport with 8, leaves Dress
  // and 8.
  const int bestLook = std::max(old.passed ? static_cast<int>(old.bestLook) : 0, static_cast<int>(look));
  store->SetInt(LevelKey(KEY_BEST_LOOK, levelNumber), bestLook + 1);
  store->SetInt(LevelKey(KEY_MOST_COINS, levelNumber), std::max(old.mostCoins, std::max(coins, 0)));
}

}  // namespace game
