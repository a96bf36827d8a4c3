// The music of every theme: stereo loops of the promised length and peak,
// never silent, wide, different from each other, the same whether made in
// slices or at once, and seamless where the loop wraps round. The coach's
// rolling cue loops seamlessly too. Set MUSIC_WAV_DIR to a directory to also
// write every track there as a WAV for listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "content/audio/cue_bank.h"
#include "content/audio/music.h"
#include "content/audio/synth.h"
#include "content/audio/wav_file.h"

using namespace content;

namespace {

// The step from the last sample of the loop to the first, against the
// largest step among the 256 samples either side of the seam: a click would
// stand far out of its neighbourhood.
struct Seam {
  double jump = 0;
  double neighbourhood = 0;
};

Seam MeasureSeam(const std::vector<float>& s, int channels, int channel) {
  const size_t frames = s.size() / channels;
  const auto at = [&](size_t i) { return static_cast<double>(s[(i % frames) * channels + channel]); };
  Seam seam;
  seam.jump = std::abs(at(0) - at(frames - 1));
  for (size_t k = 1; k < 256; ++k) {
    seam.neighbourhood = std::max(seam.neighbourhood, std::abs(at(k) - at(k - 1)));
    seam.neighbourhood = std::max(seam.neighbourhood, std::abs(at(frames - k) - at(frames - k - 1)));
  }
  return seam;
}

const std::shared_ptr<const platform::AudioClip>& Track(std::string_view theme) {
  static std::map<std::string, std::shared_ptr<const platform::AudioClip>, std::less<>> made;
  auto it = made.find(theme);
  if (it == made.end()) it = made.emplace(std::string(theme), MakeMusic(theme)).first;
  return it->second;
}

}  // namespace

TEST(Music, EveryThemeIsAStereoLoopOfItsLengthAtItsPeakAndNeverSilent) {
  const char* wavDir = std::getenv("MUSIC_WAV_DIR");
  ASSERT_GE(MusicThemes().size(), 3u);
  for (std::string_view theme : MusicThemes()) {
    SCOPED_TRACE(std::string(theme));
    const auto& clip = Track(theme);
    ASSERT_NE(clip, nullptr);
    if (wavDir) WriteWav(std::string(wavDir) + "/music_" + std::string(theme) + ".wav", *clip);
    EXPECT_EQ(clip->Name(), "music." + std::string(theme));
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_NEAR(clip->LengthSeconds(), MusicLoopSeconds(theme), 1e-3);
    EXPECT_GT(clip->LengthSeconds(), 12.0f);  // long enough not to nag
    const auto& s = clip->Samples();
    float peak = 0;
    double sum[2] = {0, 0};
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      sum[i % 2] += s[i];
    }
    EXPECT_NEAR(peak, kMusicPeak, 1e-4);
    for (double total : sum) EXPECT_LT(std::abs(total / clip->Frames()), 1e-3) << "DC";
    // Every 100 ms window carries sound (RMS above -45 dBFS, the track at its peak).
    const size_t window = kSampleRateHz / 10;
    size_t quietest = 0;
    double quietestRms = 1;
    for (size_t w = 0; w + window <= clip->Frames(); w += window) {
      double e = 0;
      for (size_t i = w; i < w + window; ++i) e += double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1];
      const double rms = std::sqrt(e / (2 * window));
      if (rms < quietestRms) {
        quietestRms = rms;
        quietest = w;
      }
    }
    EXPECT_GT(20 * std::log10(quietestRms), -45.0) << "quiet window at " << quietest / double(kSampleRateHz) << " s";
  }
}

TEST(Music, TheLoopPointIsSeamlessOnBothChannels) {
  for (std::string_view theme : MusicThemes()) {
    const auto& clip = Track(theme);
    for (int channel = 0; channel < 2; ++channel) {
      const Seam seam = MeasureSeam(clip->Samples(), 2, channel);
      EXPECT_LE(seam.jump, 1.5 * seam.neighbourhood + 1e-4) << theme << " channel " << channel;
    }
  }
  const auto roll = MakeCue(CueKind::Roll, 0, 7);
  ASSERT_TRUE(IsLoopingCue(CueKind::Roll));
  const Seam seam = MeasureSeam(roll->Samples(), 1, 0);
  EXPECT_LE(seam.jump, 1.5 * seam.neighbourhood + 1e-4) << "roll";
  EXPECT_NEAR(roll->LengthSeconds(), 1.0f, 1e-3);
}

TEST(Music, TracksAreWideAndDifferFromEachOther) {
  std::vector<double> loudness;
  for (std::string_view theme : MusicThemes()) {
    const auto& s = Track(theme)->Samples();
    double mid = 0, side = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const double m = 0.5 * (s[i] + s[i + 1]), d = 0.5 * (s[i] - s[i + 1]);
      mid += m * m;
      side += d * d;
    }
    const double sideToMidDb = 10 * std::log10(side / mid);
    EXPECT_GT(sideToMidDb, -22.0) << theme << ": nearly mono";
    EXPECT_LT(sideToMidDb, -3.0) << theme << ": no centre";
  }
  for (size_t a = 0; a < MusicThemes().size(); ++a)
    for (size_t b = a + 1; b < MusicThemes().size(); ++b)
      EXPECT_NE(Track(MusicThemes()[a])->LengthSeconds() * 1000 + Track(MusicThemes()[a])->Samples()[4410],
                Track(MusicThemes()[b])->LengthSeconds() * 1000 + Track(MusicThemes()[b])->Samples()[4410]);
}

TEST(Music, SlicesMakeTheSameTrackAsOneGoAndAnUnknownThemePlaysTheFirst) {
  auto maker = MakeMusicMaker("beach");
  EXPECT_FALSE(maker->Done());
  EXPECT_EQ(maker->Clip(), nullptr);
  int calls = 0;
  while (!maker->MakeSome(24000)) ++calls;
  EXPECT_GT(calls, 20);  // really spread out
  EXPECT_TRUE(maker->Done());
  EXPECT_TRUE(maker->MakeSome(24000));  // done stays done
  EXPECT_EQ(maker->Clip()->Samples(), Track("beach")->Samples());

  EXPECT_FALSE(IsMusicTheme("volcano"));
  EXPECT_TRUE(IsMusicTheme("forest"));
  EXPECT_EQ(MakeMusic("volcano")->Samples(), Track(MusicThemes()[0])->Samples());
}
