// What the level checker sees of one attempt at a level, read every frame
// from the heroine's public state and the level's finale pieces (never from
// the game's bookkeeping): her progress along the track and her running
// progress total, when the finale (or the end of a track without one) was
// reached, which doors and rooms she went through, and the coach's
// multiplier when the level ends in a coach ride.
//
// Its after-frame step runs after the heroine's and before the run report's
// (which may end the attempt and quit the scene in the same frame), so the
// last sample is the frame the attempt ended on.
#pragma once

#include <string>
#include <vector>

#include "game/orlenna_stage.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {
class ActionRoom;
class ChooseDoor;
class Coach;
class LevelSettings;
class MultiplierTrigger;
class RoomChoser;
}  // namespace game

namespace app {

// One frame of her run.
struct ProgressSample {
  double seconds = 0;  // game time since the start of her run
  float trackPc = 0;   // 0..1 along the track
  float total = 0;     // her running progress total, in the tuning's LevelUps units
};

// A door pair or a room pair she went through.
struct ChoiceTaken {
  double seconds = 0;
  bool left = false;
  bool good = false;
  std::string label;  // a room's caption; empty for doors
};

class LevelProbe : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1050;  // after the heroine (-100) and the bot (1000), before the report (1100)

  // ---- what it saw ----
  const std::vector<ProgressSample>& Samples() const { return samples_; }
  const std::vector<ChoiceTaken>& Doors() const { return doors_; }
  const std::vector<ChoiceTaken>& Rooms() const { return rooms_; }
  bool HasCoach() const { return hasCoach_; }
  bool HasSecurityPost() const { return hasPost_; }
  // The highest multiplier the coach reached (0: the count never started).
  int Multiplier() const { return multiplier_; }
  // When her run first left the road (a finale's walk or the coach, or
  // standing at the end of a track): seconds since her start, -1 when never.
  double FinaleSeconds() const { return finaleSeconds_; }
  float FinaleTrackPc() const { return finaleTrackPc_; }
  float FinaleProgress() const { return finaleProgress_; }  // 0..1 over the four looks
  game::OrlennaStage FinaleStage() const { return finaleStage_; }  // her look there
  bool ReachedTrackEnd() const { return reachedTrackEnd_; }  // stood at the end of a track without a finale

 protected:
  void OnAfterFrame() override;

 private:
  void Begin(game::LevelSettings& level);

  bool running_ = false;
  double startTime_ = 0;
  platform::Ref<game::LevelSettings> level_;
  std::vector<platform::Ref<game::ChooseDoor>> doorPairs_;
  std::vector<bool> doorOpen_;  // still to be chosen, as last seen
  std::vector<platform::Ref<game::RoomChoser>> roomPairs_;
  platform::Ref<game::ActionRoom> lastRoom_;
  platform::Ref<game::Coach> coach_;
  platform::Ref<game::MultiplierTrigger> multiplierLine_;
  bool hasCoach_ = false;
  bool hasPost_ = false;

  std::vector<ProgressSample> samples_;
  std::vector<ChoiceTaken> doors_;
  std::vector<ChoiceTaken> rooms_;
  int multiplier_ = 0;
  double finaleSeconds_ = -1;
  float finaleTrackPc_ = 0;
  float finaleProgress_ = 0;
  game::OrlennaStage finaleStage_ = game::OrlennaStage::Dirty;
  bool reachedTrackEnd_ = false;
};

}  // namespace app
