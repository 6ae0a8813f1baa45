/*
 * Builds small glTF assets in memory and writes them to disk for tests that load them. BinWriter
 * packs the vertex, index, skin and key data into one byte buffer, and the offsets it returns
 * become the bufferViews. Accessors point to views by index, and meshes, skins and animations
 * point to accessors by index, so reordering one list means renumbering whatever refers to it. The
 * strip's JSON and bytes come from strip_gltf; strip_glb repacks the same pair through glb_of, so
 * both forms describe the same model.
 */
#pragma once
// glTF files the tests write themselves: a two-bone skinned strip with one
// clip (as .gltf with an embedded buffer, or as .glb), and a textured quad
// with an external buffer and PNG.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tw/engine/image/image.hpp"
#include "tw/engine/render/screenshot.hpp"

namespace tw::engine::test {

// Turns each 3 bytes into 4 characters of 6 bits, highest bits first. One or two bytes left over
// are shifted up as if zeros followed, and '=' fills the group to 4 characters: {0x4D} gives
// "TQ==" and {0x4D, 0x61} gives "TWE=". Empty input gives an empty string.
inline std::string base64(const std::vector<std::uint8_t>& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
  // bytes.
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8) | in[i + 2];
    for (int k = 3; k >= 0; --k) out += t[(v >> (6 * k)) & 63];
  }
  if (i + 1 == in.size()) {
    unsigned v = unsigned{in[i]} << 16;
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8);
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += t[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Appends typed arrays to one buffer, each starting at a multiple of 4 bytes, as glTF needs for
// float data. The padding goes in before an array, not after it, so 6 bytes at offset 0 put the
// next array at 8. T must be trivially copyable, since its bytes are copied as they lie in memory.
struct BinWriter {
  std::vector<std::uint8_t> bytes;
  template <class T>
  std::size_t put(const std::vector<T>& v) {
    while (bytes.size() % 4) bytes.push_back(0);
    // Taken after the padding, so the returned offset is where the data really starts.
    std::size_t at = bytes.size();
    bytes.resize(at + v.size() * sizeof(T));
    std::memcpy(bytes.data() + at, v.data(), v.size() * sizeof(T));
    return at;
  }
};

// The strip: 6 vertices at x = ±0.2, y = 0, 1, 2; the bottom four follow
// Bone0 (at the origin), the top two Bone1 (at y = 1, child of Bone0). The
// clip "Bend" turns Bone1 from 0 to 90° about +z over one second, linearly.
struct Strip {
  // The embedded URI in json is encoded from bin once. A test that changes bin must encode it
  // again, or the .gltf text still carries the old bytes.
  nlohmann::json json;
  std::vector<std::uint8_t> bin;
};

// The arrays land at offsets 0, 72, 120, 216, 240, 368 and 376, 408 bytes in all. Tests break this
// file by editing nodes, accessors and views by index, so their order matters outside this
// function too.
inline Strip strip_gltf() {
  BinWriter w;
  std::vector<float> pos = {-0.2f, 0, 0, 0.2f, 0, 0, -0.2f, 1, 0, 0.2f, 1, 0, -0.2f, 2, 0, 0.2f, 2, 0};
  // Four joints per vertex, as indices into the skin's joint list, not into the nodes: 1 means
  // Bone1, which is node 2. The unused three slots have weight 0.
  std::vector<std::uint16_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<std::uint16_t> idx = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
  // Column-major matrices, so the translation is in the last four numbers. Bone1 rests at y = 1,
  // and its inverse moves by -1, which makes the two cancel in the rest pose.
  std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
  std::vector<float> times = {0.0f, 1.0f};
  // Sine and cosine of 45°, half the turn: the quaternion (0, 0, s, s), in x, y, z, w order, is
  // 90° about +z.
  float s = 0.70710678f;
  std::vector<float> rots = {0, 0, 0, 1, 0, 0, s, s};
  std::size_t o_pos = w.put(pos), o_j = w.put(joints), o_w = w.put(weights), o_i = w.put(idx), o_ibm = w.put(ibm),
              o_t = w.put(times), o_r = w.put(rots);
  auto view = [](std::size_t off, std::size_t len) {
    return nlohmann::json{{"buffer", 0}, {"byteOffset", off}, {"byteLength", len}};
  };
  nlohmann::json j;
  j["asset"] = {{"version", "2.0"}};
  j["scene"] = 0;
  // The brace depth matters to nlohmann::json: a list of pairs that each start with a string
  // becomes an object, and one more pair of braces makes an array holding that object.
  j["scenes"] = {{{"name", "Main"}, {"nodes", {0}}}};
  // Node indices are used below: 1 and 2 are the skin's joints, and the animation channel turns
  // node 2.
  j["nodes"] = {{{"name", "Armature"}, {"children", {1, 3}}},
                {{"name", "Bone0"}, {"children", {2}}},
                {{"name", "Bone1"}, {"translation", {0, 1, 0}}},
                {{"name", "Strip"}, {"mesh", 0}, {"skin", 0}}};
  j["meshes"] = {
      {{"primitives",
        {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 1}, {"WEIGHTS_0", 2}}}, {"indices", 3}, {"material", 0}}}}}};
  j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}},
                     {"doubleSided", true},
                     {"extensions", {{"KHR_materials_unlit", nlohmann::json::object()}}}}};
  j["extensionsUsed"] = {"KHR_materials_unlit"};
  j["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", 4}}};
  j["animations"] = {{{"name", "Bend"},
                      {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}},
                      {"samplers", {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}}}}}};
  // The lengths are written out by hand and must follow the arrays: 18 floats are 72 bytes, 24
  // joint indices of 2 bytes are 48.
  j["bufferViews"] = {view(o_pos, 72),  view(o_j, 48), view(o_w, 96), view(o_i, 24),
                      view(o_ibm, 128), view(o_t, 8),  view(o_r, 32)};
  // One accessor per view, in the same order. componentType 5126 goes with the float arrays and
  // 5123 with the std::uint16_t ones; count is in elements, so 18 position floats are 6 VEC3. glTF
  // requires min and max for positions and for key times.
  j["accessors"] = {
      {{"bufferView", 0},
       {"componentType", 5126},
       {"count", 6},
       {"type", "VEC3"},
       {"min", {-0.2, 0, 0}},
       {"max", {0.2, 2, 0}}},
      {{"bufferView", 1}, {"componentType", 5123}, {"count", 6}, {"type", "VEC4"}},
      {{"bufferView", 2}, {"componentType", 5126}, {"count", 6}, {"type", "VEC4"}},
      {{"bufferView", 3}, {"componentType", 5123}, {"count", 12}, {"type", "SCALAR"}},
      {{"bufferView", 4}, {"componentType", 5126}, {"count", 2}, {"type", "MAT4"}},
      {{"bufferView", 5}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}, {"min", {0}}, {"max", {1}}},
      {{"bufferView", 6}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}}};
  j["buffers"] = {{{"byteLength", w.bytes.size()}, {"uri", "data:application/octet-stream;base64," + base64(w.bytes)}}};
  return Strip{j, w.bytes};
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the file can be read on return.
  // Binary mode keeps newlines as given.
  std::ofstream(p, std::ios::binary) << text;
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A .glb of a JSON text and a binary chunk.
inline std::vector<std::uint8_t> glb_of(std::string js, std::vector<std::uint8_t> bin) {
  while (js.size() % 4) js += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<std::uint8_t> out;
  // 28 is the 12-byte file header plus two 8-byte chunk headers.
  out.reserve(28 + js.size() + bin.size());
  auto u32 = [&](std::uint32_t v) {
    // Lowest byte first, whatever the byte order of the machine, as GLB requires.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  for (char c : {'g', 'l', 'T', 'F'}) out.push_back(static_cast<std::uint8_t>(c));
  u32(2);
  // The total counts the headers and the padding. Both chunks were padded above, JSON with spaces
  // so that it still parses, because chunk lengths must be multiples of 4.
  u32(static_cast<std::uint32_t>(12 + 8 + js.size() + 8 + bin.size()));
  u32(static_cast<std::uint32_t>(js.size()));
  u32(0x4E4F534Au);
  out.insert(out.end(), js.begin(), js.end());
  u32(static_cast<std::uint32_t>(bin.size()));
  u32(0x004E4942u);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

// The same strip as a .glb: the JSON chunk (the buffer without a URI) and the BIN chunk.
inline std::vector<std::uint8_t> strip_glb() {
  Strip s = strip_gltf();
  s.json["buffers"][0].erase("uri");
  return glb_of(s.json.dump(), s.bin);
}

// JSON text with `levels` nested arrays under "extras" of the top object.
inline std::string deeply_nested(const std::string& json, std::size_t levels) {
  // Works on text, so no nested value is built here. The first character is dropped as the opening
  // brace, so json must be an object with at least one member: two levels before {"a":1} give
  // {"extras":[[]],"a":1}.
  return "{\"extras\":" + std::string(levels, '[') + std::string(levels, ']') + "," + json.substr(1);
}

// A unit quad facing +z with UVs, its buffer in "quad.bin" and its texture
// "quad.png" (2 × 1 pixels: left green, right blue; nearest filtering).
inline void write_textured_quad(const std::filesystem::path& folder) {
  BinWriter w;
  std::vector<float> pos = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  // v runs downward in glTF, so the bottom corners have v = 1. u = 0 is the left edge, which shows
  // the green pixel.
  std::vector<float> uv = {0, 1, 1, 1, 1, 0, 0, 0};
  std::vector<std::uint16_t> idx = {0, 1, 2, 0, 2, 3};
  std::size_t o_p = w.put(pos), o_uv = w.put(uv), o_i = w.put(idx);
  nlohmann::json j;
  j["asset"] = {{"version", "2.0"}};
  j["scenes"] = {{{"nodes", {0}}}};
  j["nodes"] = {{{"name", "Quad"}, {"mesh", 0}}};
  j["meshes"] = {
      {{"primitives", {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}, {"material", 0}}}}}};
  j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}},
                     {"extensions", {{"KHR_materials_unlit", nlohmann::json::object()}}}}};
  j["textures"] = {{{"source", 0}, {"sampler", 0}}};
  j["samplers"] = {{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}};
  j["images"] = {{{"uri", "quad.png"}}};
  j["bufferViews"] = {{{"buffer", 0}, {"byteOffset", o_p}, {"byteLength", 48}},
                      {{"buffer", 0}, {"byteOffset", o_uv}, {"byteLength", 32}},
                      {{"buffer", 0}, {"byteOffset", o_i}, {"byteLength", 12}}};
  j["accessors"] = {{{"bufferView", 0},
                     {"componentType", 5126},
                     {"count", 4},
                     {"type", "VEC3"},
                     {"min", {-1, -1, 0}},
                     {"max", {1, 1, 0}}},
                    {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
                    {{"bufferView", 2}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}};
  j["buffers"] = {{{"byteLength", w.bytes.size()}, {"uri", "quad.bin"}}};
  // Writing the .gltf first also creates the folder. Both URIs are relative, so the three files
  // must stay together.
  write_text(folder / "quad.gltf", j.dump(1));
  write_bytes(folder / "quad.bin", w.bytes);
  Image png = Image::new_fill(2, 1, ImageFormat::Rgba8UnormSrgb);
  png.set_pixel_rgba8(0, 0, {0, 200, 0, 255});
  png.set_pixel_rgba8(1, 0, {0, 0, 200, 255});
  std::string error;
  write_png_file(folder / "quad.png", png, &error);
}

}  // namespace tw::engine::test
