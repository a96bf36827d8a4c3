// What the heroine and the camera need to know about the level they are in:
// its track, how high above it she runs, how wide the road is, where she
// starts, and which node holds the collectible items that come back at every
// restart. One sits on the root node of every level; the level manager adds
// one with the defaults below when a level template lacks it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/track_spline.h"

namespace game {

class LevelSettings : public platform::Component {
 public:
  // ---- properties ----
  float ShiftHeight() const { return _shiftHeight; }  // metres above the track curve, along world up
  float RoadWidth() const { return _roadWidth; }      // metres from the centre line at shift +-1
  float StartShift() const { return _startShift; }    // start position, fraction 0..1 of the track
  platform::TrackSpline* Track() const { return _trackSpline.Get(); }
  platform::SceneNode* CollectiblesHost() const { return _collectiblesHost.Get(); }

  // ---- authoring ----
  void SetDefaultValues() {}
  void CheckData() {}

  // ---- scene data ----
  float _shiftHeight = 0.5f;
  float _roadWidth = 2;
  float _startShift = 0.03f;
  platform::Ref<platform::TrackSpline> _trackSpline;
  platform::Ref<platform::SceneNode> _collectiblesHost;
};

}  // namespace game
