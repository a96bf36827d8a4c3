// The last pass of every frame: the scene's screen UI (UiSystem's draw list
// through AppendUiDrawList) and then any overlays (debug read-outs, test
// drawings), all in one UiBatcher frame. World-space canvases are drawn by
// the scene pass, through each camera, from the same draw list: it is
// collected once a frame (FrameItems), by whichever asks first.
#pragma once

#include <functional>
#include <vector>

#include "platform/backend/gles/gl_pass.h"
#include "platform/backend/gles/ui_draw_adapter.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

class UiBatcher;
class FontAtlas;

class UiPass : public GlPass {
 public:
  // Draws on top of the UI, in the order added; gets the frame's size in px.
  using Overlay = std::function<void(UiBatcher& batcher, int widthPx, int heightPx)>;

  UiPass(UiBatcher& batcher, const FontAtlas& fonts) : batcher_(batcher), fonts_(fonts) {}

  // ---- set-up ----
  // How sprite names and texture handles of UI items become GL textures;
  // without one, every image draws as its plain colour.
  void SetTextureLookup(UiTextureLookup lookup) { textures_ = std::move(lookup); }
  const UiTextureLookup& TextureLookup() const { return textures_; }  // world-space UI uses it too
  int AddOverlay(Overlay overlay);  // returns an id for RemoveOverlay
  void RemoveOverlay(int id);

  // ---- the frame's draw list ----
  // The backend calls this before its passes: the next FrameItems collects.
  void BeginFrame() { collected_ = false; }
  // UiSystem's draw list of this frame, world and screen items, collected on
  // the first call after BeginFrame (or after the last Draw).
  const std::vector<UiDrawItem>& FrameItems(Scene& scene);

  // ---- GlPass ----
  const char* Name() const override { return "ui"; }
  void Draw(Scene& scene, int widthPx, int heightPx, FrameStats& stats) override;
  int ItemsDrawnLastFrame() const { return itemsDrawn_; }  // screen items

 private:
  struct Entry {
    int id;
    Overlay draw;
  };

  UiBatcher& batcher_;
  const FontAtlas& fonts_;
  UiTextureLookup textures_;
  std::vector<Entry> overlays_;
  std::vector<UiDrawItem> items_;  // reused every frame
  bool collected_ = false;          // items_ holds this frame's list
  int nextId_ = 1;
  int itemsDrawn_ = 0;
};

}  // namespace platform
