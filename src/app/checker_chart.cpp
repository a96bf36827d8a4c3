/*
 * Turns the sampled runs of one checked level into an image by laying flat UI images and texts
 * under a canvas and saving a screenshot of the drawn frame. Open has to succeed first, because it
 * makes the engine that Draw reuses. Draw creates a fresh canvas node, BuildChart fills it through
 * a Sheet, and stepping the engine renders it and fires the callback that saves the file; the node
 * is destroyed afterwards. Parts are created from back to front, so the order of calls in
 * BuildChart decides what covers what.
 */
#include "app/checker_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#if RUNNER_HAS_SDL_GLES
#include "platform/backend/sdl/sdl_gles_backend.h"
#endif

namespace app {
namespace {

using platform::Rgba;
using platform::Vec2;

// Pixels of the chart, origin bottom-left.
constexpr float PLOT_LEFT = 96;
constexpr float PLOT_BOTTOM = 84;
constexpr float PLOT_WIDTH = 640;
constexpr float PLOT_HEIGHT = 460;
// 96 + 640 + 24 = 760, which leaves 240 px of the 1000 px sheet for the legend.
constexpr float LEGEND_LEFT = PLOT_LEFT + PLOT_WIDTH + 24;
constexpr float SERIES_WIDTH = 3.5f;
constexpr float MIN_STEP_PX = 2;  // samples closer than this to the last drawn point are skipped

const Rgba kPaper = Rgba::Hex(0xF6F2EA);
const Rgba kPlot = Rgba::Hex(0xFFFFFF);
const Rgba kGrid = Rgba::Hex(0xE4DFD6);
const Rgba kAxis = Rgba::Hex(0x5A5560);
const Rgba kInk = Rgba::Hex(0x2E2A33);
const Rgba kThreshold = Rgba::Hex(0xC04A8C);
const Rgba kFinale = Rgba::Hex(0x9A96A0);

// Curves and legend swatches both take their colour from here, so they match. A value outside the
// three cases falls back to ink.
Rgba SkillColour(game::BotSkill skill) {
  switch (skill) {
    case game::BotSkill::Good: return Rgba::Hex(0x23995A);
    case game::BotSkill::Careless: return Rgba::Hex(0xE5801A);
    case game::BotSkill::Random: return Rgba::Hex(0x3B6FD8);
  }
  return kInk;
}

// Builds the chart's elements under one canvas; positions in pixels.
class Sheet {
 public:
  Sheet(platform::Scene& scene, platform::SceneNode* root) : scene_(scene), root_(root) {}

  // `at` is the lower-left corner. A radius above zero switches to a sliced image with rounded
  // corners.
  platform::Image* Box(Vec2 at, Vec2 size, Rgba colour, float radius = 0) {
    platform::RectTransform* rt = Place(at, size, {0, 0});
    auto* image = rt->Node().AddComponent<platform::Image>();
    image->color = colour;
    image->raycastTarget = false;
    if (radius > 0) {
      image->type = platform::ImageType::Sliced;
      image->cornerRadius = radius;
    }
    return image;
  }

  // A straight stroke from a to b (a thin image turned about its centre).
  void Line(Vec2 a, Vec2 b, float width, Rgba colour) {
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A stroke this short has no usable direction, so nothing is drawn for coinciding points.
    if (length < 0.01f) return;
    // Each stroke reaches half a width past both ends so joints close.
    platform::RectTransform* rt = Place((a + b) * 0.5f, {length + width, width}, {0.5f, 0.5f});
    // 57.29578 turns radians into degrees. From (0,0) to (30,40) with width 2, the image is 52 x
    // 2, centred on (15,20) and turned by about 53 degrees.
    rt->Node().SetLocalRotation(platform::AngleAxis(std::atan2(d.y, d.x) * 57.29578f, {0, 0, 1}));
    auto* image = rt->Node().AddComponent<platform::Image>();
    image->color = colour;
    image->raycastTarget = false;
  }

  // Length 40 with the default pattern gives dashes at 0-10, 16-26 and 32-40, the last one cut at
  // b. Line lengthens each dash by the stroke width, so gaps look that much narrower. dash + gap
  // must be above zero or the loop would not end.
  void Dashes(Vec2 a, Vec2 b, float width, Rgba colour, float dash = 10, float gap = 6) {
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0) return;
    const Vec2 unit = d / length;
    for (float s = 0; s < length; s += dash + gap) Line(a + unit * s, a + unit * std::min(s + dash, length), width, colour);
  }

  // A square whose corner radius is half its side shows as a disc; Box wants the corner, hence the
  // shift from the centre.
  void Dot(Vec2 centre, float diameter, Rgba colour) {
    Box(centre - Vec2(diameter / 2, diameter / 2), {diameter, diameter}, colour, diameter / 2);
  }

  void Label(Vec2 at, Vec2 size, const std::string& text, float fontSize, Rgba colour, platform::TextAnchor align,
             bool bold = false) {
    platform::RectTransform* rt = Place(at, size, {0, 0});
    auto* label = rt->Node().AddComponent<platform::Text>(text);
    label->fontSize = fontSize;
    label->color = colour;
    label->alignment = align;
    label->bold = bold;
  }

 private:
  // Both anchors sit on the root's lower-left corner, so positions count from there and sizeDelta
  // is the full size. The pivot says which point of the part lands on `at`: the corner for boxes
  // and labels, the middle for strokes.
  platform::RectTransform* Place(Vec2 at, Vec2 size, Vec2 pivot) {
    platform::RectTransform* rt = platform::CreateUiNode(scene_, "Chart part", root_);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = pivot;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return rt;
  }

  platform::Scene& scene_;
  platform::SceneNode* root_;
};

std::string Percent(float fraction) { return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%"; }

std::string RunSummary(const SkillRun& run) {
  std::string s = std::string(game::BotSkillName(run.skill)) + ": ";
  s += RunOutcomeText(run) + ", " + Percent(DecidingProgress(run));  // as the table
  return s;
}

// levelUps must be in ascending order, since its last entry is taken as the highest threshold.
void BuildChart(platform::Scene& scene, platform::SceneNode* root, const LevelCheck& level,
                const std::vector<float>& levelUps, const std::vector<std::string>& stageLabels) {
  Sheet sheet(scene, root);
  sheet.Box({0, 0}, {ChartRenderer::WIDTH_PX, ChartRenderer::HEIGHT_PX}, kPaper);
  sheet.Label({PLOT_LEFT, PLOT_BOTTOM + PLOT_HEIGHT + 22}, {880, 40}, level.name + "  (" + level.file + ")", 26, kInk,
              platform::TextAnchor::MiddleLeft, true);

  // The vertical scale holds the highest threshold and the highest total seen.
  float top = levelUps.empty() ? 1 : levelUps.back();
  for (const SkillRun& run : level.runs)
    for (const ProgressSample& s : run.samples) top = std::max(top, s.total);
  // Headroom keeps the highest value off the upper edge: with 100 as the maximum, top is 108 and
  // 100 lands near y = 510, below the plot's top at 544. Without thresholds the scale starts from
  // 1, so the division in toPx never meets zero.
  top *= 1.08f;
  // trackPc is a fraction, so 0.5 gives x = 96 + 320 = 416. Values outside the scale are held at
  // the plot's edge.
  auto toPx = [&](float trackPc, float total) {
    return Vec2(PLOT_LEFT + std::clamp(trackPc, 0.0f, 1.0f) * PLOT_WIDTH,
                PLOT_BOTTOM + std::clamp(total / top, 0.0f, 1.0f) * PLOT_HEIGHT);
  };

  sheet.Box({PLOT_LEFT, PLOT_BOTTOM}, {PLOT_WIDTH, PLOT_HEIGHT}, kPlot, 6);
  for (int i = 0; i <= 10; ++i) {
    const float x = PLOT_LEFT + PLOT_WIDTH * static_cast<float>(i) / 10;
    if (i > 0 && i < 10) sheet.Line({x, PLOT_BOTTOM}, {x, PLOT_BOTTOM + PLOT_HEIGHT}, 1, kGrid);
    if (i % 2 == 0)
      sheet.Label({x - 40, PLOT_BOTTOM - 34}, {80, 28}, Percent(static_cast<float>(i) / 10), 18, kAxis,
                  platform::TextAnchor::MiddleCenter);
  }
  sheet.Label({PLOT_LEFT, 8}, {PLOT_WIDTH, 30}, "along the track", 18, kAxis, platform::TextAnchor::MiddleCenter);
  sheet.Label({8, PLOT_BOTTOM + PLOT_HEIGHT + 2}, {120, 24}, "progress", 18, kAxis, platform::TextAnchor::MiddleLeft);
  sheet.Label({8, PLOT_BOTTOM - 12}, {PLOT_LEFT - 16, 24}, "0", 18, kAxis, platform::TextAnchor::MiddleRight);

  // Threshold k ends look k: the line names the look it leads to.
  for (size_t k = 0; k < levelUps.size(); ++k) {
    const float y = toPx(0, levelUps[k]).y;
    sheet.Dashes({PLOT_LEFT, y}, {PLOT_LEFT + PLOT_WIDTH, y}, 2, kThreshold);
    char value[32];
    std::snprintf(value, sizeof value, "%g", levelUps[k]);
    sheet.Label({8, y - 12}, {PLOT_LEFT - 16, 24}, value, 18, kThreshold, platform::TextAnchor::MiddleRight, true);
    // With four labels, thresholds 0 to 2 name labels 1 to 3, and threshold 3 has no label after
    // it and reads "full".
    const std::string next = k + 1 < stageLabels.size() ? stageLabels[k + 1] : "full";
    sheet.Label({PLOT_LEFT + 8, y + 2}, {240, 22}, next, 16, kThreshold, platform::TextAnchor::LowerLeft, true);
  }
  sheet.Line({PLOT_LEFT, PLOT_BOTTOM}, {PLOT_LEFT + PLOT_WIDTH, PLOT_BOTTOM}, 2, kAxis);
  sheet.Line({PLOT_LEFT, PLOT_BOTTOM}, {PLOT_LEFT, PLOT_BOTTOM + PLOT_HEIGHT}, 2, kAxis);

  // Where each run left the road, then the runs themselves (good on top).
  for (const SkillRun& run : level.runs) {
    // A negative time means the finale was not reached, and a run that stood at the track's end
    // had none; neither gets a marker.
    if (run.finaleSeconds < 0 || run.trackEnd) continue;
    const float x = toPx(run.finaleTrackPc, 0).x;
    sheet.Dashes({x, PLOT_BOTTOM}, {x, PLOT_BOTTOM + PLOT_HEIGHT}, 1.5f, kFinale, 5, 5);
  }
  // The list is walked backwards so its first run is drawn last, over the others.
  for (auto it = level.runs.rbegin(); it != level.runs.rend(); ++it) {
    const SkillRun& run = *it;
    const Rgba colour = SkillColour(run.skill);
    if (run.samples.empty()) continue;
    Vec2 last = toPx(run.samples.front().trackPc, run.samples.front().total);
    for (size_t i = 1; i < run.samples.size(); ++i) {
      const Vec2 p = toPx(run.samples[i].trackPc, run.samples[i].total);
      const bool final = i + 1 == run.samples.size();
      // The distance is measured from the last drawn point, not the previous sample, so slow
      // movement adds up: at 0.5 px a sample, every fourth one is drawn. The final sample is
      // exempt so the curve ends where the run did.
      if (!final && std::abs(p.x - last.x) < MIN_STEP_PX && std::abs(p.y - last.y) < MIN_STEP_PX) continue;
      sheet.Line(last, p, SERIES_WIDTH, colour);
      last = p;
    }
    // A run with a single sample shows as this dot alone.
    sheet.Dot(last, 12, colour);
  }

  // Legend: a swatch and the outcome of each run.
  float y = PLOT_BOTTOM + PLOT_HEIGHT - 30;
  // Rows step down 40 px from y = 514; three runs put the threshold row at 394. Runs without
  // samples are listed too.
  for (const SkillRun& run : level.runs) {
    sheet.Box({LEGEND_LEFT, y + 6}, {26, 10}, SkillColour(run.skill), 5);
    sheet.Label({LEGEND_LEFT + 34, y - 4}, {230, 30}, RunSummary(run), 16, kInk, platform::TextAnchor::MiddleLeft);
    y -= 40;
  }
  sheet.Dashes({LEGEND_LEFT, y + 11}, {LEGEND_LEFT + 26, y + 11}, 2, kThreshold, 6, 4);
  sheet.Label({LEGEND_LEFT + 34, y - 4}, {230, 30}, "look thresholds", 16, kInk, platform::TextAnchor::MiddleLeft);
  bool anyFinale = false;
  // Same condition as the marker loop above; keep the two in step, so the legend explains the line
  // only when one is drawn.
  for (const SkillRun& run : level.runs) anyFinale = anyFinale || (run.finaleSeconds >= 0 && !run.trackEnd);
  if (!anyFinale) return;
  y -= 40;
  sheet.Dashes({LEGEND_LEFT + 13, y}, {LEGEND_LEFT + 13, y + 22}, 1.5f, kFinale, 5, 5);
  sheet.Label({LEGEND_LEFT + 34, y - 4}, {230, 30}, "finale reached", 16, kInk, platform::TextAnchor::MiddleLeft);
}

}  // namespace

ChartRenderer::ChartRenderer(std::unique_ptr<platform::Engine> engine) : engine_(std::move(engine)) {}
// Defined here because the header only forward-declares Engine, and unique_ptr needs the complete
// type to delete it.
ChartRenderer::~ChartRenderer() = default;

std::unique_ptr<ChartRenderer> ChartRenderer::Open(std::string& error) {
#if RUNNER_HAS_SDL_GLES
  platform::SdlGlesOptions so;
  so.width = WIDTH_PX;
  so.height = HEIGHT_PX;
  so.offscreen = true;
  so.resizable = false;
  so.vsync = false;
  so.clearColour = kPaper;
  // What the driver says while starting is noise next to the checker's table.
  std::vector<platform::LogRecord> held;
  platform::Log::Sink previous = platform::Log::SetSink([&held](const platform::LogRecord& r) { held.push_back(r); });
  std::string why;
  std::unique_ptr<platform::SdlGlesBackend> backend = platform::SdlGlesBackend::Create(so, &why);
  // Must happen before any return, as the temporary sink refers to the local `held`.
  platform::Log::SetSink(previous);
  if (!backend) {
    error = "no offscreen GL to draw charts with: " + why;
    return nullptr;
  }
  auto engine = std::make_unique<platform::Engine>(std::move(backend));
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<ChartRenderer>(new ChartRenderer(std::move(engine)));
#else
  error = "this build has no GL backend to draw charts with";
  return nullptr;
#endif
}

bool ChartRenderer::Draw(const LevelCheck& level, const std::vector<float>& levelUps,
                         const std::vector<std::string>& stageLabels, const std::string& path, std::string& error) {
  platform::Scene& scene = engine_->GetScene();
  platform::SceneNode* root = scene.CreateNode("Chart");
  auto* canvas = root->AddComponent<platform::Canvas>();
  canvas->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
  // One canvas unit is one pixel, which the layout constants rely on.
  canvas->scaleFactor = 1;
  BuildChart(scene, root, level, levelUps, stageLabels);

  bool written = false;
  bool tried = false;
  // Saves once, on the first drawn frame; `tried` ends the stepping even if saving failed, while
  // `written` keeps the result.
  engine_->afterDraw = [&](uint64_t) {
    if (tried) return;
    tried = true;
    written = engine_->GetBackend().SaveScreenshot(path);
  };
  // The first frame lays the canvas out and draws it; one more in case the
  // backend skipped a frame while starting.
  for (int frame = 0; frame < 3 && !tried; ++frame) engine_->Step();
  // The callback holds references to Draw's locals, so it is removed before they go and before the
  // next Step.
  engine_->afterDraw = nullptr;
  scene.Destroy(root);
  engine_->Step();  // the old chart is gone before the next one is built
  // Also reached when no frame was drawn within the three steps.
  if (!written) error = path + ": the chart could not be written";
  return written;
}

}  // namespace app
