// The band of the road a path blocker leaves free on each side of its middle
// block, in shift units (a fraction of the road width from the centre line).
// A blocker with StartVal 0.3 and Width 0.5 blocks -0.3..0.3 and leaves the
// lanes 0.3..0.8 and -0.8..-0.3.
#pragma once

namespace game {

struct BlockerInfo {
  float StartVal = 0;  // inner edge of the free lane, shift units
  float Width = 0;     // width of the free lane, shift units

  float EndVal() const { return StartVal + Width; }
  float Center() const { return StartVal + Width * 0.5f; }
};

}  // namespace game
