// AudioSource: what it asks of the device, and its own play clock, which must
// give the same answers with a device, a silent device and no device at all.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// A device that sounds (IsSilent false) and remembers every request; a voice
// plays until stopped or taken away with Steal().
class RecordingDevice : public AudioDevice {
 public:
  // Entries stay in the map after a stop, so a test can still read what an ended voice was asked
  // to do. `clip` is a bare pointer, compared by identity.
  struct Voice {
    const AudioClip* clip;
    float volume, pitch;
    bool loop, playing;
    float pan;
  };
  // Ids count up from 1 and are not reused, which leaves 0 free to mean "no voice".
  VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop, float pan) override {
    voices[next] = {&clip, volume, pitch, loop, true, pan};
    return next++;
  }
  // An unknown id is tolerated but still noted in `stops`.
  void Stop(VoiceId v) override {
    if (voices.count(v)) voices[v].playing = false;
    stops.push_back(v);
  }
  // In the setters, `at` throws for an id this device did not hand out, so a stray call fails the
  // test instead of creating an entry.
  void SetVolume(VoiceId v, float volume) override { voices.at(v).volume = volume; }
  void SetPitch(VoiceId v, float pitch) override { voices.at(v).pitch = pitch; }
  void SetPan(VoiceId v, float pan) override { voices.at(v).pan = pan; }
  bool IsPlaying(VoiceId v) const override { return voices.count(v) && voices.at(v).playing; }
  bool IsSilent() const override { return false; }
  void SetMasterVolume(float) override {}
  float MasterVolume() const override { return 1; }
  int PlayingCount() const override {
    int n = 0;
    for (auto& [id, v] : voices) n += v.playing;
    return n;
  }
  // Ends a voice from the device's side: nothing is noted in `stops` and the source is not told.
  void Steal(VoiceId v) { voices.at(v).playing = false; }

  std::map<VoiceId, Voice> voices;
  std::vector<VoiceId> stops;
  VoiceId next = 1;
};

// At 1000 samples per second the sample count is seconds * 1000, so 0.5 s becomes 500 samples.
std::shared_ptr<const AudioClip> ClipOfSeconds(float seconds) {
  return std::make_shared<AudioClip>("beep", std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f), 1000);
}

// Runs frames of 0.05 s and rounds a partial step up: 0.25 gives 5 frames, 0.12 gives 3. The 1e-4
// margin keeps float error in the sum from adding a frame.
void Advance(Scene& scene, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += 0.05f) scene.Frame(0.05f);
}

}  // namespace

// The play clock runs for length / pitch, whatever the device.
TEST(AudioSourceClock, PlaysForLengthOverPitchOnEveryKindOfDevice) {
  struct Case {
    const char* device;
    float pitch;
    float playsFor;  // seconds
  };
  // The clip lasts 1 s, so the expected time is 1 / pitch, for example 1 / 1.25 = 0.8 s.
  const Case cases[] = {{"none", 1, 1.0f}, {"none", 2, 0.5f}, {"silent", 0.5f, 2.0f}, {"recording", 1.25f, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " pitch " + std::to_string(c.pitch));
    SilentAudioDevice silent;  // devices outlive the scene, as the engine's do
    RecordingDevice recording;
    Scene scene;
    if (std::string(c.device) == "silent") scene.SetAudio(&silent);
    if (std::string(c.device) == "recording") scene.SetAudio(&recording);
    // The settings are volume, pitch, loop and play on create; the last one starts playback here
    // without a call to Play.
    auto* source = scene.CreateNode("s")->AddComponent<AudioSource>(ClipOfSeconds(1.0f),
                                                                    AudioSourceSettings{1, c.pitch, false, true});
    EXPECT_TRUE(source->IsPlaying());
    // One frame short of the end. At pitch 2 that is 0.45 s of real time and a clip position of
    // 0.9 s.
    Advance(scene, c.playsFor - 0.05f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackSeconds(), (c.playsFor - 0.05f) * c.pitch, 1e-3);
    // Two more frames go one past the expected end, where the position falls back to 0.
    Advance(scene, 0.1f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackSeconds(), 0);
  }
}

TEST(AudioSourceClock, ScaledTimeDoesNotSlowSoundAndLoopsNeverEnd) {
  Scene scene;
  scene.GetTime().timeScale = 0.0f;  // the game is paused; a cue still rings out
  auto* once = scene.CreateNode("a")->AddComponent<AudioSource>(ClipOfSeconds(0.5f), AudioSourceSettings{1, 1, false, true});
  auto* loop = scene.CreateNode("b")->AddComponent<AudioSource>(ClipOfSeconds(0.5f), AudioSourceSettings{1, 1, true, true});
  Advance(scene, 0.6f);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(loop->IsPlaying());
  // The 10.6 s in total make 21 rounds of 0.5 s plus 0.1 s, so a position that did not wrap would
  // be far over the limit.
  Advance(scene, 10.0f);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_LT(loop->PlaybackSeconds(), 0.5f) << "a loop's position wraps";
}

TEST(AudioSourceClock, PitchChangeMidPlayKeepsThePositionAndChangesTheRest) {
  RecordingDevice device;
  Scene scene;
  scene.SetAudio(&device);
  auto* source = scene.CreateNode("s")->AddComponent<AudioSource>(ClipOfSeconds(1.0f), AudioSourceSettings{1, 1, false, true});
  Advance(scene, 0.5f);  // half the clip played
  source->SetPitch(0.5f);
  EXPECT_FLOAT_EQ(device.voices.at(source->Voice()).pitch, 0.5f);
  // Still 0.5 and not 0.25: what has been played keeps its old pitch, and the new pitch counts
  // from the change on.
  EXPECT_NEAR(source->PlaybackSeconds(), 0.5f, 1e-3);
  Advance(scene, 0.95f);  // the other half at half speed takes 1 s
  EXPECT_TRUE(source->IsPlaying());
  // Now 1.05 s after the change, just past the 1 s that the second half needs.
  Advance(scene, 0.1f);
  EXPECT_FALSE(source->IsPlaying());
}

// The clip is 5 s long and looped, so its own clock cannot end playback here; each end comes from
// the call made just before the check.
TEST(AudioSourceDevice, PassesSettingsStopsOnStopDisableAndDestroy) {
  RecordingDevice device;
  Scene scene;
  scene.SetAudio(&device);
  const auto clip = ClipOfSeconds(5.0f);
  auto* node = scene.CreateNode("s");
  auto* source = node->AddComponent<AudioSource>(clip, AudioSourceSettings{0.7f, 1.2f, true, false});
  EXPECT_FALSE(source->IsPlaying()) << "not asked to play on create";
  EXPECT_TRUE(device.voices.empty());

  source->Play();
  const VoiceId first = source->Voice();
  ASSERT_NE(first, 0u);
  const auto& v = device.voices.at(first);
  EXPECT_EQ(v.clip, clip.get());
  EXPECT_FLOAT_EQ(v.volume, 0.7f);
  EXPECT_FLOAT_EQ(v.pitch, 1.2f);
  EXPECT_TRUE(v.loop);

  source->SetVolume(0.3f);
  EXPECT_FLOAT_EQ(device.voices.at(first).volume, 0.3f);

  source->Play();  // restarts: the old voice is let go
  EXPECT_FALSE(device.IsPlaying(first));
  const VoiceId second = source->Voice();
  EXPECT_TRUE(device.IsPlaying(second));

  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(device.IsPlaying(second));

  source->Play();
  node->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  // The count covers each voice made so far, so 0 also shows that no earlier one was left running.
  EXPECT_EQ(device.PlayingCount(), 0) << "deactivating the node silences it";

  node->SetActive(true);
  source->Play();
  scene.Destroy(node);
  // A frame runs after Destroy so that the removal has been carried out before the count is read.
  scene.Frame(0.02f);
  EXPECT_EQ(device.PlayingCount(), 0) << "destruction silences it";
}

TEST(AudioSourceDevice, AVoiceTakenByTheDeviceEndsPlayback) {
  RecordingDevice device;
  Scene scene;
  scene.SetAudio(&device);
  auto* source = scene.CreateNode("s")->AddComponent<AudioSource>(ClipOfSeconds(5.0f), AudioSourceSettings{1, 1, false, true});
  ASSERT_TRUE(source->IsPlaying());
  // No frame has run and the clip has its full 5 s left, so the source's clock cannot end
  // playback; the answer has to come from asking the device.
  device.Steal(source->Voice());
  EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceDevice, PlayWithoutClipOrWhileInactiveWarnsAndDoesNothing) {
  RecordingDevice device;
  Scene scene;
  scene.SetAudio(&device);
  LogCapture log;
  auto* bare = scene.CreateNode("bare")->AddComponent<AudioSource>();
  bare->Play();
  EXPECT_FALSE(bare->IsPlaying());
  EXPECT_TRUE(log.Contains("'bare' has no clip"));

  auto* node = scene.CreateNode("off");
  auto* source = node->AddComponent<AudioSource>(ClipOfSeconds(1));
  // Disabling the component alone, with its node still active, is enough to refuse playback.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.Contains("'off' is not active"));

  // Here a clip is present but was made without samples, unlike the missing clip of the first
  // case.
  auto* empty = scene.CreateNode("empty")->AddComponent<AudioSource>(std::make_shared<AudioClip>());
  empty->Play();
  EXPECT_FALSE(empty->IsPlaying());
  // Covers all three sources: none of the refused plays reached the device.
  EXPECT_TRUE(device.voices.empty());
}

TEST(AudioSourceDevice, ADeviceSwappedOutIsNotCalledForOldVoices) {
  Scene scene;
  // Held by pointer so that it can be freed while the scene and the source live on.
  auto first = std::make_unique<RecordingDevice>();
  scene.SetAudio(first.get());
  auto* source = scene.CreateNode("s")->AddComponent<AudioSource>(ClipOfSeconds(5), AudioSourceSettings{1, 1, false, true});
  // Detached before it is freed, so the scene is not left holding a dangling device. The source
  // has a voice from it at this point.
  scene.SetAudio(nullptr);
  first.reset();  // e.g. the backend closed its device
  source->SetVolume(0.5f);
  source->SetPitch(2);
  source->Stop();  // must not reach the freed device (asan would see it)
  EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceCue, PlayCueAtPlacesANodeAndRemovesItWhenTheCueIsOver) {
  SilentAudioDevice device;
  Scene scene;
  scene.SetAudio(&device);
  // At pitch 2 the cue lasts 0.6 / 2 = 0.3 s, so its node is still there after 0.25 s and gone
  // after 0.35 s.
  const auto clip = ClipOfSeconds(0.6f);
  SceneNode* node = AudioSource::PlayCueAt(scene, clip, Vec3(1, 2, 3), 0.5f, 2.0f);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(SamePosition(node->Position(), Vec3(1, 2, 3)));
  auto* source = node->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
  EXPECT_EQ(device.PlayedCount(), 1);
  // Counted with the cue's node included, so one less at the end means that this node went and
  // nothing else did.
  const size_t nodes = scene.NodeCount();

  Advance(scene, 0.25f);  // 0.3 s of clip at pitch 2 lasts 0.3 s; not yet
  EXPECT_EQ(scene.NodeCount(), nodes);
  Advance(scene, 0.1f);
  EXPECT_EQ(scene.NodeCount(), nodes - 1);

  LogCapture log;
  EXPECT_EQ(AudioSource::PlayCueAt(scene, nullptr, Vec3(0), 1, 1), nullptr);
  EXPECT_TRUE(log.Contains("without a clip"));
}

// How the game plays a cue: a node under the listener with a source on it,
// destroyed after the clip's nominal length whatever its pitch, so a lowered
// pitch is cut off when the node goes. The delay runs in scaled time.
TEST(AudioSourceCue, ACueNodeDestroyedAfterADelayStopsItsVoiceAndLeavesItsParent) {
  struct Case {
    float pitch;
    float timeScale;
    // The 0.5 s delay divided by 0.1 * timeScale: 5 frames at normal speed, 10 at half speed.
    // Pitch plays no part in it.
    int framesOfTenthSeconds;  // until the node is gone
    // False for slow time: nine frames are 0.9 s of real time, well past the 0.5 s clip, while the
    // node still waits for its delay.
    bool soundingJustBefore;   // the clip still playing a frame before
  };
  const Case cases[] = {
      {1.0f, 1.0f, 5, true},
      {0.5f, 1.0f, 5, true},    // half speed: cut off half way
      {1.0f, 0.5f, 10, false},  // slow time: sound is real time, the node outlives it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " time scale " + std::to_string(c.timeScale));
    RecordingDevice device;
    Scene scene;
    scene.SetAudio(&device);
    scene.GetTime().timeScale = c.timeScale;
    SceneNode* listener = scene.CreateNode("Main Camera");
    SceneNode* cue = scene.CreateNode("Cue", listener);
    const auto clip = ClipOfSeconds(0.5f);
    auto* source = cue->AddComponent<AudioSource>(clip, AudioSourceSettings{0.8f, c.pitch, false, false});
    source->Play();
    const VoiceId voice = source->Voice();
    scene.Destroy(cue, clip->LengthSeconds());
    // The Ref turns false once the node is gone, which the raw `cue` pointer could not show.
    const Ref<SceneNode> alive(cue);

    for (int frame = 1; frame < c.framesOfTenthSeconds; ++frame) scene.Frame(0.1f);
    ASSERT_TRUE(alive) << "not before the delay";
    // The recording device does not end voices by itself, so this holds even where the source's
    // clock has run out. The false after the last frame therefore has to come from the source
    // stopping its voice.
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_EQ(source->IsPlaying(), c.soundingJustBefore);
    // This frame frees the node, so `cue` and `source` must not be used after it.
    scene.Frame(0.1f);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(device.IsPlaying(voice)) << "its voice ends with it";
    EXPECT_EQ(listener->ChildCount(), 0u);
    EXPECT_EQ(scene.FindActiveNode("Main Camera"), listener);
  }
}

TEST(AudioSourceDevice, TheSilentDeviceTakesEveryRequestAndSoundsNothing) {
  SilentAudioDevice device;
  EXPECT_TRUE(device.IsSilent());
  Scene scene;
  scene.SetAudio(&device);
  auto* a = scene.CreateNode("a")->AddComponent<AudioSource>(ClipOfSeconds(1), AudioSourceSettings{1, 1, false, true});
  auto* b = scene.CreateNode("b")->AddComponent<AudioSource>(ClipOfSeconds(1), AudioSourceSettings{1, 1, true, true});
  // Voices get nonzero, distinct ids even though nothing sounds, so a source can tell them from
  // "no voice".
  EXPECT_NE(a->Voice(), 0u);
  EXPECT_NE(a->Voice(), b->Voice());
  EXPECT_EQ(device.PlayedCount(), 2);
  EXPECT_EQ(device.PlayingCount(), 0);
  EXPECT_FALSE(device.IsPlaying(a->Voice()));
  EXPECT_TRUE(a->IsPlaying()) << "the source's own clock runs on a silent device";
  a->SetVolume(0.2f);
  a->SetPitch(2);
  b->Stop();
  device.SetMasterVolume(0);
  EXPECT_EQ(device.MasterVolume(), 0);
  // The pitch was set before any frame ran, so 0.55 s at double speed covers 1.1 s, more than the
  // 1 s clip.
  Advance(scene, 0.55f);
  EXPECT_FALSE(a->IsPlaying()) << "at pitch 2 it was over in half a second";
}
