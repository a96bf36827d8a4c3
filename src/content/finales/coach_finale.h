// The coach finale at the end of a level: the coach point's line on the
// road, a pumpkin coach with golden wheels on a track of its own running
// straight on from the end of her road, the multiplier strip (nine glowing
// divisions marked "x2" ... "x10", with their start line), confetti cannons,
// and at the far end the prince waiting on a little flowered square with
// the magic shoe that flies to her, sparkling. The final coin bar's look is
// here too (ConfigureFinalProgressBar), for the boot scene's HUD.
//
// Tree (names are stable; tests and tools look them up):
//   CoachFinale           at the coach point's line on the road, facing along the road
//     CoachPoint          CoachPoint, trigger box across the road
//     CoachTrack          TrackSpline: the coach's own straight track
//     Ground              coach road, strip, square (one renderer) and the strip's glow
//     Coach               Coach: Body, Axle0, Axle1 (wheels), DoorStep, Inside, Seat
//     MultiplierLine      MultiplierTrigger with its trigger (local y scale = strip length / 9)
//     Marks               "x2" ... "x10" boards on the strip
//     LeftConfetti, RightConfetti    bursts at each new division
//     Prince              PrinceController; his figure (Animator, PrinceListener)
//     MagicShoe           the flying shoe (hidden) with ShoeSparkles
//     HerFinalPoint, ShoePoint, FinalCamera
//     EndConfetti0, EndConfetti1    showers of the end view (hidden)
#pragma once

#include <string_view>

#include "content/data/json_reader.h"
#include "platform/math/math.h"

namespace platform {
class Scene;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace content {

// What a level file says about its coach finale:
//   "finale": {"kind": "coach", "fromEnd": 4, "strip": 18, "divisions": 9,
//              "speed": 9, "coach": "#FF9F2E"}
// "fromEnd": metres before her track's end where she reaches the coach
// point; "strip": the strip's length in metres (9 per unit of the line's
// scale); "speed": the coach's top speed; "coach": the pumpkin's colour.
struct CoachFinaleParams {
  float pointFromEndM = 4;
  float stripLengthM = 18;
  int divisions = 9;
  float coachSpeed = 9;
  platform::Rgba coachColour = platform::Rgba::Hex(0xFF9F2E);
  float roadWidthM = 2;
  float pathHeightM = 0.5f;
};

namespace coach_finale {
inline constexpr std::string_view ROOT = "CoachFinale";
// Short run-ups on both sides of the strip: the whole finale should take
// about a quarter of a level, and the ride is most of it.
inline constexpr float POINT_TO_COACH_M = 2;   // from the coach point's line to the coach
inline constexpr float COACH_TO_LINE_M = 4;    // from the coach to the multiplier line
inline constexpr float STRIP_TO_END_M = 5;     // from the strip's end to the end of the coach's track
}  // namespace coach_finale

platform::SceneNode& BuildCoachFinale(platform::Scene& scene, platform::SceneNode& levelRoot,
                                      const platform::TrackSpline& track, const CoachFinaleParams& params);

void ReadCoachFinaleParams(const JsonReader& finale, CoachFinaleParams& params);

// ---- the final coin bar ----
// Gives the FinalProgressBar on `barNode` (a UI node under the HUD) its
// scene data: stretches the node over the screen, builds its panel under a
// child "Panel" (the bar's _hoster: the "xN" badge, the two
// streaming strips and the mask), the target point at the top where the
// heads-up bar moves to, the collected-coins card in the middle of the
// screen that scales in with a pop, and the coin image template
// ("Prefs/finalCoin", registered in the scene's templates).
inline constexpr std::string_view FINAL_COIN_TEMPLATE = "Prefs/finalCoin";
void ConfigureFinalProgressBar(platform::Scene& scene, platform::SceneNode& barNode);

}  // namespace content
