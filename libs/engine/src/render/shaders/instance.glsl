// The instance's model matrix from attributes 7-10, or for a skinned
// instance the blend of its joints read from the joint texture.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_tangent;
layout(location = 5) in vec4 a_joints;
layout(location = 6) in vec4 a_weights;
layout(location = 7) in vec4 i_model0;
layout(location = 8) in vec4 i_model1;
layout(location = 9) in vec4 i_model2;
layout(location = 10) in vec4 i_model3;
#ifdef SKINNED
uniform sampler2D u_joints;
int joint_base;
mat4 joint_matrix(int j) {
  int t = (joint_base + j) * 4;
  ivec2 p = ivec2(t % 1024, t / 1024);
  return mat4(texelFetch(u_joints, p, 0), texelFetch(u_joints, p + ivec2(1, 0), 0),
              texelFetch(u_joints, p + ivec2(2, 0), 0), texelFetch(u_joints, p + ivec2(3, 0), 0));
}
mat4 model_matrix() {
  joint_base = int(i_model3.x + 0.5);
  ivec4 j = ivec4(a_joints + 0.5);
  return joint_matrix(j.x) * a_weights.x + joint_matrix(j.y) * a_weights.y +
         joint_matrix(j.z) * a_weights.z + joint_matrix(j.w) * a_weights.w;
}
#else
mat4 model_matrix() { return mat4(i_model0, i_model1, i_model2, i_model3); }
#endif
