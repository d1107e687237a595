/*
 * Holds the renderer's GLSL as text and joins the pieces that scene shaders share. A scene
 * fragment shader is the uniform block, then the common inputs and helpers, then the material's
 * own main(); the scene vertex shader takes the uniform block alone. Sky, depth, copy and UI
 * sources stand by themselves. The #ifdef names are chosen by whoever builds the program, and both
 * stages need the same set, since SHADOWS and FLAT add outputs in one stage that the other reads.
 */
#include "engine/render/gl/Shaders.h"

#include <string>

namespace rm::gfx::shaders {

// Uniforms both stages of scene shaders read. Features are compile-time switches: on a software
// rasterizer every unused instruction costs fill rate, so variants leave out what a material or
// frame does not use, and whatever is exact per vertex (trilight ambient on flat faces, the fog
// factor) is not recomputed per pixel.
static constexpr const char* kSceneUniforms = R"(
#ifdef GL_ES
precision highp float;
precision highp sampler2DShadow;
#endif
uniform vec3 uCameraPos;
uniform vec3 uLightDir;      // the way sunlight travels
uniform vec3 uLightColor;    // colour * intensity
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec4 uFogColor;
uniform vec4 uFog;           // unused, density, start, end
uniform samplerCube uEnv1;   // the sky as currently blended
uniform vec4 uEnv;           // cos and sin of the sky's rotation, reflection intensity, unused
uniform vec3 uEnvTint;
uniform vec4 uVeil;          // the UI's translucent full-screen rects over this picture: c * a + rgb
#ifdef POINT_LIGHTS
uniform vec4 uPointPos[POINT_LIGHTS];    // xyz position, w range
uniform vec4 uPointColor[POINT_LIGHTS];
#endif
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif

vec3 ambient(vec3 n) {
  return mix(uAmbEquator, n.y > 0.0 ? uAmbSky : uAmbGround, abs(n.y));
}

float fogFactor(float dist) {
#if defined(FOG_EXP2)
  float d = uFog.y * dist;
  return exp(-d * d);
#elif defined(FOG_EXP)
  return exp(-uFog.y * dist);
#elif defined(FOG_LINEAR)
  return clamp((uFog.w - dist) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
#else
  return 1.0;
#endif
}
)";

// Inputs and helpers in front of each scene fragment main(). vFog is the share of the surface
// colour that is left: 1 is no fog, 0 is pure fog colour. The clamp comes before the veil: a
// colour of 1.6 under a veil with a = 0.5 and rgb = 0.1 gives 1.0 * 0.5 + 0.1 = 0.6, not 0.9. With
// shadow strength 0.7 a fully shadowed pixel keeps 0.3 of the sun. A point light falls off as a
// square: at half its range att is 0.5 and the light counts 0.25.
static constexpr const char* kFragmentCommon = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vTint;
in vec3 vAmbient;
in float vFog;
#ifdef SHADOWS
in vec3 vShadowPos;
#endif
#ifdef FLAT
in vec3 vSun;
#endif
layout(location = 0) out vec4 fragColor;

// Fog, then the UI's veils over the whole screen, which blend exactly like this per pixel over
// what the screen would have held: a colour already clamped to [0, 1]. (A VEIL variant would spare
// frames without a veil a few instructions, but its programs cost llvmpipe memory.)
vec3 finalColor(vec3 c) { return clamp(mix(uFogColor.rgb, c, vFog), 0.0, 1.0) * uVeil.a + uVeil.rgb; }

vec3 envSample(vec3 dir) {
  float c = uEnv.x, s = uEnv.y;  // found once a frame: sin and cos per pixel cost as much as the lookup
  return texture(uEnv1, vec3(c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z)).rgb * uEnvTint;
}

float sunShadow() {
#ifdef SHADOWS
  // The map holds "nothing here" wherever no caster was drawn this frame, its border included,
  // so a lookup anywhere is sound. Depth references clamp to [0, 1]: in front of the map's box is
  // lit by itself; beyond its far end (past the shadow distance) counts as lit too.
  vec3 p = vShadowPos;
  float lit = max(texture(uShadowMap, p), step(1.0, p.z));
  return 1.0 - uShadowStrength * (1.0 - lit);
#else
  return 1.0;
#endif
}

vec3 pointLights(vec3 albedo, vec3 n, vec3 worldPos) {
  vec3 sum = vec3(0.0);
#ifdef POINT_LIGHTS
  // POINT_LIGHTS is the number of lights: a constant bound the compiler unrolls, where a
  // uniform count would make every pixel run the longest loop under a mask.
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 l = uPointPos[i].xyz - worldPos;
    float dist = length(l);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    sum += albedo * uPointColor[i].rgb * max(dot(n, l / max(dist, 0.0001)), 0.0) * att * att;
  }
#endif
  return sum;
}
)";

// Places one instance's vertex and works out what need not be found per pixel. The attribute slots
// must match the constants in Shaders.h. For a scale of 2 along x, s2.x is 4: the normal's x is
// divided by 4 and multiplied by 2 again in m3, which leaves the half that an inverse-transpose
// gives. The 1e-8 floor avoids a division by zero on an axis scaled to nothing. The shadow
// position is moved along the normal so that a surface is less prone to shadowing itself.
static constexpr const char* kSceneVertexSrc = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadowPos;
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vTint;   // one colour per instance: no interpolation needed
out vec3 vAmbient;
out float vFog;
#ifdef FLAT
out vec3 vSun;
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 world = m * vec4(aPos, 1.0);
  // Inverse-transpose of a rotation * scale matrix without inverting: divide by scale squared.
  mat3 m3 = mat3(m);
  vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
  vNormal = n;
  vWorldPos = world.xyz;
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vTint = iTint;
  vAmbient = ambient(n);
  vFog = fogFactor(length(uCameraPos - world.xyz));
#ifdef FLAT
  // The corners of a flat face share its normal, so the sun's share found here is exact everywhere on it.
  vSun = uLightColor * max(dot(n, -uLightDir), 0.0);
#endif
#ifdef SHADOWS
  // The sun's projection is orthographic, so w stays 1 and needs no divide.
  vShadowPos = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProj * world;
}
)";

static constexpr const char* kLitFragmentSrc = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform sampler2D uEmissionMap;
uniform float uGloss;
void main() {
#ifdef MAIN_TEX
  vec4 albedo = texture(uMainTex, vUv) * uColor * vTint;
#else
  vec4 albedo = uColor * vTint;
#endif
#ifdef FLAT
  vec3 c = albedo.rgb * (vAmbient + vSun * sunShadow());
#else
  vec3 n = normalize(vNormal);
#ifdef DOUBLE_SIDED
  if (!gl_FrontFacing) n = -n;
  vec3 amb = ambient(n);
#else
  vec3 amb = vAmbient;
#endif
  float shadow = sunShadow();
  float ndl = max(dot(n, -uLightDir), 0.0);
  vec3 c = albedo.rgb * (amb + uLightColor * (ndl * shadow)) + pointLights(albedo.rgb, n, vWorldPos);
#ifdef GLOSS
  {
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 r = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(v, n), 0.0), 4.0);
    c = mix(c, envSample(r), clamp(uGloss * (0.15 + 0.6 * fresnel) * uEnv.z, 0.0, 1.0));
    c += uLightColor * pow(max(dot(r, -uLightDir), 0.0), 8.0 + 120.0 * uGloss) * uGloss * shadow;
  }
#endif
#endif
#ifdef EMISSION
  c += uEmission.rgb * texture(uEmissionMap, vUv).rgb;
#endif
#ifdef TRANSPARENT
  fragColor = vec4(finalColor(c), albedo.a);
#else
  fragColor = vec4(finalColor(c), 1.0);
#endif
}
)";

// Takes no sun, ambient or shadow, but still goes through finalColor, so fog and veils treat it
// like lit surfaces. Alpha is written without any switch, unlike in the lit shader.
static constexpr const char* kUnlitFragmentSrc = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
#ifdef MAIN_TEX
  vec4 c = texture(uMainTex, vUv) * uColor * vTint;
#else
  vec4 c = uColor * vTint;
#endif
  fragColor = vec4(finalColor(c.rgb), c.a);
}
)";

static constexpr const char* kWaterFragmentSrc = R"(
uniform vec4 uColor;         // deep water
uniform vec4 uHorizon;       // grazing angles
uniform sampler2D uBumpMap;
#ifdef BAKED_WAVES
uniform vec2 uWaveTile;      // the folded map's units a metre
#else
uniform vec4 uWaveScale4;
uniform vec4 uWaveOffset;
#endif
uniform vec4 uViewport;      // pixels: x, y, width, height
#ifdef REFRACTION_TEX
uniform sampler2D uRefractionTex;
#endif
#ifdef REFLECTION_TEX
uniform sampler2D uReflectionTex;
#endif
void main() {
  // Tangent space (x, y, z) lies as world (x, z, y).
#ifdef BAKED_WAVES
  // Both layers, added up this frame (a mip level's average is shorter than a unit normal).
  vec3 b = texture(uBumpMap, vWorldPos.xz * uWaveTile).xyz * 2.0 - 1.0;
#else
  // Two scrolling samples of one normal map.
  vec4 t = vWorldPos.xzxz * uWaveScale4 + uWaveOffset;
  vec3 b = texture(uBumpMap, t.xy).xyz + texture(uBumpMap, t.wz).xyz - 1.0;
#endif
  vec3 n = normalize(vec3(b.x, b.z, b.y));
  vec3 toEye = uCameraPos - vWorldPos;
  vec3 v = toEye * inversesqrt(max(dot(toEye, toEye), 1e-8));
  float facing = max(dot(v, n), 0.0);
  float grazing = 1.0 - facing;
  float fresnel = grazing * grazing * grazing;
  vec3 base = uColor.rgb * vTint.rgb;
#if defined(REFRACTION_TEX) || defined(REFLECTION_TEX)
  vec2 screenUv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
#endif
#ifdef REFRACTION_TEX
  base = mix(base, texture(uRefractionTex, screenUv + n.xz * 0.03).rgb * uColor.rgb, 0.6);
#endif
  vec3 c;
#ifdef WATER_REFLECTIVE
#ifdef REFLECTION_TEX
  vec3 refl = texture(uReflectionTex, screenUv + n.xz * 0.04).rgb;
#else
  // A wave tilted towards the eye would reflect the ground half of the sky: such rays are folded
  // back above the horizon, where a real sea would see its own far waves and the sky.
  vec3 rd = reflect(-v, n);
  rd.y = abs(rd.y);
  vec3 refl = envSample(rd);
#endif
  c = mix(base, refl * uEnv.z, clamp(0.2 + 0.8 * fresnel, 0.0, 1.0));
#else
  c = mix(base, uHorizon.rgb, fresnel);
#endif
  c *= vAmbient + uLightColor * max(-uLightDir.y, 0.0) * 0.6 + 0.25;
  vec3 h = normalize(v - uLightDir);
  // The glint is x^180, by squaring: a handful of multiplies where pow() is a log and an exp.
  float x = max(dot(n, h), 0.0);
  float x4 = x * x;
  x4 *= x4;
  float x16 = x4 * x4;
  x16 *= x16;
  float x32 = x16 * x16, x128 = x32 * x32;
  x128 *= x128;
  c += uLightColor * (x128 * x32 * x16 * x4) * sunShadow();
  fragColor = vec4(finalColor(c), uColor.a);
}
)";

// One tile of the water's two scrolling wave layers, added up: vUv runs over the tile, where the
// first layer repeats uRepeats.xy times and the second (axes swapped) uRepeats.zw times. The base
// level only: the folded map gets its own mip levels.
static constexpr const char* kWaveBakeFragmentSrc = R"(
#ifdef GL_ES
precision highp float;
#endif
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uBumpMap;
uniform vec4 uRepeats;
uniform vec4 uWaveOffset;
void main() {
  vec2 a = vUv * uRepeats.xy + uWaveOffset.xy;
  vec2 b = vec2(vUv.y * uRepeats.w + uWaveOffset.w, vUv.x * uRepeats.z + uWaveOffset.z);
  vec3 n = textureLod(uBumpMap, a, 0.0).xyz + textureLod(uBumpMap, b, 0.0).xyz - 1.0;
  fragColor = vec4(normalize(n) * 0.5 + 0.5, 1.0);
}
)";

// The rotation is the same formula as envSample's, which keeps reflections in line with the
// visible sky; change both together. At a quarter turn (s = 1, c = 0) the corner direction (1, 0,
// 0) looks up (0, 0, 1). Since z / w is exactly 1, the depth test has to let equal values pass, or
// the sky fails against a buffer cleared to 1.
static constexpr const char* kSkyVertexSrc = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uSkyViewProj;   // rotation only: the sky never gets closer
uniform float uRotation;     // radians; the sky turns clockwise seen from above
out vec3 vDir;
void main() {
  // Turning the lookup direction per vertex is exact (it is linear) and spares every pixel.
  float s = sin(uRotation), c = cos(uRotation);
  vDir = vec3(c * aPos.x - s * aPos.z, aPos.y, s * aPos.x + c * aPos.z);
  vec4 p = uSkyViewProj * vec4(aPos, 1.0);
  gl_Position = p.xyww;      // depth 1: behind everything drawn so far
}
)";

// Clamps before the veil as finalColor does, so sky and scene look alike under it. No fog is
// applied here.
static constexpr const char* kSkyFragmentSrc = R"(
#ifdef GL_ES
precision highp float;
#endif
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
uniform samplerCube uCube;   // the two sky cubemaps, already cross-faded
uniform vec4 uTint;          // tint * exposure
uniform vec4 uVeil;          // the UI's veils over this picture: c * a + rgb
void main() {
  vec3 c = texture(uCube, vDir).rgb * uTint.rgb;  // cube lookups need no unit vector
  fragColor = vec4(clamp(c, 0.0, 1.0) * uVeil.a + uVeil.rgb, 1.0);
}
)";

// The third column of uFace is the direction of the face's centre, as aPos = (0, 0) gives uFace *
// (0, 0, 1); the first two are the steps along s and t. vDir needs no normalizing for a cube
// lookup.
static constexpr const char* kSkyBlendVertexSrc = R"(
layout(location = 0) in vec2 aPos;
uniform mat3 uFace;          // face (s, t) -> cube direction
out vec3 vDir;
void main() {
  vDir = uFace * vec3(aPos, 1.0);
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// uLerp 0 gives the first cube and 1 the second; 0.25 keeps three quarters of the first. The sky's
// rotation is left out here, as the shaders that read the result apply it.
static constexpr const char* kSkyBlendFragmentSrc = R"(
#ifdef GL_ES
precision highp float;
#endif
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
uniform samplerCube uCube1;
uniform samplerCube uCube2;
uniform float uLerp;
void main() { fragColor = mix(texture(uCube1, vDir), texture(uCube2, vDir), uLerp); }
)";

// Reads only the position and the matrix columns, in the same slots as kSceneVertex, so a mesh's
// vertex arrays serve both shaders.
static constexpr const char* kDepthVertexSrc = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

// Depth is written by the fixed part of the pipeline, so main() has nothing to do and no colour
// output is declared.
static constexpr const char* kDepthFragmentSrc = R"(
#ifdef GL_ES
precision mediump float;
#endif
void main() {}
)";

// Maps clip positions -1..1 to 0..1 and then into the source rectangle: with x0 = 0.25 and x1 =
// 0.75, the middle of the viewport (aPos.x = 0) reads 0.5. Swapping y0 and y1 turns the picture
// over.
static constexpr const char* kCopyVertexSrc = R"(
layout(location = 0) in vec2 aPos;
uniform vec4 uSource;  // x0, y0, x1, y1 of the texture
out vec2 vUv;
void main() {
  vUv = mix(uSource.xy, uSource.zw, aPos * 0.5 + 0.5);
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Nothing but the lookup: software GL recognises the shader as a plain copy.
static constexpr const char* kCopyFragmentSrc = R"(
#ifdef GL_ES
precision mediump float;
#endif
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = texture(uTex, vUv); }
)";

// Takes positions in the units of uScreen, which must not be zero. With a width of 1280, x = 320
// becomes 0.25 * 2 - 1 = -0.5. y = 0 lands on clip -1, so y grows upwards in clip space.
static constexpr const char* kUiVertexSrc = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// UNDER applies later veils to the colour at once and leaves alpha alone. With ordinary alpha
// blending over a target already treated the same way, the result equals drawing first and veiling
// afterwards: the factor a and the added rgb come out of the weighted sum unchanged. The clamp
// stands in for the one a fixed-point target would have done in between.
static constexpr const char* kUiFragmentSrc = R"(
#ifdef GL_ES
precision mediump float;
#endif
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
#ifdef UNDER
uniform vec4 uUnder;  // the veils drawn later over this: c * a + rgb
#endif
#ifndef PLAIN
uniform sampler2D uTex;
#endif
void main() {
#ifdef PLAIN
  vec4 c = vColor;  // untextured rects (panels, bars, tints) skip the texture fetch
#else
  vec4 c = texture(uTex, vUv) * vColor;
#endif
#ifdef UNDER
  c.rgb = clamp(c.rgb, 0.0, 1.0) * uUnder.a + uUnder.rgb;
#endif
  fragColor = c;
}
)";

// Scene shaders get the shared blocks in front of their own code.
static const std::string kLitFull = std::string(kSceneUniforms) + kFragmentCommon + kLitFragmentSrc;
// The order matters: the helpers in kFragmentCommon read uniforms from the first block, and main()
// calls the helpers.
static const std::string kUnlitFull = std::string(kSceneUniforms) + kFragmentCommon + kUnlitFragmentSrc;
static const std::string kWaterFull = std::string(kSceneUniforms) + kFragmentCommon + kWaterFragmentSrc;
// kFragmentCommon stays out, since its inputs and its colour output belong to the fragment stage.
static const std::string kSceneVertexFull = std::string(kSceneUniforms) + kSceneVertexSrc;

// Points into the static string above, which is never changed, so the pointer holds until the
// program ends. The strings must stay defined before these pointers, because initialization within
// a file runs from top to bottom. Static initializers in other files cannot count on the joined
// sources being ready.
const char* const kSceneVertex = kSceneVertexFull.c_str();
const char* const kLitFragment = kLitFull.c_str();
const char* const kUnlitFragment = kUnlitFull.c_str();
const char* const kWaterFragment = kWaterFull.c_str();
// The baked counterpart of the unbaked branch in kWaterFragment: the second layer's swapped axes
// match t.wz there. uRepeats has to hold whole numbers for the tile's edges to meet when the bump
// map wraps.
const char* const kWaveBakeFragment = kWaveBakeFragmentSrc;
const char* const kSkyVertex = kSkyVertexSrc;
const char* const kSkyFragment = kSkyFragmentSrc;
const char* const kSkyBlendVertex = kSkyBlendVertexSrc;
const char* const kSkyBlendFragment = kSkyBlendFragmentSrc;
const char* const kDepthVertex = kDepthVertexSrc;
const char* const kDepthFragment = kDepthFragmentSrc;
const char* const kCopyVertex = kCopyVertexSrc;
const char* const kCopyFragment = kCopyFragmentSrc;
const char* const kUiVertex = kUiVertexSrc;
const char* const kUiFragment = kUiFragmentSrc;

}  // namespace rm::gfx::shaders
