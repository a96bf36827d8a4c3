// The synthesiser's building blocks, checked as maths: oscillator shapes and
// band-limiting, scales and sweeps, envelopes that never jump, filter
// responses, echo, and the finishing chain every cue goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content/audio/synth.h"

using namespace content;

namespace {

// A unit sine. The phase comes from the index in double rather than from a running sum, so no
// error builds up. It grows past 1, which relies on SineWave repeating every whole cycle.
Samples Tone(float hz, float seconds) {
  Samples s(static_cast<size_t>(seconds * kSampleRateHz));
  for (size_t i = 0; i < s.size(); ++i) s[i] = SineWave(double(hz) * i / kSampleRateHz);
  return s;
}

// Amplitude of the `hz` component (Goertzel over the whole buffer).
double Amplitude(const Samples& s, double hz) {
  // The pole sits at angle w on the unit circle, so the recurrence rings at `hz` and hardly
  // responds elsewhere. It reads most exactly when the buffer holds whole cycles of that
  // frequency.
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

// Peak of the steady part (second half) of a buffer.
float SteadyPeak(const Samples& s) { return Peak(Samples(s.begin() + s.size() / 2, s.end())); }

}  // namespace

TEST(Oscillators, ShapesAtQuarterPhases) {
  struct Case {
    double phase;
    float sine, triangle, saw, square;
  };
  // Saw and square are read away from their edges, where the band-limiting does not touch them.
  const Case cases[] = {
      {0.0, 0, 0, -1, 1}, {0.25, 1, 1, -0.5f, 1}, {0.5, 0, 0, 0, -1}, {0.75, -1, -1, 0.5f, -1}, {1.25, 1, 1, -0.5f, 1}};
  // Phase is counted in cycles and dt is the phase step per sample, which sets how wide a zone
  // around each edge the band-limiting smooths.
  constexpr double dt = 1e-4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    EXPECT_NEAR(SineWave(c.phase), c.sine, 1e-5);
    EXPECT_NEAR(TriangleWave(c.phase), c.triangle, 1e-5);
    // The square wave jumps at both 0 and 0.5, so those two phases are left out.
    if (c.phase != 0 && c.phase != 0.5) {
      EXPECT_NEAR(SquareWave(c.phase, dt), c.square, 1e-5);
    }
    // The saw jumps only at the wrap. At 0.5 it passes smoothly through zero and can be checked.
    if (c.phase != 0) {
      EXPECT_NEAR(SawWave(c.phase, dt), c.saw, 1e-3);
    }
  }
  // With a duty of 0.25 the wave is high for the first quarter only: phase 0.1 reads 1 and 0.3
  // reads -1.
  EXPECT_NEAR(SquareWave(0.1, dt, 0.25f), 1, 1e-5);
  EXPECT_NEAR(SquareWave(0.3, dt, 0.25f), -1, 1e-5);
}

TEST(Oscillators, BandLimitedSawFoldsBackFarLessThanANaiveOne) {
  // At 3100 Hz the 14th harmonic (43.4 kHz) folds back to 700 Hz, under the
  // note itself: the whistle a naive saw makes on high notes.
  constexpr double hz = 3100, dt = hz / kSampleRateHz;
  // One full second holds whole cycles of both 3100 Hz and 700 Hz, so neither tone leaks into the
  // other's reading.
  Samples naive(kSampleRateHz), limited(kSampleRateHz);
  for (size_t i = 0; i < naive.size(); ++i) {
    const double phase = std::fmod(dt * i, 1.0);
    naive[i] = static_cast<float>(2 * phase - 1);
    limited[i] = SawWave(phase, dt);
  }
  const double naiveAlias = Amplitude(naive, 700), limitedAlias = Amplitude(limited, 700);
  // Guards the comparison that follows: a saw's 14th harmonic has amplitude 2 / (14 pi), about
  // 0.045, so the alias must be really there before its reduction means anything.
  EXPECT_GT(naiveAlias, 0.02);
  EXPECT_LT(limitedAlias, naiveAlias / 4);
  EXPECT_NEAR(Amplitude(limited, hz), Amplitude(naive, hz), 0.1) << "the note itself keeps its level";
}

TEST(Pitch, ScalesSweepsAndNotes) {
  struct Case {
    float got, want;
  };
  // Degrees past the scale wrap by octaves. Major degree 9 is 7 + 2: an octave up to 880, then the
  // third at 4 semitones. Degree -1 is the seventh, 11 semitones, an octave down: -1. The
  // pentatonic scale wraps after five notes, so its -1 is 9 - 12 = -3 semitones. A sweep holds its
  // end pitch after its time is up, and a sweep of zero length is at its end at once.
  const Case cases[] = {
      {MidiToHz(69), 440},
      {MidiToHz(81), 880},
      {MajorScaleHz(440, 0), 440},
      {MajorScaleHz(440, 2), 440 * SemitonesToRatio(4)},
      {MajorScaleHz(440, 6), 440 * SemitonesToRatio(11)},
      {MajorScaleHz(440, 7), 880},
      {MajorScaleHz(440, 9), 880 * SemitonesToRatio(4)},
      {MajorScaleHz(440, -1), 440 * SemitonesToRatio(-1)},
      {MajorScaleHz(440, -7), 220},
      {PentatonicHz(440, 3), 440 * SemitonesToRatio(7)},
      {PentatonicHz(440, 5), 880},
      {PentatonicHz(440, -1), 440 * SemitonesToRatio(-3)},
      {SweepHz(200, 800, 0, 1), 200},
      {SweepHz(200, 800, 0.5f, 1), 400},  // exponential: the geometric mean halfway
      {SweepHz(200, 800, 1, 1), 800},
      {SweepHz(200, 800, 3, 1), 800},
      {SweepHz(200, 800, 0.5f, 0), 800},
  };
  // The tolerance is relative, so low and high notes are held to the same pitch accuracy.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, cases[i].want * 1e-5) << i;
}

TEST(Envelopes, StagesLandOnTheirTargets) {
  const Adsr e{0.01f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, hold, want;
  };
  // With hold 1 the attack peaks at 0.01, the decay reaches the sustain of 0.5 at 0.11, and the
  // release runs from 1 to 1.2. Released at 0.005 the level is only 0.5, and it falls from there
  // to 0 at 0.205. Times before the start give 0.
  const Case cases[] = {
      {0, 1, 0},          {0.005f, 1, 0.5f}, {0.01f, 1, 1},   {0.11f, 1, 0.5f}, {0.5f, 1, 0.5f},
      {1.2f, 1, 0},       {5, 1, 0},         {-1, 1, 0},      {0.005f, 0.005f, 0.5f},  // released mid-attack
      {0.205f, 0.005f, 0}};
  for (const Case& c : cases) EXPECT_NEAR(e.Level(c.t, c.hold), c.want, 1e-4) << c.t << " / " << c.hold;
  // The curve must hit exactly 1 at the start and 0 at its length, which a plain exponential would
  // never reach.
  EXPECT_NEAR(DecayToZero(0, 0.1f, 0.4f), 1, 1e-6);
  EXPECT_NEAR(DecayToZero(0.4f, 0.1f, 0.4f), 0, 1e-6);
  EXPECT_GT(DecayToZero(0.1f, 0.1f, 0.4f), DecayToZero(0.2f, 0.1f, 0.4f));
}

TEST(Envelopes, NeverJumpBetweenSamples) {
  // The hold of 0.004 ends inside the 0.01 attack, at level 0.4. A release that started from the
  // sustain of 0.5 or the peak of 1 would show there as a jump.
  const struct {
    Adsr e;
    float hold;
  } cases[] = {{{0.01f, 0.1f, 0.5f, 0.2f}, 0.3f}, {{0.01f, 0.1f, 0.5f, 0.2f}, 0.004f}, {Percussive(0.002f, 0.05f), 0.052f},
               {{0.0f, 0.05f, 1.0f, 0.05f}, 0.1f}, {{0.02f, 0.0f, 0.3f, 0.1f}, 0.2f}};
  // One second outlasts the longest case, hold 0.3 plus release 0.2, so the last level read lies
  // after the release.
  for (const auto& c : cases) {
    float previous = c.e.Level(0, c.hold), biggest = 0;
    for (int i = 1; i < kSampleRateHz; ++i) {
      const float level = c.e.Level(static_cast<float>(i) / kSampleRateHz, c.hold);
      biggest = std::max(biggest, std::abs(level - previous));
      previous = level;
    }
    // One sample of the fastest stage here (decay with no ramp: 1 -> sustain is allowed to be immediate).
    if (c.e.decaySeconds > 0 && c.e.attackSeconds > 0) {
      // A linear 2 ms ramp takes about 88 samples, a step of 0.011, so 0.02 lets it through but
      // catches a real jump.
      EXPECT_LT(biggest, 0.02f) << c.hold;
    }
    EXPECT_EQ(previous, 0.0f) << "ends at silence";
  }
}

// The one-pole filters work on a whole buffer in place; the three Svf entries are different
// outputs of one filter.
enum class Filter { OnePoleLow, OnePoleHigh, SvfLow, SvfBand, SvfHigh };

// Steady-state peak of a unit sine at `hz` through a filter with its corner at 1 kHz.
float Response(Filter filter, float hz) {
  // SteadyPeak reads only the second half, which leaves the filter 0.1 s to settle before it is
  // measured.
  Samples s = Tone(hz, 0.2f);
  // Built anew for each call because the filter carries state from sample to sample.
  StateVariableFilter svf(1000, 1.0f);
  switch (filter) {
    case Filter::OnePoleLow: LowPass(s, 1000); break;
    case Filter::OnePoleHigh: HighPass(s, 1000); break;
    default:
      // Samples must go through in order, one Process call each; low, band and high all come from
      // that call.
      for (float& v : s) {
        const auto o = svf.Process(v);
        v = filter == Filter::SvfLow ? o.low : filter == Filter::SvfBand ? o.band : o.high;
      }
  }
  return SteadyPeak(s);
}

TEST(Filters, FrequencyResponses) {
  struct Case {
    const char* what;
    Filter filter;
    float hz, want, tolerance;
  };
  // The targets follow the slopes. A decade above the corner a one-pole low-pass leaves a tenth,
  // the two-pole state-variable one a hundredth. At the corner one pole gives 1 / sqrt(2) = 0.707,
  // and 50 Hz is a twentieth of the corner, hence 0.05.
  const Case cases[] = {
      {"one-pole low, pass band", Filter::OnePoleLow, 100, 1.0f, 0.02f},
      {"one-pole low, at cutoff", Filter::OnePoleLow, 1000, 0.707f, 0.03f},
      {"one-pole low, stop band", Filter::OnePoleLow, 10000, 0.1f, 0.04f},
      {"one-pole high, stop band", Filter::OnePoleHigh, 50, 0.05f, 0.03f},
      {"svf low, pass band", Filter::SvfLow, 100, 1.0f, 0.02f},
      {"svf low, stop band", Filter::SvfLow, 10000, 0.01f, 0.01f},
      {"svf band, centre", Filter::SvfBand, 1000, 1.0f, 0.03f},
      {"svf band, far", Filter::SvfBand, 10000, 0.1f, 0.03f},
      {"svf high, pass band", Filter::SvfHigh, 10000, 1.0f, 0.03f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Response(c.filter, c.hz), c.want, c.tolerance) << c.what;

  // A swept low-pass darkens the end of a bright buzz more than its start.
  Samples saw(kSampleRateHz / 2);
  for (size_t i = 0; i < saw.size(); ++i) saw[i] = SawWave(std::fmod(2000.0 * i / kSampleRateHz, 1.0), 2000.0 / kSampleRateHz);
  // The corner starts well above the 2000 Hz note and ends well below it, so the note itself
  // fades, not just its harmonics.
  SweptLowPass(saw, 8000, 300, 0.707f);
  // Skips the first 2000 samples, about 45 ms, so that the filter's settling doesn't count.
  const Samples start(saw.begin() + 2000, saw.begin() + 6000), end(saw.end() - 4000, saw.end());
  EXPECT_GT(Peak(start), 4 * Peak(end));
}

TEST(Mixing, MixIntoAddsAtAnOffsetAndGrows) {
  Samples out = {1, 1};
  const Samples in = {1, 2, 3};
  // The offset is one sample and the gain 0.5. Sample 1 becomes 1 + 0.5; samples 2 and 3 are new,
  // start from silence and take 1 and 1.5.
  MixInto(out, in, 1.0f / kSampleRateHz, 0.5f);
  EXPECT_EQ(out, (Samples{1, 1.5f, 1, 1.5f}));
}

TEST(Effects, EchoRepeatsAtTheDelayScaledByFeedback) {
  constexpr float delay = 0.01f;
  // 441 samples, longer than the 100-sample input, so the dry sound is over before the first
  // repeat.
  const size_t d = static_cast<size_t>(delay * kSampleRateHz);
  Samples s(100, 0.0f);
  s[0] = 1;
  Echo(s, delay, 0.5f, 8000, 0.05f);
  // The sums below index up to 3 x 441 = 1323, so a buffer that didn't grow must stop the test
  // here. The -1 allows for rounding of the tail's length.
  ASSERT_GE(s.size(), 100 + static_cast<size_t>(0.05f * kSampleRateHz) - 1);
  // The damping smears each repeat but keeps its sum (unit gain at DC).
  const auto sum = [&](size_t from, size_t to) {
    double total = 0;
    for (size_t i = from; i < to; ++i) total += s[i];
    return total;
  };
  // Starts at 1 to leave out the impulse itself: nothing may sound before the delay is up.
  EXPECT_NEAR(sum(1, d), 0, 1e-6);
  EXPECT_NEAR(sum(d, 2 * d), 0.5, 0.01);
  // The second repeat has been through the feedback twice: 0.5 x 0.5.
  EXPECT_NEAR(sum(2 * d, 3 * d), 0.25, 0.01);
}

TEST(Finishing, FadesTrimAndSoftClip) {
  Samples s(1000, 0.5f);
  // In over 100 samples, out over the last 200. Sample 50 is halfway up, so 0.5 becomes 0.25, and
  // sample 500 lies between the fades and must be untouched.
  Fade(s, 100.0f / kSampleRateHz, 200.0f / kSampleRateHz);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_EQ(s.back(), 0.0f);
  EXPECT_NEAR(s[50], 0.25f, 0.01f);
  EXPECT_EQ(s[500], 0.5f);

  Samples tail(kSampleRateHz, 0.0f);
  // Sound ends at sample 1000, but the minimum of 0.05 s is 2205 samples, so the minimum wins.
  tail[1000] = 1;
  TrimTail(tail, 0.001f, 0.05f, 1.0f);
  EXPECT_EQ(tail.size(), static_cast<size_t>(0.05f * kSampleRateHz)) << "trimmed to the minimum";
  // Never falls below the threshold, so only the maximum can shorten it.
  Samples longOne(2 * kSampleRateHz, 0.5f);
  TrimTail(longOne, 0.001f, 0.05f, 1.0f);
  EXPECT_EQ(longOne.size(), static_cast<size_t>(kSampleRateHz)) << "capped at the maximum";

  Samples loud = {-2, -1, 0, 1, 2};
  SoftClip(loud, 2);
  EXPECT_NEAR(loud[3], 1, 1e-6) << "full scale stays put";
  // Input beyond full scale levels off towards 1 / tanh(2), about 1.037, so the result can pass 1
  // slightly.
  EXPECT_LT(loud[4], 1.0f / std::tanh(2.0f) + 1e-6f);
  EXPECT_EQ(loud[2], 0);
}

TEST(Finishing, MakeClipRemovesDcAndClicksAndSetsThePeak) {
  // A tone sitting on an offset that starts and stops abruptly: the worst input.
  Samples s = Tone(300, 0.4f);
  // Now swings from -0.3 to 0.9 around a mean of 0.3.
  for (float& v : s) v = 0.6f * v + 0.3f;
  Finish finish;
  finish.peak = 0.8f;
  const auto clip = MakeClip("raw", s, finish);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "raw");
  EXPECT_EQ(clip->SampleRate(), kSampleRateHz);
  // The peak is exact although the offset is removed and the ends are faded, so the level has to
  // hold for the finished samples.
  EXPECT_NEAR(Peak(clip->Samples()), 0.8f, 1e-5);
  EXPECT_LT(std::abs(Mean(clip->Samples())), 0.01f);
  EXPECT_EQ(clip->Samples().front(), 0.0f);
  EXPECT_EQ(clip->Samples().back(), 0.0f);
  EXPECT_NEAR(clip->LengthSeconds(), 0.4f, 0.01f);
}

TEST(Rendering, NotesBellsAndNoiseLandWhereAsked) {
  // A fixed seed repeats the same noise on each run. The three renderings share the generator, so
  // their order affects what each one draws.
  platform::Random random(7);
  Samples s;
  Note n;
  n.startSeconds = 0.1f;
  n.holdSeconds = 0.2f;
  n.startHz = 500;
  n.gain = 0.5f;
  n.envelope = {0.01f, 0.05f, 1.0f, 0.05f};
  AddNote(s, n, random);
  // Start 0.1, hold 0.2 and release 0.05 add up to 0.35 s; the buffer grows from empty to fit.
  EXPECT_NEAR(s.size(), 0.35f * kSampleRateHz, 2);
  EXPECT_EQ(Peak(Samples(s.begin(), s.begin() + static_cast<long>(0.1f * kSampleRateHz))), 0.0f) << "silent before its start";
  // Lies after the attack and stops where the release begins. The sustain is 1, so the amplitude
  // here is the gain alone.
  const Samples held(s.begin() + static_cast<long>(0.15f * kSampleRateHz), s.begin() + static_cast<long>(0.3f * kSampleRateHz));
  EXPECT_NEAR(Amplitude(held, 500), 0.5, 0.02);

  Samples bell;
  AddBell(bell, 0, 1000, 1, 0.2f, random);
  const Samples ring(bell.begin() + 2000, bell.begin() + 6000);
  EXPECT_GT(Amplitude(ring, 1000), Amplitude(ring, 2000)) << "the fundamental leads";
  // 1500 Hz falls between the partials checked, where noise would show as strongly as at 2000 Hz.
  EXPECT_GT(Amplitude(ring, 2000), Amplitude(ring, 1500)) << "partials, not noise";
  EXPECT_NEAR(bell.back(), 0.0f, 1e-3) << "rings out to silence";

  Samples noise;
  NoiseSweep sweep;
  sweep.holdSeconds = 0.5f;
  sweep.startHz = 300;
  sweep.endHz = 4000;
  sweep.q = 4;
  sweep.envelope = {0.01f, 0.0f, 1.0f, 0.01f};
  AddNoiseSweep(noise, sweep, random);
  const Samples early(noise.begin() + 1000, noise.begin() + 5000), late(noise.end() - 5000, noise.end() - 1000);
  // Compares the same two pitches early and late. A filter that stood still would favour one of
  // them both times and fail one of the checks.
  EXPECT_GT(Amplitude(early, 330), Amplitude(early, 3800));
  EXPECT_GT(Amplitude(late, 3800), Amplitude(late, 330));
}
