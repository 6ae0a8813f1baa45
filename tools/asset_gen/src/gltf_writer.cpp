// Serialises a GltfDoc. Buffers are laid out in a fixed order and the JSON is
// printed with sorted keys, so the same document always gives the same bytes.
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "gltf_doc.hpp"

namespace tw::asset_gen {
namespace {

using nlohmann::json;

// Codes that glTF takes from OpenGL for component types and buffer view targets; the format fixes
// their values.
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_SHORT = 5123;
constexpr int UNSIGNED_INT = 5125;
constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;

// Packs arrays into one byte buffer and records how to find them. An add call appends one view and
// one accessor and returns the accessor's index, which is what the JSON refers to. Entries are
// only appended, so an index stays valid.
class BufferBuilder {
 public:
  json buffer_views = json::array();
  json accessors = json::array();
  std::vector<std::uint8_t> bytes;

  // Takes a flat array: 12 floats with 3 components make a count of 4. A target of 0 means none.
  // glTF requires minmax for vertex positions and for animation key times.
  int add_floats(const std::vector<float>& data, int components, const char* type, int target, bool minmax) {
    std::size_t count = data.size() / static_cast<std::size_t>(components);
    int view = add_view(data.data(), data.size() * sizeof(float), target);
    json acc = {{"bufferView", view}, {"componentType", FLOAT}, {"count", count}, {"type", type}};
    // Without elements the loop would leave its extreme start values as the bounds, so they are
    // omitted.
    if (minmax && count > 0) {
      json mn = json::array(), mx = json::array();
      for (int c = 0; c < components; ++c) {
        // lowest() is the most negative float. min() would be a tiny positive one and give a wrong
        // maximum for all-negative data.
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < count; ++i) {
          float v = data[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)];
          lo = v < lo ? v : lo;
          hi = v > hi ? v : hi;
        }
        mn.push_back(lo);
        mx.push_back(hi);
      }
      acc["min"] = mn;
      acc["max"] = mx;
    }
    accessors.push_back(acc);
    return static_cast<int>(accessors.size()) - 1;
  }

  int add_u16x4(const std::vector<std::array<std::uint16_t, 4>>& data) {
    // sizeof does not evaluate data[0], so an empty vector is fine here.
    int view = add_view(data.data(), data.size() * sizeof(data[0]), ARRAY_BUFFER);
    accessors.push_back(
        {{"bufferView", view}, {"componentType", UNSIGNED_SHORT}, {"count", data.size()}, {"type", "VEC4"}});
    return static_cast<int>(accessors.size()) - 1;
  }

  // Indices are stored as 32 bits whatever the mesh size, so more than 65535 vertices need no
  // special case.
  int add_indices(const std::vector<std::uint32_t>& data) {
    int view = add_view(data.data(), data.size() * sizeof(std::uint32_t), ELEMENT_ARRAY_BUFFER);
    accessors.push_back(
        {{"bufferView", view}, {"componentType", UNSIGNED_INT}, {"count", data.size()}, {"type", "SCALAR"}});
    return static_cast<int>(accessors.size()) - 1;
  }

 private:
  // Pads before it appends, because glTF wants accessor data aligned to its component size. The
  // present callers store multiples of 4 bytes, so the padding matters only once a smaller element
  // type is added.
  int add_view(const void* data, std::size_t size, int target) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    std::size_t offset = bytes.size();
    bytes.resize(offset + size);
    // An empty vector may hand over a null pointer, which memcpy must not get even for size 0.
    if (size > 0) std::memcpy(bytes.data() + offset, data, size);
    json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
    // Animation data and inverse bind matrices are not vertex or index data, so their views carry
    // no target.
    if (target != 0) v["target"] = target;
    buffer_views.push_back(v);
    return static_cast<int>(buffer_views.size()) - 1;
  }
};

// Copies member by member, so the output does not depend on how Vec3 is laid out in memory.
std::vector<float> flatten(const std::vector<Vec3>& v) {
  std::vector<float> out;
  out.reserve(v.size() * 3);
  for (const Vec3& p : v) out.insert(out.end(), {p.x, p.y, p.z});
  return out;
}

// Builds the JSON while it fills buf: meshes first, then skins, then animations, and this order
// fixes the byte layout. "buffers" is left to the callers, since the two file forms describe the
// buffer differently.
json build_json(const GltfDoc& doc, BufferBuilder& buf) {
  json root;
  root["asset"] = {{"version", "2.0"}, {"generator", "tw_asset_gen"}};
  root["scene"] = 0;
  root["scenes"] = json::array({{{"nodes", doc.scene_roots}}});

  json nodes = json::array();
  for (const GltfNode& n : doc.nodes) {
    json j = {{"name", n.name}};
    // glTF reads a missing transform as identity, so default values are left out.
    if (n.translation.x != 0 || n.translation.y != 0 || n.translation.z != 0)
      j["translation"] = {n.translation.x, n.translation.y, n.translation.z};
    if (n.rotation.x != 0 || n.rotation.y != 0 || n.rotation.z != 0 || n.rotation.w != 1)
      j["rotation"] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    if (n.scale.x != 1 || n.scale.y != 1 || n.scale.z != 1) j["scale"] = {n.scale.x, n.scale.y, n.scale.z};
    // glTF does not allow an empty children list, so a leaf gets no key at all.
    if (!n.children.empty()) j["children"] = n.children;
    if (n.mesh >= 0) j["mesh"] = n.mesh;
    if (n.skin >= 0) j["skin"] = n.skin;
    nodes.push_back(j);
  }
  root["nodes"] = nodes;

  json materials = json::array();
  for (const GltfMaterial& m : doc.materials) {
    json j = {{"name", m.name},
              {"pbrMetallicRoughness",
               {{"baseColorFactor", {m.base.r, m.base.g, m.base.b, m.base.a}},
                {"metallicFactor", m.metallic},
                {"roughnessFactor", m.roughness}}}};
    if (m.emissive.x != 0 || m.emissive.y != 0 || m.emissive.z != 0)
      j["emissiveFactor"] = {m.emissive.x, m.emissive.y, m.emissive.z};
    // Without this key glTF treats the material as opaque and ignores its alpha.
    if (m.base.a < 1.0f) j["alphaMode"] = "BLEND";
    materials.push_back(j);
  }
  root["materials"] = materials;

  json meshes = json::array();
  for (const GltfMesh& m : doc.meshes) {
    json prims = json::array();
    for (const GltfPrimitive& p : m.primitives) {
      json attrs;
      attrs["POSITION"] = buf.add_floats(flatten(p.positions), 3, "VEC3", ARRAY_BUFFER, true);
      attrs["NORMAL"] = buf.add_floats(flatten(p.normals), 3, "VEC3", ARRAY_BUFFER, false);
      if (!p.colors.empty()) {
        std::vector<float> c;
        for (const Rgba& col : p.colors) c.insert(c.end(), {col.r, col.g, col.b, col.a});
        attrs["COLOR_0"] = buf.add_floats(c, 4, "VEC4", ARRAY_BUFFER, false);
      }
      // Joints decide for both attributes, so weights must have one entry per joint entry.
      if (!p.joints.empty()) {
        attrs["JOINTS_0"] = buf.add_u16x4(p.joints);
        std::vector<float> w;
        for (const auto& wt : p.weights) w.insert(w.end(), wt.begin(), wt.end());
        attrs["WEIGHTS_0"] = buf.add_floats(w, 4, "VEC4", ARRAY_BUFFER, false);
      }
      // Mode 4 is a triangle list, so the index count should be a multiple of 3.
      prims.push_back(
          {{"attributes", attrs}, {"indices", buf.add_indices(p.indices)}, {"material", p.material}, {"mode", 4}});
    }
    meshes.push_back({{"name", m.name}, {"primitives", prims}});
  }
  root["meshes"] = meshes;

  if (!doc.skins.empty()) {
    json skins = json::array();
    for (const GltfSkin& s : doc.skins) {
      std::vector<float> ibm;
      for (const auto& m : s.inverse_bind) ibm.insert(ibm.end(), m.begin(), m.end());
      // Must hold one matrix per joint, in joint order. The wolves' 15 joints give 240 floats and
      // a count of 15.
      json j = {
          {"name", s.name}, {"joints", s.joints}, {"inverseBindMatrices", buf.add_floats(ibm, 16, "MAT4", 0, false)}};
      if (s.skeleton >= 0) j["skeleton"] = s.skeleton;
      skins.push_back(j);
    }
    root["skins"] = skins;
  }

  if (!doc.animations.empty()) {
    json anims = json::array();
    for (const GltfAnimation& a : doc.animations) {
      json samplers = json::array(), channels = json::array();
      // Points into doc, which does not change here, so it stays valid. The contents are compared,
      // but only with the last stored times: a sequence A, B, A is stored three times. A wolf clip
      // has 16 channels and stores its 17 key times once.
      const std::vector<float>* last_times = nullptr;
      int input = -1;
      for (const GltfChannel& c : a.channels) {
        // Channels of one clip usually share their key times: store them once.
        if (last_times == nullptr || *last_times != c.times) {
          input = buf.add_floats(c.times, 1, "SCALAR", 0, true);
          last_times = &c.times;
        }
        int output;
        if (c.path == ChannelPath::Rotation) {
          std::vector<float> v;
          for (const Quat& q : c.rotations) v.insert(v.end(), {q.x, q.y, q.z, q.w});
          output = buf.add_floats(v, 4, "VEC4", 0, false);
        } else {
          // Linear interpolation needs exactly one output value per key time.
          output = buf.add_floats(flatten(c.translations), 3, "VEC3", 0, false);
        }
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        // Refers to the sampler just pushed, so the two pushes must stay in this order.
        channels.push_back(
            {{"sampler", samplers.size() - 1},
             {"target", {{"node", c.node}, {"path", c.path == ChannelPath::Rotation ? "rotation" : "translation"}}}});
      }
      anims.push_back({{"name", a.name}, {"samplers", samplers}, {"channels", channels}});
    }
    root["animations"] = anims;
  }

  // Copied last, when the add calls above have all been made.
  root["accessors"] = buf.accessors;
  root["bufferViews"] = buf.buffer_views;
  return root;
}

// Lowest byte first, as GLB requires on any host: 2 becomes 02 00 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Turns three bytes into four characters of 6 bits each. A short last group is filled with zero
// bits and marked with '=': the single byte 0x4D gives "TQ==".
std::string base64(const std::vector<std::uint8_t>& data) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<std::uint32_t>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out.push_back(table[(v >> 18) & 63]);
    out.push_back(table[(v >> 12) & 63]);
    out.push_back(i + 1 < data.size() ? table[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < data.size() ? table[v & 63] : '=');
  }
  return out;
}

}  // namespace

// Both chunks are padded to 4 bytes as GLB demands, the JSON with spaces, which parsers skip, and
// the buffer with zeros. The buffer has no uri, which in a .glb means the binary chunk. dump()
// throws if a name is not valid UTF-8.
std::vector<std::uint8_t> write_glb(const GltfDoc& doc) {
  BufferBuilder buf;
  json root = build_json(doc, buf);
  while (buf.bytes.size() % 4 != 0) buf.bytes.push_back(0);
  root["buffers"] = json::array({{{"byteLength", buf.bytes.size()}}});
  std::string text = root.dump();
  while (text.size() % 4 != 0) text.push_back(' ');

  std::vector<std::uint8_t> out;
  // A 12-byte file header plus an 8-byte header per chunk: 1000 bytes of JSON and 400 of data give
  // 1428. The length fields have 32 bits, so the file must stay below 4 GiB.
  std::size_t total = 12 + 8 + text.size() + 8 + buf.bytes.size();
  put_u32(out, 0x46546C67u);  // "glTF"
  put_u32(out, 2);
  put_u32(out, static_cast<std::uint32_t>(total));
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  put_u32(out, 0x4E4F534Au);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  put_u32(out, static_cast<std::uint32_t>(buf.bytes.size()));
  put_u32(out, 0x004E4942u);  // "BIN\0"
  out.insert(out.end(), buf.bytes.begin(), buf.bytes.end());
  return out;
}

// Here byteLength counts the raw bytes, not the longer base64 text. No chunks follow, so no
// padding is needed.
std::vector<std::uint8_t> write_gltf(const GltfDoc& doc) {
  BufferBuilder buf;
  json root = build_json(doc, buf);
  root["buffers"] = json::array(
      {{{"byteLength", buf.bytes.size()}, {"uri", "data:application/octet-stream;base64," + base64(buf.bytes)}}});
  std::string text = root.dump(1);
  text.push_back('\n');
  return {text.begin(), text.end()};
}

}  // namespace tw::asset_gen
