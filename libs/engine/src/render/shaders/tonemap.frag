// The HDR scene through the tone map, then the sRGB encoding.
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_hdr;
#include "color.glsl"
void main() {
  vec4 hdr = texture(u_hdr, v_uv);
  o_color = vec4(encode_srgb(tonemap(hdr.rgb)), 1.0);
}
