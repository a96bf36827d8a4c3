/*
 * Draws the world-space UI items one camera sees. Each call filters the frame's shared draw list
 * by layer, sorts small keys instead of the items, then copies the items in that order and draws
 * them in one world frame of the batcher.
 */
#include "platform/backend/gles/world_ui_draw.h"

#include <algorithm>

#include "platform/backend/gles/gles_renderer.h"
#include "platform/backend/gles/ui_batcher.h"
#include "platform/backend/gles/ui_draw_adapter.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"

namespace platform {

int WorldUiDraw::Draw(Scene& scene, const Camera& camera, const Mat4& viewProjection, int widthPx, int heightPx,
                      FrameStats& stats) {
  const std::vector<UiDrawItem>& all = backend_.Ui().FrameItems(scene);
  // Scanned once after BeginFrame; later cameras reuse the answer.
  if (!collected_) {
    collected_ = true;
    anyWorld_ = std::any_of(all.begin(), all.end(), [](const UiDrawItem& i) { return i.worldSpace; });
  }
  if (!anyWorld_) return 0;

  const Vec3 eye = camera.Node().Position();
  keys_.clear();
  for (uint32_t i = 0; i < all.size(); ++i) {
    const UiDrawItem& item = all[i];
    // The canvas's node supplies both layer and distance, so an item without a canvas is skipped.
    if (!item.worldSpace || !item.canvas || !camera.DrawsLayer(item.canvas->Node().Layer())) continue;
    keys_.push_back({item.sortingOrder, glm::length(item.canvas->Node().Position() - eye), i});
  }
  if (keys_.empty()) return 0;
  // Items of one canvas share its distance, so they stay together and in
  // their own order (the index breaks ties).
  std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
    // Sorting order outranks distance: canvases (order 0, 5 away), (0, 9) and (1, 20) draw as 9,
    // 5, 20.
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.index < b.index;
  });
  // Assigned over the last frame's copies, so their strings keep their storage.
  ordered_.resize(keys_.size());
  // Copying leaves the shared list in its own order for its other readers.
  for (size_t j = 0; j < keys_.size(); ++j) ordered_[j] = all[keys_[j].index];

  UiBatcher& batcher = backend_.Batcher();
  batcher.BeginWorld(widthPx, heightPx, viewProjection);
  const int drawn =
      AppendUiDrawList(ordered_, batcher, backend_.Fonts(), backend_.Ui().TextureLookup(), UiItemSpace::World);
  batcher.End(stats);
  return drawn;
}

}  // namespace platform
