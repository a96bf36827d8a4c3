// The one place where the props get their ambient-motion components and
// the numbers those start from. Builders describe the motion they want;
// these set the components' scene-data fields.
#pragma once

#include "content/props/props.h"
#include "platform/math/math.h"

namespace platform {
class MeshRenderer;
class SceneNode;
}  // namespace platform

namespace content::motion {

// Spin about the own axes, bob about the start height, pulse in size.
struct Spin {
  platform::Vec3 degreesPerSecond{0, 0, 0};
  float bobHeightM = 0;  // 0: no bobbing
  float bobTime = 0.5f;  // time scale (one bob every 4 x bobTime s)
  float pulseMin = 1, pulseMax = 1;
  float pulseTime = 0;   // 0: no pulse
  bool randomStartTurn = true;
};
void AttachSpin(platform::SceneNode& node, const Spin& spin);

// Rocks `angleDeg` either side about the node's right axis, one way in `halfSwingS`.
void AttachRocking(platform::SceneNode& node, float angleDeg, float halfSwingS);

// Drifts along its own axes; put back at its start on every level change.
void AttachDrift(platform::SceneNode& node, platform::Vec3 metresPerSecond);

// Shuttles `node` between two point nodes at `speedMps`.
void AttachShuttle(platform::SceneNode& node, platform::SceneNode& pointA, platform::SceneNode& pointB, float speedMps);

// Makes `area` a water area whose surface parameters (`look`) go on `surface`.
void AttachWater(platform::SceneNode& area, platform::MeshRenderer& surface, const WaterLook& look);

}  // namespace content::motion
