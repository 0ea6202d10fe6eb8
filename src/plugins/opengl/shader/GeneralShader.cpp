/*
 * Holds the GLSL text that the renderer's built-in shader permutations are cut from, in three
 * pieces: declarations common to both stages, a vertex body and a fragment body. The GFX_ switches
 * are tested alike in all three, so a varying that the vertex body writes under a switch is
 * declared and read under the same one; changing a condition in one piece means changing it in the
 * others. Data runs from the vertex inputs through optional bone blending into the varyings, and
 * from there through texture, vertex colour, tint, lighting and fog to one output colour.
 * GFX_HITTEST cuts that path short and writes a flat colour instead.
 */
#include "plugins/opengl/shader/GeneralShader.h"

namespace OpenGL {

// The version directive must stay directly behind the opening delimiter. RFShader::ApplyDefines
// splits the text at its first line feed and puts the define lines there, so a line feed in front
// would push them ahead of the directive, which GLSL wants before any other statement. Inserted at
// that point they also come before every #ifdef below. With GFX_TWO_UV, uv carries two coordinate
// pairs: xy samples the diffuse texture and zw the normal map. Without it both textures share the
// one pair.
const char kGeneralShaderHeader[] = R"glsl(#version 140
// Alternatives kept for reference:
// #version 130
// #define GFX_ANIM_PRO1
// #define GFX_ANIM_PRO2

// Interpolated between the stages. `position` is the world position, written
// with lighting only.
varying vec4 position;
#ifdef GFX_TEXTURE
#ifdef GFX_TWO_UV
varying vec4 uv;
#else
varying vec2 uv;
#endif
#endif
#ifndef GFX_HITTEST
#if defined(GFX_LIGHTING) && !defined(GFX_NO_LIGHT)
#ifdef GFX_NORMALMAP
varying vec3 tbnT;
varying vec3 tbnB;
varying vec3 tbnN;
#else
varying vec3 normal;
#endif
#ifdef GFX_SHADOWMAP
varying vec4 lights_spa[GFX_SHADOW_COUNT];
#endif
#endif
#ifdef GFX_COLOR
varying vec4 color;
#endif
#ifdef GFX_SPECULAR
varying vec4 specular;
#endif
#ifdef GFX_FOG
varying vec4 eye;
#endif
#endif
)glsl";

// Bone blending sums four matrices by weight, so the weights should add up to 1 to keep P.w at 1,
// and bone indices must lie in 0 to 95. Directions take w = 0, so translations leave them alone.
// With a normal map but no bones, the tangent is built from the normal: crossing with a parallel
// axis gives zero, so the longer of two products is taken. For N = (0,0,1), c1 is zero and c2 is
// (-1,0,0), which becomes T, and Bt is (0,-1,0). Texture coordinates are scaled before they are
// offset.
const char kGeneralShaderVertex[] = R"glsl(
in vec3 inPosition;
uniform mat4 inMVP;
uniform mat4 inMV;
#ifdef GFX_TEXTURE
#ifdef GFX_TWO_UV
in vec4 inUV0;
uniform vec4 inUV0Offset;
uniform vec4 inUV0Scale;
#else
in vec2 inUV0;
uniform vec2 inUV0Offset;
uniform vec2 inUV0Scale;
#endif
#endif
#ifdef GFX_ANIM
in vec4 inBoneID;
in vec4 inBoneWeight;
// #ifdef GFX_ANIM_PRO1
// uniform mat4 inBones[48];
// #endif
uniform mat4 inBones[96];
#endif
#ifndef GFX_HITTEST
#ifdef GFX_LIGHTING
uniform mat4 inM;
uniform mat4 inNMV;
#ifndef GFX_NO_LIGHT
#ifndef GFX_SPHERICALLIGHTING
in vec3 inNormal;
#if defined(GFX_NORMALMAP) && defined(GFX_ANIM)
in vec3 inTangent;
in vec3 inBitangent;
#endif
#endif
#ifdef GFX_SHADOWMAP
uniform mat4 lights_mat[GFX_SHADOW_COUNT];
#endif
#endif
#endif
#ifdef GFX_COLOR
in vec4 inColor;
#endif
#ifdef GFX_SPECULAR
in vec4 inSpecular;
#endif
#endif

void main() {
  vec4 P = vec4(inPosition, 1.0);
#ifdef GFX_ANIM
  mat4 B = inBones[int(inBoneID.x)] * inBoneWeight.x + inBones[int(inBoneID.y)] * inBoneWeight.y +
           inBones[int(inBoneID.z)] * inBoneWeight.z + inBones[int(inBoneID.w)] * inBoneWeight.w;
  P = B * P;
#endif
#ifndef GFX_HITTEST
#ifdef GFX_LIGHTING
  position = inM * P;
#ifndef GFX_NO_LIGHT
#ifndef GFX_SPHERICALLIGHTING
  vec4 N = vec4(inNormal, 0.0);
#ifdef GFX_ANIM
  N = B * N;
#endif
#ifdef GFX_NORMALMAP
#ifdef GFX_ANIM
  vec4 T = B * vec4(inTangent, 0.0);
  vec4 Bt = B * vec4(inBitangent, 0.0);
#else
  vec3 c1 = cross(N.xyz, vec3(0.0, 0.0, 1.0));
  vec3 c2 = cross(N.xyz, vec3(0.0, 1.0, 0.0));
  vec4 T = vec4(normalize(length(c1) > length(c2) ? c1 : c2), 0.0);
  vec4 Bt = vec4(normalize(cross(N.xyz, T.xyz)), 0.0);
#endif
  tbnT = normalize((inM * T).xyz);
  tbnB = normalize((inM * Bt).xyz);
  tbnN = normalize((inNMV * N).xyz);
#else
  normal = normalize((inNMV * N).xyz);
#endif
#endif
#ifdef GFX_SHADOWMAP
  for (int i = 0; i < GFX_SHADOW_COUNT; i++) lights_spa[i] = lights_mat[i] * position;
#endif
#endif
#endif
#ifdef GFX_FOG
  eye = inMV * P;
#endif
#ifdef GFX_COLOR
  color = inColor;
#endif
#ifdef GFX_SPECULAR
  specular = vec4(inSpecular.rgb, 1.0);
#endif
#endif
#ifdef GFX_TEXTURE
  uv = inUV0 * inUV0Scale + inUV0Offset;
#endif
  gl_Position = inMVP * P;
}
)glsl";

// The alpha test runs before the hit-test output, so cut-out texels are not hit. The low two bits
// of lights_sty choose spot (2), directional (1) or point; the next four, when not zero, turn on
// shadows, so 6 is a shadowed spot. With range 10 and attenuation 1, a distance of 4 leaves 0.6.
// Spot limits are compared with a dot product, so they are cosines and inner must exceed outer:
// 0.8 and 0.9 give 0.5 at 0.85. GFX_ONESIDEDLIGHTING maps dd from -1..1 to 0..1, lighting backs
// too. Fog blends colour only and keeps alpha.
const char kGeneralShaderFragment[] = R"glsl(
out vec4 fragColor;
#ifdef GFX_TEXTURE
uniform sampler2D texDiffuse;
#endif
#ifdef GFX_HITTEST
uniform vec4 inHitColor;
#else
#ifdef GFX_LIGHTING
uniform vec4 inAmbient;
uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 matSpecular;
uniform vec4 matEmissive;
#ifndef GFX_NO_LIGHT
uniform mat4 inNV;
#ifndef GFX_SPHERICALLIGHTING
uniform float matShininess;
#ifdef GFX_NORMALMAP
uniform sampler2D texNormals;
#endif
#endif
uniform int lights_sty[GFX_LIGHT_COUNT];
uniform vec3 lights_pos[GFX_LIGHT_COUNT];
uniform vec3 lights_dir[GFX_LIGHT_COUNT];
uniform vec4 lights_col[GFX_LIGHT_COUNT];
uniform float lights_ran[GFX_LIGHT_COUNT];
uniform float lights_att[GFX_LIGHT_COUNT];
uniform float lights_spot_outer[GFX_LIGHT_COUNT];
uniform float lights_spot_inner[GFX_LIGHT_COUNT];
#ifdef GFX_SHADOWMAP
uniform sampler2D lights_tex[GFX_SHADOW_COUNT];

// The depth stored in light i's shadow map at p. Sampler arrays take only
// constant indices here, hence one test per slot.
#define GFX_SHADOW_TAP(k) if (i == k) return texture(lights_tex[k], p).r;
float shadowClosest(int i, vec2 p) {
  GFX_SHADOW_TAP(0)
#if GFX_SHADOW_COUNT > 1
  GFX_SHADOW_TAP(1)
#endif
#if GFX_SHADOW_COUNT > 2
  GFX_SHADOW_TAP(2)
#endif
#if GFX_SHADOW_COUNT > 3
  GFX_SHADOW_TAP(3)
#endif
#if GFX_SHADOW_COUNT > 4
  GFX_SHADOW_TAP(4)
#endif
#if GFX_SHADOW_COUNT > 5
  GFX_SHADOW_TAP(5)
#endif
#if GFX_SHADOW_COUNT > 6
  GFX_SHADOW_TAP(6)
#endif
#if GFX_SHADOW_COUNT > 7
  GFX_SHADOW_TAP(7)
#endif
#if GFX_SHADOW_COUNT > 8
  GFX_SHADOW_TAP(8)
#endif
#if GFX_SHADOW_COUNT > 9
  GFX_SHADOW_TAP(9)
#endif
#if GFX_SHADOW_COUNT > 10
  GFX_SHADOW_TAP(10)
#endif
#if GFX_SHADOW_COUNT > 11
  GFX_SHADOW_TAP(11)
#endif
#if GFX_SHADOW_COUNT > 12
  GFX_SHADOW_TAP(12)
#endif
#if GFX_SHADOW_COUNT > 13
  GFX_SHADOW_TAP(13)
#endif
#if GFX_SHADOW_COUNT > 14
  GFX_SHADOW_TAP(14)
#endif
#if GFX_SHADOW_COUNT > 15
  GFX_SHADOW_TAP(15)
#endif
  return 1.0;
}
#endif
#endif
#endif
#ifdef GFX_TINT
uniform vec4 inTintColor;
uniform vec4 inTintSpecular;
#endif
#ifdef GFX_FOG
uniform vec4 fogColor;
uniform float fogStart;
uniform float fogEnd;
#endif
#endif

void main() {
#ifdef GFX_TEXTURE
#ifdef GFX_TWO_UV
  vec4 K = texture(texDiffuse, uv.xy);
#else
  vec4 K = texture(texDiffuse, uv);
#endif
  if (K.a < float(GFX_ALPHA_TEST)) discard;
#else
  // Opaque white, which no alpha test discards: a set without texture
  // needs no GFX_ALPHA_TEST.
  vec4 K = vec4(1.0);
#endif
#ifdef GFX_HITTEST
  fragColor = vec4(inHitColor.rgb, 1.0);
#else
#ifdef GFX_COLOR
  K *= color;
#endif
#ifdef GFX_SPECULAR
  K += vec4(specular.rgb, 0.0);
#endif
#ifdef GFX_TINT
  K *= inTintColor;
#endif
#ifdef GFX_LIGHTING
  vec3 D = vec3(0.0);
  vec3 S = vec3(0.0);
#ifndef GFX_NO_LIGHT
#ifndef GFX_SPHERICALLIGHTING
#ifdef GFX_NORMALMAP
#ifdef GFX_TWO_UV
  vec3 m = texture(texNormals, uv.zw).rgb * 2.0 - 1.0;
#else
  vec3 m = texture(texNormals, uv).rgb * 2.0 - 1.0;
#endif
  vec3 n = normalize(mat3(tbnT, tbnB, tbnN) * m);
#else
  vec3 n = normalize(normal);
#endif
#endif
  vec3 v = normalize((inNV * vec4(0.0, 0.0, 0.0, 1.0) - position).xyz);
  for (int i = 0; i < GFX_LIGHT_COUNT; i++) {
    vec3 o = lights_pos[i] - position.xyz;
    float dist = length(o);
    float r = lights_ran[i];
    float g = lights_att[i];
    float a = dist <= r ? 1.0 - dist * g / r : 0.0;
    int style = lights_sty[i] & 3;
    vec3 L;
    if (style == 2) {
      L = -lights_dir[i];
      float theta = dot(normalize(o), L);
      a *= clamp((theta - lights_spot_outer[i]) / (lights_spot_inner[i] - lights_spot_outer[i]), 0.0, 1.0);
    } else if (style == 1) {
      L = -lights_dir[i];
      a = 1.0;
    } else {
      L = normalize(o);
    }
#ifdef GFX_SPHERICALLIGHTING
    // No normal here: the light counts as facing the fragment.
    float d = 1.0;
#else
    float d = dot(n, L);
#endif
#ifdef GFX_SHADOWMAP
    if (i < GFX_SHADOW_COUNT && ((lights_sty[i] >> 2) & 15) >= 1) {
      vec3 p = (lights_spa[i].xyz / lights_spa[i].w) * 0.5 + 0.5;
      float closest = shadowClosest(i, p.xy);
      float bias = max(0.00005 * (1.0 - d), 0.000005);
      if (p.z <= 1.0 && p.z - bias > closest) a = 0.0;
    }
#endif
    vec3 c = a * lights_col[i].rgb;
#ifdef GFX_SPHERICALLIGHTING
    D += c;
#else
    float dd = sign(d) * (1.0 - (1.0 - abs(d)) * g);
    if (dd >= 0.0) {
#ifdef GFX_ONESIDEDLIGHTING
      D += c * (dd + 1.0) / 2.0;
#else
      D += c * dd;
#endif
      S += c * matSpecular.a * (matShininess > 0.0 ? pow(max(dot(reflect(-L, n), v), 0.0), matShininess) : 1.0);
    }
#ifdef GFX_ONESIDEDLIGHTING
    else {
      D += c * (dd + 1.0) / 2.0;
    }
#endif
#endif
  }
#endif
  K = K * vec4(min(inAmbient.rgb * matAmbient.rgb + matDiffuse.rgb * D, 1.0), matDiffuse.a) +
      vec4(matSpecular.rgb * S + matEmissive.rgb, 0.0);
#endif
#ifdef GFX_TINT
  K += vec4(inTintSpecular.rgb, 0.0);
#endif
#ifdef GFX_FOG
  float f = 1.0 - clamp((fogEnd - abs(eye.z / eye.w)) / (fogEnd - fogStart), 0.0, 1.0);
  K = mix(K, vec4(fogColor.rgb, K.a), f);
#endif
  fragColor = K;
#endif
}
)glsl";

}  // namespace OpenGL
