// Every cue kind: the variants asked for, distinct, deterministic, and clean
// enough to ship (length, headroom, no DC, no clicks at the ends); a few kinds
// are also checked for the musical idea they carry. Set CUE_WAV_DIR to a
// directory to also write every cue there as a WAV for listening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "content/audio/cue_bank.h"
#include "content/audio/synth.h"
#include "content/audio/wav_file.h"
#include "platform/log/log.h"

using namespace content;

namespace {

// A fixed seed gives the same cues on every run, so the thresholds below cannot pass one time and
// fail the next.
constexpr uint64_t kSeed = 2024;
constexpr int kVariants = 6;

double Rms(const Samples& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// RMS of a - b, the shorter one padded with silence.
double DifferenceRms(const Samples& a, const Samples& b) {
  const size_t n = std::max(a.size(), b.size());
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = (i < a.size() ? a[i] : 0.0) - (i < b.size() ? b[i] : 0.0);
    sum += d * d;
  }
  return std::sqrt(sum / n);
}

// Strength of a single frequency, by the Goertzel recurrence: s1 and s2 carry the last two states
// of a resonator tuned to hz. Scaling by 2 / n makes a steady sine of amplitude 0.5 read about
// 0.5, whatever its phase. The max with 0 stops rounding from handing sqrt a negative number.
double Amplitude(const Samples& s, double hz) {
  const double w = 2 * std::numbers::pi * hz / kSampleRateHz;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float x : s) {
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / s.size();
}

// The strongest frequency in [fromHz, toHz] over a window of the clip.
double StrongestHz(const Samples& s, float fromSeconds, float toSeconds, double fromHz, double toHz) {
  // Only the end is cut to the clip's length, so fromSeconds must lie inside the clip.
  const Samples window(s.begin() + static_cast<long>(fromSeconds * kSampleRateHz),
                       s.begin() + static_cast<long>(std::min<double>(toSeconds * kSampleRateHz, s.size())));
  // Starting below 0 lets even a silent window pick a frequency, namely fromHz. The scan goes up
  // in 1 Hz steps and keeps the lower one on a tie.
  double best = fromHz, bestAmplitude = -1;
  for (double hz = fromHz; hz <= toHz; hz += 1) {
    const double a = Amplitude(window, hz);
    if (a > bestAmplitude) bestAmplitude = a, best = hz;
  }
  return best;
}

}  // namespace

TEST(CueBank, EveryKindIsCleanDistinctAndDeterministic) {
  for (CueKind kind : kAllCueKinds) {
    const std::string name = CueKindName(kind);
    SCOPED_TRACE(name);
    const auto variants = MakeCueVariants(kind, kVariants, kSeed);
    ASSERT_EQ(variants.size(), static_cast<size_t>(kVariants));
    for (int i = 0; i < kVariants; ++i) {
      SCOPED_TRACE(i);
      const auto& clip = *variants[i];
      const Samples& s = clip.Samples();
      EXPECT_EQ(clip.Name(), name + "." + std::to_string(i));
      EXPECT_EQ(clip.SampleRate(), 44100);
      EXPECT_GE(clip.LengthSeconds(), 0.05f);
      EXPECT_LE(clip.LengthSeconds(), 3.0f);
      EXPECT_LE(Peak(s), 0.9f);
      EXPECT_GT(Peak(s), 0.3f) << "not silent";
      EXPECT_LT(std::abs(Mean(s)), 0.01f) << "DC offset";
      // The checks above hold for looping cues as well. Those below, from the silent ends to the
      // comparison between variants, are for one-shot cues.
      if (IsLoopingCue(kind)) continue;  // runs into its own start instead (music_test)
      EXPECT_LT(std::abs(s.front()), 1e-3f);
      EXPECT_LT(std::abs(s.back()), 1e-3f);
      // The ends ramp: the first and last 0.2 ms stay near silence.
      const size_t edge = kSampleRateHz / 5000;
      EXPECT_LT(Peak(Samples(s.begin(), s.begin() + edge)), 0.1f);
      EXPECT_LT(Peak(Samples(s.end() - edge, s.end())), 0.1f);
      for (float v : s) ASSERT_TRUE(std::isfinite(v));
      // Compares with the earlier variants only, so each pair is tested once. The difference must
      // exceed a tenth of this variant's own loudness, which rules out copies with a mere touch of
      // change.
      for (int j = 0; j < i; ++j)
        EXPECT_GT(DifferenceRms(s, variants[j]->Samples()), 0.1 * Rms(s)) << "same as variant " << j;
    }
    // Variant 3 made alone must equal the one from the set of six, so asking for more variants
    // never changes those already in use.
    EXPECT_EQ(MakeCue(kind, 3, kSeed)->Samples(), variants[3]->Samples()) << "a variant does not depend on the count";
    EXPECT_NE(MakeCue(kind, 3, kSeed + 1)->Samples(), variants[3]->Samples()) << "the seed matters";
  }
  // A count of zero or less gives an empty list.
  EXPECT_TRUE(MakeCueVariants(CueKind::Pop, 0, kSeed).empty());
  EXPECT_TRUE(MakeCueVariants(CueKind::Pop, -2, kSeed).empty());
}

TEST(CueBank, ChimesAndCoinsClimbTheMajorScale) {
  const struct {
    CueKind kind;
    double rootHz;
    float window;  // seconds from the start: the first note only
  } cases[] = {{CueKind::Chime, 784, 0.07f}, {CueKind::Coin, 880, 0.03f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CueKindName(c.kind));
    for (int degree = 0; degree < 8; ++degree) {
      const auto clip = MakeCue(c.kind, degree, kSeed);
      const double want = MajorScaleHz(static_cast<float>(c.rootHz), degree);
      // The search band reaches past the neighbouring notes while the accepted error of 2% is well
      // under a semitone, about 6%. A wrong note can therefore win the search and fail. For 784 Hz
      // the band is about 666 to 902 and the accepted range about 768 to 800.
      EXPECT_NEAR(StrongestHz(clip->Samples(), 0.002f, c.window, want * 0.85, want * 1.15), want, want * 0.02)
          << "degree " << degree;
    }
  }
}

TEST(CueBank, TheSadAndTheBadSoundLowAndFall) {
  for (int v = 0; v < 4; ++v) {
    const auto clip = MakeCue(CueKind::FailSting, v, kSeed);
    const Samples& s = clip->Samples();
    const double first = StrongestHz(s, 0.03f, 0.15f, 250, 500);
    // Measured back from the end, so it finds the closing part whatever the variant's length. The
    // clip must last longer than 0.6 s for the window to start inside it.
    const double last = StrongestHz(s, static_cast<float>(s.size()) / kSampleRateHz - 0.6f,
                                    static_cast<float>(s.size()) / kSampleRateHz - 0.3f, 250, 500);
    // A drop of 5% is nearly a semitone, far more than the 1 Hz step of the search could produce
    // by itself.
    EXPECT_LT(last, first * 0.95) << "fail sting " << v << " descends";
  }
  // A buzz keeps its energy low: it must not read as a reward.
  for (int v = 0; v < 3; ++v) {
    const auto buzz = MakeCue(CueKind::Buzz, v, kSeed);
    const auto chime = MakeCue(CueKind::Chime, v, kSeed);
    // Both searches cover the same wide band, so the limits of 300 and 700 Hz show a real gap
    // between the two sounds and not one made by the window.
    EXPECT_LT(StrongestHz(buzz->Samples(), 0.02f, 0.1f, 40, 4000), 300);
    EXPECT_GT(StrongestHz(chime->Samples(), 0.002f, 0.07f, 40, 4000), 700);
  }
}

TEST(WavFile, WritesAPlayableMonoPcmFile) {
  const auto dir = std::filesystem::temp_directory_path() / "runner_wav_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "tiny.wav").string();
  // The last sample lies outside -1 to 1 on purpose, to exercise the clamp.
  const platform::AudioClip clip("tiny", {0.0f, 0.5f, -0.5f, 1.5f}, 22050);
  ASSERT_TRUE(WriteWav(path, clip));

  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header and four samples of two bytes each.
  ASSERT_EQ(bytes.size(), 44u + 8u);
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    // WAV numbers are little-endian, so the bytes are gathered from the highest down. The cast to
    // uint8_t keeps a byte of 0x80 or more from being sign-extended over the others.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(bytes[at + k]);
    return v;
  };
  const auto i16 = [&](size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, the tag and the size field: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 44u + 8u - 8u);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(i16(20), 1) << "PCM";
  EXPECT_EQ(i16(22), 1) << "mono";
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(i16(34), 16) << "bits";
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(i16(44), 0);
  EXPECT_EQ(i16(46), 16384);
  EXPECT_EQ(i16(48), -16384);
  // 1.5 must stop at the largest 16-bit value; without the clamp it could wrap round to a negative
  // sample and be heard as a click.
  EXPECT_EQ(i16(50), 32767) << "clamped";
  std::filesystem::remove_all(dir);

  platform::LogCapture log;
  // The folder does not exist, so the write has to fail, return false and name the path in the
  // log.
  EXPECT_FALSE(WriteWav("/nonexistent-dir/x.wav", clip));
  EXPECT_TRUE(log.Contains("'/nonexistent-dir/x.wav'"));
}

// Listening hook: CUE_WAV_DIR=/tmp/cues [CUE_WAV_COUNT=4] ./content_audio_cue_bank_test
TEST(CueBank, WritesWavsForListeningWhenAsked) {
  const char* dir = std::getenv("CUE_WAV_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "set CUE_WAV_DIR to write every cue as a WAV";
  const char* countText = std::getenv("CUE_WAV_COUNT");
  // atoi gives 0 for text that is not a number, and the max lifts that to one variant per kind.
  // Without the variable there are four.
  const int count = countText ? std::max(1, std::atoi(countText)) : 4;
  std::filesystem::create_directories(dir);
  for (CueKind kind : kAllCueKinds)
    for (const auto& clip : MakeCueVariants(kind, count, kSeed))
      EXPECT_TRUE(WriteWav((std::filesystem::path(dir) / (clip->Name() + ".wav")).string(), *clip));
}
