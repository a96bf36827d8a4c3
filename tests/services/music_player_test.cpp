// The music player: a theme's track is made in slices after the first frame, then
// fades in, looping; a second theme fades the first out and takes over; the
// switch fades the music out and stops it, and back on it returns; a duck
// holds the music down for its time and lets it back up; a level's
// LevelMusic asks for its theme as the level starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/headless_game.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_maker.h"
#include "services/music_player.h"

using game::MusicPlayer;

namespace {

// Makes a one-second loop named after its theme in `slices` calls.
class FakeMaker : public platform::ClipMaker {
 public:
  FakeMaker(std::string theme, int slices, std::vector<std::string>& log)
      : theme_(std::move(theme)), left_(slices), log_(log) {}
  bool MakeSome(size_t) override {
    if (!clip_ && --left_ <= 0) {
      clip_ = std::make_shared<platform::AudioClip>("music." + theme_, std::vector<float>(2000, 0.1f), 1000, 2);
      log_.push_back(theme_);
    }
    return Done();
  }
  bool Done() const override { return clip_ != nullptr; }
  std::shared_ptr<const platform::AudioClip> Clip() const override { return clip_; }

 private:
  std::string theme_;
  int left_;
  std::vector<std::string>& log_;
  std::shared_ptr<const platform::AudioClip> clip_;
};

struct MusicPlayerTest : ::testing::Test {
  MusicPlayerTest() {
    player = game.Scene().CreateNode("Music")->AddComponent<MusicPlayer>();
    player->makeTrack = [this](std::string_view theme) {
      return std::make_unique<FakeMaker>(std::string(theme), 5, made);
    };
  }
  std::string Playing() {
    auto track = player->PlayingTrack();
    return track ? track->Name() : "";
  }
  game_test::HeadlessGame game;
  MusicPlayer* player = nullptr;
  std::vector<std::string> made;
};

}  // namespace

TEST_F(MusicPlayerTest, ATrackIsMadeOverFramesThenFadesInLoopingAndIsKeptForItsTheme) {
  player->SetTheme("beach");
  EXPECT_TRUE(player->IsMaking());
  game.Step(1);
  EXPECT_TRUE(made.empty()) << "nothing is made in the first frame";
  game.Step(2);  // a quick maker is done within a frame's time of making
  EXPECT_EQ(made, (std::vector<std::string>{"beach"}));
  game.RunSeconds(0.1);
  EXPECT_EQ(Playing(), "music.beach");
  EXPECT_LT(player->Gain(), MusicPlayer::MUSIC_VOLUME);  // still fading in
  game.RunSeconds(MusicPlayer::FADE_SECONDS);
  EXPECT_FLOAT_EQ(player->Gain(), MusicPlayer::MUSIC_VOLUME);
  EXPECT_TRUE(player->Node().GetComponent<platform::AudioSource>()->Loop());

  player->SetTheme("forest");  // fades beach out, makes forest meanwhile
  game.RunSeconds(0.3);
  EXPECT_EQ(Playing(), "music.beach");
  game.RunSeconds(MusicPlayer::FADE_SECONDS + 0.5);
  EXPECT_EQ(Playing(), "music.forest");
  player->SetTheme("beach");  // made before: not made again
  game.RunSeconds(2 * MusicPlayer::FADE_SECONDS + 0.2);
  EXPECT_EQ(Playing(), "music.beach");
  EXPECT_EQ(made, (std::vector<std::string>{"beach", "forest"}));
}

TEST_F(MusicPlayerTest, TheSwitchFadesTheMusicOutAndStopsItAndBringsItBack) {
  player->SetTheme("candy");
  game.RunSeconds(MusicPlayer::FADE_SECONDS + 0.5);
  ASSERT_EQ(Playing(), "music.candy");
  player->SetMusicEnabled(false);
  EXPECT_FALSE(player->MusicEnabled());
  game.RunSeconds(MusicPlayer::FADE_SECONDS / 2);
  EXPECT_GT(player->Gain(), 0.0f);  // a fade, not a cut
  game.RunSeconds(MusicPlayer::FADE_SECONDS);
  EXPECT_EQ(Playing(), "");
  EXPECT_FALSE(player->Node().GetComponent<platform::AudioSource>()->IsPlaying());
  player->SetTheme("meadow");  // made while off, heard once on
  game.RunSeconds(1);
  EXPECT_EQ(Playing(), "");
  player->SetMusicEnabled(true);
  game.RunSeconds(MusicPlayer::FADE_SECONDS + 0.2);
  EXPECT_EQ(Playing(), "music.meadow");
}

TEST_F(MusicPlayerTest, ADuckHoldsTheMusicDownForItsTimeAndTheDeeperDuckWins) {
  player->SetTheme("sunset");
  game.RunSeconds(MusicPlayer::FADE_SECONDS + 0.5);
  player->Duck(0.5f, 1.0f);
  game.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(player->Gain(), 0.5f * MusicPlayer::MUSIC_VOLUME);
  player->Duck(0.25f, 0.5f);  // deeper, within the first: holds to the later end
  game.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(player->Gain(), 0.25f * MusicPlayer::MUSIC_VOLUME);
  game.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(player->Gain(), 0.25f * MusicPlayer::MUSIC_VOLUME);  // the first duck's time
  game.RunSeconds(0.2 + MusicPlayer::DUCK_RELEASE_SECONDS);
  EXPECT_FLOAT_EQ(player->Gain(), MusicPlayer::MUSIC_VOLUME);
}

TEST_F(MusicPlayerTest, ALevelsMusicAsksForItsThemeAsTheLevelStarts) {
  platform::SceneNode* level = game.Scene().CreateNode("Level");
  level->SetActive(false);
  level->AddComponent<game::LevelMusic>()->theme = "forest";
  EXPECT_EQ(player->Theme(), "");
  level->SetActive(true);
  game.Step(1);
  EXPECT_EQ(player->Theme(), "forest");
}

TEST_F(MusicPlayerTest, WithoutKeepingEveryTrackAThemeThatComesBackIsMadeAgainAndIdleTracksAreLetGo) {
  player->keepEveryTrack = false;  // makeTrack reads tracks back from a cache
  std::weak_ptr<const platform::AudioClip> beach;
  player->SetTheme("beach");
  game.RunSeconds(MusicPlayer::FADE_SECONDS + 0.5);
  ASSERT_EQ(Playing(), "music.beach");
  beach = player->PlayingTrack();
  player->SetTheme("forest");
  game.RunSeconds(2 * MusicPlayer::FADE_SECONDS + 0.5);
  ASSERT_EQ(Playing(), "music.forest");
  EXPECT_TRUE(beach.expired()) << "the track no longer asked for or playing is freed";
  player->SetTheme("beach");
  game.RunSeconds(2 * MusicPlayer::FADE_SECONDS + 0.5);
  EXPECT_EQ(Playing(), "music.beach");
  EXPECT_EQ(made, (std::vector<std::string>{"beach", "forest", "beach"}));
}
