/*
 * Gives scene nodes their movement and water look by adding effect components and copying settings
 * into them. The functions only set things up: the motion itself is left to the components. Each
 * call adds its components without checking for earlier ones, so call a function once per node. No
 * value is range-checked.
 */
#include "content/props/prop_motion.h"

#include "effects/cloud_mover.h"
#include "effects/lerp_mover.h"
#include "effects/project_rotator.h"
#include "effects/romb_rotator.h"
#include "effects/water_area.h"
#include "effects/water_property_block_setter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"

namespace content::motion {

void AttachSpin(platform::SceneNode& node, const Spin& spin) {
  auto* r = node.AddComponent<game::RombRotator>();
  r->rotation = spin.degreesPerSecond;
  r->jumpHeight = spin.bobHeightM;
  r->jumpTime = spin.bobTime;
  // A height of zero or less turns bobbing off; for the pulse below, the time is the switch.
  r->_jumpEnabled = spin.bobHeightM > 0;
  r->_scaleMin = spin.pulseMin;
  r->_scaleMax = spin.pulseMax;
  r->_scaleTime = spin.pulseTime;
  r->_scalingEnabled = spin.pulseTime > 0;
  r->_startRandomRotation = spin.randomStartTurn;
}

void AttachRocking(platform::SceneNode& node, float angleDeg, float halfSwingS) {
  auto* r = node.AddComponent<game::ProjectRotator>();
  r->_angle = angleDeg;
  r->_time = halfSwingS;
}

void AttachDrift(platform::SceneNode& node, platform::Vec3 metresPerSecond) {
  node.AddComponent<game::CloudMover>()->_moveVector = metresPerSecond;
}

// The mover keeps the addresses of both points and does not own them, so the two nodes must
// outlive it.
void AttachShuttle(platform::SceneNode& node, platform::SceneNode& pointA, platform::SceneNode& pointB, float speedMps) {
  auto* m = node.AddComponent<game::LerpMover>();
  m->_pointA = &pointA;
  m->_pointB = &pointB;
  m->_moveToPointA = false;  // starts at A, so it heads for B first
  m->_speed = speedMps;
}

void AttachWater(platform::SceneNode& area, platform::MeshRenderer& surface, const WaterLook& look) {
  auto* setter = area.AddComponent<game::WaterPropertyBlockSetter>();
  // The list holds a plain pointer, so the surface must stay alive as long as the setter uses it.
  setter->waterRenderers = {&surface};
  setter->waterColor = look.waterColor;
  setter->waterTile = look.waterTile;
  setter->textureVisibility = look.textureVisibility;
  setter->distortionTile = look.distortionTile;
  setter->waterHeight = look.waterHeight;
  setter->waterDeep = look.waterDeep;
  setter->waterDepthParam = look.waterDepthParam;
  setter->waterMinAlpha = look.waterMinAlpha;
  setter->borderColor = look.borderColor;
  setter->borderWidth = look.borderWidth;
  setter->moveDirection = look.moveDirection;
  // Added last because it needs the setter, which lives on the same node.
  area.AddComponent<game::WaterArea>()->waterProperties = setter;
}

}  // namespace content::motion
