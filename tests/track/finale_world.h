// The collecting world with the pieces of the choice features and the coach
// finale on top: the heads-up bar with its final coin bar on the screen
// canvas (one unit per pixel), a door pair, a pair of action rooms, and a
// coach with its own straight track, multiplier strip, prince and shoe.
// Every piece is built under an inactive root and switched on once, as the
// content builds a level, so creation steps see their scene data.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "effects/trespassing_effect.h"
#include "platform/math/curve.h"
#include "platform/render/mesh_gen.h"
#include "platform/ui/raw_image.h"
#include "track/action_room.h"
#include "track/choose_door.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/collect_world.h"
#include "track/multiplier_trigger.h"
#include "track/prince_controller.h"
#include "track/room_choser.h"
#include "ui/final_progress_bar.h"
#include "ui/progress_bar.h"

namespace game_test {

// The constructor registers the coin under this path and BuildBars loads it by the same path, so
// both must use this constant.
inline constexpr const char* kCoinTemplate = "Prefs/testCoin";
inline constexpr float kCoinSize = 48;  // pixels of the coin template's rect

// Builds the scenes by parts: the constructor sets up only the coin template and her shoe, and
// each builder adds its piece when a test asks for it. The pointers below stay null until their
// builder has run, and they point into the scene held by `cw`.
class FinaleWorld {
 public:
  FinaleWorld() {
    cw.w.game.Templates().Register(kCoinTemplate, [](platform::Scene& scene, platform::SceneNode* parent) {
      platform::RectTransform* rect = platform::CreateUiNode(scene, "Coin", parent);
      // Both anchors sit on one corner, so the rect does not stretch with its parent and sizeDelta
      // is its full size, 48 by 48.
      rect->anchorMin = rect->anchorMax = {0, 0};
      rect->sizeDelta = {kCoinSize, kCoinSize};
      rect->Node().AddComponent<platform::Image>();
      return &rect->Node();
    });
    crystalShoe = Scene().CreateNode("CrystalShoe", &Her().Node());
    crystalShoe->SetActive(false);
    Her()._crystalShoe = crystalShoe;
  }

  platform::Scene& Scene() { return cw.Scene(); }
  game::PlayerController& Her() { return cw.Her(); }
  game::GameManager& Manager() { return *cw.w.manager; }
  void Step(int frames = 1) { cw.w.game.Step(frames); }
  void RunSeconds(double s) { cw.w.game.RunSeconds(s); }
  // Looks at `done` before each frame, so a condition that already holds costs no frame. The last
  // call catches one that comes true on the final frame; `done` therefore runs once more after
  // success and must not change anything.
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step();
    return done();
  }

  // A new inactive root for a piece; Activate() switches it on.
  platform::SceneNode* Root(const std::string& name) {
    platform::SceneNode* n = Scene().CreateNode(name);
    n->SetActive(false);
    return n;
  }

  // ---- the heads-up bar and the final coin bar ----
  void BuildBars() {
    platform::Scene& scene = Scene();
    platform::SceneNode* canvas = &cw.w.ui->Node();
    platform::SceneNode* root = &platform::CreateUiNode(scene, "Bars", canvas)->Node();
    // Stays off while the parts are made and wired, and goes on at the end of this method.
    root->SetActive(false);

    platform::RectTransform* barRect = platform::CreateUiNode(scene, "ProgressBar", root);
    barRect->anchorMin = barRect->anchorMax = {0, 0};
    barRect->sizeDelta = {240, 36};
    barRect->anchoredPosition = {360, 700};
    // The visible parts hang on a child, while the ProgressBar component goes on the parent rect;
    // switching the hoster off hides the bar but leaves its component's node active.
    barHoster = &platform::CreateUiNode(scene, "Parts", &barRect->Node())->Node();
    barFrame = barHoster->AddComponent<platform::Image>();
    barFill = platform::CreateUiNode(scene, "Fill", barHoster)->Node().AddComponent<platform::Image>();
    barFill->type = platform::ImageType::Filled;

    platform::RectTransform* finalRect = platform::CreateUiNode(scene, "FinalBar", root);
    finalRect->Stretch();
    final = finalRect->Node().AddComponent<game::FinalProgressBar>();
    finalHoster = &platform::CreateUiNode(scene, "Panel", &finalRect->Node())->Node();
    // Makes a layer under finalHoster, which must therefore be set before the first call. The
    // three layers become siblings in the order of the calls: Fall, Fall2, Mask.
    auto raw = [&](const char* name) {
      return platform::CreateUiNode(scene, name, finalHoster)->Node().AddComponent<platform::RawImage>();
    };
    fallTx = raw("Fall");
    fallTx2 = raw("Fall2");
    fallMask = raw("Mask");
    // Parented to the root and not to finalHoster, as is the collected panel further down, so both
    // stay active when the panel is switched off.
    target = platform::CreateUiNode(scene, "TopPoint", root);
    target->anchorMin = target->anchorMax = {0, 0};
    target->anchoredPosition = {360, 1200};
    target->sizeDelta = {600, 60};
    totalLabel = platform::CreateUiNode(scene, "Total", finalHoster)->Node().AddComponent<platform::Text>();
    multiplierLabel = platform::CreateUiNode(scene, "Multiplier", finalHoster)->Node().AddComponent<platform::Text>();
    collectedPanel = platform::CreateUiNode(scene, "CollectedPanel", root);
    collectedPanel->anchorMin = collectedPanel->anchorMax = {0, 0};
    collectedPanel->anchoredPosition = {360, 640};
    platform::RectTransform* collectedRect = platform::CreateUiNode(scene, "Collected", &collectedPanel->Node());
    collectedLabel = collectedRect->Node().AddComponent<platform::Text>();

    final->_fallTx = fallTx;
    final->_fallTx2 = fallTx2;
    final->_fallMask = fallMask;
    final->_hoster = finalHoster;
    // Loading relies on the template that the constructor registered; the final bar gets that
    // result and not a coin already placed in the scene.
    final->_coinPref = cw.w.game.Templates().Load(kCoinTemplate);
    final->_finalProgressBarPoint = target;
    final->_collectedLabelPanel = collectedPanel;
    final->_totalCoinsLabel = totalLabel;
    final->_collectedCoinsLabel = collectedLabel;
    final->_multiplierLabel = multiplierLabel;
    // A straight curve from 0 to 1 returns its input, 0.25 at 0.25, so expected label positions
    // can be worked out by hand.
    final->_collectedLabelAppearCurve = platform::Curve::Linear(0, 0, 1, 1);

    // Made after the final bar because it takes a pointer to it. BuildCoach also reads `bar` to
    // tell whether the bars exist.
    bar = barRect->Node().AddComponent<game::ProgressBar>();
    bar->_image = barFill;
    bar->_frame = barFrame;
    bar->_hoster = barHoster;
    bar->_finalProgressBar = final;
    root->SetActive(true);
    Step();
  }

  // ---- a door pair across the road, she `dx` metres right of its centre line ----
  // The pair faces her (turned half round), so its own +x is her left.
  struct DoorPair {
    // The door component sits on the pair's root node, so door->Node() is also the handle for
    // switching the whole pair on.
    game::ChooseDoor* door = nullptr;
    platform::SceneNode* model = nullptr;
    platform::SceneNode* leftItem = nullptr;
    platform::SceneNode* rightItem = nullptr;
    platform::MeshRenderer* left = nullptr;
    platform::MeshRenderer* right = nullptr;
    platform::Text* textLeft = nullptr;
    platform::Text* textRight = nullptr;
  };
  // Two shared materials per door kind, as the content gives every pair.
  std::shared_ptr<platform::Material> DoorMaterial(const char* name, platform::Rgba c) {
    // The colour is stored under the property name that ChooseDoor itself declares, so the fixture
    // and the door speak of the same property.
    auto m = platform::Material::Create(platform::shader::Transparent, {}, name);
    m->SetColour(game::ChooseDoor::COLOR_PROPERTY, c);
    return m;
  }
  // Runs for the first pair only. Later pairs take the same material objects, so a change made to
  // a shared material shows on every pair that uses it.
  void MakeDoorMaterials() {
    goodMats = {DoorMaterial("good0", {0.2f, 0.9f, 0.3f, 1}), DoorMaterial("good1", {0.9f, 0.9f, 0.9f, 1})};
    badMats = {DoorMaterial("bad0", {0.9f, 0.2f, 0.2f, 1}), DoorMaterial("bad1", {0.3f, 0.3f, 0.3f, 1})};
  }
  // Returns the pair still inactive. The caller can change fields first and then must call
  // door->Node().SetActive(true); until then its trigger is not in play.
  DoorPair Doors(bool leftIsCorrect, float dx, float dz = 0) {
    // The vectors start with two null entries rather than empty, so reading element 0 is valid
    // before the materials are made.
    if (!goodMats[0]) MakeDoorMaterials();
    DoorPair d;
    platform::SceneNode* root = Root("DoorPair" + std::to_string(++made_));
    // She stands right of the centre because the pair moves left: with dx = 1.5 its centre is at
    // her x - 1.5. The trigger is 6 m wide and reaches 3 m to each side, so her centre is within
    // its width up to dx = 3 either way.
    root->SetPosition(Her().Node().Position() + platform::Vec3{-dx, 0.5f, dz});
    root->SetRotation(platform::AngleAxis(180, platform::axis::Up));
    root->AddComponent<platform::BoxCollider>(platform::Vec3{6, 2, 0.5f})->isTrigger = true;
    d.model = Scene().CreateNode("Arches", root);
    auto mesh = std::make_shared<platform::Mesh>(platform::MakeBox({1, 2, 0.2f}));
    // Neither arch gets a position of its own, so both stand at the pair's origin; do not read the
    // doors' places from them.
    d.left = Scene().CreateNode("LeftArch", d.model)->AddComponent<platform::MeshRenderer>(mesh);
    d.right = Scene().CreateNode("RightArch", d.model)->AddComponent<platform::MeshRenderer>(mesh);
    d.left->SetSharedMaterials(leftIsCorrect ? goodMats : badMats);
    d.right->SetSharedMaterials(leftIsCorrect ? badMats : goodMats);
    // Each item is a child of its arch, so it goes out of sight with that arch as well as by its
    // own switch.
    d.leftItem = Scene().CreateNode("Dumbbell", &d.left->Node());
    d.rightItem = Scene().CreateNode("Burger", &d.right->Node());
    d.textLeft = Scene().CreateNode("CaptionLeft", root)->AddComponent<platform::Text>("GYM");
    d.textRight = Scene().CreateNode("CaptionRight", root)->AddComponent<platform::Text>("FAST FOOD");
    d.door = root->AddComponent<game::ChooseDoor>();
    d.door->_leftDoorIsCorrect = leftIsCorrect;
    d.door->_leftItem = d.leftItem;
    d.door->_rightItem = d.rightItem;
    d.door->_model = d.model;
    d.door->_textLeft = d.textLeft;
    d.door->_textRight = d.textRight;
    d.door->_leftRenderer = d.left;
    d.door->_rightRenderer = d.right;
    return d;
  }

  // ---- a pair of action rooms; she stands `dx` metres right of the chooser line's centre ----
  struct RoomPair {
    // The chooser sits on the line node, a child of the pair's root, unlike the door component,
    // which is on the root itself.
    game::RoomChoser* choser = nullptr;
    game::ActionRoom* left = nullptr;
    game::ActionRoom* right = nullptr;
    platform::SceneNode* sign = nullptr;
    platform::Text* textLeft = nullptr;
    platform::Text* textRight = nullptr;
  };
  // `name` serves twice, as the node's name and as the room's label, so a test that looks for
  // "GYM" on the sign depends on the name passed here.
  game::ActionRoom* Room(platform::SceneNode* parent, const char* name, platform::Vec3 at, bool positive, float value) {
    platform::SceneNode* node = Scene().CreateNode(name, parent);
    node->SetPosition(at);
    platform::SceneNode* figure = Scene().CreateNode(std::string(name) + "Figure", node);
    // Local, so the figure stands 1 m along the room's own +z and moves with the room.
    figure->SetLocalPosition({0, 0, 1});
    auto* room = node->AddComponent<game::ActionRoom>();
    room->_model = figure;
    room->_label = name;
    room->_isAffectionPositive = positive;
    room->_affectionValue = value;
    return room;
  }
  // Returns the rooms still inactive. The root to switch on is the parent of choser's node;
  // switching on the line node alone has no effect while its parent is off.
  RoomPair Rooms(float dx) {
    RoomPair r;
    platform::SceneNode* root = Root("Rooms" + std::to_string(++made_));
    // Read once and used for all the places below. Only the chooser line shifts with dx: for dx =
    // 1 it is centred at her x - 1, while the rooms stay at her x - 4 and x + 4.
    const platform::Vec3 her = Her().Node().Position();
    platform::SceneNode* line = Scene().CreateNode("ChooserLine", root);
    line->SetPosition(her + platform::Vec3{-dx, 0.5f, 0});
    line->AddComponent<platform::BoxCollider>(platform::Vec3{6, 2, 0.5f})->isTrigger = true;
    r.left = Room(root, "GYM", her + platform::Vec3{-4, 0, 3}, true, 1);
    r.right = Room(root, "BAR", her + platform::Vec3{4, 0, 3}, false, 1);
    r.sign = Scene().CreateNode("Sign", root);
    // Both sign texts are made without words, unlike the door captions, so any words found there
    // later were written by the code under test.
    r.textLeft = Scene().CreateNode("SignLeft", r.sign)->AddComponent<platform::Text>();
    r.textRight = Scene().CreateNode("SignRight", r.sign)->AddComponent<platform::Text>();
    r.choser = line->AddComponent<game::RoomChoser>();
    r.choser->_leftRoom = r.left;
    r.choser->_rightRoom = r.right;
    r.choser->_sign = r.sign;
    r.choser->_textLeft = r.textLeft;
    r.choser->_textRight = r.textRight;
    return r;
  }

  // Her trespassing effect, with straight flight curves and a ball.
  game::TrespassingEffect* GiveHerTheEffect() {
    platform::SceneNode* node = Root("Trespass");
    effect = node->AddComponent<game::TrespassingEffect>();
    // The three axes share one linear curve, so at 0.25 each gives 0.25 and a point moved by them
    // stays on the straight line between its ends.
    effect->_xCurve = effect->_yCurve = effect->_zCurve = platform::Curve::Linear(0, 0, 1, 1);
    ball = Scene().CreateNode("Ball", node);
    // The ball's own switch is off, so it stays hidden when the effect's root is switched on
    // below.
    ball->SetActive(false);
    effect->_effectBall = ball;
    Her()._trespassingEffect = effect;
    node->SetActive(true);
    return effect;
  }

  // ---- the coach finale ----
  // The coach's straight track runs `trackLength` metres along +z from
  // (kCoachX, 0, 0), beside her road; the multiplier line stands `lineZ`
  // metres along it. The coach point's trigger stands 2 m ahead of her.
  static constexpr float kCoachX = 4;
  // Call it once per world and before she starts running: a second call would overwrite the
  // pointers and leave the first finale in the scene. lineScaleY is a divisor below and must not
  // be zero; lineZ has to lie between 0 and trackLength for the line to stand beside the track.
  void BuildCoach(float trackLength = 40, float lineZ = 10, float lineScaleY = 1, int divisions = 9) {
    // A test that has already built the bars keeps them; otherwise they are made here.
    if (!bar) BuildBars();
    platform::Scene& scene = Scene();
    platform::SceneNode* root = Root("CoachFinale");
    platform::SceneNode* trackNode = scene.CreateNode("CoachTrack", root);
    trackNode->SetPosition({kCoachX, 0, 0});
    coachTrack = trackNode->AddComponent<platform::TrackSpline>();
    // The points are local to the track node. With a length of 40 they are z = 0, 20 and 40, which
    // the node's offset puts at x = 4 in the world.
    coachTrack->SetPoints({{0, 0, 0}, {0, 0, trackLength / 2}, {0, 0, trackLength}});

    platform::SceneNode* coachNode = scene.CreateNode("Coach", root);
    coach = coachNode->AddComponent<game::Coach>();
    coach->_axis0 = scene.CreateNode("Axle0", coachNode);
    coach->_axis1 = scene.CreateNode("Axle1", coachNode);
    // The three boarding points are children of the coach and move with it. Each is 0.6 m nearer
    // its middle than the one before: x = 1.2, 0.6, 0.
    coach->_enterPoint = scene.CreateNode("DoorStep", coachNode);
    coach->_enterPoint->SetLocalPosition({1.2f, 0, 0});
    coach->_enterPoint2 = scene.CreateNode("Inside", coachNode);
    coach->_enterPoint2->SetLocalPosition({0.6f, 0.3f, 0});
    coach->_sitPoint = scene.CreateNode("Seat", coachNode);
    coach->_sitPoint->SetLocalPosition({0, 0.3f, 0});
    // Emitters made here never start by themselves, so IsPlaying() shows that something played
    // them. They last only 0.3 s, so a test must look soon. They hang on the root and stay put
    // when the coach drives off.
    auto confetti = [&](const char* name) {
      auto* e = scene.CreateNode(name, root)->AddComponent<platform::ParticleEmitter>();
      e->playOnAwake = false;
      e->looping = false;
      e->durationS = 0.3f;
      return e;
    };
    leftConfetti = confetti("LeftConfetti");
    rightConfetti = confetti("RightConfetti");
    coach->_leftConfetti = leftConfetti;
    coach->_rightConfetti = rightConfetti;

    platform::SceneNode* lineNode = scene.CreateNode("MultiplierLine", root);
    lineNode->SetPosition({kCoachX, 1, lineZ});
    lineNode->SetLocalScale({1, lineScaleY, 1});
    // Dividing by the scale keeps the trigger 2 m high in the world: for a scale of 4 the box is
    // 0.5 high locally, and 0.5 * 4 = 2. Only the line's local units change with lineScaleY.
    lineNode->AddComponent<platform::BoxCollider>(platform::Vec3{4, 2 / lineScaleY, 0.2f})->isTrigger = true;
    line = lineNode->AddComponent<game::MultiplierTrigger>();
    line->_coach = coach;
    line->_divisionsCount = divisions;

    platform::SceneNode* princeNode = scene.CreateNode("Prince", root);
    // Beside the track and 2 m past its end, at (7, 0, 42) with the defaults; the half turn makes
    // him face back along the track.
    princeNode->SetPosition({kCoachX + 3, 0, trackLength + 2});
    princeNode->SetRotation(platform::AngleAxis(180, platform::axis::Up));
    princeShoe = scene.CreateNode("PrinceShoe", princeNode);
    prince = princeNode->AddComponent<game::PrinceController>();
    prince->_shoe = princeShoe;

    platform::SceneNode* pointNode = scene.CreateNode("CoachPoint", root);
    // Placed from where she stands now. The trigger is 1 m deep, so it begins 1.5 m ahead of her,
    // beyond her 0.4 m collider, and she has to run to enter it.
    pointNode->SetPosition(Her().Node().Position() + platform::Vec3{0, 0.5f, 2});
    pointNode->AddComponent<platform::BoxCollider>(platform::Vec3{4, 2, 1})->isTrigger = true;
    point = pointNode->AddComponent<game::CoachPoint>();
    point->_trackSpline = coachTrack;
    point->_coach = coach;
    point->_princeController = prince;
    finalCamera = scene.CreateNode("FinalCamera", root);
    finalCamera->SetPosition({kCoachX + 1, 1.6f, trackLength + 6});
    point->_finalCameraPoint = finalCamera;
    magicShoe = scene.CreateNode("MagicShoe", root);
    // Straight above the prince by 3 m. Her final point is 1 m to his left in x, and the shoe
    // point lies 0.1 m above that final point.
    magicShoe->SetPosition({kCoachX + 3, 3, trackLength + 2});
    magicShoe->SetActive(false);
    point->_magicShoe = magicShoe;
    herFinalPoint = scene.CreateNode("HerFinalPoint", root);
    herFinalPoint->SetPosition({kCoachX + 2, 0, trackLength + 2});
    point->_orlennaFinalPoint = herFinalPoint;
    shoePoint = scene.CreateNode("ShoePoint", root);
    shoePoint->SetPosition({kCoachX + 2, 0.1f, trackLength + 2});
    point->_shoePoint = shoePoint;
    point->_multiplierLine = line;
    // A child of the magic shoe, so it is inactive until the shoe is switched on; with playOnAwake
    // off, that switch alone does not start it.
    shoeSparkles = scene.CreateNode("ShoeSparkles", magicShoe)->AddComponent<platform::ParticleEmitter>();
    shoeSparkles->playOnAwake = false;
    point->_shoeEffectPE = shoeSparkles;
    // Plain nodes without emitters, unlike the coach's two confetti, so a test reads their active
    // state and not IsPlaying().
    endConfetti0 = scene.CreateNode("EndConfetti0", root);
    endConfetti1 = scene.CreateNode("EndConfetti1", root);
    endConfetti0->SetActive(false);
    endConfetti1->SetActive(false);
    point->_endConfetti0 = endConfetti0;
    point->_endConfetti1 = endConfetti1;
    // Switches on everything but the magic shoe and the end confetti, whose own switches stay off.
    root->SetActive(true);
    Step();
  }

  // Her look and progress for the ride: `value` collected in `stage`. In
  // FinalView her progress is exactly 1 (the value then only brings coins);
  // below it is the stage's share of the bar, about a third per stage (Dirty 0..10,
  // Sport 10..20, Dress 20..30 of progress), and her coins are the whole
  // part of `value`.
  void SetHerProgress(game::OrlennaStage stage, float value) {
    // The stage goes first so that the value is collected in it. Affect is called directly, so no
    // item, trigger or physics step is needed.
    Her().TEST_SetStage(stage);
    Her().Affect(game::CollectibleType::Star, value, false);
  }

  // She runs into the coach point and walks into the coach: door step,
  // inside, seat, each walk's arrival starting the next; the last launches
  // the coach.
  void ArriveAndBoard() {
    // Needs BuildCoach to have run, as `point` and `coach` are null before it. A failed ASSERT
    // leaves only this method and the test goes on, so callers should check for a fatal failure.
    Manager().StartGame();
    ASSERT_TRUE(StepUntil([&] { return point->Activated(); }, 400));
    // Up to 1200 frames, 20 s at 60 frames a second, shared by all three walks.
    ASSERT_TRUE(StepUntil([&] { return coach->Stage() == game::Coach::CoachStage::Move; }, 60 * 20));
  }
  // Frames until the ride leaves Move (at most `maxFrames`).
  bool RideToTheEnd(int maxFrames = 60 * 30) {
    // Call it once the coach is in Move: in any other stage it returns true at once without a
    // frame. False means the limit ran out while the coach was still moving.
    return StepUntil([&] { return coach->Stage() != game::Coach::CoachStage::Move; }, maxFrames);
  }

  CollectWorld cw;
  // Shared by door pairs and room pairs, so names run on across both: DoorPair1, then Rooms2.
  // CollectWorld numbers its items and clouds with a counter of its own.
  int made_ = 0;
  platform::SceneNode* crystalShoe = nullptr;
  // bars
  game::ProgressBar* bar = nullptr;
  platform::SceneNode* barHoster = nullptr;
  platform::Image* barFrame = nullptr;
  platform::Image* barFill = nullptr;
  game::FinalProgressBar* final = nullptr;
  platform::SceneNode* finalHoster = nullptr;
  platform::RawImage* fallTx = nullptr;
  platform::RawImage* fallTx2 = nullptr;
  platform::RawImage* fallMask = nullptr;
  platform::RectTransform* target = nullptr;
  platform::RectTransform* collectedPanel = nullptr;
  platform::Text* totalLabel = nullptr;
  platform::Text* multiplierLabel = nullptr;
  platform::Text* collectedLabel = nullptr;
  // doors
  std::vector<std::shared_ptr<platform::Material>> goodMats{nullptr, nullptr};
  // Like goodMats, holds two nulls until the first door pair is built.
  std::vector<std::shared_ptr<platform::Material>> badMats{nullptr, nullptr};
  // rooms
  game::TrespassingEffect* effect = nullptr;
  platform::SceneNode* ball = nullptr;
  // coach
  platform::TrackSpline* coachTrack = nullptr;
  game::Coach* coach = nullptr;
  platform::ParticleEmitter* leftConfetti = nullptr;
  platform::ParticleEmitter* rightConfetti = nullptr;
  game::MultiplierTrigger* line = nullptr;
  game::PrinceController* prince = nullptr;
  platform::SceneNode* princeShoe = nullptr;
  game::CoachPoint* point = nullptr;
  platform::SceneNode* finalCamera = nullptr;
  platform::SceneNode* magicShoe = nullptr;
  platform::SceneNode* herFinalPoint = nullptr;
  platform::SceneNode* shoePoint = nullptr;
  platform::ParticleEmitter* shoeSparkles = nullptr;
  platform::SceneNode* endConfetti0 = nullptr;
  platform::SceneNode* endConfetti1 = nullptr;
};

}  // namespace game_test
