/*
 * Holds the GL side of drawing and takes each frame through it. InitRenderer opens the program
 * cache, then readies the fonts, their metrics and texture, and last the batcher and the UI pass
 * that use them. RenderFrame clears, runs the passes from a reset state and draws the UI, all
 * adding to one FrameStats. The frame then counts as pending until MarkPresented, which is how
 * ReadPixels notices a late read.
 */
#include "platform/backend/gles/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <filesystem>

#include "platform/backend/gles/atlas_font_metrics.h"
#include "platform/backend/gles/gl_debug.h"
#include "platform/backend/gles/screenshot.h"
#include "platform/backend/gles/ui_batcher.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/log/log.h"
#include "platform/parallel_for.h"

namespace platform {
namespace {

// An empty folder gives an empty path, not a "font_atlas.bin" in the working directory.
std::string FontCacheFile(const std::string& cacheFolder) {
  return cacheFolder.empty() ? std::string() : (std::filesystem::path(cacheFolder) / "font_atlas.bin").string();
}

}  // namespace

// ---- lifetime ----

GlesRenderer::GlesRenderer() = default;

GlesRenderer::~GlesRenderer() {
  // Destroying a joinable std::thread ends the process, and the helper still writes to fonts_, so
  // it is waited for here.
  if (fontsHelper_.joinable()) fontsHelper_.join();  // a window that failed to open
  // The window half releases while its context lives; this only catches a
  // backend that failed to open before InitRenderer.
  if (metrics_ && &FontMetrics::Active() == metrics_.get()) FontMetrics::Install(nullptr);
}

void GlesRenderer::InitRenderer(const std::vector<FontSource>& fonts, Rgba clearColour,
                                const std::string& cacheFolder) {
  clearColour_ = clearColour;
  programs_.Open(cacheFolder.empty() ? std::string() : (std::filesystem::path(cacheFolder) / "programs").string());
  // A joinable helper means StartFonts already began the bake. The join waits for it and also
  // makes its writes to fonts_ visible to this thread, so nothing may read fonts_ earlier.
  if (fontsHelper_.joinable())
    fontsHelper_.join();
  else
    fonts_.Build(fonts, FontCacheFile(cacheFolder));
  int regular = fonts_.FaceIndex("regular");
  int bold = fonts_.FindFace("bold");
  metrics_ = std::make_unique<AtlasFontMetrics>(fonts_, regular, bold >= 0 ? bold : regular);
  FontMetrics::Install(metrics_.get());
  fontTexture_.UploadR8("font_atlas", fonts_.AtlasWidth(), fonts_.AtlasHeight(), fonts_.AtlasPixels(),
                        {.linear = true, .mipmaps = true});
  // Has to follow the upload, which reads these pixels.
  fonts_.ReleasePixels();
  batcher_ = std::make_unique<UiBatcher>();
  batcher_->Init(programs_);
  // Handed over by address; ReleaseRenderer accordingly drops the batcher before it releases the
  // font texture.
  batcher_->SetFont(&fonts_, &fontTexture_);
  uiPass_ = std::make_unique<UiPass>(*batcher_, fonts_);
  PLATFORM_GL_CHECK("GlesRenderer::InitRenderer");
}

void GlesRenderer::StartFonts(const std::vector<FontSource>& fonts, const std::string& cacheFolder) {
#if defined(__EMSCRIPTEN__)
  (void)fonts, (void)cacheFolder;  // no threads: InitRenderer bakes them
#else
  // Assigning over a joinable thread would end the process, so a second call leaves the first bake
  // running.
  if (fontsHelper_.joinable()) return;
  // The sources and the path are captured by value, since the caller's may be gone before the bake
  // ends.
  fontsHelper_ = std::thread([this, fonts, file = FontCacheFile(cacheFolder)] {
    LowerThisThreadsPriority();  // the window opens meanwhile
    fonts_.Build(fonts, file);
  });
#endif
}

void GlesRenderer::ReleaseRenderer() {
  // Uninstalls the metrics only if they are this renderer's own; a set installed by someone else
  // since then stays active.
  if (metrics_ && &FontMetrics::Active() == metrics_.get()) FontMetrics::Install(nullptr);
  passes_.clear();
  textures_.Clear();
  uiPass_.reset();
  batcher_.reset();
  fontTexture_.Release();
}

void GlesRenderer::SetDrawableSize(int widthPx, int heightPx) {
  // Some drivers report 0 while a window is being created or minimised.
  drawableWidth_ = std::max(widthPx, 1);
  // A reported 0 x 0 becomes 1 x 1, so a pass can divide by the height for its aspect ratio.
  drawableHeight_ = std::max(heightPx, 1);
}

// ---- passes ----

GlPass* GlesRenderer::AddPass(std::unique_ptr<GlPass> pass) {
  passes_.push_back(std::move(pass));
  // The pointer survives later additions, because a growing vector moves the unique_ptrs and not
  // the passes. It ends with RemovePass or ReleaseRenderer.
  return passes_.back().get();
}

void GlesRenderer::RemovePass(GlPass* pass) {
  std::erase_if(passes_, [pass](const std::unique_ptr<GlPass>& p) { return p.get() == pass; });
}

// ---- drawing ----

void GlesRenderer::ResetPassState() const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(0);
  glBindVertexArray(0);
}

void GlesRenderer::RenderFrame(Scene& scene) {
  FrameStats stats;
  uiPass_->BeginFrame();
  // glClear obeys the scissor and the colour and depth masks, so whatever the last frame left set
  // would otherwise limit the clear.
  ResetPassState();
  glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // A pass may add or remove passes while drawing; index, do not iterate.
  for (size_t i = 0; i < passes_.size(); ++i) {
    // The size is read again on each turn, so a pass added during the loop is still drawn in this
    // frame.
    GlPass* pass = passes_[i].get();
    ResetPassState();
    pass->Draw(scene, drawableWidth_, drawableHeight_, stats);
    PLATFORM_GL_CHECK(pass->Name());
  }
  ResetPassState();
  // The UI's share is a difference: 40 calls here and 46 after the UI pass give uiDrawCalls = 6.
  const int sceneCalls = stats.drawCalls;
  uiPass_->Draw(scene, drawableWidth_, drawableHeight_, stats);
  PLATFORM_GL_CHECK("ui");
  stats.uiDrawCalls = stats.drawCalls - sceneCalls;
  lastStats_ = stats;
  framePending_ = true;
}

// ---- screenshots ----

bool GlesRenderer::ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& widthPx, int& heightPx) {
  if (!framePending_ && !warnedLateScreenshot_) {
    // Warned once per renderer. The read still goes ahead, but after a present the back buffer may
    // no longer hold the frame.
    warnedLateScreenshot_ = true;
    Log::Warning("render", "frame read back after it was presented; take screenshots between Draw and Present");
  }
  widthPx = drawableWidth_;
  heightPx = drawableHeight_;
  return gl::ReadFramebuffer(widthPx, heightPx, rgbaTopDown);
}

bool GlesRenderer::WriteScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (!ReadPixels(readback_, w, h)) {
    Log::Error("render", "screenshot '" + path + "': the frame could not be read back");
    return false;
  }
  return gl::WritePng(path, w, h, readback_);
}

}  // namespace platform
