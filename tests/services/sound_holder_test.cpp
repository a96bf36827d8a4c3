// Sound cues by kind: which pack serves a kind, the uniform choice of a
// variant (silent ones included), the pitch jitter around the player
// template, where the cue node goes, how long it plays and its reuse, and
// the data holders' set-up through the initializer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/headless_game.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "services/scriptable_initializer.h"
#include "services/sound_holder.h"

using game::SoundClipType;
using game::SoundHolder;

namespace {

// Fills the holder's packs with short generated clips, requests sounds and inspects what appears
// in the scene: audio sources, node counts, parents and pitches. Clip() makes seconds times 1000
// constant samples at 1000 a second, so 0.2 gives 200 samples lasting 0.2 s. The tests that count
// overlapping cues do not advance time, so no cue ends and each audible request adds a source;
// those about length and reuse run the game clock. The fixture runs Init before each test, which
// also makes its holder the default.
std::shared_ptr<const platform::AudioClip> Clip(const char* name, float seconds) {
  constexpr int kRate = 1000;
  return std::make_shared<platform::AudioClip>(name, std::vector<float>(size_t(seconds * kRate), 0.1f), kRate);
}

struct SoundHolderTest : ::testing::Test {
  SoundHolderTest() {
    holder = std::make_shared<SoundHolder>();
    holder->Init();
  }
  // Nodes that carry a playing cue, found by their source.
  std::vector<platform::AudioSource*> Cues() {
    std::vector<platform::AudioSource*> out;
    game.Scene().FindComponents(out);
    return out;
  }
  game_test::HeadlessGame game;
  // Declared after game, so it is released first, while the scene still exists.
  std::shared_ptr<SoundHolder> holder;
};

}  // namespace

TEST_F(SoundHolderTest, AKindWithoutAPackOrWithAnEmptyPackPlaysNothing) {
  holder->soundPacks.push_back({SoundClipType::ArchGood, {}});
  const size_t nodes = game.Scene().NodeCount();
  EXPECT_EQ(holder->GetRandomSound(SoundClipType::PlayerHit), nullptr);
  EXPECT_EQ(holder->GetRandomSound(SoundClipType::ArchGood), nullptr);
  holder->PlayFromSoundPack(SoundClipType::PlayerHit);
  holder->PlayFromSoundPack(SoundClipType::ArchGood);
  // The unchanged node count shows that no idle cue node is left behind either.
  EXPECT_EQ(game.Scene().NodeCount(), nodes);
}

TEST_F(SoundHolderTest, OnlyTheFirstPackOfAKindIsEverUsed) {
  auto first = Clip("first", 0.2f), second = Clip("second", 0.2f);
  holder->soundPacks.push_back({SoundClipType::ButtonClicked, {{first, 1}}});
  holder->soundPacks.push_back({SoundClipType::ButtonClicked, {{second, 1}}});
  // If both packs were drawn from evenly, 50 picks of the first in a row would have a chance of 1
  // in 2^50.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(holder->GetRandomSound(SoundClipType::ButtonClicked)->clip, first);
}

TEST_F(SoundHolderTest, VariantsAreDrawnUniformlyAndASilentOneIsNotReplaced) {
  auto a = Clip("a", 0.1f), b = Clip("b", 0.1f);
  // A null clip is a real option that plays nothing: it comes back as a non-null option and takes
  // its full share of the draws.
  holder->soundPacks.push_back({SoundClipType::ShoeCollected, {{a, 1}, {nullptr, 1}, {b, 0.5f}}});
  constexpr int kRequests = 900;
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < kRequests; ++i) {
    const SoundHolder::SoundOption* o = holder->GetRandomSound(SoundClipType::ShoeCollected);
    ASSERT_NE(o, nullptr);
    counts[o->clip == a ? 0 : o->clip == b ? 2 : 1]++;
  }
  // About 300 each, give or take 90; the standard deviation of such a count is about 14, so a
  // uniform draw practically cannot miss the range.
  for (int c : counts) EXPECT_NEAR(c, kRequests / 3, kRequests / 10);

  int played = 0;
  for (int i = 0; i < kRequests; ++i) {
    const size_t before = Cues().size();
    holder->PlayFromSoundPack(SoundClipType::ShoeCollected);
    played += Cues().size() > before ? 1 : 0;
  }
  EXPECT_NEAR(kRequests - played, kRequests / 3, kRequests / 10);  // about one in three is silent
}

TEST_F(SoundHolderTest, PitchVariesWithinATenthOfTheTemplatePitch) {
  game.Templates().Register("AudioPlayer", [](platform::Scene& scene, platform::SceneNode* parent) {
    platform::SceneNode* n = scene.CreateNode("AudioPlayer", parent);
    platform::AudioSourceSettings settings;
    settings.pitch = 1.5f;
    n->AddComponent<platform::AudioSource>(nullptr, settings);
    return n;
  });
  holder->audioPlayerPrefab = game.Templates().Load("AudioPlayer");
  holder->soundPacks.push_back({SoundClipType::PlayerHit, {{Clip("hit", 0.3f), 0.7f}}});
  float low = 10, high = 0;
  for (int i = 0; i < 200; ++i) holder->PlayFromSoundPack(SoundClipType::PlayerHit);
  const std::vector<platform::AudioSource*> cues = Cues();
  ASSERT_EQ(cues.size(), 200u);
  for (platform::AudioSource* s : cues) {
    // The jitter is absolute: 0.1 either side of 1.5. Ten percent would allow 1.35 to 1.65.
    EXPECT_GE(s->Pitch(), 1.4f - 1e-5f);
    EXPECT_LE(s->Pitch(), 1.6f + 1e-5f);
    EXPECT_FLOAT_EQ(s->Volume(), 0.7f);
    EXPECT_TRUE(s->IsPlaying());
    low = std::min(low, s->Pitch());
    high = std::max(high, s->Pitch());
  }
  EXPECT_LT(low, 1.45f);  // the jitter is used, not a fixed offset
  EXPECT_GT(high, 1.55f);
}

TEST_F(SoundHolderTest, ACueSoundsAtTheMainCameraForItsLengthThenItsNodeCarriesTheNextCue) {
  platform::SceneNode* camNode = game.Scene().CreateNode("Main Camera");
  camNode->SetPosition({5, 2, -3});
  camNode->AddComponent<platform::Camera>();
  camNode->SetTag(platform::Camera::MAIN_TAG);

  platform::SceneNode* cue = holder->SpawnSoundSource(Clip("cue", 0.5f), 1);
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(cue->Parent(), camNode);
  EXPECT_EQ(cue->LocalPosition(), (platform::Vec3{0, 0, 0}));
  platform::AudioSource* source = cue->GetComponent<platform::AudioSource>();
  // The pitch is drawn at random, so the duration has to be computed from it: the 0.5 s clip lasts
  // about 0.45 s at pitch 1.1 and 0.56 s at 0.9.
  const float pitch = source->Pitch();
  // It plays for the clip's length at its pitch (length / pitch seconds).
  game.RunSeconds(0.5 / pitch - 2 * game_test::kFrameSeconds);
  EXPECT_TRUE(source->IsPlaying());
  // A cue meanwhile needs a node of its own.
  platform::SceneNode* overlapping = holder->SpawnSoundSource(Clip("other", 1.0f), 0.5f);
  EXPECT_NE(overlapping, cue);
  // Two frames were left, so three end the first cue, while the 1 s cue plays on and keeps its
  // node busy.
  game.RunSeconds(3 * game_test::kFrameSeconds);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(cue->ActiveSelf()) << "a finished cue sleeps: it is no sounding source";

  // Over: the next cue plays on the same node, from the start, with a pitch
  // of its own around the template's.
  const size_t nodes = game.Scene().NodeCount();
  auto next = Clip("next", 0.3f);
  EXPECT_EQ(holder->SpawnSoundSource(next, 0.25f), cue);
  EXPECT_EQ(game.Scene().NodeCount(), nodes);
  EXPECT_EQ(holder->CueNodeCount(), 2u);
  EXPECT_EQ(source->Clip(), next);
  EXPECT_TRUE(cue->ActiveSelf());
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
  // No template is set here, so the centre is 1. The pitch is drawn afresh: jitter added to the
  // previous pitch could reach 1.2.
  EXPECT_NEAR(source->Pitch(), 1.0f, SoundHolder::PITCH_JITTER + 1e-5f);
  EXPECT_EQ(cue->Parent(), camNode);
}

TEST_F(SoundHolderTest, ACueNodeThatWasDestroyedIsReplaced) {
  platform::SceneNode* camNode = game.Scene().CreateNode("Main Camera");
  camNode->AddComponent<platform::Camera>();
  camNode->SetTag(platform::Camera::MAIN_TAG);
  platform::Ref<platform::SceneNode> first(holder->SpawnSoundSource(Clip("a", 0.1f), 1));
  // Long enough for the cue to end (at most about 0.11 s), so its node would be the one to reuse.
  game.RunSeconds(0.3);
  game.Scene().Destroy(camNode);  // takes the cue node along
  game.RunSeconds(2 * game_test::kFrameSeconds);
  EXPECT_FALSE(first);
  platform::SceneNode* second = holder->SpawnSoundSource(Clip("b", 0.1f), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetComponent<platform::AudioSource>()->IsPlaying());
  EXPECT_EQ(holder->CueNodeCount(), 1u);
}

// Voices made ahead sleep until cues take them: overlapping cues up to
// their number make no node.
TEST_F(SoundHolderTest, PreparedVoicesCarryOverlappingCuesWithoutNewNodes) {
  holder->PrepareVoices(game.Scene(), 3);
  const size_t nodes = game.Scene().NodeCount();
  std::vector<platform::SceneNode*> cues;
  for (int i = 0; i < 3; ++i) cues.push_back(holder->SpawnSoundSource(Clip(i == 0 ? "c0" : i == 1 ? "c1" : "c2", 1.0f), 1));
  EXPECT_EQ(game.Scene().NodeCount(), nodes);
  EXPECT_EQ(holder->CueNodeCount(), 3u);
  for (platform::SceneNode* cue : cues) {
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->GetComponent<platform::AudioSource>()->IsPlaying());
  }
  EXPECT_NE(cues[0], cues[1]);
  EXPECT_NE(cues[1], cues[2]);
  holder->SpawnSoundSource(Clip("fourth", 1.0f), 1);
  EXPECT_EQ(holder->CueNodeCount(), 4u) << "a fourth at once still gets a voice";
}

TEST_F(SoundHolderTest, TheHolderWhoseInitRanLastIsDefault) {
  EXPECT_EQ(SoundHolder::Default(), holder.get());
  auto later = std::make_shared<SoundHolder>();
  later->Init();
  EXPECT_EQ(SoundHolder::Default(), later.get());
  // The default does not fall back to the fixture's holder, although that one is still alive.
  later.reset();
  EXPECT_EQ(SoundHolder::Default(), nullptr);  // a freed holder is never handed out
}

TEST_F(SoundHolderTest, TheInitializerCallsInitInListOrderAtItsCreation) {
  auto first = std::make_shared<SoundHolder>();
  auto second = std::make_shared<SoundHolder>();
  platform::SceneNode* node = game.Scene().CreateNode("Initializer");
  // Switched off before the component is added, so its creation waits until the list is filled;
  // the SetActive(true) below then triggers it.
  node->SetActive(false);
  auto* init = node->AddComponent<game::ScriptableInitializer>();
  // The null entry is skipped, and since second comes last, its Init decides the default.
  init->_dataHolders = {first, nullptr, second};
  EXPECT_EQ(SoundHolder::Default(), holder.get());  // not created yet
  node->SetActive(true);
  EXPECT_EQ(SoundHolder::Default(), second.get());
}

// Placed cues are panned by where they show on the main camera's screen:
// the edges at +-PAN_WIDTH, the middle at the centre, a point behind the
// camera (no place on the screen) at the centre too.
TEST_F(SoundHolderTest, APlacedCueIsPannedByItsPlaceOnTheScreen) {
  platform::SceneNode* camNode = game.Scene().CreateNode("Main Camera");
  camNode->AddComponent<platform::Camera>();
  camNode->SetTag(platform::Camera::MAIN_TAG);
  holder->soundPacks.push_back({SoundClipType::ArchGood, {{Clip("arch", 0.2f), 1}}});
  struct Case {
    platform::Vec3 at;
    float low, high;  // expected pan range
  };
  const Case cases[] = {
      {{0, 0, 10}, -0.01f, 0.01f},
      {{-3, 0, 10}, -SoundHolder::PAN_WIDTH, -0.15f},
      {{3, 0, 10}, 0.15f, SoundHolder::PAN_WIDTH},
      {{-500, 0, 10}, -SoundHolder::PAN_WIDTH - 1e-5f, -SoundHolder::PAN_WIDTH + 1e-5f},  // off screen: the edge
      {{3, 0, -10}, -0.01f, 0.01f},                                                      // behind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x + c.at.z);
    const float pan = SoundHolder::ScreenPan(game.Scene(), c.at);
    EXPECT_GE(pan, c.low);
    EXPECT_LE(pan, c.high);
    holder->PlayFromSoundPackAt(SoundClipType::ArchGood, c.at);
    platform::AudioSource* newest = nullptr;
    for (platform::AudioSource* s : Cues())
      if (s->IsPlaying()) newest = s;  // cue nodes are reused; the last made sounds now
    ASSERT_NE(newest, nullptr);
    EXPECT_FLOAT_EQ(Cues().back()->Pan(), pan);
    game.RunSeconds(0.3);
  }
}

TEST_F(SoundHolderTest, ASteppedCueClimbsItsOptionsInOrderAtTheTemplatePitch) {
  auto a = Clip("step0", 0.1f), b = Clip("step1", 0.1f), c = Clip("step2", 0.1f);
  holder->soundPacks.push_back({SoundClipType::LadderStair, {{a, 1}, {b, 1}, {c, 1}}});
  const std::shared_ptr<const platform::AudioClip> expected[] = {a, b, c, a, c};
  const int steps[] = {0, 1, 2, 3, -1};
  for (int i = 0; i < 5; ++i) {
    platform::SceneNode* node = nullptr;
    holder->PlayStepOfSoundPack(SoundClipType::LadderStair, steps[i], {0, 0, 0});
    for (platform::AudioSource* s : Cues())
      if (s->IsPlaying() && s->Clip() == expected[i]) node = &s->Node();
    ASSERT_NE(node, nullptr) << i;
    EXPECT_FLOAT_EQ(node->GetComponent<platform::AudioSource>()->Pitch(), 1.0f) << "no jitter on a scale";
    game.RunSeconds(0.2);
  }
}

// A pack made late: the workshop makes a variant at a time; a pack asked for
// before it is done is finished at once, so the cue (and the random draw
// that picks it) is the same however far the making had got.
TEST_F(SoundHolderTest, APendingPackIsMadeAVariantAtATimeOrAtOnceWhenFirstNeeded) {
  std::vector<int> made;
  SoundHolder::SoundPack pack;
  pack.soundClipType = SoundClipType::Confetti;
  pack.toMake = 3;
  pack.make = [&made](int i) {
    made.push_back(i);
    return SoundHolder::SoundOption{Clip("confetti", 0.1f), 0.5f};
  };
  holder->soundPacks.push_back(pack);
  holder->soundPacks.push_back(pack);
  holder->soundPacks.back().soundClipType = SoundClipType::Dance;
  EXPECT_TRUE(holder->HasPendingPacks());
  EXPECT_TRUE(holder->MakeNextSound());
  EXPECT_EQ(made, (std::vector<int>{0}));
  EXPECT_EQ(holder->soundPacks[0].sounds.size(), 1u);

  ASSERT_NE(holder->GetRandomSound(SoundClipType::Confetti), nullptr);  // finishes the pack
  EXPECT_EQ(made, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(holder->soundPacks[0].sounds.size(), 3u);
  EXPECT_FALSE(holder->soundPacks[0].make);

  while (holder->MakeNextSound()) {
  }
  EXPECT_EQ(made, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_FALSE(holder->HasPendingPacks());
  EXPECT_FALSE(holder->MakeNextSound());
}
