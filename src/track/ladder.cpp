/*
 * Gives the heroine the geometry of her climb. At start it warns about incomplete scene data
 * without stopping and hands itself to her; foot and top are worked out from the nodes at each
 * call.
 */
#include "track/ladder.h"

#include <string>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"

namespace game {

namespace {
constexpr std::string_view kTag = "ladder";
}  // namespace

void Ladder::OnStart() {
  if (!_startPoint || !_endPoint)
    platform::Log::Warning(kTag, "ladder \"" + Node().Name() + "\" lacks _startPoint or _endPoint; using its own pose");
  // The first test is needed for 0 and -4, which would pass the parity test. A count of 7 fails
  // parity: three whole cycles use 6 stairs.
  if (_stairsCount <= 0 || _stairsCount % 2 != 0)
    platform::Log::Warning(kTag, "ladder \"" + Node().Name() + "\": _stairsCount " + std::to_string(_stairsCount) +
                                     " is not a positive even number; the climb ends after the last whole cycle");
  GameManager* gm = GameManager::Instance();
  PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
  if (!heroine) heroine = GetScene().FindComponent<PlayerController>();
  if (heroine) heroine->AssignLadder(this);
}

platform::Vec3 Ladder::StartPoint() const { return _startPoint ? _startPoint->Position() : Node().Position(); }

// Falls back from StartPoint(), so even with neither node set the top lies ahead of the foot and
// the climb has a direction.
platform::Vec3 Ladder::EndPoint() const {
  return _endPoint ? _endPoint->Position() : StartPoint() + Node().Forward();
}

}  // namespace game
