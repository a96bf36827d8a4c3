#include "services/music_player.h"

#include <algorithm>
#include <chrono>

#include "game/player_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/heap.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "services/sound_workshop.h"

namespace game {

MusicPlayer* MusicPlayer::_default = nullptr;

MusicPlayer::~MusicPlayer() {
  if (_default == this) _default = nullptr;
}

MusicPlayer* MusicPlayer::Default() { return _default; }

void MusicPlayer::OnCreate() {
  _default = this;
  platform::AudioSourceSettings settings;
  settings.loop = true;
  settings.volume = 0;
  source_ = Node().AddComponent<platform::AudioSource>(nullptr, settings);
}

// ---- switch ----

void MusicPlayer::SetMusicEnabled(bool enabled) { enabled_ = enabled; }

// ---- what plays ----

void MusicPlayer::SetTheme(std::string_view theme) {
  if (theme_ == theme) return;
  theme_ = std::string(theme);
  if (tracks_.count(theme_) || makingTheme_ == theme_ || !makeTrack) return;
  // A theme asked for while another is being made waits for it: one maker
  // at a time keeps the work per frame bounded.
  if (!maker_) {
    maker_ = makeTrack(theme_);
    makingTheme_ = theme_;
  }
}

std::shared_ptr<const platform::AudioClip> MusicPlayer::PlayingTrack() const {
  platform::AudioSource* source = source_.Get();
  if (!source || !source->IsPlaying() || gain_ <= 0) return nullptr;
  return source->Clip();
}

void MusicPlayer::StartTrack(std::shared_ptr<const platform::AudioClip> clip) {
  platform::AudioSource* source = source_.Get();
  if (!source) return;
  source->SetClip(std::move(clip));
  source->SetVolume(0);
  source->Play();
  playingTheme_ = theme_;
  ForgetIdleTracks();
}

void MusicPlayer::ForgetIdleTracks() {
  if (keepEveryTrack) return;
  std::erase_if(tracks_, [this](const auto& entry) { return entry.first != theme_ && entry.first != playingTheme_; });
}

// ---- ducking ----

void MusicPlayer::Duck(float gain, float seconds) {
  const double now = GetTime().unscaledTime;
  gain = std::clamp(gain, 0.0f, 1.0f);
  if (now < duckUntil_) {
    duckTo_ = std::min(duckTo_, gain);
    duckUntil_ = std::max(duckUntil_, now + seconds);
  } else {
    duckTo_ = gain;
    duckUntil_ = now + seconds;
  }
}

float MusicPlayer::TargetDuck(double now) const { return now < duckUntil_ ? duckTo_ : 1.0f; }

// ---- frame ----

bool MusicPlayer::MakeForAFrame() {
  const double budget = MakingBudgetMilliseconds(GetTime());
  if (budget <= 0) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (maker_->MakeSome(SLICE_BUDGET)) return true;
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budget) return false;
  }
}

void MusicPlayer::OnFrame() {
  const float dt = GetTime().unscaledDeltaTime;
  const double now = GetTime().unscaledTime;

  // The settings' music switch is followed here, so neither needs the other
  // at set-up and a bare scene without settings plays its music.
  if (const PlayerSettings* settings = PlayerSettings::Default(); settings && settings->MusicOn() != musicSetting_) {
    musicSetting_ = settings->MusicOn();
    SetMusicEnabled(musicSetting_);
  }

  if (maker_ && MakeForAFrame()) {
    tracks_[makingTheme_] = maker_->Clip();
    maker_.reset();  // its working buffers: several times the track
    makingTheme_.clear();
    ForgetIdleTracks();
    platform::ReturnFreeHeap();
    if (!tracks_.count(theme_) && makeTrack) {  // asked for another while this was made
      maker_ = makeTrack(theme_);
      makingTheme_ = theme_;
    }
  }

  // Fade towards the theme asked for: out while another plays or it is still
  // being made or the switch is off, in once it can play.
  platform::AudioSource* source = source_.Get();
  if (!source) return;
  const auto track = tracks_.find(theme_);
  const bool ready = track != tracks_.end() && track->second;
  const bool right = ready && playingTheme_ == theme_ && source->IsPlaying();
  const float target = enabled_ && right ? 1.0f : 0.0f;
  const float step = dt / FADE_SECONDS;
  fade_ = target > fade_ ? std::min(target, fade_ + step) : std::max(target, fade_ - step);
  if (fade_ <= 0 && !right && source->IsPlaying()) source->Stop();
  if (fade_ <= 0 && ready && enabled_ && !right) StartTrack(track->second);
  if (!enabled_ && fade_ <= 0 && source->IsPlaying()) source->Stop();

  const float duckTarget = TargetDuck(now);
  const float duckRate = duckTarget < duck_ ? dt / DUCK_ATTACK_SECONDS : dt / DUCK_RELEASE_SECONDS;
  duck_ = duckTarget < duck_ ? std::max(duckTarget, duck_ - duckRate) : std::min(duckTarget, duck_ + duckRate);

  // Fades sound even to the ear when the gain follows the square of the ramp.
  gain_ = volume * fade_ * fade_ * duck_;
  if (source->IsPlaying()) source->SetVolume(gain_);
}

// ---- level music ----

void LevelMusic::OnStart() {
  if (MusicPlayer* player = MusicPlayer::Default()) player->SetTheme(theme);
}

}  // namespace game
