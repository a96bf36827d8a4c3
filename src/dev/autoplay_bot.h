// A player that is a program: it looks at the screen and the road ahead as a
// player does, and plays with pointer events only, through the same path a
// finger takes (the UI dispatch, then the buttons or the touch panel, which
// turns drags into the heroine's MakeShift). It never calls the game's
// operations and never reads how the game keeps score: it sees where things
// stand (the items by their look, the rain clouds, the doors and rooms with
// their good or bad faces, the stretches the path blockers close, the
// finale), where the heroine is, and which buttons are up.
//
// Skills:
// - good: plays to win. It plans a line through what lies ahead (the next
//   few seconds of road): through good items, past bad ones and clouds,
//   through the good door and into the good room, within the free lanes of
//   a blocked stretch, as far as her sideways speed allows.
// - careless: runs down the middle taking whatever comes; now and then it
//   drifts to a good thing, more often into a bad thing or a cloud it should
//   have avoided, and it takes the wrong door or room half the time.
// - random: drags at random moments by random amounts (a sanity check that
//   nothing in the game depends on sensible input).
// All three press START, NEXT and RESTART when they come up, after a short
// reaction time, by tapping the middle of the button.
//
// Timing: it looks at the end of each frame (after the heroine has moved)
// and its events reach the game at the start of the next frame. Whatever
// feeds the frame's input calls FeedInput once per frame, after the
// platform's own input. Random choices come from its own generator seeded
// with `seed`, so a run repeats exactly and the game's random draws are not
// disturbed by the bot's.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/math/random.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
class TrackSpline;
}  // namespace platform

namespace game {

class LevelSettings;
class PlayerController;

enum class BotSkill : uint8_t { Good, Careless, Random };

std::string_view BotSkillName(BotSkill skill);  // "good", "careless", "random"
std::optional<BotSkill> BotSkillFromName(std::string_view name);

class AutoplayBot : public platform::Component {
 public:
  // After-frame steps run after the heroine's and the camera's: it sees the
  // frame as drawn.
  static constexpr int ExecutionOrder = 1000;

  static constexpr float REACTION_SECONDS = 0.5f;     // a button is tapped this long after it came up
  // ... except the win screen's, which waits for the coin count-up and the
  // coins' flight to the counter, as a player watching them would.
  static constexpr float WIN_REACTION_SECONDS = 3.5f;
  std::string winButton = "Button Next";
  static constexpr float LOOK_AHEAD_SECONDS = 5.0f;   // how far ahead the good bot plans
  static constexpr float MIN_DRAG_SHIFT = 0.03f;      // smaller corrections are not worth a move
  static constexpr float SETTLE_SHIFT = 0.025f;       // this close to the goal she is left to settle
  static constexpr float EDGE_MARGIN = 0.05f;         // of the screen width, kept free at either side

  // ---- settings ----
  BotSkill skill = BotSkill::Good;
  uint64_t seed = 1;
  // The buttons it presses when they are up, by node name.
  std::vector<std::string> buttons = {"Button Start", "Button Next", "Button Restart"};

  // ---- input ----
  // Pushes the events decided at the end of the last frame into this
  // frame's input. Once per frame, after the platform's input.
  void FeedInput(platform::Input& input);

  // ---- what it has done, for tests and reports ----
  int ButtonTaps() const { return taps_; }
  int Drags() const { return drags_; }      // pointer moves sent to the touch panel
  float Goal() const { return goal_; }      // where it wants her now, shift units
  float CommandedShift() const { return commanded_; }  // where its drags have put her target

 protected:
  void OnStart() override;
  void OnAfterFrame() override;

 public:
  // What it sees on the road: one object, placed along the track.
  enum class SightKind : uint8_t { Good, Bad, Food, Cloud, Door, Room, Blocker, Finale };
  struct Sight {
    SightKind kind = SightKind::Good;
    platform::Ref<platform::Component> what;  // gone or switched off: no longer there to see
    float distance = 0;    // metres along the track from its start (a blocker: where it begins)
    float length = 0;      // metres of track it covers (a blocker)
    float shift = 0;       // shift units across the road; a door or room: its good side (-1 or 1)
    float halfWidth = 0;   // shift units: she touches it within this of `shift`
    float value = 0;       // how much it is worth to the good bot (negative: to avoid)
    float laneStart = 0;   // a blocker's free lanes, shift units
    float laneWidth = 0;
    bool careless = false; // the careless bot drifts into this one
  };
  const std::vector<Sight>& Sights() const { return sights_; }

 private:
  // ---- seeing ----
  // Where a point lies relative to the track: along it and across it.
  struct Place {
    double percent = 0;
    float distance = 0;  // metres from the track's start
    float shift = 0;     // shift units
    platform::Vec3 right{1, 0, 0};
    platform::Vec3 forward{0, 0, 1};
  };
  void LookAtLevel(LevelSettings& level, PlayerController& her);
  bool StillThere(const Sight& s) const;
  // Searches the whole track, or `reach` metres around `nearPercent` when given.
  Place Locate(platform::Vec3 world, double nearPercent = -1, float reach = 0) const;
  void WatchHer(PlayerController& her);

  // ---- deciding ----
  float GoodGoal();
  float CarelessGoal();
  void RandomDrags();
  bool InBlockedStretch(float aheadMetres) const;

  // ---- acting ----
  bool PressButtons();
  void Steer(float goal);
  void DragBy(float shiftUnits);
  void Release();
  std::optional<platform::Vec2> SteeringPoint() const;
  platform::Button* PressableButton(const std::string& name);

  platform::Random random_{1};
  std::vector<platform::PointerEvent> next_;                  // for the next frame
  std::deque<std::vector<platform::PointerEvent>> later_;     // for the frames after it
  platform::Ref<LevelSettings> level_;
  platform::TrackSpline* track_ = nullptr;  // the level's; lives while level_ does
  float roadWidth_ = 2;
  std::vector<Sight> sights_;
  float herHalfWidth_ = 0.15f;  // shift units

  // Her, as last seen.
  bool running_ = false;
  double herPercent_ = 0;
  float herDistance_ = 0;
  float herShift_ = 0;
  float speed_ = 7;          // metres per second along the track, measured
  float sidewaysGain_ = 1;   // her sideways speed per squared distance to the target, measured
  int stillFrames_ = 0;

  // The pointer.
  bool held_ = false;
  platform::Vec2 pointer_{0, 0};
  float commanded_ = 0;  // target shift its drags have asked for
  float goal_ = 0;

  // Buttons: found once by name; when the one now up was first seen, and
  // the last one tapped (a fading panel keeps its button a moment longer).
  std::vector<platform::Ref<platform::Button>> buttonRefs_;
  const platform::Button* buttonSeen_ = nullptr;
  double buttonSeenAt_ = 0;
  const platform::Button* lastTapped_ = nullptr;
  double lastTapAt_ = -100;
  int taps_ = 0;
  int drags_ = 0;
  double nextRandomDrag_ = 0;
};

}  // namespace game
