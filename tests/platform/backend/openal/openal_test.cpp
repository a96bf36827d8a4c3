// The OpenAL device measured through its loopback mixer: pitch and gain reach
// the output as frequency and level, voices mix, the pool steals the right
// voice, the buffer cache notices a new clip at an old address, and a
// machine without a sound card runs silent instead of failing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/backend/openal/openal_audio_device.h"
#include "platform/log/log.h"

using namespace platform;

namespace {

// OpenAL reads its driver list once, on first use: make the default device the
// null driver when the test is run outside ctest too.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

constexpr int kRate = 44100;  // Hz, clips and loopback output alike

// The clip lives on the heap behind a shared_ptr, so it keeps one address while a test replays or
// overwrites it.
std::shared_ptr<AudioClip> Sine(float hz, float seconds, float amplitude = 1.0f) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
  return std::make_shared<AudioClip>("sine", std::move(samples), kRate);
}

// A loopback device has no clock of its own: voices advance only as samples are asked for, so a
// call moves the mix on by `seconds` and the next one carries on from there. RenderSamples counts
// frames, so passing out.size() fits only a one-channel device.
std::vector<float> Render(OpenAlAudioDevice& device, float seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  device.RenderSamples(out.data(), static_cast<int>(out.size()));
  return out;
}

// The part of a rendering after the mixer's gain ramp and before any tail.
std::vector<float> Middle(const std::vector<float>& s, float fromSeconds, float toSeconds) {
  // Nothing is clamped, so both bounds must lie inside the rendering: 0.1 to 0.9 of one second
  // takes samples 4410 to 39689.
  return {s.begin() + static_cast<long>(fromSeconds * kRate), s.begin() + static_cast<long>(toSeconds * kRate)};
}

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// Frequency from upward zero crossings, each placed between its two samples
// by linear interpolation.
double ZeroCrossingHz(const std::vector<float>& s) {
  // Crossing positions are never negative, so -1 can mean that none has been seen yet.
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // Samples -0.2 and 0.6 put the crossing at -0.2 / -0.8 = 0.25 past the first of them. The
      // divisor cannot be zero, because the first is negative and the second is not.
      const double at = (i - 1) + s[i - 1] / double(s[i - 1] - s[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  // n crossings enclose n - 1 periods: three of them with the first at 100 and the last at 300
  // give 2 * 44100 / 200 = 441 Hz. Fewer than two enclose no period, so silence reads as 0 Hz
  // instead of dividing by zero.
  return crossings < 2 ? 0 : (crossings - 1) * kRate / (last - first);
}

// Amplitude of the `hz` component (Goertzel over the whole window).
double GoertzelAmplitude(const std::vector<float>& s, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float x : s) {
    // The recurrence resonates at `hz` and needs its last two states, so s2 has to take the old s1
    // before s1 is overwritten.
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // A sine of amplitude A over n samples leaves a root power of about A * n / 2, so 2 / n scales
  // it back to A. This is most exact when the window holds whole cycles, and the window must not
  // be empty. Rounding can push a power near zero slightly negative, which the square root could
  // not take.
  return 2 * std::sqrt(std::max(0.0, power)) / s.size();
}

// Each test gets its own device, so no voices or clips carry over from another test. A fatal
// failure in SetUp makes gtest skip the test body, which is why the bodies use `device` without a
// null check.
struct LoopbackTest : ::testing::Test {
  void SetUp() override {
    device = OpenAlAudioDevice::OpenLoopback(kRate);
    ASSERT_NE(device, nullptr) << "this OpenAL has no loopback device";
    ASSERT_TRUE(device->IsLoopback());
  }
  std::unique_ptr<OpenAlAudioDevice> device;
};

}  // namespace

// Checks the helpers on raw samples, with no mixer involved, since the loopback tests rely on
// them. Half a second holds 330 cycles of 660 Hz and 220 of 440 Hz, both whole, so the absent 440
// Hz tone reads close to zero.
TEST(SignalHelpers, MeasureAKnownSine) {
  const auto clip = Sine(660, 0.5f, 0.5f);
  EXPECT_NEAR(ZeroCrossingHz(clip->Samples()), 660, 0.5);
  EXPECT_NEAR(Rms(clip->Samples()), 0.5 / std::sqrt(2), 1e-3);
  EXPECT_NEAR(GoertzelAmplitude(clip->Samples(), 660), 0.5, 0.01);
  EXPECT_LT(GoertzelAmplitude(clip->Samples(), 440), 0.01);
}

TEST_F(LoopbackTest, PitchAndGainReachTheOutputAsFrequencyAndLevel) {
  const auto clip = Sine(440, 2.0f);
  const VoiceId reference = device->Play(*clip, 1.0f, 1.0f, false, 0);
  ASSERT_NE(reference, 0u);
  const auto plain = Middle(Render(*device, 1.0f), 0.1f, 0.9f);
  device->Stop(reference);
  // Renders past the stopped voice's fade and drops the result, so the reference cannot leak into
  // the second measurement.
  Render(*device, 0.05f);

  // At pitch 1.5 one second of output uses up 1.5 s of the clip, so the 2 s clip does not run out
  // inside the window.
  ASSERT_NE(device->Play(*clip, 0.5f, 1.5f, false, 0), 0u);
  const auto shifted = Middle(Render(*device, 1.0f), 0.1f, 0.9f);

  const double plainHz = ZeroCrossingHz(plain);
  const double shiftedHz = ZeroCrossingHz(shifted);
  // Dividing by the reference cancels whatever fixed level the mixer gives a mono source, leaving
  // the gain alone.
  const double ratio = Rms(shifted) / Rms(plain);
  RecordProperty("plain_hz", std::to_string(plainHz));
  RecordProperty("shifted_hz", std::to_string(shiftedHz));
  RecordProperty("rms_ratio", std::to_string(ratio));
  std::printf("pitch 1: %.2f Hz, pitch 1.5: %.2f Hz, rms ratio at gain 0.5: %.4f\n", plainHz, shiftedHz, ratio);
  EXPECT_NEAR(plainHz, 440, 440 * 0.02);
  EXPECT_NEAR(shiftedHz, 660, 660 * 0.02);
  EXPECT_NEAR(ratio, 0.5, 0.5 * 0.05);
}

TEST_F(LoopbackTest, TwoVoicesMixAtTheirOwnLevels) {
  const auto low = Sine(440, 1.0f);
  const auto high = Sine(990, 1.0f);
  // The peaks add up to at most 0.4 + 0.2 = 0.6 of full scale before the mixer's own level, which
  // leaves headroom, so the two tones keep their ratio.
  ASSERT_NE(device->Play(*low, 0.4f, 1.0f, false, 0), 0u);
  ASSERT_NE(device->Play(*high, 0.2f, 1.0f, false, 0), 0u);
  EXPECT_EQ(device->PlayingCount(), 2);
  const auto mixed = Middle(Render(*device, 0.8f), 0.1f, 0.7f);
  // The 0.6 s window holds 264 cycles of 440 Hz and 594 of 990 Hz, so neither tone spills into the
  // other's reading.
  const double lowAmp = GoertzelAmplitude(mixed, 440);
  const double highAmp = GoertzelAmplitude(mixed, 990);
  std::printf("mixed: 440 Hz at %.3f, 990 Hz at %.3f\n", lowAmp, highAmp);
  // Relative: the mixer's absolute level for a centred mono source is its own business.
  EXPECT_NEAR(highAmp / lowAmp, 0.5, 0.5 * 0.05);
  // Rules out a correct ratio between two tones that are both almost inaudible.
  EXPECT_GT(lowAmp, 0.1);
}

TEST_F(LoopbackTest, MasterVolumeScalesAndMutesEverything) {
  const auto clip = Sine(440, 3.0f);
  device->Play(*clip, 1.0f, 1.0f, false, 0);
  // One voice sounds through all three renderings, 1.8 s of its 3 s clip. Each window skips the
  // first 0.1 s, where the gain is still moving to its new value.
  const double full = Rms(Middle(Render(*device, 0.6f), 0.1f, 0.6f));
  device->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(device->MasterVolume(), 0.5f);
  const double half = Rms(Middle(Render(*device, 0.6f), 0.1f, 0.6f));
  device->SetMasterVolume(0.0f);
  const double muted = Rms(Middle(Render(*device, 0.6f), 0.1f, 0.6f));
  EXPECT_NEAR(half / full, 0.5, 0.025);
  EXPECT_LT(muted, 1e-4);
}

TEST_F(LoopbackTest, VoicesEndStopAndChangeWhilePlaying) {
  const auto shortClip = Sine(440, 0.2f);
  const auto longClip = Sine(440, 5.0f);
  const VoiceId once = device->Play(*shortClip, 1, 1, false, 0);
  const VoiceId looped = device->Play(*shortClip, 1, 1, true, 0);
  const VoiceId held = device->Play(*longClip, 1, 1, false, 0);
  EXPECT_TRUE(device->IsPlaying(once));
  // Half a second outlasts the 0.2 s clip, so the one-shot has ended while the loop is in its
  // third pass.
  Render(*device, 0.5f);
  EXPECT_FALSE(device->IsPlaying(once)) << "a one-shot ends with its clip";
  EXPECT_TRUE(device->IsPlaying(looped));
  EXPECT_TRUE(device->IsPlaying(held));
  device->Stop(looped);
  device->Stop(held);
  // Stop takes effect on the voice's state at once; no rendering is needed before asking.
  EXPECT_FALSE(device->IsPlaying(looped));
  EXPECT_EQ(device->PlayingCount(), 0);
  EXPECT_LT(Rms(Middle(Render(*device, 0.3f), 0.1f, 0.3f)), 1e-4) << "stopped voices are silent";

  // Pitch and volume changes reach a voice that is already sounding.
  const VoiceId v = device->Play(*longClip, 1, 1, false, 0);
  // Taken at gain 1 from the same voice that is changed next, so the later division yields the new
  // gain directly.
  const double before = GoertzelAmplitude(Middle(Render(*device, 0.3f), 0.1f, 0.3f), 440);
  device->SetPitch(v, 2.0f);
  device->SetVolume(v, 0.25f);
  const auto changed = Middle(Render(*device, 0.6f), 0.1f, 0.6f);
  EXPECT_NEAR(ZeroCrossingHz(changed), 880, 880 * 0.02);
  EXPECT_NEAR(GoertzelAmplitude(changed, 880) / before, 0.25, 0.25 * 0.05);
  // 0 is what Play returns when it starts nothing, and v + 1000 was never handed out; both must
  // read as not playing.
  EXPECT_FALSE(device->IsPlaying(0));
  EXPECT_FALSE(device->IsPlaying(v + 1000));
}

TEST_F(LoopbackTest, AFullPoolStealsTheOldestOneShotAndSparesLoops) {
  ASSERT_EQ(device->VoicePoolSize(), OpenAlAudioDevice::kVoiceCount);
  const auto clip = Sine(440, 5.0f);
  // Started first, the loop is the oldest voice of all, so its survival below shows that looping
  // outweighs age.
  const VoiceId loop = device->Play(*clip, 0.01f, 1, true, 0);
  std::vector<VoiceId> shots;
  // Counting from 1 leaves room for the loop, so this fills the pool exactly. Nothing is rendered
  // in this test, so no voice ends by itself and frees a place.
  for (int i = 1; i < OpenAlAudioDevice::kVoiceCount; ++i) shots.push_back(device->Play(*clip, 0.01f, 1, false, 0));
  EXPECT_EQ(device->PlayingCount(), OpenAlAudioDevice::kVoiceCount);

  const VoiceId extra = device->Play(*clip, 0.01f, 1, false, 0);
  EXPECT_NE(extra, 0u);
  EXPECT_TRUE(device->IsPlaying(extra));
  EXPECT_TRUE(device->IsPlaying(loop)) << "a loop is stolen only when nothing else is left";
  EXPECT_FALSE(device->IsPlaying(shots[0])) << "the oldest one-shot gave way";
  EXPECT_TRUE(device->IsPlaying(shots[1]));
  EXPECT_EQ(device->PlayingCount(), OpenAlAudioDevice::kVoiceCount);
  EXPECT_EQ(device->CachedClipCount(), 1) << "one clip, one buffer";

  // A freed voice is reused before anything else is stolen.
  device->Stop(shots[5]);
  // After the first theft shots[1] is the oldest one-shot, so it would be the next to go if the
  // freed voice were overlooked.
  const VoiceId reuse = device->Play(*clip, 0.01f, 1, false, 0);
  EXPECT_TRUE(device->IsPlaying(shots[1]));
  EXPECT_TRUE(device->IsPlaying(reuse));
}

TEST_F(LoopbackTest, ANewClipAtACachedAddressIsUploadedAfresh) {
  auto clip = Sine(440, 2.0f);
  device->Play(*clip, 1, 1, false, 0);
  Render(*device, 0.1f);
  *clip = *Sine(880, 2.0f);  // same address, new samples
  device->Play(*clip, 1, 1, false, 0);
  const auto out = Middle(Render(*device, 0.6f), 0.1f, 0.6f);
  EXPECT_NEAR(ZeroCrossingHz(out), 880, 880 * 0.02) << "the old buffer would still sound at 440 Hz";
  EXPECT_LT(GoertzelAmplitude(out, 440), 0.01 * GoertzelAmplitude(out, 880)) << "and the old voice was cut";
  // The new samples replace the old entry; they do not add a second one.
  EXPECT_EQ(device->CachedClipCount(), 1);
}

// Music tracks are big: one no voice plays is let go when the next big one
// arrives, while cues stay uploaded.
TEST_F(LoopbackTest, BigBuffersGoOnceIdleAndCuesStay) {
  const auto cue = Sine(440, 0.5f);
  // The tracks are 12 s long, 529200 samples each against 22050 for the cue, which puts them on
  // the big side of the cache's rule.
  const auto first = Sine(220, 12.0f), second = Sine(330, 12.0f), third = Sine(550, 12.0f);
  device->Play(*cue, 1, 1, false, 0);
  const VoiceId a = device->Play(*first, 1, 1, true, 0);
  device->Stop(a);
  const VoiceId b = device->Play(*second, 1, 1, true, 0);
  // Starting the second track is what evicts the first; stopping it alone is not checked to free
  // anything.
  EXPECT_EQ(device->CachedClipCount(), 2) << "the stopped track went, the cue stayed";
  device->Play(*third, 1, 1, true, 0);
  EXPECT_EQ(device->CachedClipCount(), 3) << "a track still playing stays";
  EXPECT_TRUE(device->IsPlaying(b));
  const VoiceId again = device->Play(*first, 1, 1, false, 0);
  EXPECT_TRUE(device->IsPlaying(again)) << "a track played again is uploaded again";
}

TEST_F(LoopbackTest, EmptyAndBrokenClipsPlayNothing) {
  LogCapture log;
  EXPECT_EQ(device->Play(AudioClip(), 1, 1, false, 0), 0u);
  // A clip with samples but a rate of 0 is refused as well, and the log names it.
  EXPECT_EQ(device->Play(AudioClip("rateless", {0.1f, 0.2f}, 0), 1, 1, false, 0), 0u);
  EXPECT_TRUE(log.Contains("'rateless'"));
  EXPECT_EQ(device->PlayingCount(), 0);
}

TEST(OpenAlDevice, NullDriverGivesAWorkingDevice) {
  ASSERT_TRUE(kNullDriver);
  OpenAlAudioDevice device;
  ASSERT_FALSE(device.IsSilent()) << "ALSOFT_DRIVERS=null should open";
  EXPECT_FALSE(device.IsLoopback());
  const auto clip = Sine(440, 2.0f);
  const VoiceId v = device.Play(*clip, 1, 1, false, 0);
  EXPECT_TRUE(device.IsPlaying(v));
  device.Stop(v);
  EXPECT_FALSE(device.IsPlaying(v));
  // Filled with ones beforehand, so the zeros afterwards prove that the call wrote silence and did
  // not just return.
  std::vector<float> out(16, 1.0f);
  device.RenderSamples(out.data(), 16);
  EXPECT_EQ(out, std::vector<float>(16, 0.0f)) << "only a loopback device renders";
}

TEST(OpenAlDevice, NoSoundCardRunsSilentAndSaysWhyOnce) {
  // The capture must exist before the device, because the message is logged during construction.
  LogCapture log;
  OpenAlAudioDevice device("no such sound card");
  EXPECT_TRUE(device.IsSilent());
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].tag, "audio");
  EXPECT_NE(log.Records()[0].message.find("no sound device; running silent (alcOpenDevice(no such sound card)"),
            std::string::npos)
      << log.Records()[0].message;

  const auto clip = Sine(440, 1.0f);
  EXPECT_EQ(device.Play(*clip, 1, 1, false, 0), 0u);
  // Voice 1 was never started; these calls must pass quietly, without adding a log record.
  device.Stop(1);
  device.SetPitch(1, 2);
  device.SetVolume(1, 2);
  EXPECT_FALSE(device.IsPlaying(1));
  EXPECT_EQ(device.PlayingCount(), 0);
  // The volume is remembered even though there is nothing to apply it to.
  device.SetMasterVolume(0.3f);
  EXPECT_FLOAT_EQ(device.MasterVolume(), 0.3f);
  EXPECT_EQ(log.Records().size(), 1u) << "the reason is given once, not per call";
}

TEST(OpenAlDevice, LoopbackAndDefaultDeviceCoexist) {
  OpenAlAudioDevice real;
  auto loopback = OpenAlAudioDevice::OpenLoopback(kRate);
  ASSERT_NE(loopback, nullptr);
  const auto clip = Sine(440, 2.0f);
  real.Play(*clip, 1, 1, true, 0);  // makes the default device's context current
  // OpenAL's current context is normally shared by the whole process, so each device has to select
  // its own before it acts. Otherwise this voice would start on the default device.
  loopback->Play(*clip, 1, 1, false, 0);
  EXPECT_EQ(loopback->PlayingCount(), 1);
  EXPECT_NEAR(ZeroCrossingHz(Middle(Render(*loopback, 0.5f), 0.1f, 0.5f)), 440, 9);
  if (!real.IsSilent()) {
    EXPECT_EQ(real.PlayingCount(), 1);
  }
}

// Panning: a mono cue panned left sounds louder on the left, and the more so
// the further it is panned; the centre is even; a stereo clip keeps its own
// channels whatever the pan.
TEST(StereoLoopback, PanPlacesAMonoClipAndAStereoClipKeepsItsChannels) {
  auto device = OpenAlAudioDevice::OpenLoopback(kRate, 2);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->LoopbackChannels(), 2);
  const auto clip = Sine(440, 1.0f, 0.5f);
  const auto sides = [&](float pan) {
    const VoiceId v = device->Play(*clip, 1, 1, false, pan);
    std::vector<float> out(static_cast<size_t>(0.5f * kRate) * 2);
    device->RenderSamples(out.data(), static_cast<int>(out.size() / 2));
    device->Stop(v);
    // Flushes 0.1 s after the stop, so one pan's fading voice does not colour the next
    // measurement.
    std::vector<float> scratch(4410 * 2);
    device->RenderSamples(scratch.data(), 4410);
    std::vector<float> left, right;
    // Samples alternate left, right, so even indices are left. The window is the second quarter of
    // the buffer, roughly 0.125 to 0.25 s, past the gain ramp.
    for (size_t i = out.size() / 4; i < out.size() / 2; ++i) (i % 2 ? right : left).push_back(out[i]);
    return std::pair{Rms(left), Rms(right)};
  };
  const auto [cl, cr] = sides(0);
  EXPECT_NEAR(cl / cr, 1.0, 0.02);
  double lastRatio = 1;
  for (float pan : {0.3f, 0.7f, 1.0f}) {
    const auto [l, r] = sides(-pan);
    // The floor keeps the division finite when the far channel is silent, as it may be at full
    // pan.
    const double ratio = l / std::max(r, 1e-9);
    EXPECT_GT(ratio, lastRatio * 1.1) << "pan " << -pan;
    lastRatio = ratio;
    const auto [l2, r2] = sides(pan);
    EXPECT_NEAR(r2 / std::max(l2, 1e-9), ratio, ratio * 0.05) << "mirror of pan " << -pan;
  }
  EXPECT_GT(lastRatio, 3.0) << "hard left is mostly left";

  // Left channel 440 Hz, right channel silent: it stays that way, panned or not.
  std::vector<float> interleaved(kRate * 2, 0.0f);
  for (size_t i = 0; i < static_cast<size_t>(kRate); ++i)
    interleaved[2 * i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / kRate));
  const AudioClip stereo("stereo", std::move(interleaved), kRate, 2);
  EXPECT_FLOAT_EQ(stereo.LengthSeconds(), 1.0f);
  // Panned to the right, against the only channel that has sound, so a pan wrongly applied would
  // show up on the right.
  device->Play(stereo, 1, 1, false, 0.8f);
  std::vector<float> out(static_cast<size_t>(0.5f * kRate) * 2);
  device->RenderSamples(out.data(), static_cast<int>(out.size() / 2));
  std::vector<float> left, right;
  for (size_t i = out.size() / 4; i < out.size(); ++i) (i % 2 ? right : left).push_back(out[i]);
  // An unattenuated left channel would measure 0.5 / sqrt(2), about 0.35, so 0.2 leaves room for
  // the mixer's level.
  EXPECT_GT(Rms(left), 0.2);
  EXPECT_LT(Rms(right), 0.01);
}
