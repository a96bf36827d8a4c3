// The player's own choices and what the game has already shown her, kept
// with her progress in the scene's key-value store: music, sounds and
// vibration on or off; whether she has steered once (the drag tutorial);
// which item hints she has seen; and, per passed level, the best look she
// reached and the most coins she took. Values are read once when the
// component wakes and written at every change, so a restart of the game
// finds them. Each settings change fires `changed`; the cue player reads
// SoundsOn() at every cue, the music player follows MusicOn().
//
// One per game, on the game manager's node; reachable through Default().
// Without one (bare test scenes) every setting reads as on and nothing is
// remembered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/orlenna_stage.h"
#include "platform/event/event.h"
#include "platform/scene/component.h"

namespace platform {
class KeyValueStore;
}

namespace game {

// The kinds of thing a first sighting explains once.
enum class TutorialHint : uint8_t { Star = 0, Food, BadThing, RainCloud, DoorPair, RoomPair, Count };

class PlayerSettings : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -900;  // awake before anything that reads it

  static constexpr std::string_view KEY_MUSIC = "SettingMusicOn";          // 1 on (absent: on), 0 off
  static constexpr std::string_view KEY_SOUNDS = "SettingSoundsOn";        // 1 on (absent: on), 0 off
  static constexpr std::string_view KEY_VIBRATION = "SettingVibrationOn";  // 1 on (absent: on), 0 off
  static constexpr std::string_view KEY_STEERED = "TutorialSteered";       // 1 once she has steered
  static constexpr std::string_view KEY_HINTS_SEEN = "TutorialHintsSeen";  // bit i: TutorialHint i seen
  // Followed by the level number (counting from 1, as "PassedLevelsCount").
  static constexpr std::string_view KEY_BEST_LOOK = "LevelBestLook";    // OrlennaStage value + 1; absent: not passed
  static constexpr std::string_view KEY_MOST_COINS = "LevelMostCoins";  // coins of her best attempt, >= 0

  static constexpr int BAD_HIT_BUZZ_MS = 40;
  static constexpr int TRANSFORMATION_BUZZ_MS = 90;

  struct LevelRecord {
    bool passed = false;
    OrlennaStage bestLook = OrlennaStage::Dirty;
    int mostCoins = 0;
  };

  ~PlayerSettings() override;

  // ---- single instance ----
  static PlayerSettings* Default();  // nullptr when the scene has none
  // Sounds on with no settings at all: a bare scene still plays its cues.
  static bool SoundsEnabled();

  // ---- settings ----
  bool MusicOn() const { return musicOn_; }
  bool SoundsOn() const { return soundsOn_; }
  bool VibrationOn() const { return vibrationOn_; }
  void SetMusicOn(bool on);
  void SetSoundsOn(bool on);
  void SetVibrationOn(bool on);
  // A short buzz through the scene's device when vibration is on.
  void Buzz(int milliseconds) const;

  // ---- tutorial ----
  bool HasSteered() const { return steered_; }
  void MarkSteered();
  bool HintSeen(TutorialHint hint) const;
  void MarkHintSeen(TutorialHint hint);

  // ---- level records ----
  LevelRecord Record(int levelNumber) const;
  // Keeps the better look and the larger coin count of the stored record.
  void RecordVictory(int levelNumber, OrlennaStage look, int coins);

  // ---- change event ----
  // Fired after a setting (music, sounds, vibration) changed and was stored.
  platform::Event<> changed;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  platform::KeyValueStore* Store() const;
  void Load();
  void StoreFlag(std::string_view key, bool on);
  static std::string LevelKey(std::string_view prefix, int levelNumber);

  static PlayerSettings* _default;
  bool musicOn_ = true;
  bool soundsOn_ = true;
  bool vibrationOn_ = true;
  bool steered_ = false;
  uint32_t hintsSeen_ = 0;
};

}  // namespace game
