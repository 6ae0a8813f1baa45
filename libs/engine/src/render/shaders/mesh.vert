#include "instance.glsl"
#ifdef FOG_ONLY
#define UNLIT
#endif
uniform mat4 u_view_proj;
uniform mat4 u_view;
uniform vec4 u_uv_xy;
uniform vec2 u_uv_t;
#if !defined(UNLIT) || defined(FOG)
out vec3 v_world;
#endif
#ifndef UNLIT
out vec3 v_normal;
#endif
#if defined(BASE_TEX) || defined(NORMAL_MAP)
out vec2 v_uv;
#endif
#ifndef FOG_ONLY
out vec4 v_color;
#endif
#ifdef NORMAL_MAP
out vec4 v_tangent;
#endif
#ifdef SHADOWS
out float v_view_depth;
#endif
void main() {
  mat4 m = model_matrix();
  vec4 world = m * vec4(a_position, 1.0);
#ifndef UNLIT
  mat3 m3 = mat3(m);
  mat3 cof = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));
  float det = dot(m3[0], cof[0]);
  v_normal = cof * a_normal * (det < 0.0 ? -1.0 : 1.0);
#endif
#ifdef NORMAL_MAP
  v_tangent = vec4(m3 * a_tangent.xyz, a_tangent.w);
#endif
#if !defined(UNLIT) || defined(FOG)
  v_world = world.xyz;
#endif
#if defined(BASE_TEX) || defined(NORMAL_MAP)
  v_uv = vec2(u_uv_xy.x * a_uv.x + u_uv_xy.z * a_uv.y, u_uv_xy.y * a_uv.x + u_uv_xy.w * a_uv.y) + u_uv_t;
#endif
#ifndef FOG_ONLY
  v_color = a_color;
#endif
#ifdef SHADOWS
  v_view_depth = -(u_view * world).z;
#endif
  gl_Position = u_view_proj * world;
}
