/*
 * Turns the heroine's state into the record of one attempt, one step after each frame. The first
 * frame that finds her game started calls Begin, which clears the record and caches the level's
 * doors, rooms and finale pieces; later frames compare what they see with that cache and add an
 * entry when something changed. All times are counted from that first frame.
 */
#include "app/checker_probe.h"

#include <algorithm>

#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "track/action_room.h"
#include "track/choose_door.h"
#include "track/coach.h"
#include "track/multiplier_trigger.h"
#include "track/room_choser.h"
#include "track/security_post.h"

namespace app {

using Status = game::PlayerController::PlayerStatus;

namespace {

// On the road, in the sense of the chart: running, recovering from a hit,
// or away in a roadside room (she comes back to the same place).
bool OnTheRoad(Status s) { return s == Status::Run || s == Status::HitStop || s == Status::ActionRoom; }

}  // namespace

void LevelProbe::Begin(game::LevelSettings& level) {
  running_ = true;
  startTime_ = GetTime().time;
  level_ = &level;
  samples_.clear();
  doors_.clear();
  rooms_.clear();
  multiplier_ = 0;
  finaleSeconds_ = -1;
  finaleTrackPc_ = 0;
  finaleProgress_ = 0;
  finaleStage_ = game::OrlennaStage::Dirty;
  reachedTrackEnd_ = false;
  lastRoom_.Reset();

  std::vector<game::ChooseDoor*> doors;
  level.Node().GetComponentsInChildren(doors, true);
  doorPairs_.assign(doors.begin(), doors.end());
  // doorOpen_ shares its index with doorPairs_. It starts from each pair's present state, so a
  // pair that is already off when the run begins is not taken for one she passed.
  doorOpen_.clear();
  for (game::ChooseDoor* d : doors) doorOpen_.push_back(d->IsEnabled());
  std::vector<game::RoomChoser*> rooms;
  level.Node().GetComponentsInChildren(rooms, true);
  roomPairs_.assign(rooms.begin(), rooms.end());
  std::vector<game::Coach*> coaches;
  level.Node().GetComponentsInChildren(coaches, true);
  coach_ = coaches.empty() ? nullptr : coaches.front();
  hasCoach_ = !coaches.empty();
  std::vector<game::MultiplierTrigger*> lines;
  level.Node().GetComponentsInChildren(lines, true);
  multiplierLine_ = lines.empty() ? nullptr : lines.front();
  std::vector<game::SecurityPost*> posts;
  level.Node().GetComponentsInChildren(posts, true);
  hasPost_ = !posts.empty();
}

void LevelProbe::OnAfterFrame() {
  game::GameManager* gm = game::GameManager::Current();
  if (!gm) return;
  game::PlayerController* her = gm->PlayerController();
  game::LevelSettings* level = gm->CurrentLevelSettings();
  if (!her || !level) return;
  if (!her->GameStarted()) {
    running_ = false;  // the samples of the last attempt stay readable
    return;
  }
  if (!running_) Begin(*level);
  const double t = GetTime().time - startTime_;
  const Status status = her->Status();

  samples_.push_back({t, static_cast<float>(her->CurrentTrackPc()), her->ProgressValue()});

  // Recorded once per attempt: finaleSeconds_ is -1 until she first leaves the road and holds a
  // time from then on. WaitForStart needs its own test because OnTheRoad is false for it too.
  if (finaleSeconds_ < 0 && status != Status::WaitForStart && !OnTheRoad(status)) {
    finaleSeconds_ = t;
    finaleTrackPc_ = static_cast<float>(her->CurrentTrackPc());
    finaleProgress_ = her->Progress();
    finaleStage_ = her->Stage();
    // Standing idle is not enough: she must also be at 1.0 of the track or beyond, in a level with
    // neither a coach nor a post.
    reachedTrackEnd_ = status == Status::Idle && her->CurrentTrackPc() >= 1.0 && !hasCoach_ && !hasPost_;
  }

  // A pair switches itself off in the frame she passes it; her side then is
  // the side she chose (the pair's own +x is her left).
  for (size_t i = 0; i < doorPairs_.size(); ++i) {
    game::ChooseDoor* pair = doorPairs_[i].Get();
    if (!pair) continue;
    const bool open = pair->IsEnabled();
    if (doorOpen_[i] && !open) {
      const bool left = pair->Node().InverseTransformPoint(her->Node().Position()).x > 0;
      // Good means her side matches the correct one: going right where the right door is correct
      // compares false with false and gives true.
      doors_.push_back({t, left, left == pair->_leftDoorIsCorrect, {}});
    }
    doorOpen_[i] = open;
  }

  game::ActionRoom* room = her->CurrentActionRoom();
  // Comparing with the room of the frame before gives one entry for a stay of many frames. Frames
  // outside a room set lastRoom_ to null, so a later return to the same room counts again.
  if (room && room != lastRoom_.Get()) {
    bool left = false;
    for (const auto& pair : roomPairs_)
      if (pair && pair->_leftRoom.Get() == room) left = true;
    rooms_.push_back({t, left, room->_isAffectionPositive, room->Label()});
  }
  lastRoom_ = room;

  if (game::Coach* coach = coach_.Get()) {
    // Without a multiplier line only the count zone decides. The maximum keeps the highest value
    // even if the coach's own figure drops later.
    const bool counting = coach->InCountZone() || (multiplierLine_ && multiplierLine_->Activated());
    if (counting) multiplier_ = std::max(multiplier_, coach->ReachedMultiplier());
  }
}

}  // namespace app
