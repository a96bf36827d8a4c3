// The background music: one looping track for the theme of the level being
// played, under the cues. The track of a theme is made a slice per frame by
// the maker the sound data supplies (so neither start-up nor a level change
// waits for it) and kept for when the theme comes back (or, with a cache to
// read it back from, dropped once idle: see keepEveryTrack); a new theme fades
// the old track out and the new one in. Big moments (a fanfare, the castle
// door) duck the music for as long as their cue sounds. The player's switch
// (SetMusicEnabled, the settings' music toggle) fades the music out or in;
// with no sound device the music is as silent as everything else.
//
// LevelMusic sits on a level's root and names its theme; at its start it
// asks the player for that theme.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/clip_maker.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class MusicPlayer : public platform::Component {
 public:
  static constexpr float MUSIC_VOLUME = 0.42f;         // linear, under cues that peak near 0.6
  static constexpr float FADE_SECONDS = 0.8f;          // theme changes and the switch
  static constexpr float DUCK_ATTACK_SECONDS = 0.08f;  // down under a big cue
  static constexpr float DUCK_RELEASE_SECONDS = 0.9f;  // back up after it
  // Making a track takes slices of SLICE_BUDGET sample frames (a few tenths
  // of a millisecond each) until the frame's making budget is spent (see
  // MakingBudgetMilliseconds): about a second to a track on a desktop. What
  // is made does not depend on the slicing.
  static constexpr size_t SLICE_BUDGET = 24000;

  using TrackMaker = std::function<std::unique_ptr<platform::ClipMaker>(std::string_view theme)>;

  ~MusicPlayer() override;

  // ---- single instance ----
  static MusicPlayer* Default();  // the most recently created one still alive

  // ---- switch ----
  void SetMusicEnabled(bool enabled);
  bool MusicEnabled() const { return enabled_; }

  // ---- what plays ----
  // The theme to play from now on; made first if it was never made.
  void SetTheme(std::string_view theme);
  const std::string& Theme() const { return theme_; }
  // The track now sounding (nullptr while it is made, faded out or off).
  std::shared_ptr<const platform::AudioClip> PlayingTrack() const;
  bool IsMaking() const { return maker_ != nullptr; }
  float Gain() const { return gain_; }  // what the music source is set to now

  // ---- ducking ----
  // Holds the music at `gain` (0..1 of its volume) for `seconds`, then lets it
  // back up; a deeper or longer duck wins over one already running.
  void Duck(float gain, float seconds);
  float DuckLevel() const { return duck_; }

  // ---- sound data ----
  TrackMaker makeTrack;
  // Keep every track made for when its theme comes back (a second of
  // synthesis saved), or only the ones asked for and playing (6 MB a track
  // saved) when makeTrack reads them back from a cache in milliseconds.
  bool keepEveryTrack = true;
  float volume = MUSIC_VOLUME;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void StartTrack(std::shared_ptr<const platform::AudioClip> clip);
  bool MakeForAFrame();  // true once the track being made is ready
  void ForgetIdleTracks();  // unless keepEveryTrack
  float TargetDuck(double now) const;

  static MusicPlayer* _default;

  bool enabled_ = true;
  std::string theme_;         // asked for
  std::string playingTheme_;  // on the source
  std::map<std::string, std::shared_ptr<const platform::AudioClip>, std::less<>> tracks_;
  std::unique_ptr<platform::ClipMaker> maker_;
  std::string makingTheme_;
  platform::Ref<platform::AudioSource> source_;
  float fade_ = 0;  // 0..1, the track's fade in/out
  float duck_ = 1;  // 0..1, current duck gain
  float duckTo_ = 1;
  double duckUntil_ = 0;  // unscaled seconds
  float gain_ = 0;
  bool musicSetting_ = true;  // the settings' switch as last followed
};

class LevelMusic : public platform::Component {
 public:
  std::string theme = "meadow";  // scene data

 protected:
  void OnStart() override;
};

}  // namespace game
