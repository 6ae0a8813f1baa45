in vec2 v_local;
in vec2 v_uv;
in vec2 v_target;
flat in vec4 f_color;
flat in vec4 f_radii;
flat in vec4 f_border;
flat in vec4 f_bc0;
flat in vec4 f_bc1;
flat in vec4 f_bc2;
flat in vec4 f_bc3;
flat in vec4 f_clip;
flat in vec4 f_params;
flat in vec2 f_size;
uniform sampler2D u_image;
uniform sampler2D u_atlas;
uniform sampler2D u_ramp;
uniform float u_ramp_rows;
uniform int u_image_srgb;
out vec4 o_color;
#include "../../render/shaders/color.glsl"

// Signed distance to a box with per-corner radii (top-left, top-right,
// bottom-right, bottom-left), p from the centre, y down.
float sd_box(vec2 p, vec2 half_size, vec4 r) {
  float rad = p.x < 0.0 ? (p.y < 0.0 ? r.x : r.w) : (p.y < 0.0 ? r.y : r.z);
  vec2 q = abs(p) - half_size + rad;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - rad;
}
vec4 ramp(float t) {
  float x = (clamp(t, 0.0, 1.0) * 255.0 + 0.5) / 256.0;
  float y = (f_params.y + 0.5) / max(u_ramp_rows, 1.0);
  return texture(u_ramp, vec2(x, y));
}
vec4 premul(vec4 c, float coverage) {
  float a = clamp(c.a, 0.0, 1.0) * coverage;
  return vec4(clamp(c.rgb, 0.0, 1.0) * a, a);
}
void main() {
  if (v_target.x < f_clip.x || v_target.y < f_clip.y || v_target.x >= f_clip.z || v_target.y >= f_clip.w) discard;
  int mode = int(f_params.x + 0.5);
  vec2 half_size = f_size * 0.5;
  vec2 p = v_local - half_size;
  vec4 result;
  if (mode == 4) {
    vec4 t = texture(u_image, v_uv);
    // sRGB textures sample as linear light; the interface blends in sRGB.
    if (u_image_srgb == 1) {
      t.rgb = encode_srgb(t.rgb);
    }
    result = premul(t * f_color, 1.0);
  } else if (mode == 5) {
    result = premul(f_color, texture(u_atlas, v_uv).r);
  } else if (mode == 3) {
    float blur = f_params.z;
    float d = sd_box(p, max(half_size - f_params.w, vec2(0.0)) + (f_params.w - blur), f_radii);
    float a = blur > 0.0 ? 1.0 - smoothstep(-blur * 0.5, blur * 0.5, d) : clamp(0.5 - d, 0.0, 1.0);
    vec2 nc = (f_border.xy + f_border.zw) * 0.5;
    vec2 nh = (f_border.zw - f_border.xy) * 0.5;
    a *= clamp(0.5 + sd_box(v_local - nc, nh, f_bc0), 0.0, 1.0);
    result = premul(f_color, a);
  } else {
    float outer = clamp(0.5 - sd_box(p, half_size, f_radii), 0.0, 1.0);
    vec4 bw = f_border;
    vec2 imin = bw.xy;
    vec2 imax = f_size - bw.zw;
    vec2 ih = max((imax - imin) * 0.5, vec2(0.0));
    vec2 ic = (imin + imax) * 0.5;
    vec4 ir = max(f_radii - vec4(max(bw.x, bw.y), max(bw.z, bw.y), max(bw.z, bw.w), max(bw.x, bw.w)), 0.0);
    bool no_border = bw == vec4(0.0);
    float inner = no_border ? outer : clamp(0.5 - sd_box(v_local - ic, ih, ir), 0.0, 1.0) * outer;
    float ring = max(outer - inner, 0.0);
    vec4 fill = f_color;
    if (mode == 1) {
      float ang = f_params.z;
      vec2 dir = vec2(sin(ang), -cos(ang));
      float len = abs(2.0 * ih.x * dir.x) + abs(2.0 * ih.y * dir.y);
      fill = ramp(dot(v_local - ic, dir) / max(len, 0.0001) + 0.5);
    } else if (mode == 2) {
      fill = vec4(0.0);
    }
    vec4 side;
    if (mode == 2) {
      float ang = atan(p.x, -p.y) - f_params.z;
      side = ramp(fract(ang / 6.28318530718));
    } else if (mode == 1) {
      side = vec4(0.0);
    } else {
      vec4 dist = vec4(bw.y > 0.0 ? v_local.y / bw.y : 1e9, bw.z > 0.0 ? (f_size.x - v_local.x) / bw.z : 1e9,
                       bw.w > 0.0 ? (f_size.y - v_local.y) / bw.w : 1e9, bw.x > 0.0 ? v_local.x / bw.x : 1e9);
      side = f_bc0;
      float best = dist.x;
      if (dist.y < best) { best = dist.y; side = f_bc1; }
      if (dist.z < best) { best = dist.z; side = f_bc2; }
      if (dist.w < best) { best = dist.w; side = f_bc3; }
    }
    result = premul(fill, inner) + premul(side, ring);
  }
  if (result.a <= 0.0) discard;
  o_color = result;
}
