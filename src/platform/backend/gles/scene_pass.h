// Draws the scene's RenderWorld: for every active camera, lowest depth
// first, it clears as the camera asks (the Environment's sky gradient, a
// colour, or depth only), renders the sun's shadow map over the camera's
// view area, then draws opaque renderers, then transparent renderers and
// particles back to front, then the world-space UI canvases it sees
// (WorldUiDraw: depth-tested against the scene, before the screen UI).
//
// Batching: every mesh draw is instanced. Renderers that share mesh,
// submesh, material and mirroring, and whose property blocks only carry
// per-instance values (base colour, fatness, transparency, emission), are
// one draw call however many there are, which keeps a level with hundreds
// of decorations within the draw-call budget. Opaque batches are sorted by
// program, material and mesh to cut state changes, instances front to back
// inside a batch; transparent draws keep strict back-to-front order and only
// merge neighbours. Renderers wholly past the fog's end are skipped when the
// fog there is exactly the sky (fog colour = sky horizon, the camera clears
// to the sky): they would draw in the sky's colour.
//
// Figures: renderers that share a MeshRenderer::mergeGroup (the parts of a
// skeleton) are put together each frame: their vertices, moved to the world
// on the CPU, go into one streamed mesh, and the submeshes that share a
// material, its per-instance values and shadow casting become one range
// (one draw however many parts); the ranges that cast are laid out next to
// each other, so the figure's shadow is one or two draws. Opaque ranges are
// shared by all figures (a crowd of guards in one uniform is one draw),
// transparent ones stay per figure for the back-to-front order. Each part
// is put in at the level of detail it would draw at alone.
//
// Detail: a renderer whose mesh has coarser levels (GlMeshCache, MeshLod)
// draws the coarsest one whose largest error is at most Settings::lodPixels
// where its bounds come nearest the camera (more in the fog, which leaves
// an error only part of its contrast: FogSlack), and casts the coarsest one whose
// error is also within that many texels of the shadow map. A tiled mesh
// (a level's scenery or ground) chooses so per tile, and draws only the
// tiles in view (casts those whose shadow can show, ShadowMap::CastsIntoView,
// as every caster does): the picked ranges are
// copied into one streamed index list, one draw per submesh as before.
//
// Copies of a mesh drawn at several levels in a frame would be a draw per
// level; they all take the finest of those levels when that costs at most
// Settings::trianglesPerDraw more triangles (a few cakes) or the mesh is
// small (coins, books: kSharedLevelMaxTriangles), and keep a level each
// otherwise.
//
// Triangle budget: a frame whose items come to more triangles than
// Settings::triangleBudget is built again with every renderer's error
// allowance raised (lodBias, up to Settings::maxLodBias), so the crowded
// moments (a post's guards and grounds, a level's first frames) keep to the
// phone's budget by drawing a little coarser, not by dropping things. The
// raised allowance is kept for later frames and eases back once they come
// well under the budget, so detail does not flicker between levels.
//
// Shadows: the map holds the sides of casters turned away from the sun; the
// lookup moves out along the surface normal (more where the sun grazes)
// and a little towards the sun by the slope, so lit surfaces of figures
// built of overlapping shapes do not shadow themselves, while the ground,
// facing the sun, moves by half a texel and contact shadows stay attached.
//
// Material names the shaders read besides the well-known ones in
// material_properties.h (block first, then material; unknown names are
// ignored):
//   "_BaseColor"         base colour of every shader; wins over "_Color"
//   water, as scene data sets it (each falls back to the water shader's own
//   _ShallowColor / _DeepColor / _FoamColor / _Wave* values when missing):
//   "_WaterColor"        colour (alpha = opacity in the deep part)
//   "_WaterDeep"         0..1, how much darker the deep part is
//   "_WaterDepth"        metres from the surface's edge to full depth colour
//   "_WaterMinAlpha"     opacity at the very edge
//   "_WaterHeight"       wave height, metres (0 = a flat mirror)
//   "_BorderWidth"       metres of foam along the edge, in "_BorderColor"
//   "_WaterTex"          caustics / ripples texture, tiled by "_Tiling" (x, y)
//                        over the surface's uv, blended by "_TextureVisibility"
//   "_MoveDirection"     (x, _, z, _): texture drift in uv per second
//   "_DistTex"           distortion texture (rg around 0.5) tiled by "_DistTiling"
// The edge is where the mesh's uv reaches 0 or 1 (a plane's outline).
//
// Resolution: the cameras draw at the backend's SceneScale() of the
// drawable into a SceneTarget, copied up (colour filtered, depth as it is);
// the world-space UI then draws at full resolution on the copied depth, as
// the screen UI does after it. Detail levels are picked for the pixels
// actually drawn, so a smaller scale also draws coarser far meshes.
//
// Veil (Environment::veil, start-up): at 1 each camera draws only a sky in
// the veil's colours, so the first frames cost a full-screen triangle and
// no scene work at all (no renderers collected, no shadow map, no programs
// but the sky's used: the driver compiles nothing else for them); between
// 0 and 1 the scene is drawn as usual and that sky goes over it, world-space
// UI included, with the veil as its opacity. The veil keeps the view of the
// last frame it hid everything in: the camera goes to the level's start as
// the level arrives, and the sky the player saw must not jump with it.
//
// Counting: one draw call per batch, sky and particle emitter; triangles are
// indices / 3 times instances (shadow-map draws included: they are real
// work).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/backend/gles/gl_mesh_cache.h"
#include "platform/backend/gles/gl_objects.h"
#include "platform/backend/gles/gl_pass.h"
#include "platform/backend/gles/gl_program.h"
#include "platform/backend/gles/particle_draw.h"
#include "platform/backend/gles/scene_target.h"
#include "platform/backend/gles/shadow_map.h"
#include "platform/backend/gles/world_ui_draw.h"
#include "platform/math/math.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh.h"

namespace platform {

class GlesRenderer;
class Camera;
class Environment;
class Light;
class Material;
class MaterialPropertyBlock;
class MeshRenderer;
class ParticleEmitter;
class RenderWorld;
class Texture;
struct MeshLod;
struct MeshLodSet;

class ScenePass : public GlPass {
 public:
  struct Settings {
    bool shadows = true;
    int shadowMapSizePx = 1024;
    float shadowDistanceM = 32.0f;  // from the camera; shadows fade out before it
    // Waits for the GPU after each step and records its time in PassStats
    // (benchmarks and read-outs; it stalls the pipeline, so off in play).
    bool timeSteps = false;
    // Coarser levels of a mesh (GlMeshCache) are drawn where their largest
    // error is at most this many pixels; 0 draws every mesh in full.
    float lodPixels = 0.75f;
    // A new mesh draws in full until its levels are built: about this many
    // triangles' worth of meshes at a time (a few milliseconds of work),
    // those seen most first, taken up once a frame has uploaded what it
    // draws and before it draws (twice in a frame still over its triangle
    // budget); 0 builds them on the first upload.
    size_t lodTrianglesPerFrame = 40000;
    // ... built on a helper thread, so no frame waits for them (they come a
    // few frames later); false builds them in the frame, the same on every
    // run (tests that count a given frame's triangles).
    bool lodThread = true;
    // Triangles one camera's items may come to (shadow map included); the
    // frame's particles, sky and world UI come on top, hence the margin
    // under a 200k frame budget. 0: no budget.
    size_t triangleBudget = 190000;
    // The most the error allowance is raised for it, on a target 1280 px
    // tall; a taller one may go further in proportion, so the largest error
    // stays the same share of the picture.
    float maxLodBias = 4.0f;
    // What one draw call is worth in triangles, for drawing copies of a
    // mesh at one level rather than at several.
    size_t trianglesPerDraw = 3000;
    // False: every draw is collected, batched and counted in FrameStats as
    // if drawn, but not handed to GL (budget sweeps over whole levels on a
    // software rasteriser; the picture is the cleared frame and the UI).
    bool submitDraws = true;
    // Renderers that share a MeshRenderer::mergeGroup are put together
    // (see Figures above); false draws each on its own.
    bool mergeFigures = true;
  };

  // Steps of a camera's drawing, for PassStats::stepMs.
  enum Step : uint8_t { kStepCollect, kStepShadow, kStepOpaque, kStepSky, kStepTransparent, kStepWorldUi, kStepCount };

  // What the last frame drew, summed over cameras (for tests and read-outs).
  struct PassStats {
    int cameras = 0;
    int visibleRenderers = 0;  // passed layer and frustum tests, not hidden by fog
    int culledRenderers = 0;   // drawable but outside the frustum or wholly past the fog's end
    int opaqueBatches = 0;
    int transparentBatches = 0;
    int shadowBatches = 0;
    int particleDraws = 0;
    int instances = 0;  // renderer submeshes drawn, shadow map excluded
    int worldUiItems = 0;  // images and texts of world-space canvases
  int sceneWidthPx = 0, sceneHeightPx = 0;  // what the scene was drawn at (the resolution scale)
    std::array<double, kStepCount> stepMs{};  // with Settings::timeSteps, summed over cameras
  };

  explicit ScenePass(GlesRenderer& backend);
  ~ScenePass() override;
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  // ---- GlPass ----
  const char* Name() const override { return "scene"; }
  void Draw(Scene& scene, int widthPx, int heightPx, FrameStats& stats) override;

  // ---- settings and inspection ----
  Settings& GetSettings() { return settings_; }
  const PassStats& LastStats() const { return passStats_; }
  bool Ready();  // every program built (builds those not needed yet)
  const GlMeshCache& Meshes() const { return meshes_; }

 private:
  enum Program : uint8_t { kLit, kUnlit, kGlow, kWater, kProgramCount };

  // One float block per instance, read by locations 4..9.
  struct Instance {
    Mat4 model;
    Vec4 tint;
    Vec4 params;  // fatness, transparency, emission, receives shadows
  };

  // A renderer's frame data, shared by its submeshes and by the shadow map.
  struct RendererFrame {
    const MeshRenderer* renderer;
    Mat4 model;
    Vec3 centre;
    bool mirrored;
    bool blockIsPerInstance;  // the block only holds values carried per instance
    bool visible;
    bool caster = false;
    float lodCell = 0;  // coarsest level cell allowed, in the mesh's units
    float lodCellPerM = 0;  // ... per metre from the camera (tiles choose by their own distance)
    float casterCell = 0;   // coarsest allowed in the shadow map (its texel), in the mesh's units
  };

  // What a tile of a tiled mesh draws this frame.
  struct TilePick {
    uint8_t level, casterLevel;
    bool visible, caster;
    float distance;  // from the camera to its nearest point, metres
  };

  // One submesh of one renderer, or a particle emitter (transparent list).
  struct Item {
    const RendererFrame* frame = nullptr;
    const Material* material = nullptr;
    GpuMesh* mesh = nullptr;
    uint32_t indexStart = 0, indexCount = 0;
    Program program = kLit;
    int queue = 0;
    int sortingOrder = 0;
    float distance = 0;
    const ParticleEmitter* emitter = nullptr;
    uint32_t particleRange = 0;
    uint32_t order = 0;  // collection order: the last tie-break of every sort
    bool streamed = false;  // indices in the pass's streamed list (a tiled mesh), not the mesh's own
    Instance instance{};
  };

  struct Batch {
    const Item* first;  // the state and uniforms come from here
    uint32_t firstInstance;
    uint32_t instanceCount;
  };

  // Every program but the sky's, and what they draw with (once; false
  // when one did not build: the pass then draws nothing but veiled frames).
  bool BuildScenePrograms();

  // ---- frame steps ----
  // Into sceneFramebuffer_ at `widthPx` x `heightPx` (the scaled size); the
  // world-space UI too when `withWorldUi` (else it is drawn after the copy).
  void DrawCamera(Scene& scene, RenderWorld& world, Camera& camera, int widthPx, int heightPx, bool withWorldUi,
                  FrameStats& stats);
  void CollectRenderers(RenderWorld& world, const Camera& camera, Vec3 cameraPosition);
  void BuildItems(Vec3 cameraPosition);
  // A tiled mesh's items: its tiles picked and their ranges streamed.
  void BuildTiledItems(const RendererFrame& f, GpuMesh& gpu, const Item& prototype, size_t slot);
  void PickTiles(const RendererFrame& f, const GpuMesh& gpu, Vec3 cameraPosition);
  // Appends the picked tiles' ranges of `slot` to the streamed list; returns (start, count) in it.
  std::pair<uint32_t, uint32_t> StreamTiles(const GpuMesh& gpu, size_t slot, bool casters);
  // The figures' items (mergeParts_, collected by BuildItems) and their
  // streamed mesh; each part at the coarsest level its nearest point allows.
  void BuildMergedItems(Vec3 cameraPosition);
  // Puts part `part` of mergeParts_ into the streamed mesh at `level` (null:
  // in full) and its submeshes into mergeSlots_, for the screen and/or the shadow map.
  void MergePart(size_t part, uint32_t group, const MeshLod* level, const MeshLodSet* levels, bool draws, bool casts);
  void CollectParticles(Scene& scene, const Camera& camera, Vec3 cameraPosition);
  // Consecutive items that can share a draw become one batch; shadow batches
  // only need the same geometry.
  void BuildBatches(const std::vector<Item>& items, std::vector<Batch>& batches, bool shadowKey);
  // The gradient behind everything (opacity 1, at the far plane) or, below
  // 1, blended over everything drawn.
  struct SkyColours {
    Rgba top, horizon, bottom;
  };
  void DrawSky(const SkyColours& sky, float opacity, const Mat4& viewProjection, FrameStats& stats);
  // Binds `framebuffer` at the size and clears as the camera asks (colour,
  // or depth only: the sky is the caller's).
  void ClearAsCameraAsks(const Camera& camera, GLuint framebuffer, int widthPx, int heightPx);
  // A camera's frame when the veil hides the whole scene.
  void DrawVeiledCamera(const Environment& env, const Camera& camera, int widthPx, int heightPx, FrameStats& stats);
  void DrawShadowMap(FrameStats& stats);
  void DrawBatches(const std::vector<Batch>& batches, FrameStats& stats);
  void DrawBatch(const Batch& batch, FrameStats& stats);
  void DrawParticles(const Item& item, FrameStats& stats);

  // Ends the step begun at the last call (timeSteps only).
  void EndStep(Step step);

  // ---- state ----
  gl::GlProgram& Use(Program program);
  void SetFrameUniforms(gl::GlProgram& p);
  void SetMaterialUniforms(gl::GlProgram& p, Program kind, const Material& m, const MaterialPropertyBlock* block);
  void BindTexture(int unit, const std::shared_ptr<const Texture>& texture);
  void ApplyState(int blendMode, int cull, bool depthWrite, bool mirrored);
  void BindGeometry(const Item& item);  // the mesh's vertex array, or its streamed one
  void PointInstances(uint32_t firstInstance);
  static bool SameBatch(const Item& a, const Item& b);
  // The coarsest of `levels` (finest first) whose cell is at most `cell`; null: the full mesh.
  // (GPU levels, or their CPU copies for figures put together.)
  template <class Level>
  static const Level* CoarsestWithin(const std::vector<Level>& levels, float cell) {
    const Level* lod = nullptr;
    for (const Level& l : levels) {
      if (l.cellM > cell) break;
      lod = &l;
    }
    return lod;
  }
  // How many times the level-of-detail error may grow at this distance:
  // where the fog has taken a share of a thing's colour, and the fog is the
  // sky's (fogHides), an error in its shape shows with only the rest of its
  // contrast (1 / what is left, at most kMaxFogSlack); 1 without such fog.
  float FogSlack(float distanceM) const;
  // Triangles of the collected items (what the opaque, transparent and
  // shadow batches will draw).
  size_t ItemTriangles() const;
  // Gives the copies of a mesh the finest cell among them where that costs
  // few triangles (see above).
  void ShareMeshLevels();
  // Triangles of `mesh` at `level` (nullptr: in full).
  static size_t LevelTriangles(const Mesh& mesh, const GpuMeshLod* level);
  static constexpr size_t kSharedLevelMaxTriangles = 2000;
  // Keeps the items within Settings::triangleBudget (see Triangle budget
  // above): raises lodBias_ and builds them again when they are over, lets
  // it ease back when well under.
  void KeepToTriangleBudget(Vec3 cameraPosition, int heightPx);
  void ScaleDetailCells(float factor);
  static constexpr float kMaxFogSlack = 8.0f;
  // Grows `last` by `next` when they are neighbouring ranges of one
  // renderer's mesh that may be drawn as one (shadow: same culling).
  static bool ExtendLast(Item& last, const Item& next, bool shadowKey);
  static bool SameGeometry(const Item& a, const Item& b);

  GlesRenderer& backend_;
  Settings settings_;
  PassStats passStats_;
  bool ready_ = false;  // the sky's program built
  bool sceneProgramsTried_ = false, sceneProgramsBuilt_ = false;

  std::array<gl::GlProgram, kProgramCount> programs_;
  std::array<bool, kProgramCount + 1> frameUniformsSet_{};  // last: particles
  gl::GlProgram shadowProgram_;
  gl::GlProgram skyProgram_;
  gl::GlProgram particleProgram_;
  gl::GlVertexArray emptyVao_;
  gl::GlTexture white_;
  std::shared_ptr<Texture> softDot_;
  GlMeshCache meshes_;
  ShadowMap shadowMap_;
  ParticleDraw particles_;
  WorldUiDraw worldUi_;
  SceneTarget target_;       // the scaled scene's framebuffer
  bool targetCopies_ = true;  // the default framebuffer takes copies (not multisampled)
  Mat4 veilViewProjection_{1.0f};  // of the last wholly veiled frame
  bool veilViewSet_ = false;
  GLuint sceneFramebuffer_ = 0;  // what the cameras draw into this frame (0: the frame itself)
  gl::GlBuffer instanceBuffer_{GL_ARRAY_BUFFER};

  // Per camera, reused (no allocation once warm).
  struct FrameUniforms {
    Mat4 viewProjection{1.0f};
    Mat4 lightViewProjection{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec3 toLight{0, 1, 0};
    Vec3 sunColour{0.0f};
    bool shadowsOn = false;
    float metresPerPxAt1M = 0;  // frame height of the view at 1 m, per pixel
    Frustum view;
    bool fogHides = false;  // things wholly past the fog's end are not drawn
    float fogEnd2 = 0;      // square of the fog's end, metres
    float fogStartM = 0, fogInvRangeM = 0;
    float time = 0;
    const Environment* env = nullptr;
  } frame_;
  struct GlState {
    int blend = -1, cull = -1, depthWrite = -1, mirrored = -1;
  } state_;
  int currentProgram_ = -1;
  bool lodsBuilt_ = false;  // this frame's level-of-detail budget is spent
  float lodBias_ = 1.0f;     // the error allowance's factor for the triangle budget
  uint64_t stepStartTicks_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<RendererFrame> renderers_;
  std::vector<uint32_t> byMesh_;  // renderers_ not merged or tiled, ordered by mesh (ShareMeshLevels)
  std::vector<Item> opaque_, transparent_, casters_;
  std::vector<Batch> opaqueBatches_, transparentBatches_, casterBatches_;
  std::vector<Instance> instances_;
  std::vector<TilePick> tilePicks_;     // of the tiled mesh being collected
  std::vector<uint8_t> streamIndices_;  // picked ranges of tiled meshes, uploaded with the instances
  gl::GlBuffer streamElements_{GL_ELEMENT_ARRAY_BUFFER};
  // Figures put together (BuildMergedItems).
  struct MergeSlot {
    uint32_t part;   // in mergeParts_
    uint32_t group;  // in mergedFrames_
    uint32_t base;   // added to the part's vertex numbers
    Submesh range;   // in *indices, vertex numbers of the part's mesh (and its levels)
    const std::vector<uint32_t>* indices;
    const Material* material;
    Vec4 tint, params;
    bool casts, transparent, draws;  // draws: on screen (else cast only)
  };
  std::vector<uint32_t> mergeParts_;          // renderers_ indices of parts, by group once sorted
  std::vector<RendererFrame> mergedFrames_;   // one per group; items point here (reserved, never moved)
  std::vector<MergeSlot> mergeSlots_;
  std::vector<uint8_t> mergedVertices_;       // GlMeshCache's layout, with colours
  std::vector<uint32_t> mergedIndices_;
  GpuMesh merged_;
  bool mergedLayoutSet_ = false;
  std::vector<const ParticleEmitter*> emitters_;
  std::vector<ParticleDraw::Range> particleRanges_;
};

}  // namespace platform
