// The finale test world (tests/track/finale_world.h: the real heroine,
// camera, game manager and UI on straight 60 m test levels) with the
// content's door pairs, room pairs and coach finale built into the level
// that plays, the way the level builder does it.
#pragma once

#include <gtest/gtest.h>

#include "content/finales/coach_finale.h"
#include "content/finales/doors.h"
#include "content/finales/rooms.h"
#include "game/data_game_main.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "platform/scene/track_spline.h"
#include "track/finale_world.h"

namespace content_test {

class ContentFinaleWorld {
 public:
  ContentFinaleWorld() {
    // She runs as fast as the shipped tuning has her run. The world made
    // its tuning as a plain (non-const) object, so it may be changed here.
    const_cast<game::DataGameMain&>(*fw.Manager()._gameSettings)._playerSpeed = 7;
    settings = fw.Manager().CurrentLevelSettings();
    level = &settings->Node();
    track = settings->_trackSpline.Get();
  }

  // Where on the track lies `metres` ahead of her now (fraction 0..1).
  float AtAhead(float metres) const {
    const double here = track->ClosestPercent(fw.cw.w.heroine->Node().Position());
    return (track->DistanceAtPercent(here) + metres) / track->Length();
  }
  float Road() const { return settings->RoadWidth(); }
  float PathHeight() const { return settings->ShiftHeight(); }

  game_test::FinaleWorld fw;
  game::LevelSettings* settings = nullptr;
  platform::SceneNode* level = nullptr;
  platform::TrackSpline* track = nullptr;
};

}  // namespace content_test
