// Watches a run of the game from outside, the way an observer at the
// player's shoulder would, and sums up each attempt at a level when it ends:
// which level, how it ended (won, failed, or at the end of a track that has
// no finale), how long it took, the look and progress she reached and the
// level's coins. It is the one place that ends an unattended run: after a
// given number of levels it asks the scene to quit.
//
// An attempt runs from the start of her run to the win or fail screen. A
// track without a finale shows neither; there the attempt ends once she has
// stood at the end of the track for TRACK_END_WAIT_SECONDS, and since no
// screen offers a way on, the next level is loaded as if a win panel's
// button had been pressed. An attempt that lasts longer than
// ATTEMPT_LIMIT_SECONDS (a finale that never finishes) ends as timed out and
// moves on the same way, so an unattended run always ends.
//
// Bot and replay runs both carry it, so a replay sees the same moves on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/orlenna_stage.h"
#include "platform/scene/component.h"

namespace game {

enum class LevelOutcome : uint8_t { Won, Failed, TrackEnd, TimedOut };

std::string_view LevelOutcomeText(LevelOutcome outcome);  // "won", "failed", "ended at track end", "timed out"
std::string_view StageName(OrlennaStage stage);            // "Dirty", "Sport", "Dress", "FinalView"

struct LevelResult {
  int ordinal = 0;        // 1 for the first attempt of the run, then 2, ...
  int levelIndex = 0;     // in the level list
  std::string levelName;  // the level's root node
  LevelOutcome outcome = LevelOutcome::TrackEnd;
  double seconds = 0;     // game time from the start of her run
  OrlennaStage stage = OrlennaStage::Dirty;
  float progress = 0;     // 0..1 over the four looks
  int coins = 0;          // the level's coins
};

// One line: `level 2 "Sunset Hills" (index 1): won after 52.3 s, stage Dress, progress 71%, coins 84`.
std::string FormatLevelResult(const LevelResult& result);

class LevelRunReport : public platform::Component {
 public:
  // After-frame steps run after the heroine's and the UI's: what it reads is this frame's.
  static constexpr int ExecutionOrder = 1100;
  static constexpr double TRACK_END_WAIT_SECONDS = 1.0;
  static constexpr double ATTEMPT_LIMIT_SECONDS = 600.0;

  // ---- results ----
  int LevelsEnded() const { return ended_; }
  bool InAttempt() const { return inAttempt_; }
  const LevelResult& Last() const { return last_; }

 protected:
  void OnAfterFrame() override;

 private:
  void Begin();
  void End(LevelOutcome outcome);
  void MoveOn();

 public:
  // ---- settings ----
  int levelLimit = 0;  // quit the scene after this many attempts have ended (0 = never)
  std::function<void(const LevelResult&)> onLevelEnd;  // each result as it happens

 private:
  bool inAttempt_ = false;
  bool awaitRestart_ = false;  // an attempt ended; the next begins after her restart
  double startTime_ = 0;
  double trackEndSince_ = -1;  // game time she was first seen standing at the track's end
  double moveOnAt_ = -1;       // when to load the next level after an ending without a screen
  int ended_ = 0;
  LevelResult last_;
};

}  // namespace game
