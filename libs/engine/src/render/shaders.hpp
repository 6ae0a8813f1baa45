#pragma once
// GLSL sources of the renderer (OpenGL 3.3 core), embedded at build time
// from the .glsl files in shaders/.

#include <cstdint>
#include <string>
#include <vector>

namespace tw::engine::shaders {

// Features of a program variant. The shadow pass uses SKINNED, MASK and
// MASK_TEX, the mesh pass the others.
enum Feature : std::uint32_t {
  UNLIT = 1u << 0,
  FOG = 1u << 1,
  BASE_TEX = 1u << 2,
  NORMAL_MAP = 1u << 3,
  SHADOWS = 1u << 4,  // receives the sun's shadows
  MASK = 1u << 5,
  ADDITIVE = 1u << 6,
  BLEND = 1u << 7,
  SKINNED = 1u << 8,
  MASK_TEX = 1u << 9,  // the alpha mask reads the base texture
  // The base texture or the normal map filtered anisotropically by the
  // shader rather than the sampler.
  BASE_ANISO = 1u << 10,
  NORMAL_ANISO = 1u << 11,
  // Opaque and wholly beyond the fog's end: drawn in the fog colour alone
  // (with SKINNED at most).
  FOG_ONLY = 1u << 12,
};

// A stage's source for the given features: the version line, one define per
// feature, the engine's constants, then the body. Every source below is such
// a body.
std::string variant_source(const char* body, std::uint32_t features);

// Every feature set a draw can ask of the mesh and the shadow programs (the
// combinations draw.cpp forms: no normal map, shadows or anisotropic normals
// without lighting, anisotropy only with its texture, one alpha mode).
std::vector<std::uint32_t> reachable_mesh_variants();
std::vector<std::uint32_t> reachable_shadow_variants();

// The mesh pass (bodies). Instances carry their model matrix in attributes 7–10;
// skinned meshes read joint matrices from a float texture.
extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
// Depth only, for the shadow cascades (bodies).
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;
// A full-screen triangle: HDR scene → filmic tone map → sRGB (bodies).
extern const char* const TONEMAP_VERTEX;
extern const char* const TONEMAP_FRAGMENT;

}  // namespace tw::engine::shaders
