#include "platform/backend/gles/ui_pass.h"

#include <algorithm>

#include "platform/backend/gles/ui_batcher.h"
#include "platform/ui/ui_system.h"

namespace platform {

int UiPass::AddOverlay(Overlay overlay) {
  overlays_.push_back({nextId_, std::move(overlay)});
  return nextId_++;
}

void UiPass::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Entry& e) { return e.id == id; });
}

const std::vector<UiDrawItem>& UiPass::FrameItems(Scene& scene) {
  if (!collected_) {
    // The system exists once a canvas does; asking for it in a scene without
    // UI makes an empty one, which draws nothing.
    scene.System<UiSystem>().CollectDrawList(items_);
    collected_ = true;
  }
  return items_;
}

void UiPass::Draw(Scene& scene, int widthPx, int heightPx, FrameStats& stats) {
  batcher_.Begin(widthPx, heightPx);
  itemsDrawn_ = AppendUiDrawList(FrameItems(scene), batcher_, fonts_, textures_);
  collected_ = false;  // the next frame collects anew, whoever draws it
  for (const Entry& e : overlays_) {
    batcher_.ClearScissor();
    e.draw(batcher_, widthPx, heightPx);
  }
  batcher_.End(stats);
}

}  // namespace platform
