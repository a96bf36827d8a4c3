// GLSL ES 3.00 sources of the scene renderer's programs. Every mesh program
// shares one instanced vertex interface so any batch draws with any of
// them:
//   0 position, 1 normal, 2 uv, 3 vertex colour       (per vertex, GlMeshCache)
//   4..7 model matrix columns                         (per instance)
//   8 tint: the renderer's base colour                (per instance)
//   9 params: fatness m, transparency, emission, receives shadows (per instance)
// Lighting is in world space; fog blends to the sky gradient seen along the
// view ray, so distant scenery melts into the sky behind it.
#pragma once

#include <string>

namespace platform::scene_shaders {

// ---- instanced mesh programs (vertex + fragment) ----
std::string LitVertex();
std::string LitFragment();     // lit and transparent
std::string UnlitFragment();   // shares LitVertex
std::string GlowFragment();    // shares LitVertex
std::string WaterVertex();
std::string WaterFragment();
std::string ShadowVertex();    // depth only, for the sun's shadow map
std::string ShadowFragment();

// ---- screen and sprite programs ----
std::string SkyVertex();  // one full-screen triangle from gl_VertexID
std::string SkyFragment();
std::string ParticleVertex();
std::string ParticleFragment();

}  // namespace platform::scene_shaders
