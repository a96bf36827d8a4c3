/*
 * Runs a trip as a small state machine. StartTrespass stores both ends and the callback and
 * readies the ball; OnFrame then steps through shrink, flight and grow with a single _progress
 * that goes back to 0 at each change of stage. Returning feeds the same machine with the ends
 * swapped.
 */
#include "effects/trespassing_effect.h"

#include <utility>

#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"

namespace game {

void TrespassingEffect::StartTrespass(platform::SceneNode* i_startObject, platform::SceneNode* i_endObject,
                                      platform::Vec3 i_endPos, EndDelegate i_endDelegate) {
  _startObj = i_startObject;
  _endObj = i_endObject;
  // Without a start object the ball leaves from this component's own node.
  _startPos = i_startObject ? i_startObject->Position() : Node().Position();
  _endPos = i_endPos;
  if (platform::SceneNode* ball = _effectBall.Get()) {
    ball->SetPosition(_startPos);
    SetUniformScale(ball, MIN_SCALE);
  }
  _endDelegate = std::move(i_endDelegate);
  if (i_startObject) i_startObject->SetActive(true);
  // The end object stays hidden until the flight is over, when the Moving stage switches it on.
  if (i_endObject) i_endObject->SetActive(false);
  if (_effectBall) _effectBall->SetActive(true);
  _progress = 0;
  _stage = TrespassingStage::StartObjectChange;
  _active = true;
}

void TrespassingEffect::Returning(EndDelegate i_endDelegate) {
  // Copies first: StartTrespass overwrites the fields it is given.
  platform::SceneNode* from = _endObj.Get();
  platform::SceneNode* to = _startObj.Get();
  // This is where the start object stood when the last trip began, so the ball flies there even if
  // that node has moved since.
  const platform::Vec3 back = _startPos;
  StartTrespass(from, to, back, std::move(i_endDelegate));
}

void TrespassingEffect::SetUniformScale(platform::SceneNode* node, float s) {
  if (node) node->SetLocalScale({s, s, s});
}

void TrespassingEffect::OnFrame() {
  if (!_active) return;
  const float dt = GetTime().deltaTime;
  platform::SceneNode* ball = _effectBall.Get();
  switch (_stage) {
    case TrespassingStage::StartObjectChange: {
      _progress = platform::MoveTowards(_progress, 1, _scaleSpeed * dt);
      // At progress 0.5 the smooth step is also 0.5 and the scale is 1 - 0.9 * 0.5 = 0.55.
      SetUniformScale(_startObj.Get(), 1 + (MIN_SCALE - 1) * platform::SmoothStep01(_progress));
      SetUniformScale(ball, platform::Lerp(MIN_SCALE, 1, _progress));
      if (_progress == 1) {
        // The start object is left hidden at MIN_SCALE; a Returning trip grows it again as its end
        // object.
        if (_startObj) _startObj->SetActive(false);
        _stage = TrespassingStage::Moving;
        _progress = 0;
      }
      break;
    }
    case TrespassingStage::Moving: {
      _progress = platform::MoveTowards(_progress, 1, _moveSpeed * dt);
      if (ball) {
        // The ball reaches _endPos only on axes whose curve ends at 1.
        ball->SetPosition({platform::Lerp(_startPos.x, _endPos.x, _xCurve.Evaluate(_progress)),
                           platform::Lerp(_startPos.y, _endPos.y, _yCurve.Evaluate(_progress)),
                           platform::Lerp(_startPos.z, _endPos.z, _zCurve.Evaluate(_progress))});
      }
      if (_progress == 1) {
        _progress = 0;
        _stage = TrespassingStage::EndObjectChange;
        if (platform::SceneNode* end = _endObj.Get()) {
          // Scaled down while still hidden, so it does not show at its old size before the grow
          // begins.
          SetUniformScale(end, MIN_SCALE);
          end->SetActive(true);
        }
      }
      break;
    }
    case TrespassingStage::EndObjectChange: {
      _progress = platform::MoveTowards(_progress, 1, _scaleSpeed * dt);
      SetUniformScale(ball, 1 + (MIN_SCALE - 1) * platform::SmoothStep01(_progress));
      SetUniformScale(_endObj.Get(), platform::Lerp(MIN_SCALE, 1, _progress));
      if (_progress == 1) {
        if (ball) ball->SetActive(false);
        // The idle state is written before the callback runs. The callback may call StartTrespass,
        // and writing these fields after it would cancel the new trip.
        _stage = TrespassingStage::Inactive;
        _progress = 0;
        _active = false;
        // Moved out first: the callback may start the next trip, which sets a new one.
        EndDelegate done = std::move(_endDelegate);
        _endDelegate = nullptr;
        if (done) done();
      }
      break;
    }
    case TrespassingStage::Inactive:
      _active = false;
      break;
  }
}

}  // namespace game
