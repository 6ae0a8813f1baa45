#ifdef FOG_ONLY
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

#include "color.glsl"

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
