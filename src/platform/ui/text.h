// A label: a string drawn in the rect of its node, aligned by one of nine
// anchors, with optional outline and drop shadow. Not a raycast target by
// default, so pop-up labels never swallow a touch meant for what is below.
// Layout code measures it with PreferredWidth(), which asks the installed
// FontMetrics.
#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string s) : Text() { text = std::move(s); }

  // ---- measuring (local units) ----
  float PreferredWidth() const;   // widest line
  float PreferredHeight() const;  // lines x line height

 protected:
  bool FillDrawItem(UiDrawItem& item, float groupAlpha) const override;

 public:
  // ---- settings ----
  std::string text;                  // UTF-8; '\n' breaks lines
  std::string font;                  // font name; empty = the game's font
  float fontSize = 32;               // em size in local units (canvas pixels)
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  TextOutline outline;
  TextShadow shadow;
};

}  // namespace platform
