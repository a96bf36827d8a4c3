// A rectangle showing part of a texture as it is: a render target, a
// photo-like picture, a texture atlas cell picked by uvRect.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_geometry.h"

namespace platform {

class RawImage : public Graphic {
 protected:
  bool FillDrawItem(UiDrawItem& item, float groupAlpha) const override;

 public:
  // ---- settings ----
  std::string texture;             // texture name, looked up by the drawer
  uint32_t textureId = 0;          // a backend texture handle; wins over the name when non-zero
  UiRect uvRect{{0, 0}, {1, 1}};   // texture coordinates 0..1, origin bottom-left
};

}  // namespace platform
