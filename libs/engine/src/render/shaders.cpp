#include "shaders.hpp"

namespace tw::engine::shaders {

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
  "uniform int u_skinned;\n"                                                                             \
  "uniform sampler2D u_joints;\n"                                                                        \
  "int joint_base;\n"                                                                                    \
  "mat4 joint_matrix(int j) {\n"                                                                         \
  "  int t = (joint_base + j) * 4;\n"                                                                    \
  "  ivec2 p = ivec2(t % 1024, t / 1024);\n"                                                             \
  "  return mat4(texelFetch(u_joints, p, 0), texelFetch(u_joints, p + ivec2(1, 0), 0),\n"                \
  "              texelFetch(u_joints, p + ivec2(2, 0), 0), texelFetch(u_joints, p + ivec2(3, 0), 0));\n" \
  "}\n"                                                                                                  \
  "mat4 model_matrix() {\n"                                                                              \
  "  mat4 m = mat4(i_model0, i_model1, i_model2, i_model3);\n"                                           \
  "  if (u_skinned != 0) {\n"                                                                            \
  "    joint_base = int(i_model3.x + 0.5);\n" /* skinned instances carry their first joint here */       \
  "    ivec4 j = ivec4(a_joints + 0.5);\n"                                                               \
  "    m = joint_matrix(j.x) * a_weights.x + joint_matrix(j.y) * a_weights.y +\n"                        \
  "        joint_matrix(j.z) * a_weights.z + joint_matrix(j.w) * a_weights.w;\n"                         \
  "  }\n"                                                                                                \
  "  return m;\n"                                                                                        \
  "}\n"

const char* const MESH_VERTEX =
    "#version 330 core\n" TW_VERTEX_COMMON
    "uniform mat4 u_view_proj;\n"
    "uniform mat4 u_view;\n"
    "uniform vec4 u_uv_xy;\n"  // uv transform: x axis (xy), y axis (zw)
    "uniform vec2 u_uv_t;\n"
    "out vec3 v_world;\n"
    "out vec3 v_normal;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_color;\n"
    "out vec4 v_tangent;\n"
    "out float v_view_depth;\n"
    "void main() {\n"
    "  mat4 m = model_matrix();\n"
    "  vec4 world = m * vec4(a_position, 1.0);\n"
    "  mat3 m3 = mat3(m);\n"
    // The cofactor matrix is the inverse transpose up to a factor, which the
    // normalisation below removes; only its sign needs the determinant.
    "  mat3 cof = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));\n"
    "  float det = dot(m3[0], cof[0]);\n"
    "  v_normal = cof * a_normal * (det < 0.0 ? -1.0 : 1.0);\n"
    "  v_tangent = vec4(m3 * a_tangent.xyz, a_tangent.w);\n"
    "  v_world = world.xyz;\n"
    "  v_uv = vec2(u_uv_xy.x * a_uv.x + u_uv_xy.z * a_uv.y, u_uv_xy.y * a_uv.x + u_uv_xy.w * a_uv.y) + u_uv_t;\n"
    "  v_color = a_color;\n"
    "  v_view_depth = -(u_view * world).z;\n"
    "  gl_Position = u_view_proj * world;\n"
    "}\n";

const char* const MESH_FRAGMENT = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_tangent;
in float v_view_depth;
out vec4 o_color;

const int UNLIT = 1;
const int FOG = 2;
const int BASE_TEX = 4;
const int NORMAL_MAP = 8;
const int RECEIVE_SHADOWS = 16;
const int MASK = 32;
const int ADDITIVE = 64;
const int BLEND = 128;

uniform int u_flags;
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
uniform int u_fog_on;
uniform vec3 u_fog_color;      // scene value that tone-maps to the fog colour
uniform vec2 u_fog_range;      // start, end

uniform int u_shadows_on;
uniform sampler2DArrayShadow u_shadow_map;
uniform mat4 u_cascade_vp[2];
uniform vec2 u_cascade_far;    // far bound of each cascade (view depth)
uniform int u_cascade_count;
uniform vec2 u_shadow_bias;    // depth bias, normal bias (in shadow texels)
uniform vec2 u_cascade_texel;  // world size of one texel per cascade

const float PI = 3.14159265358979;

// The inverse of the tone map: the scene value that displays as `y`
// (itself below the shoulder, so unlit colours blend as on a plain display).
const float KNEE = 0.8;
vec3 untonemap(vec3 y) {
  y = clamp(y, 0.0, 0.999);
  vec3 shoulder = KNEE - (1.0 - KNEE) * log(1.0 - (y - KNEE) / (1.0 - KNEE));
  return mix(y, shoulder, vec3(greaterThan(y, vec3(KNEE))));
}

float sample_cascade(int i, vec3 world, vec3 n, float ndotl) {
  float slope = sqrt(max(0.0, 1.0 - ndotl * ndotl));
  vec3 p = world + n * (u_shadow_bias.y * u_cascade_texel[i] * slope);
  vec4 lp = u_cascade_vp[i] * vec4(p, 1.0);
  vec3 s = lp.xyz / lp.w * 0.5 + 0.5;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float depth = s.z - u_shadow_bias.x * 0.002;
  vec2 texel = vec2(1.0) / vec2(textureSize(u_shadow_map, 0).xy);
  float sum = 0.0;
  for (int dy = -1; dy <= 1; dy += 2)
    for (int dx = -1; dx <= 1; dx += 2)
      sum += texture(u_shadow_map, vec4(s.xy + vec2(dx, dy) * 0.5 * texel, float(i), depth));
  return sum * 0.25;
}

float shadow_factor(vec3 world, vec3 n, float ndotl) {
  if (u_shadows_on == 0 || (u_flags & RECEIVE_SHADOWS) == 0) return 1.0;
  if (v_view_depth < u_cascade_far.x || u_cascade_count == 1) {
    if (u_cascade_count == 1 && v_view_depth >= u_cascade_far.x) return 1.0;
    return sample_cascade(0, world, n, ndotl);
  }
  if (v_view_depth < u_cascade_far.y) return sample_cascade(1, world, n, ndotl);
  return 1.0;
}

void main() {
  vec4 base = u_base_color * v_color;
  if ((u_flags & BASE_TEX) != 0) base *= texture(u_base_tex, v_uv);
  if ((u_flags & MASK) != 0 && base.a < u_alpha_cutoff) discard;
  vec3 color;
  if ((u_flags & UNLIT) != 0) {
    color = untonemap(base.rgb) + u_emissive;
  } else {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    if ((u_flags & NORMAL_MAP) != 0) {
      vec3 t = v_tangent.xyz - n * dot(n, v_tangent.xyz);
      if (dot(t, t) > 1e-10) {
        t = normalize(t);
        vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
        vec3 tn = texture(u_normal_tex, v_uv).xyz * 2.0 - 1.0;
        n = normalize(mat3(t, b, n) * tn);
      }
    }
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
    float sh = ndotl > 0.0 ? shadow_factor(v_world, n, ndotl) : 1.0;
    vec3 ambient = u_ambient * (diffuse_color + f0 * 0.25);
    color = direct * sh + ambient + u_emissive;
  }
  if (u_fog_on != 0 && (u_flags & FOG) != 0) {
    float dist = length(v_world - u_camera_pos);
    float f = clamp((dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 1e-4), 0.0, 1.0);
    color = mix(color, u_fog_color, f);
  }
  if ((u_flags & ADDITIVE) != 0) {
    o_color = vec4(color * base.a, 1.0);
  } else if ((u_flags & BLEND) != 0) {
    o_color = vec4(color, base.a);
  } else {
    o_color = vec4(color, 1.0);
  }
}
)";

const char* const SHADOW_VERTEX = "#version 330 core\n" TW_VERTEX_COMMON
                                  "uniform mat4 u_view_proj;\n"
                                  "out vec2 v_uv;\n"
                                  "void main() {\n"
                                  "  v_uv = a_uv;\n"
                                  "  gl_Position = u_view_proj * (model_matrix() * vec4(a_position, 1.0));\n"
                                  "}\n";

const char* const SHADOW_FRAGMENT = R"(#version 330 core
in vec2 v_uv;
uniform int u_mask;
uniform float u_alpha_cutoff;
uniform float u_base_alpha;
uniform int u_has_tex;
uniform sampler2D u_base_tex;
void main() {
  if (u_mask != 0) {
    float a = u_base_alpha;
    if (u_has_tex != 0) a *= texture(u_base_tex, v_uv).a;
    if (a < u_alpha_cutoff) discard;
  }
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

}  // namespace tw::engine::shaders
