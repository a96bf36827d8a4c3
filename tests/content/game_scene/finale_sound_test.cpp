// Every finale beat of the real boot scene plays its cue: she is put in a
// look, moved near the end of a shipped level and the finale plays out
// headless through a device that records every voice (clip, pan, loop). The
// level's music plays under it all and ducks under the fanfare and the sting.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/game_scene/boot_game.h"
#include "heroine/player_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "services/music_player.h"
#include "ui/ui_manager.h"

using game::OrlennaStage;
using game_scene_test::AssetsDir;
using game_scene_test::Game;

namespace {

class RecordingDevice : public platform::AudioDevice {
 public:
  struct Voice {
    std::string clip;
    float volume, pitch, pan;
    bool loop;
    double at;  // game seconds
  };
  platform::VoiceId Play(const platform::AudioClip& clip, float volume, float pitch, bool loop, float pan) override {
    voices.push_back({clip.Name(), volume, pitch, pan, loop, now});
    return static_cast<platform::VoiceId>(voices.size());
  }
  void Stop(platform::VoiceId) override {}
  void SetVolume(platform::VoiceId, float) override {}
  void SetPitch(platform::VoiceId v, float pitch) override { pitches[voices[v - 1].clip].insert(pitch); }
  void SetPan(platform::VoiceId, float) override {}
  bool IsPlaying(platform::VoiceId) const override { return true; }
  bool IsSilent() const override { return true; }  // the sources keep their own clocks
  void SetMasterVolume(float) override {}
  float MasterVolume() const override { return 1; }
  int PlayingCount() const override { return 0; }

  // Kinds heard ("gate_swing" for "gate_swing.2"), in order of first hearing.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const Voice& v : voices) {
      const std::string kind = v.clip.substr(0, v.clip.find('.'));
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    return kinds;
  }
  std::vector<const Voice*> Of(const std::string& kind) const {
    std::vector<const Voice*> out;
    for (const Voice& v : voices)
      if (v.clip.rfind(kind + ".", 0) == 0) out.push_back(&v);
    return out;
  }

  std::vector<Voice> voices;
  std::map<std::string, std::set<float>> pitches;
  double now = 0;
};

struct Finale {
  RecordingDevice device;
  float musicGainBefore = 0;  // just before the finale's end card
  float musicGainLowest = 1;  // after it
};

// Boots level `index`, starts the run, gives her `stage`, moves her near the
// end and plays until `seconds` after the win or fail card shows.
void PlayFinale(Finale& f, int index, OrlennaStage stage) {
  Game g(AssetsDir(), index);
  g.Scene().SetAudio(&f.device);
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  game::PlayerController* her = gm->PlayerController();
  g.Tap(g.ScreenCentreOf(content::game_scene::START_BUTTON));
  her->TEST_SetStage(stage);
  her->TEST_MoveToEnd();
  using State = game::UIManager::State;
  double endAt = -1;
  for (int i = 0; i < 60 * 90 && (endAt < 0 || g.Scene().GetTime().time < endAt); ++i) {
    f.device.now = g.Scene().GetTime().time;
    g.Frames(1);
    const State s = gm->UIManager()->CurState();
    const float gain = game::MusicPlayer::Default()->Gain();
    if (endAt < 0) f.musicGainBefore = gain;
    if (endAt < 0 && (s == State::Win || s == State::Failed)) endAt = g.Scene().GetTime().time + 6;
    if (endAt >= 0) f.musicGainLowest = std::min(f.musicGainLowest, gain);
  }
  ASSERT_GE(endAt, 0) << "the finale did not end";
  g.Scene().SetAudio(nullptr);
}

bool Heard(const RecordingDevice& d, const std::string& kind) {
  const auto kinds = d.Kinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The stairs (or ticks, or coins) climb: the variants are heard in order.
bool Climbs(const RecordingDevice& d, const std::string& kind, size_t atLeast) {
  const auto voices = d.Of(kind);
  if (voices.size() < atLeast) return false;
  for (size_t i = 1; i < voices.size(); ++i)
    if (std::stoi(voices[i]->clip.substr(kind.size() + 1)) <= std::stoi(voices[i - 1]->clip.substr(kind.size() + 1)))
      return false;
  return true;
}

}  // namespace

TEST(FinaleSound, TheSecurityPostWonOpensGatesClimbsEveryStairOpensTheCastleDancesAndFanfares) {
  Finale f;
  PlayFinale(f, 0, OrlennaStage::FinalView);
  const RecordingDevice& d = f.device;
  for (const char* kind : {"music", "gate_swing", "stair", "castle_door", "gate_shut", "dance", "fanfare"})
    EXPECT_TRUE(Heard(d, kind)) << kind;
  EXPECT_EQ(d.Of("gate_swing").size(), 4u);  // all four gates open for her
  EXPECT_TRUE(Climbs(d, "stair", 8)) << "one climbing note per stair";
  EXPECT_FALSE(Heard(d, "guard_halt"));
  EXPECT_FALSE(Heard(d, "fail_sting"));
  EXPECT_TRUE(d.Of("music")[0]->loop);
  EXPECT_EQ(d.Of("music")[0]->clip, "music.meadow");  // the level's theme
  EXPECT_LT(f.musicGainLowest, 0.5f * game::MusicPlayer::MUSIC_VOLUME) << "the fanfare ducks the music";
}

TEST(FinaleSound, TheGuardsStoppingHerSoundAndTheFailCardStings) {
  Finale f;
  PlayFinale(f, 0, OrlennaStage::Sport);
  const RecordingDevice& d = f.device;
  EXPECT_EQ(d.Of("gate_swing").size(), 1u);  // the first gate opens for Sport
  EXPECT_TRUE(Heard(d, "guard_halt"));
  EXPECT_TRUE(Heard(d, "fail_sting"));
  EXPECT_FALSE(Heard(d, "fanfare"));
  EXPECT_FALSE(Heard(d, "stair"));
  EXPECT_LT(f.musicGainLowest, 0.5f * game::MusicPlayer::MUSIC_VOLUME) << "the sting ducks the music";
}

TEST(FinaleSound, AFullCoachRideRollsTicksEveryDivisionShowsTheShoeAndCountsTheCoins) {
  Finale f;
  PlayFinale(f, 1, OrlennaStage::FinalView);
  const RecordingDevice& d = f.device;
  for (const char* kind : {"music", "roll", "tick", "confetti", "sparkle", "clap", "coin", "coins_land", "fanfare"})
    EXPECT_TRUE(Heard(d, kind)) << kind;
  std::string heard;
  for (const auto& k : d.Kinds()) heard += k + " ";
  SCOPED_TRACE("heard: " + heard);
  EXPECT_EQ(d.Of("music")[0]->clip, "music.sunset");
  EXPECT_TRUE(Climbs(d, "tick", 9)) << "a rising tick per division";
  EXPECT_TRUE(d.Of("roll")[0]->loop);
  // The roll's pitch follows the coach's speed: low as it sets off, higher at speed.
  const auto& rollPitches = d.pitches.at(d.Of("roll")[0]->clip);
  ASSERT_GE(rollPitches.size(), 10u);
  EXPECT_LT(*rollPitches.begin(), 0.7f);
  EXPECT_GT(*rollPitches.rbegin(), 1.1f);
  EXPECT_GE(d.Of("coin").size(), 8u);  // the count-up
  EXPECT_EQ(d.Of("coins_land").size(), 1u);
  // The confetti bursts either side of the coach: heard left and right.
  float left = 0, right = 0;
  for (const auto* v : d.Of("confetti")) {
    left = std::min(left, v->pan);
    right = std::max(right, v->pan);
  }
  EXPECT_LT(left, -0.1f);
  EXPECT_GT(right, 0.1f);
}
