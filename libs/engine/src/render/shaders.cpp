#include "shaders.hpp"

#include <array>
#include <utility>

namespace tw::engine::shaders {

// Every program is built in variants: the features a draw needs (see
// shaders.hpp) become preprocessor switches, so a variant carries no code for
// the others. A software rasteriser runs both sides of a branch for every
// pixel, so a switch tested at run time would cost as much as the feature.

// Shared by the mesh and shadow vertex stages: the instance matrix and the
// optional skin.
#define TW_VERTEX_COMMON                                                                                 \
  "layout(location = 0) in vec3 a_position;\n"                                                           \
  "layout(location = 1) in vec3 a_normal;\n"                                                             \
  "layout(location = 2) in vec2 a_uv;\n"                                                                 \
  "layout(location = 3) in vec4 a_color;\n"                                                              \
  "layout(location = 4) in vec4 a_tangent;\n"                                                            \
  "layout(location = 5) in vec4 a_joints;\n"                                                             \
  "layout(location = 6) in vec4 a_weights;\n"                                                            \
  "layout(location = 7) in vec4 i_model0;\n"                                                             \
  "layout(location = 8) in vec4 i_model1;\n"                                                             \
  "layout(location = 9) in vec4 i_model2;\n"                                                             \
  "layout(location = 10) in vec4 i_model3;\n"                                                            \
  "#ifdef SKINNED\n"                                                                                     \
  "uniform sampler2D u_joints;\n"                                                                        \
  "int joint_base;\n"                                                                                    \
  "mat4 joint_matrix(int j) {\n"                                                                         \
  "  int t = (joint_base + j) * 4;\n"                                                                    \
  "  ivec2 p = ivec2(t % 1024, t / 1024);\n"                                                             \
  "  return mat4(texelFetch(u_joints, p, 0), texelFetch(u_joints, p + ivec2(1, 0), 0),\n"                \
  "              texelFetch(u_joints, p + ivec2(2, 0), 0), texelFetch(u_joints, p + ivec2(3, 0), 0));\n" \
  "}\n"                                                                                                  \
  "mat4 model_matrix() {\n"                                                                              \
  "  joint_base = int(i_model3.x + 0.5);\n" /* skinned instances carry their first joint here */         \
  "  ivec4 j = ivec4(a_joints + 0.5);\n"                                                                 \
  "  return joint_matrix(j.x) * a_weights.x + joint_matrix(j.y) * a_weights.y +\n"                       \
  "         joint_matrix(j.z) * a_weights.z + joint_matrix(j.w) * a_weights.w;\n"                        \
  "}\n"                                                                                                  \
  "#else\n"                                                                                              \
  "mat4 model_matrix() { return mat4(i_model0, i_model1, i_model2, i_model3); }\n"                       \
  "#endif\n"

const char* const MESH_VERTEX = TW_VERTEX_COMMON
    "#ifdef FOG_ONLY\n"
    "#define UNLIT\n"  // nothing but the position reaches the fragment stage
    "#endif\n"
    "uniform mat4 u_view_proj;\n"
    "uniform mat4 u_view;\n"
    "uniform vec4 u_uv_xy;\n"  // uv transform: x axis (xy), y axis (zw)
    "uniform vec2 u_uv_t;\n"
    "#if !defined(UNLIT) || defined(FOG)\n"
    "out vec3 v_world;\n"
    "#endif\n"
    "#ifndef UNLIT\n"
    "out vec3 v_normal;\n"
    "#endif\n"
    "#if defined(BASE_TEX) || defined(NORMAL_MAP)\n"
    "out vec2 v_uv;\n"
    "#endif\n"
    "#ifndef FOG_ONLY\n"
    "out vec4 v_color;\n"
    "#endif\n"
    "#ifdef NORMAL_MAP\n"
    "out vec4 v_tangent;\n"
    "#endif\n"
    "#ifdef SHADOWS\n"
    "out float v_view_depth;\n"
    "#endif\n"
    "void main() {\n"
    "  mat4 m = model_matrix();\n"
    "  vec4 world = m * vec4(a_position, 1.0);\n"
    "#ifndef UNLIT\n"
    "  mat3 m3 = mat3(m);\n"
    // The cofactor matrix is the inverse transpose up to a factor, which the
    // normalisation below removes; only its sign needs the determinant.
    "  mat3 cof = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));\n"
    "  float det = dot(m3[0], cof[0]);\n"
    "  v_normal = cof * a_normal * (det < 0.0 ? -1.0 : 1.0);\n"
    "#endif\n"
    "#ifdef NORMAL_MAP\n"
    "  v_tangent = vec4(m3 * a_tangent.xyz, a_tangent.w);\n"
    "#endif\n"
    "#if !defined(UNLIT) || defined(FOG)\n"
    "  v_world = world.xyz;\n"
    "#endif\n"
    "#if defined(BASE_TEX) || defined(NORMAL_MAP)\n"
    "  v_uv = vec2(u_uv_xy.x * a_uv.x + u_uv_xy.z * a_uv.y, u_uv_xy.y * a_uv.x + u_uv_xy.w * a_uv.y) + u_uv_t;\n"
    "#endif\n"
    "#ifndef FOG_ONLY\n"
    "  v_color = a_color;\n"
    "#endif\n"
    "#ifdef SHADOWS\n"
    "  v_view_depth = -(u_view * world).z;\n"
    "#endif\n"
    "  gl_Position = u_view_proj * world;\n"
    "}\n";

const char* const MESH_FRAGMENT = R"(#ifdef FOG_ONLY
// A surface wholly beyond the fog's end shows the fog colour and nothing else.
out vec4 o_color;
uniform vec3 u_fog_color;
void main() { o_color = vec4(u_fog_color, 1.0); }
#else
#if !defined(UNLIT) || defined(FOG)
in vec3 v_world;
#endif
#ifndef UNLIT
in vec3 v_normal;
#endif
#if defined(BASE_TEX) || defined(NORMAL_MAP)
in vec2 v_uv;
#endif
in vec4 v_color;
#ifdef NORMAL_MAP
in vec4 v_tangent;
#endif
#ifdef SHADOWS
in float v_view_depth;
#endif
out vec4 o_color;

uniform vec4 u_base_color;     // linear
uniform vec3 u_emissive;       // linear, after exposure
uniform float u_roughness;
uniform float u_metallic;
uniform float u_reflectance;
uniform float u_alpha_cutoff;
uniform sampler2D u_base_tex;
uniform sampler2D u_normal_tex;

uniform vec3 u_camera_pos;
uniform vec3 u_sun_dir;        // toward the light
uniform vec3 u_sun_color;      // linear colour × illuminance × exposure
uniform vec3 u_ambient;        // linear colour × brightness × exposure
uniform vec3 u_fog_color;      // scene value that tone-maps to the fog colour
uniform vec2 u_fog_range;      // start, end

uniform sampler2DArrayShadow u_shadow_map;
uniform mat4 u_cascade_vp[2];
uniform vec2 u_cascade_far;    // far bound of each cascade (view depth)
uniform int u_cascade_count;
uniform vec2 u_shadow_bias;    // depth bias, normal bias (in shadow texels)
uniform vec2 u_cascade_texel;  // world size of one texel per cascade

const float PI = 3.14159265358979;

#ifdef UNLIT
// The inverse of the tone map: the scene value that displays as `y`
// (itself below the shoulder, so unlit colours blend as on a plain display).
const float KNEE = 0.8;
vec3 untonemap(vec3 y) {
  y = clamp(y, 0.0, 0.999);
  vec3 shoulder = KNEE - (1.0 - KNEE) * log(1.0 - (y - KNEE) / (1.0 - KNEE));
  return mix(y, shoulder, vec3(greaterThan(y, vec3(KNEE))));
}
#endif

#if defined(BASE_ANISO) || defined(NORMAL_ANISO)
uniform float u_base_aniso;    // largest ratio of the footprint's axes filtered
uniform float u_normal_aniso;
// Anisotropic filtering in the shader: up to `max_ratio` trilinear probes
// spread along the long axis of the pixel's footprint, each at the level of
// detail of the footprint's length over the probe count (the rule GPUs
// follow). `uv_dx` and `uv_dy` are the screen derivatives of `uv`.
// A `max_ratio` of 0 takes no probe and gives 1.
vec4 texture_aniso(sampler2D tex, vec2 uv, vec2 uv_dx, vec2 uv_dy, float max_ratio) {
  vec2 size = vec2(textureSize(tex, 0));
  vec2 dx = uv_dx * size;
  vec2 dy = uv_dy * size;
  float lx = dot(dx, dx);
  float ly = dot(dy, dy);
  vec2 axis = lx > ly ? uv_dx : uv_dy;
  float pmax = sqrt(max(lx, ly));
  float pmin = sqrt(min(lx, ly));
  float n = min(max(ceil(pmax / max(pmin, 1e-8)), 1.0), max_ratio);
  float lod = log2(max(pmax / n, 1e-8));
  vec2 step = axis / n;
  vec4 sum = vec4(0.0);
  for (float i = 0.0; i < n; i += 1.0) sum += textureLod(tex, uv + step * (i + 0.5 - 0.5 * n), lod);
  return n > 0.0 ? sum / n : vec4(1.0);
}
#endif

#ifdef SHADOWS
// One cascade per pixel: the first where the pixel lies inside its far
// bound; beyond the last cascade the surface is lit.
float shadow_factor(vec3 world, vec3 n, float ndotl) {
  int i = v_view_depth < u_cascade_far.x ? 0 : 1;
  bool beyond = i == 1 && (u_cascade_count == 1 || v_view_depth >= u_cascade_far.y);
  float slope = sqrt(max(0.0, 1.0 - ndotl * ndotl));
  vec3 p = world + n * (u_shadow_bias.y * u_cascade_texel[i] * slope);
  vec4 lp = u_cascade_vp[i] * vec4(p, 1.0);
  vec3 s = lp.xyz / lp.w * 0.5 + 0.5;
  if (beyond || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float depth = s.z - u_shadow_bias.x * 0.002;
  vec2 texel = vec2(1.0) / vec2(textureSize(u_shadow_map, 0).xy);
  float sum = 0.0;
  for (int dy = -1; dy <= 1; dy += 2)
    for (int dx = -1; dx <= 1; dx += 2)
      sum += texture(u_shadow_map, vec4(s.xy + vec2(dx, dy) * 0.5 * texel, float(i), depth));
  return sum * 0.25;
}
#endif

void main() {
#ifdef FOG
  float dist = length(v_world - u_camera_pos);
  float fog = clamp((dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 1e-4), 0.0, 1.0);
#endif
#if defined(BASE_ANISO) || defined(NORMAL_ANISO)
  vec2 uv_dx = dFdx(v_uv);
  vec2 uv_dy = dFdy(v_uv);
#endif
  vec4 base = u_base_color * v_color;
#if defined(BASE_ANISO) && defined(FOG) && !defined(MASK) && !defined(BLEND) && !defined(ADDITIVE)
  // Where the fog covers an opaque surface wholly its texture cannot show
  // (the alpha is not used either): no probes there.
  base *= texture_aniso(u_base_tex, v_uv, uv_dx, uv_dy, fog < 1.0 ? u_base_aniso : 0.0);
#elif defined(BASE_ANISO)
  base *= texture_aniso(u_base_tex, v_uv, uv_dx, uv_dy, u_base_aniso);
#elif defined(BASE_TEX)
  base *= texture(u_base_tex, v_uv);
#endif
#ifdef MASK
  if (base.a < u_alpha_cutoff) discard;
#endif
  vec3 color;
#ifdef UNLIT
  color = untonemap(base.rgb) + u_emissive;
#else
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
#ifdef NORMAL_MAP
  vec3 t = v_tangent.xyz - n * dot(n, v_tangent.xyz);
  if (dot(t, t) > 1e-10) {
    t = normalize(t);
    vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
#ifdef NORMAL_ANISO
    vec3 tn = texture_aniso(u_normal_tex, v_uv, uv_dx, uv_dy, u_normal_aniso).xyz * 2.0 - 1.0;
#else
    vec3 tn = texture(u_normal_tex, v_uv).xyz * 2.0 - 1.0;
#endif
    n = normalize(mat3(t, b, n) * tn);
  }
#endif
  vec3 v = normalize(u_camera_pos - v_world);
  vec3 l = u_sun_dir;
  float ndotl = max(dot(n, l), 0.0);
  float ndotv = max(dot(n, v), 1e-4);
  vec3 h = normalize(l + v);
  float ndoth = max(dot(n, h), 0.0);
  float ldoth = max(dot(l, h), 0.0);
  float rough = clamp(u_roughness, 0.089, 1.0);
  float a = rough * rough;
  vec3 diffuse_color = base.rgb * (1.0 - u_metallic);
  vec3 f0 = 0.16 * u_reflectance * u_reflectance * (1.0 - u_metallic) + base.rgb * u_metallic;
  // GGX distribution, height-correlated Smith visibility, Schlick Fresnel.
  float a2 = a * a;
  float d = ndoth * ndoth * (a2 - 1.0) + 1.0;
  float D = a2 / (PI * d * d);
  float gv = ndotl * sqrt(ndotv * ndotv * (1.0 - a2) + a2);
  float gl = ndotv * sqrt(ndotl * ndotl * (1.0 - a2) + a2);
  float V = 0.5 / max(gv + gl, 1e-5);
  vec3 F = f0 + (1.0 - f0) * pow(1.0 - ldoth, 5.0);
  vec3 specular = D * V * F;
  vec3 direct = (diffuse_color / PI + specular) * u_sun_color * ndotl;
#ifdef SHADOWS
  float sh = ndotl > 0.0 ? shadow_factor(v_world, n, ndotl) : 1.0;
#else
  float sh = 1.0;
#endif
  vec3 ambient = u_ambient * (diffuse_color + f0 * 0.25);
  color = direct * sh + ambient + u_emissive;
#endif
#ifdef FOG
  color = mix(color, u_fog_color, fog);
#endif
#if defined(ADDITIVE)
  o_color = vec4(color * base.a, 1.0);
#elif defined(BLEND)
  o_color = vec4(color, base.a);
#else
  o_color = vec4(color, 1.0);
#endif
}
#endif
)";

const char* const SHADOW_VERTEX = TW_VERTEX_COMMON
    "uniform mat4 u_view_proj;\n"
    "#ifdef MASK_TEX\n"
    "out vec2 v_uv;\n"
    "#endif\n"
    "void main() {\n"
    "#ifdef MASK_TEX\n"
    "  v_uv = a_uv;\n"
    "#endif\n"
    "  gl_Position = u_view_proj * (model_matrix() * vec4(a_position, 1.0));\n"
    "}\n";

const char* const SHADOW_FRAGMENT = R"(#ifdef MASK_TEX
in vec2 v_uv;
uniform sampler2D u_base_tex;
#endif
uniform float u_alpha_cutoff;
uniform float u_base_alpha;
void main() {
#ifdef MASK
  float a = u_base_alpha;
#ifdef MASK_TEX
  a *= texture(u_base_tex, v_uv).a;
#endif
  if (a < u_alpha_cutoff) discard;
#endif
}
)";

const char* const TONEMAP_VERTEX = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Filmic shoulder: linear up to the knee, then an exponential roll-off that
// approaches white smoothly (values up to ~8 stay distinguishable), then the
// sRGB encoding. Keeping the lower range linear means unlit colours and
// alpha blending below the knee show exactly as authored.
const char* const TONEMAP_FRAGMENT = R"(#version 330 core
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_hdr;
const float KNEE = 0.8;
vec3 tonemap(vec3 x) {
  x = max(x, vec3(0.0));
  vec3 shoulder = KNEE + (1.0 - KNEE) * (1.0 - exp(-(x - KNEE) / (1.0 - KNEE)));
  return mix(x, shoulder, vec3(greaterThan(x, vec3(KNEE))));
}
vec3 encode_srgb(vec3 c) {
  vec3 lo = c * 12.92;
  vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.0031308))));
}
void main() {
  vec4 hdr = texture(u_hdr, v_uv);
  o_color = vec4(encode_srgb(tonemap(hdr.rgb)), 1.0);
}
)";

#undef TW_VERTEX_COMMON

std::string variant_source(const char* body, std::uint32_t features) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 13> NAMES{{
      {UNLIT, "UNLIT"},
      {FOG, "FOG"},
      {BASE_TEX, "BASE_TEX"},
      {NORMAL_MAP, "NORMAL_MAP"},
      {SHADOWS, "SHADOWS"},
      {MASK, "MASK"},
      {ADDITIVE, "ADDITIVE"},
      {BLEND, "BLEND"},
      {SKINNED, "SKINNED"},
      {MASK_TEX, "MASK_TEX"},
      {BASE_ANISO, "BASE_ANISO"},
      {NORMAL_ANISO, "NORMAL_ANISO"},
      {FOG_ONLY, "FOG_ONLY"},
  }};
  std::string out = "#version 330 core\n";
  for (const auto& [bit, name] : NAMES) {
    if ((features & bit) != 0) out += std::string("#define ") + name + "\n";
  }
  return out + body;
}

}  // namespace tw::engine::shaders
