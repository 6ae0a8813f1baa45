#include "instance.glsl"
uniform mat4 u_view_proj;
#ifdef MASK_TEX
out vec2 v_uv;
#endif
void main() {
#ifdef MASK_TEX
  v_uv = a_uv;
#endif
  gl_Position = u_view_proj * (model_matrix() * vec4(a_position, 1.0));
}
