// A coloured, optionally textured rectangle: panels, buttons, bars, the
// transparent steering surface. Corners can be rounded (Sliced, Filled) and
// a Filled image shows only the left part of itself (a progress bar).
#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Image : public Graphic {
 public:
  // The corner radius the drawer uses, in local units: see
  // SlicedCornerRadius (more pixels per unit, smaller corners); 0 for Simple.
  float EffectiveCornerRadius() const;
  // fillAmount clamped to 0..1 for Filled images, 1 otherwise.
  float EffectiveFill() const;

 protected:
  bool FillDrawItem(UiDrawItem& item, float groupAlpha) const override;

 private:
  float Multiplier() const;  // a bad multiplier is reported once and read as 1
  float RadiusFor(Vec2 size) const;

 public:
  // ---- settings ----
  std::string sprite;                  // texture name; empty = plain colour
  ImageType type = ImageType::Simple;
  float fillAmount = 1;                // Filled: 0..1 of the width, from the left
  float cornerRadius = 0;              // canvas pixels at multiplier 1
  float pixelsPerUnitMultiplier = 1;   // > 0; divides cornerRadius

 private:
  mutable bool warnedMultiplier_ = false;
};

}  // namespace platform
