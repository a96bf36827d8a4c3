// The game's loudest moments mixed through OpenAL's loopback as the game
// plays them (stereo, the shipped volumes and pans): the music under a coach
// victory's applause, confetti either side, the coins landing and the
// fanfare all at once, and under the castle's door, a stair and the dance.
// No sample may reach -1 dBFS.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/audio/music.h"
#include "content/game_scene/game_scene.h"
#include "platform/audio/audio_clip.h"
#include "platform/backend/openal/openal_audio_device.h"
#include "services/music_player.h"
#include "services/sound_holder.h"

using game::SoundClipType;
using game::SoundHolder;

namespace {

const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);
constexpr int kRate = 44100;
constexpr float kMinusOneDbfs = 0.891f;

struct Cue {
  SoundClipType type;
  float pan;
  float atSeconds;
};

float PeakOfMoment(SoundHolder& sounds, platform::AudioClip& music, const std::vector<Cue>& cues) {
  auto device = platform::OpenAlAudioDevice::OpenLoopback(kRate, 2);
  EXPECT_NE(device, nullptr);
  if (!device) return 0;
  device->Play(music, game::MusicPlayer::MUSIC_VOLUME, 1, true, 0);
  std::vector<float> out;
  float peak = 0;
  double t = 0;
  size_t next = 0;
  const size_t block = 441;  // 10 ms
  std::vector<float> buffer(block * 2);
  while (t < 3.5) {
    for (; next < cues.size() && cues[next].atSeconds <= t; ++next) {
      const SoundHolder::SoundPack* pack = sounds.FindPack(cues[next].type);
      EXPECT_NE(pack, nullptr);
      // The loudest option of the pack, at its volume and the top of the pitch jitter.
      for (const auto& option : pack->sounds) {
        if (option.clip) device->Play(*option.clip, option.volume, 1, false, cues[next].pan);
        break;
      }
    }
    device->RenderSamples(buffer.data(), static_cast<int>(block));
    for (float v : buffer) peak = std::max(peak, std::abs(v));
    t += static_cast<double>(block) / kRate;
  }
  return peak;
}

}  // namespace

TEST(Mix, TheLoudestMomentsNeverReachMinusOneDbfs) {
  auto sounds = content::MakeSoundHolder();
  while (sounds->MakeNextSound()) {
  }
  struct Moment {
    const char* name;
    const char* theme;
    std::vector<Cue> cues;
  };
  const Moment moments[] = {
      {"coach victory", "sunset",
       {{SoundClipType::VictoryApplause, 0, 0},
        {SoundClipType::Confetti, -0.5f, 0},
        {SoundClipType::Confetti, 0.5f, 0},
        {SoundClipType::VictoryFanfare, 0, 0.05f},
        {SoundClipType::CoinsLand, 0.3f, 0.1f},
        {SoundClipType::CoinCount, 0, 0.1f}}},
      {"castle", "meadow",
       {{SoundClipType::LadderStair, 0, 0},
        {SoundClipType::CastleDoor, 0, 0.02f},
        {SoundClipType::GatesClose, 0, 0.5f},
        {SoundClipType::Dance, 0, 0.5f},
        {SoundClipType::VictoryFanfare, 0, 1.0f}}},
      {"guards", "beach",
       {{SoundClipType::GatesOpen, 0, 0},
        {SoundClipType::GuardsStop, 0, 0.1f},
        {SoundClipType::FailSting, 0, 0.3f},
        {SoundClipType::PlayerHit, 0.4f, 0.3f}}},
      {"run", "candy",
       {{SoundClipType::ShoeCollected, -0.3f, 0},
        {SoundClipType::ShoeCollected, 0.3f, 0.02f},
        {SoundClipType::ArchGood, 0.5f, 0.03f},
        {SoundClipType::PlayerHit, -0.5f, 0.05f}}},
  };
  for (const Moment& m : moments) {
    auto music = content::MakeMusic(m.theme);
    platform::AudioClip copy = *music;
    const float peak = PeakOfMoment(*sounds, copy, m.cues);
    std::printf("%-14s peak %.1f dBFS\n", m.name, 20 * std::log10(peak));
    EXPECT_LT(peak, kMinusOneDbfs) << m.name;
    EXPECT_GT(peak, 0.2f) << m.name << ": too quiet to be a big moment";
  }
}
