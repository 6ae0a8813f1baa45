#pragma once
// GLSL sources of the renderer (OpenGL 3.3 core).

namespace tw::engine::shaders {

// The mesh pass. Instances carry their model matrix in attributes 7–10;
// skinned meshes read joint matrices from a float texture.
extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
// Depth only, for the shadow cascades.
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;
// A full-screen triangle: HDR scene → filmic tone map → sRGB.
extern const char* const TONEMAP_VERTEX;
extern const char* const TONEMAP_FRAGMENT;

}  // namespace tw::engine::shaders
