/*
 * Draws a scene's cameras with OpenGL ES, straight into the frame or into a smaller target that is
 * then copied up. For each camera, renderers are culled into RendererFrames, turned into Items,
 * sorted, and folded into instanced Batches; the shadow, opaque, sky, transparent and world UI
 * steps then run in that order. Items point at RendererFrames and Batches point at Items, so a
 * list must not grow or be sorted once something points into it. GL state and the current program
 * are mirrored in state_ and currentProgram_, which must be reset whenever GL is changed without
 * going through them.
 */
#include "platform/backend/gles/scene_pass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <variant>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/backend/gles/gl_debug.h"
#include "platform/backend/gles/scene_shaders.h"
#include "platform/backend/gles/gles_renderer.h"
#include "platform/backend/gles/mesh_lod.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

// Texture units.
constexpr int kUnitMain = 0, kUnitShadow = 1, kUnitWaterTex = 2, kUnitDistTex = 3;
// Blend modes as the shaders number them (kOutputChunk).
constexpr int kModeOpaque = 0, kModeAlpha = 1, kModeAdditive = 2, kModePremultiplied = 3;
// Transparent things this close in depth are one band, ordered by sortingOrder.
constexpr float kSortBandM = 0.5f;
// PointInstances walks six vec4s from this location, so Instance must keep the model, tint and
// params packed in this order.
constexpr GLuint kInstanceLocation = 4;  // 4..7 model, 8 tint, 9 params

// ---- property ids, interned once ----
struct Ids {
  PropertyId baseColor = PropertyId::Of("_BaseColor");
  PropertyId color = PropertyId::Of(prop::Color);
  PropertyId mainTex = PropertyId::Of(prop::MainTex);
  PropertyId mainTexST = PropertyId::Of(prop::MainTexST);
  PropertyId emissionColor = PropertyId::Of(prop::EmissionColor);
  PropertyId emission = PropertyId::Of(prop::Emission);
  PropertyId fatness = PropertyId::Of(prop::Fatness);
  PropertyId transparency = PropertyId::Of(prop::Transparency);
  PropertyId rimStrength = PropertyId::Of(prop::RimStrength);
  PropertyId glowPower = PropertyId::Of(prop::GlowPower);
  PropertyId shallowColor = PropertyId::Of(prop::ShallowColor);
  PropertyId deepColor = PropertyId::Of(prop::DeepColor);
  PropertyId foamColor = PropertyId::Of(prop::FoamColor);
  PropertyId waveHeight = PropertyId::Of(prop::WaveHeight);
  PropertyId waveLength = PropertyId::Of(prop::WaveLength);
  PropertyId waveSpeed = PropertyId::Of(prop::WaveSpeed);
  PropertyId waterColor = PropertyId::Of("_WaterColor");
  PropertyId waterDeep = PropertyId::Of("_WaterDeep");
  PropertyId waterDepth = PropertyId::Of("_WaterDepth");
  PropertyId waterHeight = PropertyId::Of("_WaterHeight");
  PropertyId waterMinAlpha = PropertyId::Of("_WaterMinAlpha");
  PropertyId waterTex = PropertyId::Of("_WaterTex");
  PropertyId tiling = PropertyId::Of("_Tiling");
  PropertyId textureVisibility = PropertyId::Of("_TextureVisibility");
  PropertyId moveDirection = PropertyId::Of("_MoveDirection");
  PropertyId distTex = PropertyId::Of("_DistTex");
  PropertyId distTiling = PropertyId::Of("_DistTiling");
  PropertyId borderWidth = PropertyId::Of("_BorderWidth");
  PropertyId borderColor = PropertyId::Of("_BorderColor");
};

// The local static is built on the first call, so the ids do not depend on the order in which
// other source files initialise their statics.
const Ids& Id() {
  static const Ids ids;
  return ids;
}

// ---- reading values: the block first, then the material ----

const PropertyValue* Lookup(const Material& m, const MaterialPropertyBlock* block, PropertyId id) {
  return ResolveProperty(m, block, id);
}

// Takes either an Rgba or a plain Vec4. A missing value or one of another type returns false and
// leaves out untouched.
bool AsColour(const PropertyValue* v, Vec4& out) {
  if (!v) return false;
  if (const Rgba* c = std::get_if<Rgba>(v)) {
    out = c->ToVec4();
    return true;
  }
  if (const Vec4* c = std::get_if<Vec4>(v)) {
    out = *c;
    return true;
  }
  return false;
}

bool FindColour(const Material& m, const MaterialPropertyBlock* block, PropertyId id, Vec4& out) {
  return AsColour(Lookup(m, block, id), out);
}

Vec4 ColourOr(const Material& m, const MaterialPropertyBlock* block, PropertyId id, Vec4 fallback) {
  Vec4 c;
  return FindColour(m, block, id, c) ? c : fallback;
}

bool FindFloat(const Material& m, const MaterialPropertyBlock* block, PropertyId id, float& out) {
  const PropertyValue* v = Lookup(m, block, id);
  if (!v) return false;
  if (const float* f = std::get_if<float>(v)) {
    out = *f;
    return true;
  }
  return false;
}

// f stays unset unless FindFloat returns true, and is read only in that case.
float FloatOr(const Material& m, const MaterialPropertyBlock* block, PropertyId id, float fallback) {
  float f;
  return FindFloat(m, block, id, f) ? f : fallback;
}

Vec4 VectorOr(const Material& m, const MaterialPropertyBlock* block, PropertyId id, Vec4 fallback) {
  const PropertyValue* v = Lookup(m, block, id);
  if (!v) return fallback;
  if (const Vec4* f = std::get_if<Vec4>(v)) return *f;
  if (const Rgba* c = std::get_if<Rgba>(v)) return c->ToVec4();
  return fallback;
}

// Null stands for both a missing property and one that is not a texture; BindTexture then falls
// back to the white texel.
std::shared_ptr<const Texture> TextureOf(const Material& m, const MaterialPropertyBlock* block, PropertyId id) {
  const PropertyValue* v = Lookup(m, block, id);
  if (!v) return nullptr;
  if (const auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) return *t;
  return nullptr;
}

// "_BaseColor" (the name scene data uses) wins over "_Color" at each level:
// block, then material.
Vec4 BaseColour(const Material& m, const MaterialPropertyBlock* block) {
  const Ids& ids = Id();
  Vec4 c;
  // A value that is not a colour counts as absent, so the search goes on to the next name and then
  // to the material. White, the neutral tint, is the result when nothing is found.
  if (block && (AsColour(block->Find(ids.baseColor), c) || AsColour(block->Find(ids.color), c))) return c;
  if (AsColour(m.Find(ids.baseColor), c) || AsColour(m.Find(ids.color), c)) return c;
  return Vec4(1.0f);
}

// True when every value in the block travels per instance, so the renderer
// can share a batch with others of its material.
bool BlockIsPerInstance(const MaterialPropertyBlock& block) {
  // The ids accepted here must be the ones BuildItems and MergePart pack into the instance's tint
  // and params. DrawBatch ignores a block that passes this test, so an id added here without being
  // packed there would lose its value. An empty block passes.
  const Ids& ids = Id();
  for (const auto& e : block.Entries()) {
    const PropertyId id = e.id;
    if (!(id == ids.baseColor || id == ids.color || id == ids.fatness || id == ids.transparency ||
          id == ids.emission))
      return false;
  }
  return true;
}

// Index into the pass's programs: lit (also transparent and unknown names),
// unlit, glow, water.
int ProgramIndexFor(const Material& m) {
  // BuildItems casts the result to Program and uses it to index programs_, so these numbers must
  // match that enum's order.
  const std::string& s = m.Shader();
  if (s == shader::Unlit) return 1;
  if (s == shader::Glow) return 2;
  if (s == shader::Water) return 3;
  return 0;
}

int ModeFor(BlendMode b) {
  switch (b) {
    case BlendMode::Opaque: return kModeOpaque;
    case BlendMode::Alpha: return kModeAlpha;
    case BlendMode::Additive: return kModeAdditive;
    case BlendMode::Premultiplied: return kModePremultiplied;
  }
  return kModeOpaque;
}

// A negative result means the matrix mirrors, which reverses the winding of the triangles it
// transforms.
float Determinant3(const Mat4& m) { return glm::determinant(glm::mat3(m)); }

}  // namespace

// ---- lifetime ----

ScenePass::ScenePass(GlesRenderer& backend) : backend_(backend), worldUi_(backend) {
  // The sky now: a veiled frame draws nothing else. The rest waits for the
  // first frame that shows the scene (BuildScenePrograms).
  ready_ = backend.Programs().Build(skyProgram_, "scene sky", scene_shaders::SkyVertex(), scene_shaders::SkyFragment());
  // Draw takes the scaled route only when this is true; otherwise the scene is drawn at full size
  // whatever the scale.
  targetCopies_ = SceneTarget::DefaultFramebufferTakesCopies();
  if (!ready_) {
    Log::Error("render", "scene pass disabled: a scene shader did not build (see above)");
    return;
  }
  glBindVertexArray(0);
  streamElements_.Stream(nullptr, 0);  // exists from here: the tiled meshes' vertex arrays point at it
  PLATFORM_GL_CHECK("ScenePass::ScenePass");
}

ScenePass::~ScenePass() = default;

bool ScenePass::Ready() { return ready_ && BuildScenePrograms(); }

bool ScenePass::BuildScenePrograms() {
  // The programs get one attempt. After a failure, later calls return false at once instead of
  // compiling and logging again on every frame.
  if (sceneProgramsTried_) return sceneProgramsBuilt_;
  sceneProgramsTried_ = true;
  namespace ss = scene_shaders;
  const std::string litVertex = ss::LitVertex();
  gl::ProgramCache& programs = backend_.Programs();
  bool ok = programs.Build(programs_[kLit], "scene lit", litVertex, ss::LitFragment());
  // Build stands to the left of &&, so it runs even when an earlier program has failed, and each
  // broken shader gets the chance to report its own errors.
  ok = programs.Build(programs_[kUnlit], "scene unlit", litVertex, ss::UnlitFragment()) && ok;
  ok = programs.Build(programs_[kGlow], "scene glow", litVertex, ss::GlowFragment()) && ok;
  ok = programs.Build(programs_[kWater], "scene water", ss::WaterVertex(), ss::WaterFragment()) && ok;
  ok = programs.Build(shadowProgram_, "scene shadow", ss::ShadowVertex(), ss::ShadowFragment()) && ok;
  ok = programs.Build(particleProgram_, "scene particles", ss::ParticleVertex(), ss::ParticleFragment()) && ok;
  if (!ok) {
    Log::Error("render", "scene pass disabled: a scene shader did not build (see above)");
    return false;
  }
  // Sampler uniforms belong to the program object and keep their values, so the texture units are
  // assigned once here and not per frame.
  for (gl::GlProgram& p : programs_) {
    p.Use();
    p.SetInt("uMainTex", kUnitMain);
    p.SetInt("uShadowMap", kUnitShadow);
    p.SetInt("uWaterTex", kUnitWaterTex);
    p.SetInt("uDistTex", kUnitDistTex);
  }
  particleProgram_.Use();
  particleProgram_.SetInt("uSprite", kUnitMain);
  glUseProgram(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  // BindTexture uses this texel for missing or zero-sized textures, so a sampler is not left with
  // whatever the previous draw bound.
  white_.UploadRgba8("white", 1, 1, white, {.linear = false});
  softDot_ = MakeSoftDot(64);
  softDot_->name = "particle dot";
  PLATFORM_GL_CHECK("ScenePass::BuildScenePrograms");
  sceneProgramsBuilt_ = true;
  return true;
}

// ---- frame ----

void ScenePass::Draw(Scene& scene, int widthPx, int heightPx, FrameStats& stats) {
  passStats_ = {};
  if (!ready_) return;
  RenderWorld& world = scene.System<RenderWorld>();
  const Environment& env = scene.System<Environment>();
  // Under a full veil nothing of the scene can show, so each camera is only cleared and given the
  // veil's gradient. This path needs just skyProgram_ and reports the full size, as the scaled
  // target plays no part in it.
  if (env.veil >= 1.0f) {
    cameras_.clear();
    world.CollectCameras(cameras_);
    passStats_.sceneWidthPx = widthPx;
    passStats_.sceneHeightPx = heightPx;
    for (const Camera* camera : cameras_) DrawVeiledCamera(env, *camera, widthPx, heightPx, stats);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    return;
  }
  if (!BuildScenePrograms()) return;
  if (settings_.shadows && shadowMap_.SizePx() != settings_.shadowMapSizePx) shadowMap_.Create(settings_.shadowMapSizePx);
  meshes_.SetLodBudget(settings_.lodTrianglesPerFrame);
  meshes_.SetLodThread(settings_.lodThread);
  // Queued detail levels are built once per frame, by the first camera drawn. The flag keeps later
  // cameras from spending that time again.
  lodsBuilt_ = false;
  cameras_.clear();
  world.CollectCameras(cameras_);
  worldUi_.BeginFrame();

  // The scene at the backend's resolution scale: into the scaled target,
  // copied up, then the world-space UI at full resolution on the copied
  // depth. At full scale, straight into the frame.
  const float scale = backend_.SceneScale();
  int sceneW = widthPx, sceneH = heightPx;
  // For example, 1920 by 1080 at a scale of 0.72 becomes 1382 by 778. The lower bound of 1 keeps a
  // tiny drawable from rounding to nothing.
  if (scale < 1.0f && targetCopies_) {
    sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(widthPx) * scale)));
    sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(heightPx) * scale)));
  }
  // Rounding can give the full size back: one pixel at 0.85 rounds to one pixel again. In that
  // case, or when Ensure fails, the scene goes straight into the frame and the target is released.
  const bool scaled = (sceneW != widthPx || sceneH != heightPx) && target_.Ensure(sceneW, sceneH);
  if (!scaled) {
    sceneW = widthPx;
    sceneH = heightPx;
    target_.Release();
  }
  sceneFramebuffer_ = 0;
  if (scaled) {
    const Rgba sky = backend_.ClearColour();
    target_.Begin(sky.r, sky.g, sky.b);
    // The framebuffer left bound by Begin is remembered, because the shadow pass may bind another
    // before ClearAsCameraAsks has to return to this one.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    sceneFramebuffer_ = static_cast<GLuint>(bound);
  }
  passStats_.sceneWidthPx = sceneW;
  passStats_.sceneHeightPx = sceneH;
  // The world UI waits for the full-size frame only when the scene's depth is copied along.
  // Without that depth it could not be hidden behind things in the scene, so it is then drawn
  // inside the scaled pass.
  const bool worldUiLater = scaled && target_.DepthCopies();
  for (Camera* camera : cameras_) DrawCamera(scene, world, *camera, sceneW, sceneH, !worldUiLater, stats);
  if (scaled) {
    target_.CopyToDefault(widthPx, heightPx);
    sceneFramebuffer_ = 0;
    if (worldUiLater) {
      const float aspect = static_cast<float>(widthPx) / static_cast<float>(std::max(heightPx, 1));
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      for (Camera* camera : cameras_)
        passStats_.worldUiItems +=
            worldUi_.Draw(scene, *camera, camera->Projection(aspect) * camera->View(), widthPx, heightPx, stats);
      glDisable(GL_DEPTH_TEST);
    }
  }
  // Comes after the last camera, since Items hold raw pointers to the cache's meshes while they
  // are being drawn.
  meshes_.Collect();
  backend_.Textures().Collect();

  // Puts GL back to plain values for whatever draws next. state_ no longer matches GL after this,
  // which is why DrawCamera resets it before its first draw.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0);
}

// Charges the time since the previous call to step; several cameras add up. glFinish waits for the
// GPU so that its work counts too, which stalls the pipeline and is why it happens only with
// timeSteps on. A stepStartTicks_ of 0 means no clock is running, and the call then only starts
// one. Ticks are nanoseconds: 5,000,000 of them add 5 ms.
void ScenePass::EndStep(Step step) {
  if (!settings_.timeSteps) return;
  glFinish();
  const uint64_t now = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  if (stepStartTicks_ != 0) passStats_.stepMs[step] += 1e-6 * static_cast<double>(now - stepStartTicks_);
  stepStartTicks_ = now;
}

void ScenePass::DrawCamera(Scene& scene, RenderWorld& world, Camera& camera, int widthPx, int heightPx,
                           bool withWorldUi, FrameStats& stats) {
  ++passStats_.cameras;
  stepStartTicks_ = 0;
  EndStep(kStepCollect);  // starts the clock
  const float aspect = static_cast<float>(widthPx) / static_cast<float>(std::max(heightPx, 1));
  const Environment& env = scene.System<Environment>();
  const Vec3 cameraPosition = camera.Node().Position();
  frame_.viewProjection = camera.Projection(aspect) * camera.View();
  // The height of one pixel in metres at a distance of 1 m. With a 60 degree view and 1080 pixels
  // it is 2 * 0.577 / 1080, about 0.00107, and it grows in proportion to distance. The clamp keeps
  // the tangent finite and above zero.
  frame_.metresPerPxAt1M = 2.0f * std::tan(glm::radians(std::clamp(camera.fieldOfViewDeg, 1.0f, 179.0f)) * 0.5f) /
                           static_cast<float>(std::max(heightPx, 1));
  frame_.cameraPosition = cameraPosition;
  frame_.env = &env;
  // The wrap is done in double before narrowing. A float just under 3600 still resolves about a
  // quarter of a millisecond, while an ever-growing time would lose precision and make motion
  // jerky.
  frame_.time = static_cast<float>(std::fmod(scene.GetTime().time, 3600.0));
  // Without a main light the direction is still a valid unit vector, the sun's colour is black and
  // shadows are off.
  const Light* light = world.MainLight();
  frame_.toLight = light ? light->ToLight() : Vec3(0, 1, 0);
  frame_.sunColour = light ? Vec3(light->colour.r, light->colour.g, light->colour.b) * light->intensity : Vec3(0.0f);
  frame_.shadowsOn = settings_.shadows && light && light->castShadows && env.shadowStrength > 0 && shadowMap_.Valid();
  // With shadows off, the light matrix keeps an older value; SetFrameUniforms sends a flag of 0
  // beside it. The shadowed distance is cut at the far clip plane, since map area beyond it would
  // serve nothing the camera draws.
  if (frame_.shadowsOn) {
    shadowMap_.Fit(cameraPosition, camera.Node().Rotation(), camera.fieldOfViewDeg, aspect, camera.nearClipM,
                   std::min(settings_.shadowDistanceM, camera.farClipM), light->Direction());
    frame_.lightViewProjection = shadowMap_.LightViewProjection();
  }
  // The frame uniforms carry this camera's matrices, so each program must be given them again on
  // its first use. The program and state caches are dropped too, so that nothing is assumed from
  // the camera before.
  frameUniformsSet_.fill(false);
  currentProgram_ = -1;
  state_ = {};

  // What to draw, sorted and batched; every instance goes up in one upload.
  streamIndices_.clear();
  // The order matters. ShareMeshLevels changes the lodCell values that BuildItems reads, and
  // BuildItems empties the item lists and fills mergeParts_, from which BuildMergedItems appends.
  // Every rebuild below therefore runs the last two together and empties streamIndices_ first, or
  // the tile indices of the abandoned items would stay in the upload.
  CollectRenderers(world, camera, cameraPosition);
  ShareMeshLevels();
  BuildItems(cameraPosition);
  BuildMergedItems(cameraPosition);
  // The frame's detail levels, once the frame has uploaded what it draws
  // (and counted what it looks up): the meshes new this frame may get them
  // before they are drawn, and the items are built again from them.
  if (!lodsBuilt_) {
    lodsBuilt_ = true;
    // A frame still over its triangle budget with levels left to build (a
    // level's first frame meets all its props at once) spends the budget
    // once more: a longer frame once instead of coarser ones for several.
    const size_t budget = settings_.triangleBudget;
    for (int round = 0; round < 2 && meshes_.BuildQueuedLods(); ++round) {
      streamIndices_.clear();
      BuildItems(cameraPosition);
      BuildMergedItems(cameraPosition);
      // A budget of 0 means no limit, and then one round is enough.
      if (budget == 0 || ItemTriangles() <= budget || meshes_.QueuedLods() == 0) break;
    }
  }
  KeepToTriangleBudget(cameraPosition, heightPx);
  // Comes after the budget passes, because each BuildItems empties transparent_ and would drop the
  // particle items.
  CollectParticles(scene, camera, cameraPosition);
  // BuildBatches joins neighbours only, so items alike in program, material, mesh, range start and
  // mirroring are brought side by side before distance has a say. A renderer whose block cannot
  // travel per instance sorts by its own pointer, while the others share null and may batch
  // together. Particle items have no frame, but they go only into transparent_, whose order does
  // not read it.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.indexStart != b.indexStart) return a.indexStart < b.indexStart;
    if (a.frame->mirrored != b.frame->mirrored) return a.frame->mirrored < b.frame->mirrored;
    const MeshRenderer* ra = a.frame->blockIsPerInstance ? nullptr : a.frame->renderer;
    const MeshRenderer* rb = b.frame->blockIsPerInstance ? nullptr : b.frame->renderer;
    if (ra != rb) return ra < rb;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.order < b.order;
  });
  // Total orders (ties broken by collection order), so plain sorts give the
  // same picture every frame without stable_sort's scratch allocation.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Distances of 10.1 and 10.4 both fall into band 20, so sortingOrder decides between them;
    // 10.6 is in band 21 and is drawn before both. Fixed bands keep the comparison transitive,
    // which a plain "closer than half a metre" test would not.
    const float bandA = std::floor(a.distance / kSortBandM), bandB = std::floor(b.distance / kSortBandM);
    if (bandA != bandB) return bandA > bandB;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  // A material matters to this order only through its culling, so casters with different materials
  // but the same geometry end up side by side and can share a draw.
  std::sort(casters_.begin(), casters_.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.indexStart != b.indexStart) return a.indexStart < b.indexStart;
    if (a.frame->mirrored != b.frame->mirrored) return a.frame->mirrored < b.frame->mirrored;
    const bool twoSidedA = a.material->cull == CullMode::Off, twoSidedB = b.material->cull == CullMode::Off;
    if (twoSidedA != twoSidedB) return twoSidedA < twoSidedB;
    return a.order < b.order;
  });
  // One instance array serves all three lists, so it is emptied here and not in BuildBatches. From
  // here on the item lists must not be sorted or grown, as each Batch keeps a pointer to its first
  // Item.
  instances_.clear();
  BuildBatches(opaque_, opaqueBatches_, false);
  BuildBatches(transparent_, transparentBatches_, false);
  BuildBatches(casters_, casterBatches_, true);
  // Batches nearest first (each batch's first instance is its nearest), so
  // the rasteriser's early depth test rejects what later batches hide; on a
  // software rasteriser that saves far more than fewer program switches.
  std::sort(opaqueBatches_.begin(), opaqueBatches_.end(), [](const Batch& a, const Batch& b) {
    // Each batch carries its own firstInstance, so reordering the batches leaves their places in
    // the instance buffer valid. The queue stays the first key, ahead of distance, so materials'
    // render queues are still respected.
    if (a.first->queue != b.first->queue) return a.first->queue < b.first->queue;
    if (a.first->distance != b.first->distance) return a.first->distance < b.first->distance;
    return a.firstInstance < b.firstInstance;
  });
  if (!instances_.empty()) instanceBuffer_.Stream(instances_.data(), instances_.size() * sizeof(Instance));
  if (!streamIndices_.empty()) {
    glBindVertexArray(0);  // the element buffer binding belongs to the bound vertex array
    streamElements_.Stream(streamIndices_.data(), streamIndices_.size());
  }

  EndStep(kStepCollect);
  if (frame_.shadowsOn && !casterBatches_.empty()) DrawShadowMap(stats);
  EndStep(kStepShadow);

  // Into the frame, as the camera clears (the sky is drawn after the
  // opaque things, where they left gaps).
  ClearAsCameraAsks(camera, sceneFramebuffer_, widthPx, heightPx);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.Texture());
  DrawBatches(opaqueBatches_, stats);
  EndStep(kStepOpaque);
  if (camera.clear == Camera::ClearMode::Sky) {
    DrawSky({env.skyTop, env.skyHorizon, env.skyBottom}, 1.0f, frame_.viewProjection, stats);
    // DrawSky changes the program, blending, culling and depth state without telling the caches.
    // They are dropped so that the transparent batches set everything they need again.
    state_ = {};
    currentProgram_ = -1;
  }
  EndStep(kStepSky);
  DrawBatches(transparentBatches_, stats);
  // The shadow map is taken off its unit here, so it is not still bound for sampling when the next
  // camera renders into it.
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, 0);
  EndStep(kStepTransparent);
  if (withWorldUi) passStats_.worldUiItems += worldUi_.Draw(scene, camera, frame_.viewProjection, widthPx, heightPx, stats);
  EndStep(kStepWorldUi);
  // A scaled scene's world UI comes after the copy and shows through the
  // veil for its last few frames: a small price for one veil per camera.
  if (env.veil > 0.0f && camera.clear == Camera::ClearMode::Sky)
    DrawSky({env.veilTop, env.veilHorizon, env.veilBottom}, env.veil, veilViewSet_ ? veilViewProjection_ : frame_.viewProjection,
            stats);
  state_ = {};
  currentProgram_ = -1;
  passStats_.opaqueBatches += static_cast<int>(opaqueBatches_.size());
  // Batches of particles are left out, since DrawParticles counts those in particleDraws.
  for (const Batch& b : transparentBatches_)
    if (!b.first->emitter) ++passStats_.transparentBatches;
}

// Fills renderers_ with what this camera sees or what may cast a shadow into its view, along with
// the transform, centre and allowed error that later steps read. A renderer that is off screen but
// casts is kept with visible false, and then yields caster items only.
void ScenePass::CollectRenderers(RenderWorld& world, const Camera& camera, Vec3 cameraPosition) {
  renderers_.clear();
  frame_.view = Frustum::FromViewProjection(frame_.viewProjection);
  const Frustum& view = frame_.view;
  // Wholly past the fog's end, a thing is drawn in the fog's colour, which
  // is the sky's own when the fog's horizon is the sky's and the sky fills
  // the gaps: such things cannot be seen and are not drawn (a level's far
  // props and scenery cost as much to draw as near ones).
  const Environment& env = *frame_.env;
  // Fog hides things only if its colour equals the horizon's exactly and the sky is drawn behind.
  // With any other background a fully fogged object would still show as a silhouette, so distance
  // culling stays off.
  frame_.fogHides = env.fogEnabled && camera.clear == Camera::ClearMode::Sky && env.fogEndM > env.fogStartM &&
                    env.fogColour.r == env.skyHorizon.r && env.fogColour.g == env.skyHorizon.g &&
                    env.fogColour.b == env.skyHorizon.b;
  frame_.fogEnd2 = env.fogEndM * env.fogEndM;
  frame_.fogStartM = env.fogStartM;
  frame_.fogInvRangeM = env.fogEndM > env.fogStartM ? 1.0f / (env.fogEndM - env.fogStartM) : 0.0f;
  for (const MeshRenderer* r : world.Renderers()) {
    if (!r->IsDrawable() || !camera.DrawsLayer(r->Layer())) continue;
    const Mat4 model = r->Node().LocalToWorld();
    const Bounds bounds = TransformBounds(r->GetMesh()->LocalBounds(), model);
    bool visible = view.Intersects(bounds);
    // Clamping the camera's position into the box gives the box's nearest point. For a box from x
    // 5 to 8 and a camera at x 2, level with it on the other axes, the vector is 3 long; inside
    // the box it is zero. The fog test compares squares and so needs no square root.
    const Vec3 toNearest = glm::clamp(cameraPosition, bounds.min, bounds.max) - cameraPosition;
    if (visible && frame_.fogHides) visible = glm::dot(toNearest, toNearest) <= frame_.fogEnd2;
    // Visibility is not asked for, as a thing outside the picture can still throw its shadow into
    // it. Twice the shadow distance leaves room for casters that stand beyond the shadowed range.
    const bool caster = frame_.shadowsOn && r->castShadows && shadowMap_.CastsIntoView(bounds) &&
                        glm::length(bounds.Center() - cameraPosition) < settings_.shadowDistanceM * 2.0f;
    if (visible)
      ++passStats_.visibleRenderers;
    else
      ++passStats_.culledRenderers;
    if (!visible && !caster) continue;
    renderers_.push_back({r, model, bounds.Center(), Determinant3(model) < 0.0f,
                          BlockIsPerInstance(r->PropertyBlock()), visible});
    RendererFrame& f = renderers_.back();
    f.caster = caster;
    // The level's cell is in the mesh's units; the model's largest scale
    // makes it metres.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    // The error a detail level may have per metre of distance, in the mesh's units. With lodPixels
    // and lodBias_ at 1, a pixel of 0.00107 m and a model scale of 2 it is 0.000535, so at 10 m
    // without fog a level may be off by 0.00535 units. A scale of 0 gives 0 instead of a division
    // by zero.
    f.lodCellPerM = scale > 0 ? settings_.lodPixels * lodBias_ * frame_.metresPerPxAt1M / scale : 0.0f;
    const float nearestM = glm::length(toNearest);
    f.lodCell = f.lodCellPerM * nearestM * FogSlack(nearestM);
    // The shadow map cannot show an error smaller than its texel.
    f.casterCell = scale > 0 ? settings_.lodPixels * lodBias_ * shadowMap_.TexelWorldSize() / scale : 0.0f;
  }
}

// Turns each kept renderer into Items, one per material slot at most, in opaque_, transparent_ and
// casters_. It starts from empty lists, so it can run again after the detail cells change. Parts
// of figures that can be merged are set aside in mergeParts_, and tiled meshes go through
// PickTiles and BuildTiledItems. Item::frame points into renderers_, which must not grow
// afterwards.
void ScenePass::BuildItems(Vec3 cameraPosition) {
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  mergeParts_.clear();
  const Ids& ids = Id();
  for (size_t k = 0; k < renderers_.size(); ++k) {
    const RendererFrame& f = renderers_[k];
    const MeshRenderer& r = *f.renderer;
    const std::shared_ptr<const Mesh>& mesh = r.GetMesh();
    const bool merged = settings_.mergeFigures && r.mergeGroup != nullptr;
    GpuMesh* gpu = meshes_.Get(mesh, merged);
    if (!gpu) continue;
    // A part whose mesh is tiled, or whose block holds values that do not travel per instance,
    // cannot be baked into the shared buffer. It is drawn as an ordinary item even though it has a
    // merge group.
    if (merged && gpu->tiles.empty() && f.blockIsPerInstance) {
      mergeParts_.push_back(static_cast<uint32_t>(k));
      continue;
    }
    const auto& submeshes = mesh->Submeshes();
    const auto& materials = r.SharedMaterials();
    const MaterialPropertyBlock* block = r.PropertyBlock().Empty() ? nullptr : &r.PropertyBlock();
    const float distance = glm::length(f.centre - cameraPosition);
    // Submeshes without a material slot, and materials without a submesh, are left out.
    const size_t slots = std::min(submeshes.size(), materials.size());
    const GpuMeshLod* lod = CoarsestWithin(gpu->lods, f.lodCell);
    // The larger of the two cells applies, so the shadow's level is not held finer than the one on
    // screen.
    const GpuMeshLod* casterLod = CoarsestWithin(gpu->lods, std::max(f.lodCell, f.casterCell));
    const bool tiled = !gpu->tiles.empty();
    if (tiled) PickTiles(f, *gpu, cameraPosition);
    for (size_t i = 0; i < slots; ++i) {
      const Material* m = materials[i].get();
      uint32_t indexStart = submeshes[i].indexStart, indexCount = submeshes[i].indexCount;
      // A level may list fewer submeshes than the mesh, and the slots past its end keep the full
      // range. It may also reduce a submesh to nothing, which the next check skips.
      if (lod && i < lod->submeshes.size()) std::tie(indexStart, indexCount) = lod->submeshes[i];
      if (!m || indexCount == 0) continue;
      Item it;
      // The number of items pushed so far. It is unique within each list and gives the sorts a
      // last key that does not change from frame to frame.
      it.order = static_cast<uint32_t>(opaque_.size() + transparent_.size() + casters_.size());
      it.frame = &f;
      it.material = m;
      it.mesh = gpu;
      it.indexStart = indexStart;
      it.indexCount = indexCount;
      it.program = static_cast<Program>(ProgramIndexFor(*m));
      it.queue = m->renderQueue;
      it.sortingOrder = r.sortingOrder;
      it.distance = distance;
      it.instance.model = f.model;
      it.instance.tint = BaseColour(*m, block);
      // The order is fatness, transparency, emission, then 1 or 0 for receiving shadows. MergePart
      // packs the same four in the same order, because both end up in the same vertex attribute.
      it.instance.params = Vec4(FloatOr(*m, block, ids.fatness, 0.0f), FloatOr(*m, block, ids.transparency, 0.0f),
                                FloatOr(*m, block, ids.emission, 0.0f), r.receiveShadows ? 1.0f : 0.0f);
      if (tiled) {
        BuildTiledItems(f, *gpu, it, i);
        continue;
      }
      const bool transparent = m->IsTransparent();
      if (f.visible) {
        std::vector<Item>& list = transparent ? transparent_ : opaque_;
        if (list.empty() || !ExtendLast(list.back(), it, false)) list.push_back(it);
      }
      // Transparent, glowing and water materials cast no shadow; only opaque lit and unlit ones
      // do.
      if (f.caster && !transparent && (it.program == kLit || it.program == kUnlit)) {
        Item c = it;
        // The copy still holds the range of the level seen on screen, so the full range is put
        // back first and then replaced by the caster level's, where there is one.
        c.indexStart = submeshes[i].indexStart;
        c.indexCount = submeshes[i].indexCount;
        if (casterLod && i < casterLod->submeshes.size()) std::tie(c.indexStart, c.indexCount) = casterLod->submeshes[i];
        if (c.indexCount > 0 && (casters_.empty() || !ExtendLast(casters_.back(), c, true))) casters_.push_back(c);
      }
    }
  }
}

// Bakes one figure part at one detail level into mergedVertices_ in world space, and adds a
// MergeSlot for each submesh that will be drawn or cast. With level null the mesh's own indices
// are used and levels is not read. Indices are not copied here: a slot keeps a pointer to them
// together with base, and BuildMergedItems reads both later in the same call.
void ScenePass::MergePart(size_t part, uint32_t group, const MeshLod* level, const MeshLodSet* levels, bool draws,
                          bool casts) {
  constexpr size_t stride = GlMeshCache::VERTEX_STRIDE_BYTES;
  const RendererFrame& f = renderers_[mergeParts_[part]];
  const MeshRenderer& r = *f.renderer;
  const Mesh& mesh = *r.GetMesh();
  // A level's indices count the mesh's own vertices first, then the levels'.
  const std::vector<uint32_t>& indices = level ? levels->indices : mesh.Indices();
  const std::vector<Submesh>& submeshes = level ? level->submeshes : mesh.Submeshes();
  // Only the span of vertices that the submeshes use is copied. If they have no indices at all,
  // lowest stays at its maximum and the test below returns before anything is stored.
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (const Submesh& sm : submeshes)
    for (uint32_t t = sm.indexStart; t < sm.indexStart + sm.indexCount; ++t) {
      lowest = std::min(lowest, indices[t]);
      highest = std::max(highest, indices[t]);
    }
  if (lowest > highest) return;
  // base may wrap below zero, and that is intended. With 100 vertices already stored and a lowest
  // index of 250, base is -150 modulo 2^32, and adding it to index 250 gives 100, the new vertex's
  // place. Unsigned arithmetic defines this wrap.
  const uint32_t base = static_cast<uint32_t>(mergedVertices_.size() / stride) - lowest;
  const Mat4& m = f.model;
  const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  // Normals go through the cofactor matrix, which is the inverse transpose times the determinant
  // and needs no division. For a scale of 2 along x it turns (1, 1, 0) into (1, 2, 0) before
  // normalising, keeping the normal at right angles to the stretched surface. A mirroring matrix
  // has a negative determinant that would point normals inwards, and sign undoes this.
  const glm::mat3 cofactor(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
  const float sign = f.mirrored ? -1.0f : 1.0f;
  const size_t own = mesh.VertexCount();
  const auto& pos = mesh.Positions();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.Uvs();
  const auto& col = mesh.Colours();
  const size_t at = mergedVertices_.size();
  mergedVertices_.resize(at + (highest - lowest + 1) * stride);
  uint8_t* v = mergedVertices_.data() + at;
  for (uint32_t j = lowest; j <= highest; ++j, v += stride) {
    // Indices below own address the mesh's vertices and the rest address the levels' arrays: with
    // own at 500, index 512 is entry 12 of levels. A mesh without normals, texture coordinates or
    // colours gets an upward normal, zero and a default Rgba.
    const bool mine = j < own;
    const size_t q = mine ? j : j - own;
    const Vec3 p = mine ? pos[q] : levels->positions[q];
    const Vec3 n0 = mine ? (q < nrm.size() ? nrm[q] : Vec3(0, 1, 0)) : levels->normals[q];
    const Vec2 t = mine ? (q < uv.size() ? uv[q] : Vec2(0.0f)) : levels->uvs[q];
    const Rgba c = mine ? (q < col.size() ? col[q] : Rgba{}) : (q < levels->colours.size() ? levels->colours[q] : Rgba{});
    Vec3 n = cofactor * n0 * sign;
    const float len = glm::length(n);
    // A normal flattened to almost nothing, as by a zero scale, becomes up instead of being
    // divided by a length near zero.
    n = len > 1e-8f ? n / len : Vec3(0, 1, 0);
    GlMeshCache::PutVertex(v, Vec3(m * Vec4(p, 1.0f)), n, t, c);
  }
  const Ids& ids = Id();
  const auto& materials = r.SharedMaterials();
  const MaterialPropertyBlock* block = r.PropertyBlock().Empty() ? nullptr : &r.PropertyBlock();
  for (size_t k = 0; k < std::min(submeshes.size(), materials.size()); ++k) {
    const Material* mat = materials[k].get();
    if (!mat || submeshes[k].indexCount == 0) continue;
    const Program program = static_cast<Program>(ProgramIndexFor(*mat));
    const bool transparent = mat->IsTransparent();
    const bool slotCasts = casts && !transparent && (program == kLit || program == kUnlit);
    // A copy baked for shadows alone (draws false) leaves no slot for materials that do not cast.
    if (!draws && !slotCasts) continue;
    mergeSlots_.push_back({static_cast<uint32_t>(part), group, base, submeshes[k], &indices, mat, BaseColour(*mat, block),
                           Vec4(FloatOr(*mat, block, ids.fatness, 0.0f), FloatOr(*mat, block, ids.transparency, 0.0f),
                                FloatOr(*mat, block, ids.emission, 0.0f), r.receiveShadows ? 1.0f : 0.0f),
                           slotCasts, transparent, draws});
  }
}

// Joins the parts BuildItems set aside into one world-space vertex buffer and index buffer, and
// appends Items that draw from merged_. The parts are sorted by group and baked by MergePart, then
// their slots are sorted so that equal materials and per-instance values form one index range.
// With no parts it returns before touching merged_, which no item then points at.
void ScenePass::BuildMergedItems(Vec3 cameraPosition) {
  mergedVertices_.clear();
  mergedIndices_.clear();
  if (mergeParts_.empty()) return;
  // Sorting by pointer makes each group one contiguous run. std::less gives unrelated pointers a
  // total order, which the plain operator does not promise, and the index keeps collection order
  // inside a group.
  std::sort(mergeParts_.begin(), mergeParts_.end(), [this](uint32_t a, uint32_t b) {
    const void* ga = renderers_[a].renderer->mergeGroup;
    const void* gb = renderers_[b].renderer->mergeGroup;
    return ga != gb ? std::less<const void*>()(ga, gb) : a < b;
  });
  // Each added bool counts a border between two groups: parts of groups A A B C give 1 + 2 = 3.
  size_t groups = 1;
  for (size_t i = 1; i < mergeParts_.size(); ++i)
    groups += renderers_[mergeParts_[i]].renderer->mergeGroup != renderers_[mergeParts_[i - 1]].renderer->mergeGroup;
  mergedFrames_.clear();
  mergedFrames_.reserve(groups);  // items point into it: it must not move
  mergeSlots_.clear();
  constexpr size_t stride = GlMeshCache::VERTEX_STRIDE_BYTES;

  // Every part's vertices in the world, at the level its distance allows,
  // once for all its submeshes; its submeshes as slots to sort.
  for (size_t begin = 0; begin < mergeParts_.size();) {
    const void* group = renderers_[mergeParts_[begin]].renderer->mergeGroup;
    size_t end = begin;
    while (end < mergeParts_.size() && renderers_[mergeParts_[end]].renderer->mergeGroup == group) ++end;
    // The group's frame: at the world's origin, seen when any part is.
    RendererFrame g = renderers_[mergeParts_[begin]];
    // The vertices are already placed in the world and mirrored windings are corrected below, so
    // the group needs an identity model and no mirroring. Only parts with per-instance blocks
    // reach this list, which makes the block flag true for the whole group.
    g.model = Mat4(1.0f);
    g.mirrored = false;
    g.blockIsPerInstance = true;
    g.visible = g.caster = false;
    Vec3 centre(0.0f);
    for (size_t i = begin; i < end; ++i) {
      g.visible = g.visible || renderers_[mergeParts_[i]].visible;
      g.caster = g.caster || renderers_[mergeParts_[i]].caster;
      centre += renderers_[mergeParts_[i]].centre;
    }
    // The mean of the parts' centres stands for the whole figure in the distance sorts, so all its
    // transparent ranges share one depth.
    g.centre = centre / static_cast<float>(end - begin);
    const auto groupIndex = static_cast<uint32_t>(mergedFrames_.size());
    mergedFrames_.push_back(g);

    for (size_t i = begin; i < end; ++i) {
      const RendererFrame& f = renderers_[mergeParts_[i]];
      const GpuMesh* gpu = meshes_.Get(f.renderer->GetMesh(), true);  // current already (BuildItems)
      const MeshLodSet* levels = gpu ? gpu->cpuLevels.get() : nullptr;
      const MeshLod* seen = levels ? CoarsestWithin(levels->levels, f.lodCell) : nullptr;
      const MeshLod* cast = levels ? CoarsestWithin(levels->levels, std::max(f.lodCell, f.casterCell)) : nullptr;
      // The shadow map shows less than the screen: it may take a coarser level.
      if (f.visible && f.caster && seen == cast) {
        // When screen and shadow want the same level, or both want the full mesh, one baked copy
        // serves the two. Otherwise the part is baked once for each use.
        MergePart(i, groupIndex, seen, levels, true, true);
      } else {
        if (f.visible) MergePart(i, groupIndex, seen, levels, true, false);
        if (f.caster) MergePart(i, groupIndex, cast, levels, false, true);
      }
    }
    begin = end;
  }

  // One range per material and per-instance values: for all figures at
  // once where it is opaque, per figure where it is transparent (figures
  // keep their back-to-front order). Casting ranges first and side by side,
  // so the shadows are one draw per culling.
  auto key = [](const MergeSlot& a) {
    // False sorts before true, so opaque slots come first, and among them the casting ones,
    // one-sided before two-sided. Opaque slots all use group 0 here, which lets equal slots of
    // different figures fall into one range; transparent ones keep their real group and stay
    // apart.
    return std::make_tuple(a.transparent, a.transparent ? a.group : 0u, !a.casts, a.material->cull == CullMode::Off,
                           !a.draws, a.material, a.tint.x, a.tint.y, a.tint.z, a.tint.w, a.params.x, a.params.y, a.params.z,
                           a.params.w);
  };
  std::sort(mergeSlots_.begin(), mergeSlots_.end(), [&](const MergeSlot& a, const MergeSlot& b) {
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : std::tie(a.part, a.range.indexStart) < std::tie(b.part, b.range.indexStart);
  });
  for (size_t i = 0; i < mergeSlots_.size();) {
    const uint32_t start = static_cast<uint32_t>(mergedIndices_.size());
    float nearest = 1e30f;
    bool seen = false;
    size_t j = i;
    for (; j < mergeSlots_.size() && key(mergeSlots_[j]) == key(mergeSlots_[i]); ++j) {
      const MergeSlot& e = mergeSlots_[j];
      const RendererFrame& f = renderers_[mergeParts_[e.part]];
      seen = seen || e.draws;
      nearest = std::min(nearest, glm::length(mergedFrames_[e.group].centre - cameraPosition));
      const uint32_t base = e.base;
      const uint32_t* idx = e.indices->data() + e.range.indexStart;
      // Baked into the world, a mirrored part's triangles turn the other way.
      for (uint32_t t = 0; t + 2 < e.range.indexCount; t += 3) {
        // Adding base may wrap around and still gives the right vertex (see MergePart). A mirrored
        // triangle 0 1 2 is written as 0 2 1.
        mergedIndices_.push_back(base + idx[t]);
        mergedIndices_.push_back(base + idx[f.mirrored ? t + 2 : t + 1]);
        mergedIndices_.push_back(base + idx[f.mirrored ? t + 1 : t + 2]);
      }
    }
    const MergeSlot& e = mergeSlots_[i];
    // An opaque range can hold several figures. The frame of the first serves for all of them,
    // because every merged frame has the same identity model and winding.
    const RendererFrame& frame = mergedFrames_[e.group];
    Item it;
    it.order = static_cast<uint32_t>(opaque_.size() + transparent_.size() + casters_.size());
    it.frame = &frame;
    it.material = e.material;
    it.mesh = &merged_;
    it.indexStart = start;
    it.indexCount = static_cast<uint32_t>(mergedIndices_.size()) - start;
    it.program = static_cast<Program>(ProgramIndexFor(*e.material));
    it.queue = e.material->renderQueue;
    it.sortingOrder = renderers_[mergeParts_[e.part]].renderer->sortingOrder;
    it.distance = nearest;
    it.instance.model = frame.model;
    it.instance.tint = e.tint;
    it.instance.params = e.params;
    // draws is part of the key, so a range is either wholly for the screen or wholly for shadows
    // alone; the latter is kept out of the colour lists.
    if (seen) (e.transparent ? transparent_ : opaque_).push_back(it);
    if (e.casts && (casters_.empty() || !ExtendLast(casters_.back(), it, true))) casters_.push_back(it);
    i = j;
  }

  // Fresh storage every frame (glBufferData, not a sub-data write): the
  // frame before may still be drawing from the old one, and writing into it
  // would wait for that frame. The element buffer binding is the vertex array's.
  merged_.hasColours = true;
  merged_.indexType = GL_UNSIGNED_INT;
  merged_.indexBytes = 4;
  merged_.vertexCount = static_cast<uint32_t>(mergedVertices_.size() / stride);
  merged_.vao.Bind();
  merged_.vertices.Upload(mergedVertices_.data(), mergedVertices_.size(), GL_STREAM_DRAW);
  // Attribute pointers record the vertex buffer that is bound when they are set, so this follows
  // the vertex upload. The vertex array remembers them, and later uploads into the same buffer
  // object need no new layout.
  if (!mergedLayoutSet_) {
    GlMeshCache::SetVertexLayout(merged_);
    mergedLayoutSet_ = true;
  }
  merged_.indices.Upload(mergedIndices_.data(), mergedIndices_.size() * sizeof(uint32_t), GL_STREAM_DRAW);
  // Unbinds the vertex array so that a later element buffer binding does not replace the one it
  // holds.
  glBindVertexArray(0);
}

// Lets renderers of one mesh use the same detail level where that costs little. Different levels
// are different index ranges and cannot share an instanced draw. A group that shares takes the
// smallest lodCell among its members, so no instance becomes coarser than its own distance allows.
// It must run before BuildItems picks levels.
void ScenePass::ShareMeshLevels() {
  byMesh_.clear();
  for (size_t k = 0; k < renderers_.size(); ++k) {
    const MeshRenderer& r = *renderers_[k].renderer;
    if (settings_.mergeFigures && r.mergeGroup != nullptr) continue;  // drawn with its figure
    byMesh_.push_back(static_cast<uint32_t>(k));
  }
  auto mesh = [this](uint32_t k) { return renderers_[k].renderer->GetMesh().get(); };
  std::sort(byMesh_.begin(), byMesh_.end(),
            [&](uint32_t a, uint32_t b) { return std::less<const Mesh*>()(mesh(a), mesh(b)); });
  for (size_t begin = 0; begin < byMesh_.size();) {
    size_t end = begin + 1;
    float finest = renderers_[byMesh_[begin]].lodCell;
    for (; end < byMesh_.size() && mesh(byMesh_[end]) == mesh(byMesh_[begin]); ++end)
      finest = std::min(finest, renderers_[byMesh_[end]].lodCell);
    const std::shared_ptr<const Mesh>& shared = renderers_[byMesh_[begin]].renderer->GetMesh();
    // A small mesh shares even before its levels are built (they are built
    // later in this frame, and the items again from them).
    bool share = shared->TriangleCount() <= kSharedLevelMaxTriangles;
    const GpuMesh* gpu = !share && end - begin > 1 ? meshes_.Get(shared, false) : nullptr;
    if (gpu && gpu->tiles.empty() && !gpu->lods.empty()) {
      // extra is what raising every instance to the finest level would add. If that level has 1000
      // triangles and three instances would use 1000, 400 and 250, it is 0 + 600 + 750 = 1350. The
      // group shares if this is at most trianglesPerDraw.
      const size_t atFinest = LevelTriangles(*shared, CoarsestWithin(gpu->lods, finest));
      size_t extra = 0;
      for (size_t i = begin; i < end; ++i)
        extra += atFinest - LevelTriangles(*shared, CoarsestWithin(gpu->lods, renderers_[byMesh_[i]].lodCell));
      share = extra <= settings_.trianglesPerDraw;
    }
    if (share)
      for (size_t i = begin; i < end; ++i) renderers_[byMesh_[i]].lodCell = finest;
    begin = end;
  }
}

// A null level means the full mesh. Ranges count indices, three to a triangle.
size_t ScenePass::LevelTriangles(const Mesh& mesh, const GpuMeshLod* level) {
  if (!level) return mesh.TriangleCount();
  size_t indices = 0;
  for (const auto& range : level->submeshes) indices += range.second;
  return indices / 3;
}

// Casters count as well, so a mesh that is both seen and casting is counted for each. Particles
// are not included, as they are collected after the budget has been applied.
size_t ScenePass::ItemTriangles() const {
  size_t triangles = 0;
  for (const std::vector<Item>* list : {&opaque_, &transparent_, &casters_})
    for (const Item& it : *list) triangles += it.indexCount / 3;
  return triangles;
}

// Raises lodBias_ until the items fit the budget, and lets it sink again slowly when there is
// room. The bias outlives the frame: the next CollectRenderers starts from the value reached here,
// so a steady view settles and needs no rebuild. A budget or lodPixels of 0 turns this off.
void ScenePass::KeepToTriangleBudget(Vec3 cameraPosition, int heightPx) {
  const auto budget = static_cast<float>(settings_.triangleBudget);
  if (budget <= 0 || settings_.lodPixels <= 0) return;
  // The limit grows with the picture's height above 1280 pixels: at 2560 it is twice maxLodBias,
  // while at 720 it stays at maxLodBias.
  const float maxBias = settings_.maxLodBias * std::max(1.0f, static_cast<float>(heightPx) / 1280.0f);
  // Most of a frame's triangles are in meshes drawn at a level of detail,
  // whose count goes with the inverse square of the cell: the square root
  // of the excess is the first guess, a little over so one rebuild is
  // usually enough. Levels come in steps (cells double), so a few more
  // passes may be needed where one mesh makes most of the frame.
  for (int pass = 0; pass < 4; ++pass) {
    const auto triangles = static_cast<float>(ItemTriangles());
    if (triangles <= budget) {
      // The bias falls only when the first count is already below 85% of the budget. Between 85%
      // and 100% it stays put, so levels do not flicker back and forth. At a twentieth per call, a
      // bias of 2 needs 15 calls to return to 1.
      if (pass == 0 && triangles < 0.85f * budget) lodBias_ = std::max(1.0f, lodBias_ / 1.05f);
      return;
    }
    if (lodBias_ >= maxBias) return;
    // At twice the budget the factor is 1.1 * 1.414, about 1.56. At 1.2 times it would be 1.2, so
    // the minimum of 1.25 applies and each pass makes real progress.
    const float raised = std::min(maxBias, lodBias_ * std::max(1.25f, 1.1f * std::sqrt(triangles / budget)));
    // The cells already contain the old bias, so only the ratio is applied, and it has to be taken
    // before lodBias_ is overwritten.
    ScaleDetailCells(raised / lodBias_);
    lodBias_ = raised;
    streamIndices_.clear();
    BuildItems(cameraPosition);
    BuildMergedItems(cameraPosition);
  }
}

// lodBias_ is a plain factor in all three cells, so scaling them gives the same result as
// collecting again. It also keeps the equal cells that ShareMeshLevels handed out equal.
void ScenePass::ScaleDetailCells(float factor) {
  for (RendererFrame& f : renderers_) {
    f.lodCellPerM *= factor;
    f.lodCell *= factor;
    f.casterCell *= factor;
  }
}

// How much coarser a thing may be because fog covers part of its detail. With fog from 50 to 150
// m, half of a thing's own colour is left at 100 m and its cell may double, if kMaxFogSlack allows
// that. The lower bound on left caps the factor and keeps the division finite at the fog's end.
// Unless the fog hides things completely, the factor is 1.
float ScenePass::FogSlack(float distanceM) const {
  if (!frame_.fogHides) return 1.0f;
  // The shaders' linear fog: what is left of a thing's own colour there.
  const float left = 1.0f - std::clamp((distanceM - frame_.fogStartM) * frame_.fogInvRangeM, 0.0f, 1.0f);
  return 1.0f / std::max(left, 1.0f / kMaxFogSlack);
}

// Grows last by next's range, or returns false and changes nothing. A range starting at 0 with 300
// indices, followed by one starting at 300 with 150, becomes one of 450. Only the latest item in a
// list is tried, so submeshes must arrive in index order to join.
bool ScenePass::ExtendLast(Item& last, const Item& next, bool shadowKey) {
  // Submeshes of one renderer that follow each other in the index buffer
  // draw as one range when nothing else differs: in the shadow map when
  // they are culled alike, in colour when they share the material (the
  // glowing models of a change of look have one material on every part).
  if (last.frame != next.frame || last.mesh != next.mesh || last.streamed || next.streamed || last.emitter ||
      last.indexStart + last.indexCount != next.indexStart)
    return false;
  if (shadowKey) {
    if ((last.material->cull == CullMode::Off) != (next.material->cull == CullMode::Off)) return false;
  } else if (last.material != next.material) {
    return false;
  }
  last.indexCount += next.indexCount;
  return true;
}

// Chooses for each tile whether it is seen, whether it casts, and a level for each use. tilePicks_
// has the order of gpu.tiles, and StreamTiles matches the two by index, so the picks are good only
// until the next mesh is picked.
void ScenePass::PickTiles(const RendererFrame& f, const GpuMesh& gpu, Vec3 cameraPosition) {
  tilePicks_.clear();
  for (const GpuMeshTile& t : gpu.tiles) {
    const Bounds b = TransformBounds(t.bounds, f.model);
    const Vec3 toNearest = glm::clamp(cameraPosition, b.min, b.max) - cameraPosition;
    TilePick pick{0, 0, f.visible && frame_.view.Intersects(b), f.caster && shadowMap_.CastsIntoView(b),
                  glm::length(toNearest)};
    if (pick.visible && frame_.fogHides) pick.visible = glm::dot(toNearest, toNearest) <= frame_.fogEnd2;
    // Steps to the next level as long as its cell is still allowed: with level cells of 0, 0.1,
    // 0.2 and 0.4 and an allowed 0.25, it stops at level 2. The shadow's walk starts from the
    // level found here, since its allowed cell is at least as large.
    const float cell = f.lodCellPerM * pick.distance * FogSlack(pick.distance), casterCell = std::max(cell, f.casterCell);
    while (pick.level + 1u < t.levels.size() && t.levels[pick.level + 1u].cellM <= cell) ++pick.level;
    pick.casterLevel = pick.level;
    while (pick.casterLevel + 1u < t.levels.size() && t.levels[pick.casterLevel + 1u].cellM <= casterCell)
      ++pick.casterLevel;
    tilePicks_.push_back(pick);
  }
}

// Appends the chosen tiles' indices for one submesh to streamIndices_ and returns the first index
// and the count, both in indices and not bytes. Tiles whose level has nothing for this slot are
// passed over, so the count can be 0.
std::pair<uint32_t, uint32_t> ScenePass::StreamTiles(const GpuMesh& gpu, size_t slot, bool casters) {
  const size_t bytes = gpu.indexBytes;
  // Rounds the byte length up to a multiple of 4, so 10 bytes become 12. Without it, 32-bit
  // indices could begin at byte 10, and the division by the index size below would name the wrong
  // start.
  streamIndices_.resize((streamIndices_.size() + 3) / 4 * 4);  // whole indices of either size from here
  const size_t start = streamIndices_.size();
  for (size_t k = 0; k < tilePicks_.size(); ++k) {
    const TilePick& pick = tilePicks_[k];
    if (!(casters ? pick.caster : pick.visible)) continue;
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges =
        gpu.tiles[k].levels[casters ? pick.casterLevel : pick.level].submeshes;
    if (slot >= ranges.size() || ranges[slot].second == 0) continue;
    const uint8_t* from = gpu.cpuIndices.data() + ranges[slot].first * bytes;
    streamIndices_.insert(streamIndices_.end(), from, from + ranges[slot].second * bytes);
  }
  return {static_cast<uint32_t>(start / bytes), static_cast<uint32_t>((streamIndices_.size() - start) / bytes)};
}

// Makes the items for one submesh of a tiled mesh: one streamed range for the screen and one for
// the shadow map. It relies on PickTiles having just run for the same mesh and renderer. Nothing
// is pushed for a range that comes out empty.
void ScenePass::BuildTiledItems(const RendererFrame& f, GpuMesh& gpu, const Item& prototype, size_t slot) {
  const bool transparent = prototype.material->IsTransparent();
  const bool casts = f.caster && !transparent && (prototype.program == kLit || prototype.program == kUnlit);
  bool anyVisible = false, sameSets = true;
  float nearest = 1e30f;
  for (const TilePick& pick : tilePicks_) {
    anyVisible = anyVisible || pick.visible;
    sameSets = sameSets && pick.visible == pick.caster && pick.level == pick.casterLevel;
    if (pick.visible) nearest = std::min(nearest, pick.distance);
  }
  Item it = prototype;
  it.streamed = true;
  std::pair<uint32_t, uint32_t> drawn{0, 0};
  if (f.visible && anyVisible) {
    drawn = StreamTiles(gpu, slot, false);
    if (drawn.second > 0) {
      it.indexStart = drawn.first;
      it.indexCount = drawn.second;
      // Opaque batches go nearest first: a mesh reaching from under the
      // camera to the horizon counts as near.
      if (!transparent) it.distance = nearest;
      (transparent ? transparent_ : opaque_).push_back(it);
    }
  }
  if (!casts) return;
  // When every tile has the same visibility and level for both uses, the range streamed for the
  // screen serves the shadow map too, and the indices are not copied twice.
  const std::pair<uint32_t, uint32_t> cast = (sameSets && f.visible && anyVisible) ? drawn : StreamTiles(gpu, slot, true);
  if (cast.second == 0) return;
  it.order = static_cast<uint32_t>(opaque_.size() + transparent_.size() + casters_.size());
  it.indexStart = cast.first;
  it.indexCount = cast.second;
  casters_.push_back(it);
}

// Adds one Item per emitter in view to transparent_, so particles sort among the other transparent
// things. These items have no frame, mesh or material, so code that walks transparent items has to
// check emitter before reading those.
void ScenePass::CollectParticles(Scene& scene, const Camera& camera, Vec3 cameraPosition) {
  emitters_.clear();
  const Frustum view = Frustum::FromViewProjection(frame_.viewProjection);
  for (const ParticleEmitter* e : scene.System<ParticleSystem>().Emitters()) {
    if (!e->IsActiveAndEnabled() || e->ParticleCount() == 0 || !camera.DrawsLayer(e->Node().Layer())) continue;
    const Bounds& b = e->WorldBounds();
    // Empty bounds cannot be tested against the view, so such an emitter is kept and is sorted by
    // its node's position below.
    if (!b.IsEmpty() && !view.Intersects(b)) continue;
    emitters_.push_back(e);
  }
  particles_.Build(emitters_, camera.Node().Right(), camera.Node().Up(), particleRanges_);
  for (size_t i = 0; i < emitters_.size(); ++i) {
    const ParticleEmitter* e = emitters_[i];
    const Bounds& b = e->WorldBounds();
    Item it;
    it.order = static_cast<uint32_t>(opaque_.size() + transparent_.size() + casters_.size());
    it.emitter = e;
    // Build returns its ranges in the order of emitters_, so the index of the emitter is also that
    // of its range.
    it.particleRange = static_cast<uint32_t>(i);
    it.queue = QUEUE_TRANSPARENT;
    it.sortingOrder = e->sortingOrder;
    it.distance = glm::length((b.IsEmpty() ? e->Node().Position() : b.Center()) - cameraPosition);
    transparent_.push_back(it);
  }
}

// What one shadow draw needs to have in common. Mirroring and culling are part of it because they
// are GL state, which cannot change between the instances of a draw.
bool ScenePass::SameGeometry(const Item& a, const Item& b) {
  return a.mesh == b.mesh && a.streamed == b.streamed && a.indexStart == b.indexStart && a.indexCount == b.indexCount &&
         a.frame->mirrored == b.frame->mirrored && (a.material->cull == CullMode::Off) == (b.material->cull == CullMode::Off);
}

// The colour pass also needs the same program and material, since their uniforms are set once per
// draw. Renderers with a fully per-instance block compare as null and may join; one with any other
// value in its block matches only itself.
bool ScenePass::SameBatch(const Item& a, const Item& b) {
  if (!SameGeometry(a, b) || a.program != b.program || a.material != b.material ||
      a.frame->mirrored != b.frame->mirrored)
    return false;
  const MeshRenderer* ra = a.frame->blockIsPerInstance ? nullptr : a.frame->renderer;
  const MeshRenderer* rb = b.frame->blockIsPerInstance ? nullptr : b.frame->renderer;
  return ra == rb;
}

// Appends every item's instance data to instances_ and joins an item to the batch before it when
// they can share a draw. Only neighbours join, so A A B A gives batches of 2, 1 and 1, and the
// drawing order stays as sorted. An emitter gets a batch without instances, which also ends the
// run before it.
void ScenePass::BuildBatches(const std::vector<Item>& items, std::vector<Batch>& batches, bool shadowKey) {
  batches.clear();
  for (const Item& it : items) {
    if (it.emitter) {
      batches.push_back({&it, 0, 0});
      continue;
    }
    const auto index = static_cast<uint32_t>(instances_.size());
    instances_.push_back(it.instance);
    if (!batches.empty()) {
      Batch& last = batches.back();
      if (!last.first->emitter && last.firstInstance + last.instanceCount == index &&
          (shadowKey ? SameGeometry(*last.first, it) : SameBatch(*last.first, it))) {
        ++last.instanceCount;
        continue;
      }
    }
    batches.push_back({&it, index, 1});
  }
}

// ---- drawing ----

void ScenePass::DrawVeiledCamera(const Environment& env, const Camera& camera, int widthPx, int heightPx,
                                 FrameStats& stats) {
  ++passStats_.cameras;
  ClearAsCameraAsks(camera, 0, widthPx, heightPx);
  if (camera.clear == Camera::ClearMode::Sky) {
    const float aspect = static_cast<float>(widthPx) / static_cast<float>(std::max(heightPx, 1));
    // DrawCamera draws the fading veil with this remembered view, so the gradient stays in place
    // even if the camera moves once the scene starts to show.
    veilViewProjection_ = camera.Projection(aspect) * camera.View();
    veilViewSet_ = true;
    DrawSky({env.veilTop, env.veilHorizon, env.veilBottom}, 1.0f, veilViewProjection_, stats);
    state_ = {};
    currentProgram_ = -1;
  }
}

void ScenePass::ClearAsCameraAsks(const Camera& camera, GLuint framebuffer, int widthPx, int heightPx) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, widthPx, heightPx);
  // glClear obeys the depth mask. If an earlier transparent draw had left it off, the old depth
  // would survive the clear.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  if (camera.clear == Camera::ClearMode::Colour) {
    glClearColor(camera.clearColour.r, camera.clearColour.g, camera.clearColour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {  // Sky (drawn by the caller) and DepthOnly
    // Colour is left as it is: the sky will fill the gaps, and a depth-only camera draws over what
    // the cameras before it left.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  state_ = {};
  currentProgram_ = -1;
}

// Draws a three-colour gradient as one triangle without vertex data. At an opacity of 1 it is a
// sky behind what is already there, and below 1 it is a veil blended over the whole frame. It sets
// GL state directly, so a caller that goes on drawing must reset state_ and currentProgram_.
void ScenePass::DrawSky(const SkyColours& sky, float opacity, const Mat4& viewProjection, FrameStats& stats) {
  skyProgram_.Use();
  skyProgram_.SetMat4("uInverseViewProjection", glm::inverse(viewProjection));
  skyProgram_.SetVec3("uSkyTop", Vec3(sky.top.r, sky.top.g, sky.top.b));
  skyProgram_.SetVec3("uSkyHorizon", Vec3(sky.horizon.r, sky.horizon.g, sky.horizon.b));
  skyProgram_.SetVec3("uSkyBottom", Vec3(sky.bottom.r, sky.bottom.g, sky.bottom.b));
  const bool veil = opacity < 1.0f;
  skyProgram_.SetFloat("uAlpha", std::clamp(opacity, 0.0f, 1.0f));
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (veil) {  // over everything
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Colour is mixed by opacity while the frame's alpha is kept: at 0.25 a pixel becomes a
    // quarter veil and three quarters scene.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  } else {  // at the far plane, behind everything drawn so far (depth was cleared to 1)
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
  }
  emptyVao_.Bind();
  // With submission off the draw is still counted, so the statistics read the same either way.
  if (settings_.submitDraws) {
    gl::DrawArrays(stats, GL_TRIANGLES, 0, 3);
  } else {
    ++stats.drawCalls;
    stats.triangles += gl::TrianglesFor(GL_TRIANGLES, 3);
  }
  glDepthMask(GL_TRUE);
}

// Renders casterBatches_ into the shadow map from the light's view. It leaves another framebuffer,
// viewport and program in effect, so DrawCamera calls it before ClearAsCameraAsks sets up the
// target for colour.
void ScenePass::DrawShadowMap(FrameStats& stats) {
  shadowMap_.BeginRender();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Only the faces turned away from the sun: a closed shape casts the same
  // shadow, its lit side never meets its own shadow (no acne), and a ground
  // plane facing the sun costs nothing. Two-sided materials cast with both.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Moves the stored depth slightly away from the light, more so on slanted faces, which keeps
  // surfaces from shadowing themselves through rounding.
  glPolygonOffset(1.0f, 1.0f);
  shadowProgram_.Use();
  shadowProgram_.SetMat4("uLightViewProjection", frame_.lightViewProjection);
  state_ = {};
  for (const Batch& b : casterBatches_) {
    const Item& it = *b.first;
    const bool twoSided = it.material->cull == CullMode::Off;
    // In this loop state_.cull holds 0 or 1 for two-sided and not a CullMode as in ApplyState,
    // which is why state_ is cleared before the loop and again after it.
    if (static_cast<int>(twoSided) != state_.cull) {
      if (twoSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      state_.cull = twoSided;
    }
    if (static_cast<int>(it.frame->mirrored) != state_.mirrored) {
      glFrontFace(it.frame->mirrored ? GL_CW : GL_CCW);
      state_.mirrored = it.frame->mirrored;
    }
    BindGeometry(it);
    PointInstances(b.firstInstance);
    if (settings_.submitDraws)
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.indexCount), it.mesh->indexType,
                              reinterpret_cast<const void*>(static_cast<size_t>(it.indexStart) * it.mesh->indexBytes),
                              static_cast<GLsizei>(b.instanceCount));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(it.indexCount / 3 * b.instanceCount);
  }
  // state_ does not track the polygon offset, so it has to be switched off here or it would shift
  // the depth of the colour pass too.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  state_ = {};
  passStats_.shadowBatches += static_cast<int>(casterBatches_.size());
  currentProgram_ = -1;
}

void ScenePass::DrawBatches(const std::vector<Batch>& batches, FrameStats& stats) {
  for (const Batch& b : batches) {
    if (b.first->emitter)
      DrawParticles(*b.first, stats);
    else
      DrawBatch(b, stats);
  }
}

// Draws one batch with the first item's material, which SameBatch has made sure all its instances
// share. A fully per-instance block is passed on as null, since its values are already in the
// instance buffer. Any other block belongs to the batch's only renderer and is sent as uniforms.
void ScenePass::DrawBatch(const Batch& batch, FrameStats& stats) {
  const Item& it = *batch.first;
  const Material& m = *it.material;
  const MaterialPropertyBlock* block = it.frame->blockIsPerInstance ? nullptr : &it.frame->renderer->PropertyBlock();
  gl::GlProgram& p = Use(it.program);
  SetMaterialUniforms(p, it.program, m, block);
  const int mode = ModeFor(m.blend);
  p.SetFloat("uBlendMode", static_cast<float>(mode));
  ApplyState(mode, static_cast<int>(m.cull), m.depthWrite, it.frame->mirrored);
  BindGeometry(it);
  // Without a colour array, attribute 3 takes the context's constant value. That value is not
  // stored in the vertex array, so white is set again for each such draw.
  if (!it.mesh->hasColours) glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
  PointInstances(batch.firstInstance);
  if (settings_.submitDraws)
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.indexCount), it.mesh->indexType,
                            reinterpret_cast<const void*>(static_cast<size_t>(it.indexStart) * it.mesh->indexBytes),
                            static_cast<GLsizei>(batch.instanceCount));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(it.indexCount / 3 * batch.instanceCount);
  passStats_.instances += static_cast<int>(batch.instanceCount);
}

void ScenePass::DrawParticles(const Item& item, FrameStats& stats) {
  const ParticleDraw::Range& range = particleRanges_[item.particleRange];
  if (range.quadCount == 0) return;
  const ParticleEmitter& e = *item.emitter;
  // kProgramCount, one past the last scene program, stands for the particle program in
  // currentProgram_ and frameUniformsSet_. frameUniformsSet_ therefore needs one slot more than
  // programs_.
  if (currentProgram_ != kProgramCount) {
    particleProgram_.Use();
    currentProgram_ = kProgramCount;
    if (!frameUniformsSet_[kProgramCount]) {
      SetFrameUniforms(particleProgram_);
      frameUniformsSet_[kProgramCount] = true;
    }
  }
  const int mode = e.blend == ParticleBlend::Additive ? kModeAdditive : kModeAlpha;
  particleProgram_.SetFloat("uBlendMode", static_cast<float>(mode));
  // Particles test depth but do not write it, so they are hidden by solid things without cutting
  // holes into each other.
  ApplyState(mode, static_cast<int>(CullMode::Off), false, false);
  BindTexture(kUnitMain, e.texture ? e.texture : softDot_);
  particles_.Bind();
  particles_.Draw(range, stats, settings_.submitDraws);
  ++passStats_.particleDraws;
}

// ---- state ----

gl::GlProgram& ScenePass::Use(Program program) {
  gl::GlProgram& p = programs_[program];
  if (currentProgram_ != program) {
    p.Use();
    currentProgram_ = program;
  }
  if (!frameUniformsSet_[program]) {
    SetFrameUniforms(p);
    frameUniformsSet_[program] = true;
  }
  return p;
}

void ScenePass::SetFrameUniforms(gl::GlProgram& p) {
  const Environment& env = *frame_.env;
  auto rgb = [](Rgba c) { return Vec3(c.r, c.g, c.b); };
  p.SetMat4("uViewProjection", frame_.viewProjection);
  p.SetMat4("uLightViewProjection", frame_.lightViewProjection);
  p.SetVec3("uCameraPos", frame_.cameraPosition);
  p.SetVec3("uSkyTop", rgb(env.skyTop));
  p.SetVec3("uFogHorizon", rgb(env.fogColour));
  p.SetVec3("uSkyBottom", rgb(env.skyBottom));
  const float range = env.fogEndM - env.fogStartM;
  // The shader gets the inverse of the fog's length: 20 to 120 m gives 0.01. A length of almost
  // zero gives 10000, a sharp edge at the start distance, instead of a division by zero.
  p.SetVec3("uFog", Vec3(env.fogStartM, range > 1e-4f ? 1.0f / range : 1e4f, env.fogEnabled ? 1.0f : 0.0f));
  p.SetVec3("uToLight", frame_.toLight);
  p.SetVec3("uSunColour", frame_.sunColour);
  p.SetVec3("uAmbientSky", rgb(env.ambientSky) * env.ambientIntensity);
  p.SetVec3("uAmbientGround", rgb(env.ambientGround) * env.ambientIntensity);
  p.SetVec3("uRimColour", rgb(env.rimColour));
  // Holds the strength, the on or off flag, the size of a texel in texture coordinates and the
  // shadowed distance. A 2048 map has a texel of 1/2048, and the lower bound of 1 covers a map
  // that has not been created.
  p.SetVec4("uShadow", Vec4(std::clamp(env.shadowStrength, 0.0f, 1.0f), frame_.shadowsOn ? 1.0f : 0.0f,
                            1.0f / static_cast<float>(std::max(shadowMap_.SizePx(), 1)), shadowMap_.DistanceM()));
  p.SetFloat("uShadowTexelM", shadowMap_.TexelWorldSize());
  p.SetFloat("uTime", frame_.time);
}

// Sends the values one program reads from a material: the block's first, then the material's, then
// a default. Tint, fatness, transparency and emission strength are absent here because they travel
// with each instance. The program must already be current, as Use leaves it.
void ScenePass::SetMaterialUniforms(gl::GlProgram& p, Program kind, const Material& m,
                                    const MaterialPropertyBlock* block) {
  const Ids& ids = Id();
  const Environment& env = *frame_.env;
  if (kind != kWater) {
    p.SetVec4("uMainTexST", VectorOr(m, block, ids.mainTexST, Vec4(1, 1, 0, 0)));
    BindTexture(kUnitMain, TextureOf(m, block, ids.mainTex));
  }
  switch (kind) {
    case kLit:
      p.SetVec3("uEmissionColour", Vec3(ColourOr(m, block, ids.emissionColor, Vec4(0, 0, 0, 1))));
      p.SetVec2("uRim", Vec2(env.rimStrength * FloatOr(m, block, ids.rimStrength, 1.0f), env.rimPower));
      break;
    case kGlow:
      p.SetVec3("uEmissionColour", Vec3(ColourOr(m, block, ids.emissionColor, Vec4(1.0f))));
      p.SetFloat("uGlowPower", FloatOr(m, block, ids.glowPower, 2.0f));
      break;
    case kWater: {
      Vec4 shallow, deep, border;
      // A single water colour takes precedence, and the deep colour is derived from it. With
      // waterDeep at its default of 0.5, darken is 0.3, so deep has 70% of the shallow brightness,
      // and an alpha of 0.8 becomes 0.95. Without that colour, the separate shallow and deep
      // properties apply.
      if (FindColour(m, block, ids.waterColor, shallow)) {
        const float darken = 0.6f * std::clamp(FloatOr(m, block, ids.waterDeep, 0.5f), 0.0f, 1.0f);
        deep = Vec4(Vec3(shallow) * (1.0f - darken), std::min(1.0f, shallow.w + 0.15f));
      } else {
        shallow = ColourOr(m, block, ids.shallowColor, Vec4(0.31f, 0.84f, 0.91f, 0.8f));
        deep = ColourOr(m, block, ids.deepColor, Vec4(0.1f, 0.44f, 0.71f, 0.95f));
      }
      if (!FindColour(m, block, ids.borderColor, border))
        border = ColourOr(m, block, ids.foamColor, Vec4(1.0f));
      p.SetVec4("uShallow", shallow);
      p.SetVec4("uDeep", deep);
      p.SetVec4("uBorder", border);
      // The default for the smallest alpha follows the shallow colour: an alpha of 0.8 gives 0.4.
      p.SetVec4("uShape", Vec4(FloatOr(m, block, ids.borderWidth, 0.35f), FloatOr(m, block, ids.waterDepth, 2.0f),
                               FloatOr(m, block, ids.waterMinAlpha, shallow.w * 0.5f),
                               FloatOr(m, block, ids.textureVisibility, 0.5f)));
      const Vec4 tiling = VectorOr(m, block, ids.tiling, Vec4(1, 1, 0, 0));
      const Vec4 distTiling = VectorOr(m, block, ids.distTiling, Vec4(1, 1, 0, 0));
      p.SetVec4("uTiling", Vec4(tiling.x, tiling.y, distTiling.x, distTiling.y));
      const Vec4 move = VectorOr(m, block, ids.moveDirection, Vec4(0.03f, 0, 0.02f, 0));
      p.SetVec2("uMove", Vec2(move.x, move.z));
      float waveHeight = FloatOr(m, block, ids.waveHeight, 0.08f);
      // FindFloat leaves waveHeight alone when the property is missing, so waterHeight replaces
      // waveHeight only where it is set.
      FindFloat(m, block, ids.waterHeight, waveHeight);
      p.SetVec3("uWave", Vec3(waveHeight, FloatOr(m, block, ids.waveLength, 3.0f), FloatOr(m, block, ids.waveSpeed, 0.8f)));
      const auto waterTex = TextureOf(m, block, ids.waterTex);
      const auto distTex = TextureOf(m, block, ids.distTex);
      BindTexture(kUnitWaterTex, waterTex);
      BindTexture(kUnitDistTex, distTex);
      // BindTexture puts the white texel in place of a missing texture, so the shader needs these
      // flags to tell a real texture from the fallback.
      p.SetVec2("uTextures", Vec2(waterTex ? 1.0f : 0.0f, distTex ? 1.0f : 0.0f));
      break;
    }
    case kUnlit:
    case kProgramCount:
      break;
  }
}

void ScenePass::BindTexture(int unit, const std::shared_ptr<const Texture>& texture) {
  if (texture && texture->Width() > 0 && texture->Height() > 0)
    backend_.Textures().Get(texture).Bind(unit);
  else
    white_.Bind(unit);
}

// Sends only what differs from state_. Code that changes any of these settings directly must reset
// state_ afterwards, or a later draw would skip a call it needs.
void ScenePass::ApplyState(int blendMode, int cull, bool depthWrite, bool mirrored) {
  if (blendMode != state_.blend) {
    if (blendMode == kModeOpaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      // Alpha and Premultiplied share one blend function, with a source factor of one. The shader
      // therefore has to multiply colour by alpha itself where that is needed, and uBlendMode
      // tells it the mode.
      if (blendMode == kModeAdditive)
        glBlendFunc(GL_ONE, GL_ONE);
      else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    state_.blend = blendMode;
  }
  if (cull != state_.cull) {
    if (cull == static_cast<int>(CullMode::Off)) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(cull == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
    }
    state_.cull = cull;
  }
  if (static_cast<int>(depthWrite) != state_.depthWrite) {
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    state_.depthWrite = depthWrite;
  }
  if (static_cast<int>(mirrored) != state_.mirrored) {
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    state_.mirrored = mirrored;
  }
}

// A streamed item's indices lie in this camera's stream and not in the mesh's own buffer, and the
// element buffer is part of the vertex array. Such items therefore need a different vertex array
// over the same vertices.
void ScenePass::BindGeometry(const Item& item) {
  if (item.streamed)
    GlMeshCache::BindStreamVao(*item.mesh, streamElements_);
  else
    item.mesh->vao.Bind();
}

// Core OpenGL ES draws take no base instance, so the attribute pointers are moved to the batch's
// first instance instead. With six vec4s of 16 bytes an instance takes 96 bytes, and a batch
// starting at instance 10 begins at byte 960. The pointers are stored in the bound vertex array,
// so BindGeometry has to come first.
void ScenePass::PointInstances(uint32_t firstInstance) {
  instanceBuffer_.Bind();
  const size_t base = static_cast<size_t>(firstInstance) * sizeof(Instance);
  constexpr int stride = sizeof(Instance);
  for (GLuint k = 0; k < 6; ++k) {
    gl::GlVertexArray::Attribute(kInstanceLocation + k, 4, GL_FLOAT, false, stride, base + k * sizeof(Vec4));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(kInstanceLocation + k, 1);
  }
}

}  // namespace platform
