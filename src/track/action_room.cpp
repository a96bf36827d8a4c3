#include "track/action_room.h"

#include "effects/trespassing_effect.h"
#include "heroine/player_controller.h"
#include "platform/scene/scene_node.h"

namespace game {

std::string_view ActionRoomAnimationExtension::GetAnimationName(ActionRoomAnimation) { return "TEST"; }

platform::Vec3 ActionRoom::CharPosition() const {
  if (platform::SceneNode* model = _model.Get()) return model->Position();
  return Node().Position();
}

void ActionRoom::Action(PlayerController* pc) {
  if (!pc) return;
  StartSequence(Stay(pc));
}

platform::Sequence ActionRoom::Stay(platform::Ref<PlayerController> pc) {
  co_await platform::WaitSeconds(TIME);
  PlayerController* player = pc.Get();
  if (!player) co_return;
  game::TrespassingEffect* effect = player->TrespassingEffect();
  if (!effect) {
    // Without her effect nothing would ever carry her back: end the visit here
    // rather than leave her standing in the room for the rest of the attempt.
    AfterReturn(player);
    co_return;
  }
  platform::Ref<ActionRoom> self(this);
  effect->Returning([self, pc]() {
    ActionRoom* room = self.Get();
    PlayerController* p = pc.Get();
    if (room && p) room->AfterReturn(p);
  });
}

void ActionRoom::AfterReturn(PlayerController* pc) {
  pc->SpecialEventEnded();
  pc->Affect(_isAffectionPositive ? CollectibleType::Star : CollectibleType::BadThing, _affectionValue, false);
}

}  // namespace game
