// The names of the animation states and parameters that the game plays and
// sets, in one place: the game's components play them and the content's
// figure controllers are built from them, so a renamed state cannot leave a
// caller playing a name no controller has. The lists per rig are what a
// test holds the built controllers to.
#pragma once

#include <array>
#include <string_view>

namespace game {

namespace anim_state {
// The heroine. Her walks, one per look stage (OrlennaStageExtension).
inline constexpr std::string_view Idle = "Idle";
inline constexpr std::string_view Walk0 = "Walk0";  // Dirty: tired shuffle
inline constexpr std::string_view Run = "Run";      // Sport: sporty run (also the sandbox walker's run)
inline constexpr std::string_view Walk1 = "Walk1";  // Dress: graceful walk
inline constexpr std::string_view Walk2 = "Walk2";  // FinalView: gliding walk
inline constexpr std::string_view MagicPose = "MagicPose";
inline constexpr std::string_view HitStop = "HitStop";
inline constexpr std::string_view Cry = "Cry";
inline constexpr std::string_view FinalDance = "FinalDance";
inline constexpr std::string_view Sit = "Sit";
inline constexpr std::string_view SitToStand = "SitToStand";
inline constexpr std::string_view WearShoe = "WearShoe";
inline constexpr std::string_view WearShoe2 = "WearShoe2";
inline constexpr std::string_view Kiss = "Kiss";  // the prince's kiss too
inline constexpr std::string_view Climb = "Climb";
// The guards: idles by mood, the steps that close the way.
inline constexpr std::string_view Idle0 = "Idle0";
inline constexpr std::string_view Idle1 = "Idle1";
inline constexpr std::string_view Idle2 = "Idle2";
inline constexpr std::string_view Angry = "Angry";
inline constexpr std::string_view StepLeft = "StepLeft";
inline constexpr std::string_view StepRight = "StepRight";
// The prince.
inline constexpr std::string_view Knee = "Knee";
inline constexpr std::string_view Stand = "Stand";
// The castle's dancers.
inline constexpr std::string_view Dance = "Dance";
inline constexpr std::string_view Clap = "Clap";
}  // namespace anim_state

namespace anim_param {
inline constexpr std::string_view WalkId = "walkID";            // int: the look stage 0..3
inline constexpr std::string_view StopWalk = "stopWalk";        // bool
inline constexpr std::string_view WalkToCry = "walkToCry";      // bool
inline constexpr std::string_view WalkToDance = "walkToDance";  // bool
inline constexpr std::string_view BackToWalk = "backToWalk";    // bool
inline constexpr std::string_view StopClimb = "stopClimb";      // bool
inline constexpr std::string_view ClimbSpeed = "climbSpeed";    // float, multiplies the climb
inline constexpr std::string_view IdleVal = "idleVal";          // int 0..3, the guards' mood
inline constexpr std::string_view Running = "running";          // bool, sandbox walker
}  // namespace anim_param

// ---- what the game plays, by rig ----
namespace anim_played {
namespace s = anim_state;
namespace p = anim_param;
inline constexpr std::array HeroineStates = {s::Idle,  s::Walk0,      s::Run,        s::Walk1,   s::Walk2,
                                             s::MagicPose, s::HitStop, s::Cry,     s::FinalDance, s::Sit,
                                             s::SitToStand, s::WearShoe, s::WearShoe2, s::Kiss};
inline constexpr std::array HeroineParams = {p::WalkId,    p::StopWalk,  p::WalkToCry, p::WalkToDance,
                                             p::BackToWalk, p::StopClimb, p::ClimbSpeed};
inline constexpr std::array GuardStates = {s::Idle0, s::Idle1, s::Idle2, s::Angry, s::StepLeft, s::StepRight};
inline constexpr std::array GuardParams = {p::IdleVal};
inline constexpr std::array PrinceStates = {s::Knee, s::Stand, s::Kiss};
inline constexpr std::array DancerStates = {s::Dance, s::Clap};
}  // namespace anim_played

}  // namespace game
