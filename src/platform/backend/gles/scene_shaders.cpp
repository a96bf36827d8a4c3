/*
 * Builds the GLSL ES 3.00 source of the scene's programs as strings; nothing is compiled here and
 * no state is kept. A shader is either one literal or shared chunks joined in front of its own
 * main(). The instanced vertex shaders take a model matrix, tint and parameters per instance from
 * attributes 4 to 9; the lit and water ones hand what the fragment needs on as varyings. The lit,
 * unlit, glow, water and particle fragments work out a straight colour and an alpha, then pass
 * both with the fog to Output, which applies the blend convention. Varying and uniform names are
 * the contract between stages, so a rename has to be made on both sides.
 */
#include "platform/backend/gles/scene_shaders.h"

namespace platform::scene_shaders {
namespace {

// ---- shared pieces ----

constexpr const char* kInstancedInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aParams;  // fatness m, transparency, emission, receives shadows

// Normals go through the inverse transpose of the model's 3x3 part: its
// cofactor matrix, up to the determinant, whose sign keeps mirrored
// instances' normals pointing out.
vec3 InstanceNormal(mat4 model, vec3 n) {
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float det = dot(c0, cross(c1, c2));
  vec3 w = cofactor * n * (det < 0.0 ? -1.0 : 1.0);
  float len = length(w);
  return len > 1e-8 ? w / len : vec3(0.0, 1.0, 0.0);
}
)";

// Sky gradient and distance fog; the fog's horizon is the fog colour so a
// level can warm or cool the haze without repainting its sky.
constexpr const char* kFogChunk = R"(
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uFogHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uFog;  // start m, 1 / (end - start), enabled

vec3 FogSky(vec3 dir) {
  float y = clamp(dir.y, -1.0, 1.0);
  return y >= 0.0 ? mix(uFogHorizon, uSkyTop, y) : mix(uFogHorizon, uSkyBottom, -y);
}
float FogAmount(float distance) { return uFog.z * clamp((distance - uFog.x) * uFog.y, 0.0, 1.0); }
)";

// Output conventions of every blended program: premultiplied colour, blended
// with ONE / ONE_MINUS_SRC_ALPHA (alpha) or ONE / ONE (additive).
//   uBlendMode 0 opaque, 1 alpha, 2 additive, 3 premultiplied input
constexpr const char* kOutputChunk = R"(
uniform float uBlendMode;
out vec4 fragColour;

void Output(vec3 colour, float alpha, float fog, vec3 fogColour) {
  int mode = int(uBlendMode + 0.5);
  if (mode == 2) {  // light adds: fog fades it out instead of tinting
    float a = alpha * (1.0 - fog);
    fragColour = vec4(colour * a, a);
  } else if (mode == 0) {
    fragColour = vec4(mix(colour, fogColour, fog), 1.0);
  } else {
    vec3 c = mix(colour, fogColour, fog);
    fragColour = mode == 3 ? vec4(c, alpha) : vec4(c * alpha, alpha);
  }
}
)";

// Base colour from the texture (stored premultiplied by the texture cache),
// the vertex colour and the renderer's tint.
constexpr const char* kBaseChunk = R"(
uniform sampler2D uMainTex;
vec4 BaseColour(vec2 uv, vec4 vertexTint) {
  vec4 t = texture(uMainTex, uv);
  vec3 straight = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
  return vec4(straight, t.a) * vertexTint;
}
)";

// The order of the parts matters: the #version line has to come first, a fragment's default float
// precision before the first chunk that declares a float, and the chunks before the body that
// calls their functions.
std::string Join(std::initializer_list<const char*> parts) {
  std::string s;
  // Chunks are raw literals that begin and end with a line break, so the last token of one cannot
  // run into the first of the next.
  for (const char* p : parts) s += p;
  return s;
}

}  // namespace

// ---- lit / unlit / glow ----

std::string LitVertex() {
  // Fatness moves the vertex along the world-space unit normal after the model matrix, so it stays
  // in metres whatever the instance's scale. The lookup shift, in shadow texels: facing the sun
  // (ndl 1) it is 0.5 along the normal and 0 towards the sun; at 45 degrees about 1.56 and 0.5;
  // edge-on (ndl 0) 2 and 1, as slope is capped at 2. vShadowPos is not divided by w, which holds
  // only for a light projection that leaves w at 1, such as an orthographic one.
  return Join({"#version 300 es\n", kInstancedInputs, R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uMainTexST;
uniform float uShadowTexelM;  // m of world per shadow-map texel
uniform vec3 uToLight;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec3 vParams;  // transparency, emission, receives shadows
out vec3 vShadowPos;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 n = InstanceNormal(model, aNormal);
  vec3 world = (model * vec4(aPosition, 1.0)).xyz + n * aParams.x;
  vWorldPos = world;
  vNormal = n;
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vColour = aColour * aTint;
  vParams = aParams.yzw;
  // Where the shadow is looked up. The map holds the sides turned away from
  // the sun; a lit surface is compared against whatever else lies within a
  // texel or two of it (the next primitive of a figure, its own far side
  // at a grazing angle). Moving the lookup out along the normal, more the
  // more the sun grazes the surface (a texel there spans the most depth),
  // and a little towards the sun in proportion to the slope, keeps a
  // surface from shadowing itself; a surface facing the sun (the ground)
  // moves by half a texel only, so contact shadows stay attached.
  float ndl = dot(n, uToLight);
  float sinLight = sqrt(clamp(1.0 - ndl * ndl, 0.0, 1.0));
  float slope = min(sinLight / max(abs(ndl), 0.05), 2.0);
  vec3 lookup = world + n * (uShadowTexelM * (0.5 + 1.5 * sinLight)) + uToLight * (uShadowTexelM * 0.5 * slope);
  vShadowPos = (uLightViewProjection * vec4(lookup, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)"});
}

// Light is rolled off by Shoulder before shadow, rim and emission, so those last two can still
// push a colour past 1. A channel at 1.0 becomes 0.8 + 0.2 * (1 - 1/e), about 0.93, while one at
// 0.8 or less is unchanged. At ndl 0 the wrapped diffuse is still 0.3 / 1.3, about 0.23, but
// facing is 0, so the shadow map is not read there; from ndl 0.25 up the shadow counts in full. A
// fully shadowed point with strength 0.6 keeps 0.4 of its colour, and half its rim.
std::string LitFragment() {
  // sampler2DShadow has no default precision in GLSL ES, hence its own precision line. uToLight is
  // declared in the vertex stage too and must have the same precision in both for the program to
  // link, so float stays highp here. In SunVisibility two taps sum to 0..2; when they disagree,
  // four are summed and halved back to that range: taps 1, 0, 1, 1 give 1.5, a visibility of 0.75.
  // Points outside the map count as lit. With a fade distance of 32 m, shadows weaken from 25.6 m
  // and are gone at 32 m.
  return Join({"#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n", kFogChunk,
               kOutputChunk, kBaseChunk, R"(
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uSunColour;  // colour x intensity; black without a light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColour;
uniform vec2 uRim;        // strength (scene x material), power
uniform vec3 uEmissionColour;
uniform vec4 uShadow;     // strength, enabled, texel size, fade distance m
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec3 vParams;
in vec3 vShadowPos;

// Bilinear compare taps at four corners: a soft penumbra about three texels
// wide. Two diagonal taps first; only where they disagree (near an edge)
// the other two, which keeps the cost down on software rasterisers.
float SunVisibility(vec3 p, float distance) {
  if (uShadow.y < 0.5 || vParams.z < 0.5) return 1.0;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = uShadow.z * 0.75;
  float s = texture(uShadowMap, p + vec3(-t, -t, 0.0)) + texture(uShadowMap, p + vec3(t, t, 0.0));
  if (s > 0.001 && s < 1.999) {
    s += texture(uShadowMap, p + vec3(t, -t, 0.0)) + texture(uShadowMap, p + vec3(-t, t, 0.0));
    s *= 0.5;
  }
  float fade = clamp((distance - uShadow.w * 0.8) / (uShadow.w * 0.2), 0.0, 1.0);
  return mix(s * 0.5, 1.0, fade);
}

// Sunlit tops go past 1; rolling them off above 0.8 keeps their hue instead
// of clipping to flat yellow-white.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
  vec4 base = BaseColour(vUv, vColour);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // the inside of a two-sided surface
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-4);

  // Wrapped diffuse keeps the terminator soft; the hemisphere ambient keeps
  // the shaded side coloured rather than grey.
  float ndl = dot(n, uToLight);
  float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 light = ambient * 0.8 + uSunColour * diffuse * 0.55;
  vec3 colour = Shoulder(base.rgb * light);

  // Shadow darkens only what faces the sun, so a shaded side is not
  // darkened twice.
  float facing = smoothstep(0.0, 0.25, ndl);
  float sun = facing > 0.0 ? SunVisibility(vShadowPos, distance) : 1.0;
  colour *= 1.0 - uShadow.x * (1.0 - sun) * facing;

  float rim = uRim.x * pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), uRim.y);
  colour += uRimColour * rim * (0.5 + 0.5 * sun);
  colour += uEmissionColour * vParams.y;

  float alpha = base.a * (1.0 - vParams.x);
  Output(colour, alpha, FogAmount(distance), FogSky(-v));
}
)"});
}

// Takes LitVertex's outputs, so the two can be linked as one program. No light, shadow or emission
// enters the colour: it is texture times vertex colour times tint, then fog.
std::string UnlitFragment() {
  // BaseColour undoes the texture's premultiplication because transparency still has to scale the
  // alpha and Output multiplies by the result. A texel stored as 0.4 with alpha 0.5 becomes 0.8;
  // at transparency 0.5 the alpha is 0.25 and alpha blending writes 0.2.
  return Join({"#version 300 es\nprecision highp float;\n", kFogChunk, kOutputChunk, kBaseChunk, R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec3 vParams;
in vec3 vShadowPos;

void main() {
  vec4 base = BaseColour(vUv, vColour);
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
  Output(base.rgb, base.a * (1.0 - vParams.x), FogAmount(distance), FogSky(-toCamera / max(distance, 1e-4)));
}
)"});
}

// Also fed by LitVertex. The absolute value of dot(n, v) makes front and back faces glow alike, so
// the normal needs no flip as it does in LitFragment.
std::string GlowFragment() {
  // Without emission, a point facing the camera gets 0.45 of the base colour at 0.35 of its alpha,
  // and the silhouette 1.35 at full alpha. Emission 1 lifts the facing point to 1.05 of the base
  // plus uEmissionColour, at 0.85 alpha. The power is held at 0.05 or more because pow(0, 0) is
  // undefined in GLSL.
  return Join({"#version 300 es\nprecision highp float;\n", kFogChunk, kOutputChunk, kBaseChunk, R"(
uniform vec3 uEmissionColour;
uniform float uGlowPower;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec3 vParams;
in vec3 vShadowPos;

// A halo: faint where the surface faces the camera, strongest at its
// silhouette; emission brightens the whole body towards white-hot.
void main() {
  vec4 base = BaseColour(vUv, vColour);
  vec3 n = normalize(vNormal);
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-4);
  float edge = pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), max(uGlowPower, 0.05));
  float emission = vParams.y;
  vec3 colour = base.rgb * (0.45 + 0.9 * edge) + uEmissionColour * emission + base.rgb * emission * 0.6;
  float alpha = base.a * (1.0 - vParams.x) * clamp(0.35 + 0.65 * edge + 0.5 * emission, 0.0, 1.0);
  Output(colour, alpha, FogAmount(distance), FogSky(-v));
}
)"});
}

// ---- water ----

std::string WaterVertex() {
  // Wave phase comes from world position, so surfaces side by side with the same settings move as
  // one. The weights 0.6 and 0.4 add up to 1, which keeps the displacement within uWave.x either
  // way. The floor of 0.05 m on the wave length avoids a division by zero. The slope bends the
  // normal in full on a level surface (normal 0, 1, 0) and not at all on one whose normal is 1, 0,
  // 0. vUv is passed on untiled because WaterFragment finds the surface's edge where it reaches 0
  // or 1; fatness is not applied.
  return Join({"#version 300 es\n", kInstancedInputs, R"(
uniform mat4 uViewProjection;
uniform vec3 uWave;  // height m, length m, speed m/s
uniform float uTime;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec3 vParams;

// Two crossing sine trains; the normal follows their slope.
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 n = InstanceNormal(model, aNormal);
  vec3 world = (model * vec4(aPosition, 1.0)).xyz;
  float k = 6.2831853 / max(uWave.y, 0.05);
  vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.45, 0.89);
  float p1 = dot(world.xz, d1) * k + uTime * uWave.z * k;
  float p2 = dot(world.xz, d2) * k * 1.37 + uTime * uWave.z * k * 1.1;
  float h = uWave.x * (0.6 * sin(p1) + 0.4 * sin(p2));
  vec2 slope = uWave.x * k * (0.6 * cos(p1) * d1 + 0.4 * 1.37 * cos(p2) * d2);
  world += n * h;
  vWorldPos = world;
  vNormal = normalize(n - vec3(slope.x, 0.0, slope.y) * (1.0 - abs(n.x) - abs(n.z)));
  vUv = aUv;
  vColour = aColour * aTint;
  vParams = aParams.yzw;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)"});
}

// EdgeDistance inverts the screen-space derivatives of uv to get metres of world per unit of u and
// v. On a plane 10 m wide, u = 0.1 gives 0.1 * 10 = 1 m. Where uv does not vary enough to invert,
// it returns 10000 m, so the point is treated as deep water without foam. A uv outside 0..1 gives
// a negative distance, which clamps to depth 0.
std::string WaterFragment() {
  // Seen from straight above, the deepest water is 0.85 of the way from uShallow to uDeep; grazing
  // views add the rest through fresnel. With a border 0.5 m wide, foam is solid up to 0.275 m from
  // the edge and gone at 0.5 m, and the wobble shifts both by up to 0.125 m. Width 0 skips the
  // smoothstep, whose result is undefined when its two edges are equal. Alpha runs from uShape.z
  // at the edge to the water's own at full depth; foam and glints can only raise it, so they show
  // on clear water.
  return Join({"#version 300 es\nprecision highp float;\n", kFogChunk, kOutputChunk, R"(
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform vec4 uBorder;
uniform vec4 uShape;    // border width m, depth m (edge to full colour), minimum alpha, texture visibility
uniform vec4 uTiling;   // water texture xy, distortion texture zw
uniform vec2 uMove;     // texture drift, uv per second
uniform vec2 uTextures; // has water texture, has distortion texture
uniform float uTime;
uniform vec3 uToLight;
uniform vec3 uSunColour;
uniform sampler2D uWaterTex;
uniform sampler2D uDistTex;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec3 vParams;

// Metres from the surface's nearest edge, from how uv maps onto the world
// (exact on any flat, linearly mapped surface such as a plane mesh).
float EdgeDistance() {
  vec3 dpx = dFdx(vWorldPos), dpy = dFdy(vWorldPos);
  vec2 dtx = dFdx(vUv), dty = dFdy(vUv);
  float det = dtx.x * dty.y - dtx.y * dty.x;
  if (abs(det) < 1e-12) return 1e4;
  vec3 dpdu = (dpx * dty.y - dpy * dtx.y) / det;
  vec3 dpdv = (dpy * dtx.x - dpx * dty.x) / det;
  float du = min(vUv.x, 1.0 - vUv.x) * length(dpdu);
  float dv = min(vUv.y, 1.0 - vUv.y) * length(dpdv);
  return min(du, dv);
}

void main() {
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-4);
  vec3 n = normalize(vNormal);
  // Small ripples on top of the vertex waves, for glints.
  vec2 rp = vWorldPos.xz * 2.3 + uMove * uTime * 3.0;
  n = normalize(n + 0.12 * vec3(sin(rp.x + uTime * 1.7) * cos(rp.y * 0.7), 0.0, cos(rp.y - uTime * 1.3) * sin(rp.x * 0.6)));

  float edge = EdgeDistance();
  float depth = clamp(edge / max(uShape.y, 0.01), 0.0, 1.0);
  float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  vec4 water = mix(uShallow, uDeep, clamp(depth * 0.85 + fresnel * 0.4, 0.0, 1.0));
  water.rgb *= vColour.rgb;

  vec2 uv = vUv;
  if (uTextures.y > 0.5) {
    vec2 d = texture(uDistTex, vUv * uTiling.zw + uMove * uTime * 0.5).rg - 0.5;
    uv += d * 0.08;
  }
  if (uTextures.x > 0.5) {
    vec4 t = texture(uWaterTex, uv * uTiling.xy + uMove * uTime);
    water.rgb = mix(water.rgb, water.rgb + t.rgb * 0.7, uShape.w * t.a);
  } else {
    // No texture: soft moving caustic lines in its place.
    vec2 c = uv * uTiling.xy * 6.0 + uMove * uTime * 4.0;
    float lines = pow(0.5 + 0.5 * sin(c.x * 3.1 + sin(c.y * 2.3 + uTime)) * sin(c.y * 2.7 + sin(c.x * 1.9 - uTime)), 6.0);
    water.rgb += vec3(lines) * 0.35 * uShape.w;
  }

  // Sun glint and sky reflection at grazing angles.
  vec3 h = normalize(uToLight + v);
  float specular = pow(max(dot(n, h), 0.0), 80.0) * 1.2;
  vec3 colour = water.rgb + uSunColour * specular + FogSky(reflect(-v, n)) * fresnel * 0.35;

  // Foam along the border, wobbling with time.
  float wobble = 0.25 * uShape.x * sin(vWorldPos.x * 3.0 + vWorldPos.z * 2.0 + uTime * 2.4);
  float foam = uShape.x > 0.0 ? 1.0 - smoothstep(uShape.x * 0.55, uShape.x, edge + wobble) : 0.0;
  colour = mix(colour, uBorder.rgb, foam * uBorder.a);

  float alpha = mix(uShape.z, water.a, depth);
  alpha = max(alpha, foam * uBorder.a);
  alpha = clamp(alpha + specular, 0.0, 1.0) * vColour.a * (1.0 - vParams.x);
  Output(colour, alpha, FogAmount(distance), FogSky(-v));
}
)"});
}

// ---- shadow map ----

std::string ShadowVertex() {
  // Fatness has to be applied as in LitVertex, or a fattened figure and its shadow would differ in
  // outline; the lookup shift belongs to the reading side only. InstanceNormal matters here as
  // well: for a model mirrored in x, the cofactor matrix is diag(1, -1, -1) and the determinant
  // -1, so the sign flip gives diag(-1, 1, 1) and the vertex still moves outwards.
  return Join({"#version 300 es\n", kInstancedInputs, R"(
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 n = InstanceNormal(model, aNormal);
  vec3 world = (model * vec4(aPosition, 1.0)).xyz + n * aParams.x;
  gl_Position = uLightViewProjection * vec4(world, 1.0);
}
)"});
}

// The map needs only the depth the rasteriser writes, but an ES program does not link without a
// fragment stage, hence the empty main. Nothing is discarded, so see-through texels of a caster
// cast a shadow like solid ones.
std::string ShadowFragment() {
  return "#version 300 es\nprecision mediump float;\nvoid main() {}\n";
}

// ---- sky ----

// The view ray runs from the near plane's point to the far plane's; both
// planes lie at a fixed depth in view space, so that difference is linear
// across the screen and is worked out per vertex, not per pixel (the sky
// fills the whole frame while the level is veiled, on a software rasteriser too).
std::string SkyVertex() {
  // Needs no vertex data: drawn as one triangle, vertex ids 0, 1 and 2 give the corners (-1, -1),
  // (3, -1) and (-1, 3), which cover the whole screen. A z and w of 1 put it at depth 1, so
  // against a buffer cleared to 1 a strict less-than test would reject it. vDirection has to stay
  // unnormalised here: normalising at the corners would bend the interpolated ray.
  return R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearP = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farP = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// The gradient follows the sine of the view's elevation: 30 degrees above the horizon gives y =
// 0.5, halfway to the top colour. FogSky uses the same formula, so fully fogged things merge into
// this sky when both are given the same horizon colour; change the two together.
std::string SkyFragment() {
  // Unlike Output, this writes the colour without multiplying it by uAlpha, so drawing it as a
  // veil takes a blend that scales the source by its alpha.
  return R"(#version 300 es
precision highp float;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform float uAlpha;  // 1 behind the scene; below 1 as a veil over it
in vec3 vDirection;
out vec4 fragColour;
void main() {
  float y = clamp(normalize(vDirection).y, -1.0, 1.0);
  vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, y) : mix(uSkyHorizon, uSkyBottom, -y);
  // Half a step of noise hides 8-bit banding in the long gradient
  // (interleaved gradient noise: no sine per pixel).
  float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
  fragColour = vec4(c + noise / 255.0, uAlpha);
}
)";
}

// ---- particles ----

std::string ParticleVertex() {
  // Positions arrive in world space, with no model matrix or instance data. Locations 1 and 2 hold
  // uv and colour here, where the instanced shaders have normal and uv, so a mesh's vertex array
  // cannot feed this program.
  return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColour;
void main() {
  vWorldPos = aPosition;
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

// Does the same un-premultiplying as BaseColour, on its own sampler, with alpha 0 giving black
// instead of a division by zero.
std::string ParticleFragment() {
  // The particle's alpha multiplies the sprite's before Output applies the product to the colour.
  // In additive mode fog takes light away: alpha 0.8 in fog 0.25 adds the colour at 0.6, and in
  // full fog the particle adds nothing.
  return Join({"#version 300 es\nprecision highp float;\n", kFogChunk, kOutputChunk, R"(
uniform sampler2D uSprite;
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColour;
void main() {
  vec4 t = texture(uSprite, vUv);
  vec3 straight = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
  vec3 toCamera = uCameraPos - vWorldPos;
  float distance = length(toCamera);
  Output(straight * vColour.rgb, t.a * vColour.a, FogAmount(distance), FogSky(-toCamera / max(distance, 1e-4)));
}
)"});
}

}  // namespace platform::scene_shaders
