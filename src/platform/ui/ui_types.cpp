/*
 * Splits a TextAnchor into fractions of the rect, relying on the enum running in rows of three
 * from the top left.
 */
#include "platform/ui/ui_types.h"

namespace platform {

float AnchorX(TextAnchor anchor) {
  // LowerCenter is 7: column 7 % 3 = 1 gives 0.5, and row 7 / 3 = 2 gives 0 in AnchorY.
  switch (static_cast<int>(anchor) % 3) {
    case 0: return 0.0f;
    case 1: return 0.5f;
    default: return 1.0f;
  }
}

float AnchorY(TextAnchor anchor) {
  switch (static_cast<int>(anchor) / 3) {
    case 0: return 1.0f;
    case 1: return 0.5f;
    default: return 0.0f;
  }
}

}  // namespace platform
