/*
 * Follows the heroine's run after each frame and turns an attempt into one result. The step works
 * as a small state machine: wait for her to start, watch for an ending, record it, then wait until
 * she is no longer started before another attempt can begin. Endings without a screen also
 * schedule a move to the next level.
 */
#include "dev/level_run_report.h"

#include <cmath>
#include <cstdio>

#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/scene/scene.h"
#include "ui/ui_manager.h"

namespace game {

std::string_view LevelOutcomeText(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Won: return "won";
    case LevelOutcome::Failed: return "failed";
    case LevelOutcome::TrackEnd: return "ended at track end";
    case LevelOutcome::TimedOut: return "timed out";
  }
  return "?";
}

std::string_view StageName(OrlennaStage stage) {
  switch (stage) {
    case OrlennaStage::Dirty: return "Dirty";
    case OrlennaStage::Sport: return "Sport";
    case OrlennaStage::Dress: return "Dress";
    case OrlennaStage::FinalView: return "FinalView";
  }
  return "?";
}

std::string FormatLevelResult(const LevelResult& r) {
  // The views are copied into strings because %s needs a terminating zero. A line too long for the
  // buffer is cut at 511 characters.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "level %d \"%s\" (index %d): %s after %.1f s, stage %s, progress %d%%, coins %d",
                r.ordinal, r.levelName.c_str(), r.levelIndex, std::string(LevelOutcomeText(r.outcome)).c_str(),
                r.seconds, std::string(StageName(r.stage)).c_str(), static_cast<int>(std::lround(r.progress * 100)),
                r.coins);
  return buffer;
}

void LevelRunReport::OnAfterFrame() {
  GameManager* gm = GameManager::Current();
  if (!gm) return;
  PlayerController* her = gm->PlayerController();
  if (!her) return;
  const double now = GetTime().time;

  // Scheduled by End, so the next level loads in a later step, not while the attempt is still
  // being closed.
  if (moveOnAt_ >= 0 && now >= moveOnAt_) {
    moveOnAt_ = -1;
    MoveOn();
    return;
  }
  // She can still count as started after an ending; without this wait the next frame would begin a
  // second attempt at the same run.
  if (awaitRestart_) {
    if (her->GameStarted()) return;
    awaitRestart_ = false;
  }
  if (!inAttempt_) {
    if (her->GameStarted()) Begin();
    return;
  }
  if (!her->GameStarted()) {  // restarted from outside before any ending: no result
    inAttempt_ = false;
    return;
  }

  // Checked before the track's end and the time limit, so a screen that shows in the same frame
  // decides the outcome.
  if (UIManager* ui = gm->UIManager()) {
    if (ui->CurState() == UIManager::State::Win) return End(LevelOutcome::Won);
    if (ui->CurState() == UIManager::State::Failed) return End(LevelOutcome::Failed);
  }
  const bool atTrackEnd = her->Status() == PlayerController::PlayerStatus::Idle && her->CurrentTrackPc() >= 1.0;
  if (!atTrackEnd) {
    // Leaving the end resets the wait, so the standing must be unbroken: first seen at 50.0 s, it
    // ends the attempt at 51.0 s.
    trackEndSince_ = -1;
  } else if (trackEndSince_ < 0) {
    trackEndSince_ = now;
  } else if (now - trackEndSince_ >= TRACK_END_WAIT_SECONDS) {
    return End(LevelOutcome::TrackEnd);
  }
  if (now - startTime_ > ATTEMPT_LIMIT_SECONDS) End(LevelOutcome::TimedOut);
}

void LevelRunReport::Begin() {
  inAttempt_ = true;
  startTime_ = GetTime().time;
  trackEndSince_ = -1;
}

void LevelRunReport::End(LevelOutcome outcome) {
  inAttempt_ = false;
  awaitRestart_ = true;
  GameManager* gm = GameManager::Current();
  PlayerController* her = gm->PlayerController();
  LevelResult r;
  r.ordinal = ++ended_;
  if (LevelManagement* levels = gm->LevelManager()) r.levelIndex = levels->CurrentLevelIndex;
  if (LevelSettings* ls = gm->CurrentLevelSettings()) r.levelName = ls->Node().Name();
  r.outcome = outcome;
  r.seconds = GetTime().time - startTime_;
  r.stage = her->Stage();
  r.progress = her->Progress();
  r.coins = her->CollectedCoins();
  last_ = r;
  if (onLevelEnd) onLevelEnd(r);

  // Returning here leaves moveOnAt_ unset, so no further level is scheduled once the scene has
  // been asked to quit.
  if (levelLimit > 0 && ended_ >= levelLimit) {
    GetScene().Quit();
    return;
  }
  // No screen offers a way on from these endings.
  if (outcome == LevelOutcome::TrackEnd || outcome == LevelOutcome::TimedOut) moveOnAt_ = GetTime().time;
}

void LevelRunReport::MoveOn() {
  if (GameManager* gm = GameManager::Current()) gm->NextLevel();
}

}  // namespace game
