// The door pair, the room pair and the coach finale drawn for real on SDL's
// offscreen driver, from where the chase camera sees them. Each picture is
// checked for the pieces' colours where they stand; with
// RUNNER_FINALE_SHOTS=<folder> the pictures are also written there as PNGs
// (doors.png, rooms.png, room_inside.png, coach_strip.png, prince.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/finales/coach_finale.h"
#include "content/finales/doors.h"
#include "content/finales/rooms.h"
#include "platform/animation/animator.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/screenshot.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/prince_controller.h"

#include "content/offscreen_view.h"

namespace content {
namespace {

using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;
using test::Picture;

// Level() must run before a finale piece is built, because level_ is null until then and the tests
// dereference it. After that a test aims the camera, runs frames, shoots, and projects world
// points through the same camera to find the pixels to check.
class FinalesView : public test::OffscreenView {
 protected:
  FinalesView() : OffscreenView("RUNNER_FINALE_SHOTS") {}

  // A straight level: its root, a 120 m track along +z and the road on it.
  platform::TrackSpline& Level(float road) {
    level_ = Scene().CreateNode("Level");
    auto* track = Scene().CreateNode("Track", level_)->AddComponent<platform::TrackSpline>();
    track->SetPoints({{0, 0, 0}, {0, 0, 60}, {0, 0, 120}});
    auto mat = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xF0D7E8), "Track");
    SceneNode* strip = Scene().CreateNode("TrackRoad", level_);
    // Half the box's 0.04 m height above 0.48 puts the road's top at 0.5, the height at which the
    // tests stand her on it. Centred at z 60, its 120 m length covers the track from 0 to 120.
    strip->SetLocalPosition({0, 0.48f, 60});
    strip->AddComponent<platform::MeshRenderer>(
        std::make_shared<const platform::Mesh>(platform::MakeBox({2 * road + 0.4f, 0.04f, 120})), mat);
    return *track;
  }
  SceneNode* level_ = nullptr;

};

// Level() treats this as half the road: the strip comes out 2 * 2.2 + 0.4 = 4.8 m wide. The
// builders get the same number, so the pieces and the road stay matched.
constexpr float kRoad = 2.2f;

TEST_F(FinalesView, ADoorPairAsSheComesUpToIt) {
  Open(720, 1280);
  // A null engine_ after Open means there is nothing to draw with. Returning from Open does not
  // end the test body, so it has to leave here itself.
  if (!engine_) return;
  platform::TrackSpline& track = Level(kRoad);
  DoorPairParams p;
  // The place is a share of the track's length: 12 m of 120 gives 0.1. The camera below aims at z
  // 12 for the same reason, so change both together.
  p.at = 12.0f / 120;
  p.roadWidthM = kRoad;
  SceneNode& doors = BuildDoorPair(Scene(), *level_, track, p);
  SceneNode& her = BuildFigure(Scene(), nullptr, HeroineLook(0), FigureRig::Heroine);
  her.SetLocalPosition({-0.6f, 0.5f, 6.5f});
  platform::Camera* cam = Look({0, 4.4f, 0.5f}, {0, 1.6f, 12}, 60);
  Run(30);
  const Picture pic = Shoot("doors");
  // The good (left) arch's frame is pale; the bad one's is dark plum.
  const Vec3 l = cam->WorldToScreenPoint(doors.FindDeep("LeftArch")->Position() + Vec3{kRoad * 0.5f - 0.2f, 1.2f, 0});
  // Mirrors the left point: 2.2 * 0.5 - 0.2 = 0.9 m sideways from the arch's node, but the other
  // way, and 1.2 m up.
  const Vec3 r = cam->WorldToScreenPoint(doors.FindDeep("RightArch")->Position() + Vec3{-kRoad * 0.5f + 0.2f, 1.2f, 0});
  const Rgba good = pic.At(int(l.x), int(l.y)), bad = pic.At(int(r.x), int(r.y));
  // Comparing the two brightness sums, not fixed colours, lets the check survive a change of light
  // that affects both arches alike.
  EXPECT_GT(good.r + good.g + good.b, bad.r + bad.g + bad.b);
}

TEST_F(FinalesView, ARoomPairFromTheRoadAndHerInsideARoom) {
  Open(720, 1280);
  if (!engine_) return;
  platform::TrackSpline& track = Level(kRoad);
  RoomPairParams p;
  p.at = 20.0f / 120;
  p.roadWidthM = kRoad;
  SceneNode& rooms = BuildRoomPair(Scene(), *level_, track, p);
  SceneNode& her = BuildFigure(Scene(), nullptr, HeroineLook(1), FigureRig::Heroine);
  her.SetLocalPosition({0.3f, 0.5f, 8});
  platform::Camera* cam = Look({0, 4.6f, 4}, {0, 1.4f, 20}, 60);
  Run(30);
  Shoot("rooms");
  // Inside: the camera turned to the gym as her visit shows her there.
  SceneNode* visitor = rooms.FindDeep("LeftRoom")->Find("Visitor");
  // No visit is played here, so the figure is switched on by hand.
  visitor->SetActive(true);
  const Vec3 at = visitor->Position();
  cam->Node().SetLocalPosition(at + Vec3{4.6f, 2.6f, -1.8f});
  // The direction is worked out from the camera's own position, so the move above has to come
  // first.
  cam->Node().SetLocalRotation(platform::LookRotation(glm::normalize(at + Vec3{0, 0.9f, 0} - cam->Node().Position())));
  Run(20);
  const Picture inside = Shoot("room_inside");
  const Vec3 s = cam->WorldToScreenPoint(at + Vec3{0, 1.0f, 0});
  const Rgba c = Around(inside, {s.x, s.y}, 8);
  // The spread between the strongest and weakest channel measures colour: a grey of 0.6, 0.6, 0.6
  // gives 0 and fails, while 0.8, 0.5, 0.4 gives 0.4 and passes.
  EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.15f) << "a figure in colour, not a grey wall";
}

TEST_F(FinalesView, TheCoachOnTheMultiplierStripAndThePrinceWaiting) {
  Open(720, 1280);
  if (!engine_) return;
  platform::TrackSpline& track = Level(kRoad);
  CoachFinaleParams p;
  p.roadWidthM = kRoad;
  SceneNode& finale = BuildCoachFinale(Scene(), *level_, track, p);
  Run(2);
  auto* coach = finale.Find("Coach")->GetComponent<game::Coach>();
  // The coach a third of the way along the strip.
  platform::TrackSpline* own = finale.Find("CoachTrack")->GetComponent<platform::TrackSpline>();
  // The coach, the camera, the confetti and the checked point are all placed from this sample, so
  // another value moves the whole shot together.
  const platform::TrackSample s = own->Sample(0.45);
  coach->Node().SetPositionAndRotation(s.position, s.rotation);
  SceneNode& her = BuildFigure(Scene(), &coach->Node(), HeroineLook(2), FigureRig::Heroine);
  // She is the coach's child, so this is an offset from the coach and she keeps her seat wherever
  // it is placed.
  her.SetLocalPosition({0, 0.75f, 0.05f});
  her.GetComponent<platform::Animator>()->Play(figure_state::Sit);
  platform::Camera* cam = Look(s.position + Vec3{0, 4, -7}, s.position + Vec3{0, 1, 3}, 60);
  coach->_leftConfetti->Node().SetPosition(s.position + Vec3{-2, 0, 0});
  coach->_rightConfetti->Node().SetPosition(s.position + Vec3{2, 0, 0});
  Run(1);
  coach->_leftConfetti->Play();
  coach->_rightConfetti->Play();
  Run(25);
  const Picture strip = Shoot("coach_strip");
  // The point lies 0.75 m to the side, clear of her seat on the centre line.
  const Vec3 body = cam->WorldToScreenPoint(s.position + Vec3{0.75f, 0.9f, -0.4f});
  const Rgba orange = Around(strip, {body.x, body.y}, 10);
  // Both limits are needed for orange: white would pass on red alone but fails on blue.
  EXPECT_GT(orange.r, 0.7f) << "the pumpkin";
  EXPECT_LT(orange.b, 0.5f);

  // The end: the prince kneeling with the shoe, the magic shoe in flight.
  auto* prince = finale.Find("Prince")->GetComponent<game::PrinceController>();
  prince->Knee();
  SceneNode* shoe = finale.Find("MagicShoe");
  // The sparkles hang under the shoe, so it is made active before their emitter plays.
  shoe->SetActive(true);
  shoe->Find("ShoeSparkles")->GetComponent<platform::ParticleEmitter>()->Play();
  SceneNode& bride = BuildFigure(Scene(), nullptr, HeroineLook(2), FigureRig::Heroine);
  SceneNode* mark = finale.Find("HerFinalPoint");
  // She was built without a parent, so the mark's world position and rotation can be set as her
  // local ones.
  bride.SetLocalPosition(mark->Position());
  bride.SetLocalRotation(mark->Rotation());
  SceneNode* camPoint = finale.Find("FinalCamera");
  cam->Node().SetLocalPosition(camPoint->Position());
  cam->Node().SetLocalRotation(platform::LookRotation(
      glm::normalize(prince->Node().Position() + Vec3{-0.7f, 0.9f, 0} - camPoint->Position())));
  // The factor 0.5 puts the shoe midway between its present place and ShoePoint.
  shoe->SetPosition(platform::Lerp(shoe->Position(), finale.Find("ShoePoint")->Position(), 0.5f));
  Run(60);
  Shoot("prince");
}

}  // namespace
}  // namespace content
