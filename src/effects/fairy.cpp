/*
 * Activate resets the progress and shows the model; OnFrame turns the progress into a point on a
 * circle round the target. EndFlight, shared by Stop and a finished flight, stops the trail and
 * hides the model.
 */
#include "effects/fairy.h"

#include "platform/scene/time.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_node.h"

namespace game {

void Fairy::OnStart() {
  if (_model && _model->ActiveSelf()) _model->SetActive(false);
}

void Fairy::Activate(platform::SceneNode* i_target) {
  _actionVal = 0;
  _speed = TIME > 0 ? 1 / TIME : 0;
  _target = i_target;
  if (i_target) Node().SetPosition(i_target->Position() + platform::Vec3{0, HEIGHT + BASE_HEIGHT, 0});
  _active = true;
  if (_model) _model->SetActive(true);
  if (_emitter) {
    // Cleared before Play so a restart in mid-flight does not keep particles from the old path.
    _emitter->Clear();
    _emitter->Play();
  }
}

void Fairy::OnFrame() {
  if (!_active) return;
  // A zero TIME would never move: end such a flight on its first frame.
  _actionVal = _speed > 0 ? platform::MoveTowards(_actionVal, 1, _speed * GetTime().deltaTime) : 1;
  // If the target is gone the progress still runs, so the flight ends on time.
  if (platform::SceneNode* target = _target.Get()) {
    const float h = HEIGHT * _heightCurve.Evaluate(_actionVal) + BASE_HEIGHT;
    const float r = RANGE * _rangeCurve.Evaluate(_actionVal);
    // At progress 0.25 the offset {0, 0, r} is turned 90 degrees about the up axis; at 1 it is
    // back on its first side.
    const platform::Vec3 around = platform::Rotate(platform::AngleAxis(_actionVal * 360, platform::axis::Up), {0, 0, r});
    const platform::Vec3 centre = target->Position();
    Node().SetPosition(centre + platform::Vec3{0, h, 0} + around);
    Node().LookAt(centre);
  }
  if (_actionVal == 1) EndFlight();
}

void Fairy::Stop() {
  if (_active) EndFlight();
}

void Fairy::EndFlight() {
  if (_emitter) _emitter->Stop();
  if (_model) _model->SetActive(false);
  _active = false;
}

}  // namespace game
