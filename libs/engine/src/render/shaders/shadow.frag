#ifdef MASK_TEX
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
