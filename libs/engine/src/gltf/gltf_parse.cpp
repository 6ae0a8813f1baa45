// glTF 2.0 → engine assets. tinygltf reads the JSON / GLB container; every
// index and byte range it hands over is checked here before use.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "tw/engine/gltf/gltf.hpp"

// A system header: the compiler keeps our warnings out of it.
#include <tiny_gltf.h>

namespace tw::engine {
namespace {

namespace tg = tinygltf;

// Carries an error out of the nested Builder calls to parse_gltf, which puts the file's name in
// front. It is not a std::exception, so it needs its own catch clause.
struct Failure {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

std::string idx(const char* what, int i) { return std::string(what) + " " + std::to_string(i); }

// Negative indices fail too, so callers test an optional reference for being set before they come
// here. Index 3 into three accessors reports "accessor 3 does not exist (the file has 3)".
template <class T>
const T& at(const std::vector<T>& v, int i, const char* what) {
  if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
    fail(idx(what, i) + " does not exist (the file has " + std::to_string(v.size()) + ")");
  }
  return v[static_cast<std::size_t>(i)];
}

// One accessor's elements, checked to lie inside its buffer.
struct View {
  // Borrowed from the model's buffer, so a View must not outlive the model.
  const std::uint8_t* base = nullptr;
  // Bytes from the start of one element to the start of the next, which can exceed the element's
  // size when attributes are interleaved.
  std::size_t stride = 0;
  std::size_t count = 0;
  int component_type = 0;
  int components = 0;
  bool normalized = false;
};

// Zero marks a type that is not known here; view_of turns it into a failure.
std::size_t component_size(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

int component_count(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// Resolves accessor, buffer view and buffer, and checks the whole range once. The readers below
// then step through the elements without further bounds checks, so each new reader should get its
// pointer from here.
View view_of(const tg::Model& m, int accessor_index) {
  const tg::Accessor& a = at(m.accessors, accessor_index, "accessor");
  std::string name = idx("accessor", accessor_index);
  if (a.sparse.isSparse) fail(name + " is sparse, which is not supported");
  if (a.bufferView < 0) fail(name + " has no buffer view");
  const tg::BufferView& bv = at(m.bufferViews, a.bufferView, "buffer view");
  const tg::Buffer& buf = at(m.buffers, bv.buffer, "buffer");
  std::size_t cs = component_size(a.componentType);
  int nc = component_count(a.type);
  if (cs == 0 || nc == 0) fail(name + " has an unknown component type or element type");
  std::size_t elem = cs * static_cast<std::size_t>(nc);
  // A stride of zero means tightly packed: three floats per element give a stride of 12.
  std::size_t stride = bv.byteStride ? bv.byteStride : elem;
  if (stride < elem) fail(name + ": its buffer view's stride is smaller than one element");
  if (a.count > GLTF_MAX_ELEMENTS) fail(name + " has " + std::to_string(a.count) + " elements, too many");
  // Compared by subtraction because byteOffset + byteLength could wrap around. The first test
  // ensures that the subtraction itself cannot.
  if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset) {
    fail(idx("buffer view", a.bufferView) + " reaches past the end of its buffer");
  }
  // With no elements, count − 1 would wrap. An empty view skips the range check, so its base must
  // not be read.
  if (a.count > 0) {
    // Last byte read: byteOffset + (count − 1)·stride + elem, all within the view.
    std::size_t span = (a.count - 1) * stride;  // count and stride are small enough not to overflow
    // Each test keeps the next subtraction from going below zero, so their order matters. Three
    // 12-byte elements in a 36-byte view have a span of 24: at offset 0 the last one needs 12 of
    // the 12 bytes left and passes, at offset 4 only 8 are left and it fails.
    if (a.byteOffset > bv.byteLength || span > bv.byteLength - a.byteOffset ||
        elem > bv.byteLength - a.byteOffset - span) {
      fail(name + " reaches past the end of its buffer view");
    }
  }
  View v;
  v.base = buf.data.data() + bv.byteOffset + a.byteOffset;
  v.stride = stride;
  v.count = a.count;
  v.component_type = a.componentType;
  v.components = nc;
  v.normalized = a.normalized;
  return v;
}

float component(const std::uint8_t* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      auto v = static_cast<float>(static_cast<std::int8_t>(*p));
      // The signed range has one more negative value than positive ones: −128 / 127 is about
      // −1.008, so it is clamped to −1.
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t u;
      std::memcpy(&u, p, 2);
      return normalized ? static_cast<float>(u) / 65535.0f : static_cast<float>(u);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t s;
      std::memcpy(&s, p, 2);
      return normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t u;
      std::memcpy(&u, p, 4);
      return static_cast<float>(u);
    }
    default: return 0.0f;
  }
}

// Elements as float vectors of `n` components (accepting `alt` components too, e.g. RGB colours).
std::vector<Vec4> read_floats(const tg::Model& m, int accessor, int n, const char* what, int alt = 0,
                              Vec4 fill = Vec4{0, 0, 0, 1}) {
  View v = view_of(m, accessor);
  // The default alt of 0 never matches, since view_of refuses an accessor without components.
  if (v.components != n && v.components != alt) {
    fail(std::string(what) + ": " + idx("accessor", accessor) + " has " + std::to_string(v.components) +
         " components per element");
  }
  // 8-bit and 16-bit integers pass and are scaled if marked as normalized; only 32-bit ones are
  // refused.
  if (v.component_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    fail(std::string(what) + ": " + idx("accessor", accessor) + " holds integers");
  }
  std::size_t cs = component_size(v.component_type);
  std::vector<Vec4> out(v.count, fill);
  for (std::size_t i = 0; i < v.count; ++i) {
    const std::uint8_t* p = v.base + i * v.stride;
    // Starting from fill gives components the file lacks a sensible value: an RGB colour keeps the
    // default w of 1 as its alpha.
    float c[4] = {fill.x, fill.y, fill.z, fill.w};
    // The limit of 4 keeps the writes inside c, whatever component count the caller accepts.
    for (int k = 0; k < v.components && k < 4; ++k) {
      c[k] = component(p + static_cast<std::size_t>(k) * cs, v.component_type, v.normalized);
    }
    out[i] = Vec4{c[0], c[1], c[2], c[3]};
  }
  return out;
}

// Returns one flat list with n values per element, so value k of element i is at i·n + k. Signed
// and float accessors are refused, which leaves the three unsigned types.
std::vector<std::uint32_t> read_uints(const tg::Model& m, int accessor, int n, const char* what) {
  View v = view_of(m, accessor);
  if (v.components != n || v.component_type == TINYGLTF_COMPONENT_TYPE_FLOAT ||
      v.component_type == TINYGLTF_COMPONENT_TYPE_BYTE || v.component_type == TINYGLTF_COMPONENT_TYPE_SHORT) {
    fail(std::string(what) + ": " + idx("accessor", accessor) + " is not of unsigned integers");
  }
  std::size_t cs = component_size(v.component_type);
  std::vector<std::uint32_t> out(v.count * static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < v.count; ++i) {
    for (int k = 0; k < n; ++k) {
      out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(
          component(v.base + i * v.stride + static_cast<std::size_t>(k) * cs, v.component_type, false));
    }
  }
  return out;
}

// Any other value falls back to repeating, which is also glTF's default.
AddressMode wrap_mode(int w) {
  switch (w) {
    case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE: return AddressMode::ClampToEdge;
    case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT: return AddressMode::MirrorRepeat;
    default: return AddressMode::Repeat;
  }
}

// Turns the model into assets in passes that share these fields. Handles are handed out first and
// stored by file index, so later passes can refer to assets by the numbers the file uses.
// Materials must come before meshes, and meshes, skins and animations before scenes. It borrows
// the model and the name, so both must outlive it.
struct Builder {
  const tg::Model& m;
  const std::string& what;
  GltfContents out;
  // The index of the node's parent, or −1 for a top-level node.
  std::vector<int> parent;  // per glTF node
  std::vector<std::string> node_names;
  // The colour space is part of the key because one texture can serve both as colour and as plain
  // data, and the two decode differently.
  std::map<std::pair<int, bool>, Handle<Image>> textures;  // (texture, srgb) → image
  // Per mesh, the primitives that were kept. Skipped ones leave no entry, so a position here can
  // differ from the primitive's number in the file.
  std::vector<std::vector<std::pair<Handle<Mesh>, Handle<StandardMaterial>>>> mesh_handles;
  // Runs in step with mesh_handles. A primitive without joints also stores 0.
  std::vector<std::vector<std::uint32_t>> mesh_max_joint;  // per mesh, per primitive
  std::vector<bool> animated_node;                         // per glTF node: a channel moves it
  // Stays invalid until a primitive without a material asks for it.
  Handle<StandardMaterial> default_material{};

  // Inverts the child lists into one parent per node and refuses whatever is not a set of trees.
  // The upward walk in name_path and the traversal in scenes rely on this.
  void nodes_and_parents() {
    if (m.nodes.size() > GLTF_MAX_NODES) fail("the file has too many nodes");
    parent.assign(m.nodes.size(), -1);
    node_names.resize(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
      // An unnamed node is called after its index, such as Node7, so that it has a name in
      // animation paths too.
      node_names[i] = m.nodes[i].name.empty() ? "Node" + std::to_string(i) : m.nodes[i].name;
      for (int c : m.nodes[i].children) {
        at(m.nodes, c, "node");
        if (c == static_cast<int>(i)) fail(idx("node", c) + " is its own child");
        // This also catches a parent that lists the same child twice.
        if (parent[static_cast<std::size_t>(c)] != -1) fail(idx("node", c) + " has more than one parent");
        parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
      }
    }
    // A chain of parents that never reaches a top-level node is a cycle.
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
      int p = static_cast<int>(i);
      std::size_t steps = 0;
      while (p != -1) {
        p = parent[static_cast<std::size_t>(p)];
        // Without a cycle, the walk takes at most one step per node: in a chain of three, the
        // deepest node reaches −1 on the third step. One step more proves a cycle.
        if (++steps > m.nodes.size()) fail(idx("node", static_cast<int>(i)) + " is part of a cycle of nodes");
      }
    }
  }

  // Gives the names from the top-level node down to this one. The walk collects them upwards,
  // hence the reversal, and it ends because nodes_and_parents has refused cycles.
  std::vector<std::string> name_path(int node) const {
    std::vector<std::string> path;
    for (int p = node; p != -1; p = parent[static_cast<std::size_t>(p)])
      path.push_back(node_names[static_cast<std::size_t>(p)]);
    std::reverse(path.begin(), path.end());
    return path;
  }

  // Decodes a texture once per colour space and returns its handle, even if decoding fails. A
  // broken image therefore costs a warning, while a bad texture, image or sampler index fails the
  // file.
  Handle<Image> texture_image(int texture, bool srgb) {
    auto key = std::pair{texture, srgb};
    if (auto it = textures.find(key); it != textures.end()) return it->second;
    const tg::Texture& t = at(m.textures, texture, "texture");
    Handle<Image> h{next_asset_id()};
    // Stored before decoding, so further uses of a broken image neither decode it again nor repeat
    // the warning.
    textures.emplace(key, h);
    // The suffix keeps the labels apart when one texture is used both ways: Texture2 and
    // Texture2/linear.
    std::string label = "Texture" + std::to_string(texture) + (srgb ? "" : "/linear");
    const tg::Image& src = at(m.images, t.source, "image");
    auto img = decode_image(std::span(src.image.data(), src.image.size()), srgb,
                            what + " image " + std::to_string(t.source));
    if (!img) {
      // The material keeps its handle; a missing image draws white.
      out.warnings.push_back(std::move(img).error());
      return h;
    }
    // A texture without a sampler repeats in both directions and gets mips.
    ImageSampler s;
    s.address_mode_u = AddressMode::Repeat;
    s.address_mode_v = AddressMode::Repeat;
    img->generate_mips = true;
    if (t.sampler >= 0) {
      const tg::Sampler& smp = at(m.samplers, t.sampler, "sampler");
      s.address_mode_u = wrap_mode(smp.wrapS);
      s.address_mode_v = wrap_mode(smp.wrapT);
      if (smp.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) s.mag_filter = FilterMode::Nearest;
      // glTF packs the filter within a level and the filter between levels into one value. The two
      // values without a mipmap part turn mip generation off; an unset value keeps the defaults.
      switch (smp.minFilter) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST:
          s.min_filter = FilterMode::Nearest;
          img->generate_mips = false;
          break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR: img->generate_mips = false; break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
          s.min_filter = FilterMode::Nearest;
          s.mipmap_filter = FilterMode::Nearest;
          break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST: s.mipmap_filter = FilterMode::Nearest; break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR: s.min_filter = FilterMode::Nearest; break;
        default: break;
      }
    }
    img->sampler = s;
    out.images.push_back({label, {h, std::move(*img)}});
    return h;
  }

  // Adds exactly one handle per material, in file order, because material_handle looks them up by
  // the file's index.
  void materials() {
    for (std::size_t i = 0; i < m.materials.size(); ++i) {
      const tg::Material& src = m.materials[i];
      StandardMaterial mat;
      const auto& pbr = src.pbrMetallicRoughness;
      // Takes element k, or the default d if the list is too short or the number is not finite. An
      // absent base colour thus becomes opaque white and an absent emissive factor black.
      auto f = [](const std::vector<double>& v, std::size_t k, double d) {
        return static_cast<float>(k < v.size() && std::isfinite(v[k]) ? v[k] : d);
      };
      // glTF colour factors are linear.
      mat.base_color = Color::from_linear(
          LinearRgba{f(pbr.baseColorFactor, 0, 1), f(pbr.baseColorFactor, 1, 1), f(pbr.baseColorFactor, 2, 1), 1.0f});
      // Alpha is coverage rather than colour, so it is copied directly instead of going through
      // the colour conversion.
      mat.base_color.a = f(pbr.baseColorFactor, 3, 1);
      if (pbr.baseColorTexture.index >= 0) mat.base_color_texture = texture_image(pbr.baseColorTexture.index, true);
      mat.metallic = static_cast<float>(pbr.metallicFactor);
      mat.perceptual_roughness = static_cast<float>(pbr.roughnessFactor);
      mat.emissive =
          LinearRgba{f(src.emissiveFactor, 0, 0), f(src.emissiveFactor, 1, 0), f(src.emissiveFactor, 2, 0), 1};
      // Normal maps hold directions, not colours, so they are read without sRGB decoding.
      if (src.normalTexture.index >= 0) mat.normal_map_texture = texture_image(src.normalTexture.index, false);
      if (src.alphaMode == "MASK") {
        mat.alpha_mode = alpha::Mask{static_cast<float>(src.alphaCutoff)};
      } else if (src.alphaMode == "BLEND") {
        mat.alpha_mode = alpha::Blend{};
      }
      // With no cull mode, neither side of a triangle is dropped.
      if (src.doubleSided) mat.cull_mode.reset();
      if (src.extensions.count("KHR_materials_unlit")) mat.unlit = true;
      Handle<StandardMaterial> h{next_asset_id()};
      out.index.materials.push_back(h);
      out.materials.push_back({"Material" + std::to_string(i), {h, std::move(mat)}});
    }
  }

  // A negative index means that the primitive names no material. Such primitives share one
  // default, made on first use. It stays out of out.index.materials, whose positions must match
  // the file's.
  Handle<StandardMaterial> material_handle(int index) {
    if (index >= 0) return at(out.index.materials, index, "material");
    if (!default_material.is_valid()) {
      default_material = Handle<StandardMaterial>{next_asset_id()};
      out.materials.push_back({"DefaultMaterial", {default_material, StandardMaterial{}}});
    }
    return default_material;
  }

  // Makes one engine mesh per triangle primitive. Other primitive modes are skipped with a
  // warning, while broken data in a triangle primitive fails the whole file.
  void meshes() {
    mesh_handles.resize(m.meshes.size());
    mesh_max_joint.resize(m.meshes.size());
    for (std::size_t mi = 0; mi < m.meshes.size(); ++mi) {
      const tg::Mesh& src = m.meshes[mi];
      for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tg::Primitive& p = src.primitives[pi];
        std::string label = "Mesh" + std::to_string(mi) + "/Primitive" + std::to_string(pi);
        // tinygltf leaves the mode at −1 when it is unset, and glTF's default is triangles.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
          out.warnings.push_back(what + ": " + label + " is not made of triangles; it is left out");
          continue;
        }
        // Returns the accessor index, or −1 if the primitive lacks the attribute.
        auto attr = [&](const char* name) {
          auto it = p.attributes.find(name);
          return it == p.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) fail(label + " has no positions");
        Mesh mesh;
        for (const Vec4& v : read_floats(m, attr("POSITION"), 3, "positions")) {
          // A NaN or infinite corner makes the whole mesh vanish or smear across the view.
          if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            fail(label + " has a vertex position that is not a finite number");
          }
          mesh.positions.push_back(v.xyz());
        }
        if (attr("NORMAL") >= 0) {
          for (const Vec4& v : read_floats(m, attr("NORMAL"), 3, "normals")) mesh.normals.push_back(v.xyz());
        }
        if (attr("TEXCOORD_0") >= 0) {
          for (const Vec4& v : read_floats(m, attr("TEXCOORD_0"), 2, "texture coordinates")) {
            mesh.uvs.push_back(Vec2{v.x, v.y});
          }
        }
        // Accepts RGB as well as RGBA; the missing alpha becomes 1.
        if (attr("COLOR_0") >= 0) mesh.colors = read_floats(m, attr("COLOR_0"), 4, "colours", 3);
        if (attr("TANGENT") >= 0) mesh.tangents = read_floats(m, attr("TANGENT"), 4, "tangents");
        std::uint32_t max_joint = 0;
        // Joints and weights are only of use together, so one without the other is ignored.
        if (attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
          auto j = read_uints(m, attr("JOINTS_0"), 4, "joints");
          for (std::size_t i = 0; i + 3 < j.size(); i += 4) {
            std::array<std::uint16_t, 4> q{};
            for (std::size_t k = 0; k < 4; ++k) {
              // Joint indices are stored in 16 bits. Without this test 65536 would wrap to joint 0
              // and bind the vertex to the wrong bone.
              if (j[i + k] > 0xffff) fail(label + ": a joint index is too large");
              q[k] = static_cast<std::uint16_t>(j[i + k]);
              // Counts each listed joint, even one whose weight is zero. scenes compares the
              // result with the size of the skin.
              max_joint = std::max(max_joint, j[i + k]);
            }
            mesh.joint_indices.push_back(q);
          }
          mesh.joint_weights = read_floats(m, attr("WEIGHTS_0"), 4, "weights");
        }
        if (p.indices >= 0) {
          mesh.indices = read_uints(m, p.indices, 1, "indices");
        }
        // Validation comes before the normals are computed, so that step only sees a mesh that has
        // passed.
        if (auto problem = mesh.validate()) fail(label + ": " + *problem);
        if (mesh.normals.empty()) mesh.compute_smooth_normals();
        Handle<Mesh> h{next_asset_id()};
        mesh_handles[mi].push_back({h, material_handle(p.material)});
        mesh_max_joint[mi].push_back(max_joint);
        out.meshes.push_back({label, {h, std::move(mesh)}});
      }
    }
  }

  // One handle per skin in file order, so that scenes can index it with the node's skin number.
  std::vector<Handle<SkinnedMeshInverseBindposes>> skin_handles;

  void skins() {
    for (std::size_t si = 0; si < m.skins.size(); ++si) {
      const tg::Skin& s = m.skins[si];
      if (s.joints.size() > MAX_JOINTS) {
        fail(idx("skin", static_cast<int>(si)) + " has " + std::to_string(s.joints.size()) + " joints; at most " +
             std::to_string(MAX_JOINTS) + " are supported");
      }
      for (int j : s.joints) at(m.nodes, j, "node");
      SkinnedMeshInverseBindposes ib;
      // Identity matrices are glTF's default when a skin brings no inverse bind matrices.
      ib.matrices.assign(s.joints.size(), Mat4::identity());
      if (s.inverseBindMatrices >= 0) {
        View v = view_of(m, s.inverseBindMatrices);
        if (v.components != 16 || v.component_type != TINYGLTF_COMPONENT_TYPE_FLOAT) {
          fail(idx("skin", static_cast<int>(si)) + ": inverse bind matrices are not 4x4 floats");
        }
        // Surplus matrices are allowed and ignored; each joint must have one.
        if (v.count < s.joints.size()) fail(idx("skin", static_cast<int>(si)) + " has fewer bind matrices than joints");
        for (std::size_t i = 0; i < s.joints.size(); ++i) {
          // Copies 16 floats of 4 bytes in one go. glTF stores matrices column by column, so this
          // relies on the columns of Mat4 lying next to each other in the same order.
          std::memcpy(&ib.matrices[i].cols[0].x, v.base + i * v.stride, 64);
        }
      }
      Handle<SkinnedMeshInverseBindposes> h{next_asset_id()};
      skin_handles.push_back(h);
      out.skins.push_back({"Skin" + std::to_string(si), {h, std::move(ib)}});
    }
  }

  // Builds one clip per animation and records which nodes are moved. Curves find their target by
  // its path of names, so node_names and parent must already be filled.
  void animations() {
    // Sized even if the file has no animations, because scenes reads an entry for each node it
    // visits.
    animated_node.assign(m.nodes.size(), false);
    for (std::size_t ai = 0; ai < m.animations.size(); ++ai) {
      const tg::Animation& a = m.animations[ai];
      AnimationClip clip;
      for (const tg::AnimationChannel& ch : a.channels) {
        const tg::AnimationSampler& smp = at(a.samplers, ch.sampler, "animation sampler");
        at(m.nodes, ch.target_node, "node");
        AnimationCurve curve;
        if (ch.target_path == "translation") {
          curve.property = AnimatedProperty::Translation;
        } else if (ch.target_path == "rotation") {
          curve.property = AnimatedProperty::Rotation;
        } else if (ch.target_path == "scale") {
          curve.property = AnimatedProperty::Scale;
        } else {
          // Leaving here also means that a node with nothing but weight channels is not marked as
          // animated.
          continue;  // morph weights: not drawn by this renderer
        }
        bool cubic = smp.interpolation == "CUBICSPLINE";
        curve.interpolation = smp.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
        for (const Vec4& t : read_floats(m, smp.input, 1, "key times")) curve.times.push_back(t.x);
        int n = curve.property == AnimatedProperty::Rotation ? 4 : 3;
        std::vector<Vec4> values = read_floats(m, smp.output, n, "key values");
        std::size_t keys = curve.times.size();
        // A cubic sampler has three values per key, so 4 key times need 12 values. This check is
        // also what keeps the indexing below in range.
        if (values.size() != (cubic ? keys * 3 : keys)) {
          fail(idx("animation", static_cast<int>(ai)) + ": a sampler has " + std::to_string(values.size()) +
               " values for " + std::to_string(keys) + " key times");
        }
        for (std::size_t i = 0; i < keys; ++i) {
          // Equal neighbouring times are accepted. The finite test is needed as well, since any
          // comparison with NaN is false and would let it through.
          if (!std::isfinite(curve.times[i]) || (i > 0 && curve.times[i] < curve.times[i - 1])) {
            fail(idx("animation", static_cast<int>(ai)) + ": key times are not ascending");
          }
        }
        // A cubic spline keeps (in-tangent, value, out-tangent) per key; it reads as linear here.
        if (cubic) {
          // The middle of each triple is the value itself: key 2 reads values[7].
          for (std::size_t i = 0; i < keys; ++i) curve.values.push_back(values[i * 3 + 1]);
        } else {
          curve.values = std::move(values);
        }
        animated_node[static_cast<std::size_t>(ch.target_node)] = true;
        auto path = name_path(ch.target_node);
        curve.target = AnimationTargetId::from_names(path);
        clip.add_curve(std::move(curve));
      }
      Handle<AnimationClip> h{next_asset_id()};
      out.index.animations.push_back(h);
      // emplace keeps the first entry, so of two animations with the same name only the first is
      // found by name. Both remain reachable by index.
      if (!a.name.empty()) out.index.named_animations.emplace(a.name, h);
      out.animations.push_back({"Animation" + std::to_string(ai), {h, std::move(clip)}});
    }
  }

  // A full matrix takes precedence over separate translation, rotation and scale. Parts that are
  // absent keep the defaults of Transform, and numbers that are not finite become 0.
  Transform node_transform(const tg::Node& n) {
    auto fin = [](double d) { return std::isfinite(d) ? static_cast<float>(d) : 0.0f; };
    if (n.matrix.size() == 16) {
      Mat4 mm;
      for (int c = 0; c < 4; ++c) {
        // The file lists the matrix column by column, so entries 12 to 14, the translation, land
        // in column 3.
        for (int r = 0; r < 4; ++r) mm.at(r, c) = fin(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
      }
      return GlobalTransform{mm}.compute_transform();
    }
    Transform t;
    if (n.translation.size() == 3)
      t.translation = {fin(n.translation[0]), fin(n.translation[1]), fin(n.translation[2])};
    if (n.rotation.size() == 4) {
      // Numbers read from a file are seldom exactly of unit length, and a rotation needs a unit
      // quaternion.
      t.rotation = Quat{fin(n.rotation[0]), fin(n.rotation[1]), fin(n.rotation[2]), fin(n.rotation[3])}.normalize();
    }
    if (n.scale.size() == 3) t.scale = {fin(n.scale[0]), fin(n.scale[1]), fin(n.scale[2])};
    return t;
  }

  // Flattens each scene's trees into one list where a parent's index is smaller than its
  // children's. Root 5 with children 2 and 7 gives the order 5, 2, 7 with parents −1, 0, 0. Skins
  // are resolved in a second pass, once each node has its place.
  void scenes() {
    for (std::size_t si = 0; si < m.scenes.size(); ++si) {
      const tg::Scene& src = m.scenes[si];
      Scene scene;
      scene.animated = !m.animations.empty();
      // Maps a glTF node to its place in scene.nodes, with −1 for nodes outside this scene. It
      // starts afresh for each scene, since scenes may share nodes.
      std::vector<int> scene_index(m.nodes.size(), -1);
      // Depth first from each root; parents come before their children.
      std::vector<std::pair<int, int>> stack;  // (gltf node, scene parent)
      for (auto it = src.nodes.rbegin(); it != src.nodes.rend(); ++it) {
        at(m.nodes, *it, "node");
        stack.push_back({*it, -1});
      }
      while (!stack.empty()) {
        auto [gn, sp] = stack.back();
        stack.pop_back();
        // Child lists cannot cause this after nodes_and_parents; it takes a root listed twice or
        // one that is also a descendant of another root.
        if (scene_index[static_cast<std::size_t>(gn)] != -1) fail(idx("node", gn) + " appears twice in a scene");
        if (scene.nodes.size() >= GLTF_MAX_NODES) fail("a scene has too many nodes");
        const tg::Node& n = m.nodes[static_cast<std::size_t>(gn)];
        SceneNode node;
        node.name = node_names[static_cast<std::size_t>(gn)];
        node.transform = node_transform(n);
        node.parent = sp;
        node.animated = animated_node[static_cast<std::size_t>(gn)];
        if (n.mesh >= 0) {
          at(m.meshes, n.mesh, "mesh");
          for (auto [mesh, mat] : mesh_handles[static_cast<std::size_t>(n.mesh)])
            node.primitives.push_back({mesh, mat});
        }
        if (n.skin >= 0) {
          at(m.skins, n.skin, "skin");
          std::uint32_t needed = 0;
          if (n.mesh >= 0) {
            // Indices start at 0, so a highest joint of 3 needs a skin of 4 joints. Checking here
            // keeps vertices from pointing past the end of the joint list.
            for (std::uint32_t j : mesh_max_joint[static_cast<std::size_t>(n.mesh)]) needed = std::max(needed, j + 1);
          }
          if (needed > m.skins[static_cast<std::size_t>(n.skin)].joints.size()) {
            fail(idx("node", gn) + ": its mesh uses joints its skin does not have");
          }
        }
        node.skin = n.skin;  // skin index into the file's skins; resolved below
        scene_index[static_cast<std::size_t>(gn)] = static_cast<int>(scene.nodes.size());
        int self = static_cast<int>(scene.nodes.size());
        scene.nodes.push_back(std::move(node));
        // The children need no range check, as nodes_and_parents has made it. Reverse order makes
        // the first child come off the stack first.
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back({*it, self});
      }
      // Skins whose joints are all in this scene.
      std::map<int, int> skin_map;
      // Has to wait for the full node list, because a joint can come later in the traversal than
      // the mesh that uses it.
      for (SceneNode& node : scene.nodes) {
        if (node.skin < 0) continue;
        // Nodes with the same skin share one SceneSkin. A dropped skin is remembered as −1, so its
        // warning appears once per scene.
        auto found = skin_map.find(node.skin);
        if (found == skin_map.end()) {
          const tg::Skin& s = m.skins[static_cast<std::size_t>(node.skin)];
          SceneSkin ss;
          ss.inverse_bindposes = skin_handles[static_cast<std::size_t>(node.skin)];
          bool complete = true;
          for (int j : s.joints) {
            int k = scene_index[static_cast<std::size_t>(j)];
            if (k < 0) complete = false;
            ss.joints.push_back(k);
          }
          int mapped = -1;
          if (complete) {
            mapped = static_cast<int>(scene.skins.size());
            scene.skins.push_back(std::move(ss));
          } else {
            out.warnings.push_back(what + ": " + idx("skin", node.skin) + " has joints outside the scene");
          }
          found = skin_map.emplace(node.skin, mapped).first;
        }
        // From here on the number refers to scene.skins instead of the file's skins, or is −1 if
        // the skin was dropped.
        node.skin = found->second;
      }
      Handle<Scene> h{next_asset_id()};
      out.index.scenes.push_back(h);
      if (!src.name.empty()) out.index.named_scenes.emplace(src.name, h);
      out.scenes.push_back({"Scene" + std::to_string(si), {h, std::move(scene)}});
    }
    // A default scene that is unset or out of range falls back to the first. Without scenes,
    // default_scene keeps its initial value.
    if (!out.index.scenes.empty()) {
      int d = m.defaultScene >= 0 && static_cast<std::size_t>(m.defaultScene) < out.index.scenes.size() ? m.defaultScene
                                                                                                        : 0;
      out.index.default_scene = out.index.scenes[static_cast<std::size_t>(d)];
    }
  }
};

// Images are decoded by the engine (per use, sRGB or linear), so tinygltf
// only hands over their bytes.
bool keep_image_bytes(tg::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                      int size, void*) {
  if (size < 0) return false;
  image->image.assign(bytes, bytes + size);
  // Nothing has been decoded yet, so the dimensions are marked as unknown.
  image->width = -1;
  image->height = -1;
  return true;
}

// Passes the caller's reader through tinygltf's untyped user pointer. It only borrows the reader,
// which must live until loading ends.
struct ReaderContext {
  const GltfFileReader* reader;
};

// Claims that each path exists, so that the attempt to read it decides and read_whole_file can
// report the reason for a failure.
bool file_exists(const std::string&, void*) { return true; }
std::string expand_path(const std::string& p, void*) { return p; }
bool read_whole_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto* ctx = static_cast<ReaderContext*>(user);
  // Covers a caller that supplied no reader: the file then loads only if it needs no external
  // files.
  if (!ctx || !ctx->reader || !*ctx->reader) {
    if (err) *err += "external file " + path + " cannot be read here\n";
    return false;
  }
  auto bytes = (*ctx->reader)(path);
  if (!bytes) {
    if (err) *err += bytes.error() + "\n";
    return false;
  }
  *out = std::move(*bytes);
  return true;
}
bool write_whole_file(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not supported";
  return false;
}

// The JSON library parses nested arrays and objects by recursion, so a small
// file nesting tens of thousands of them runs the thread out of stack. No
// glTF file needs more than a handful of levels.
constexpr std::size_t MAX_JSON_DEPTH = 256;

// The JSON text of a glTF file: the whole file, or a GLB's first chunk
// (empty when the container is too broken to find it; the parser refuses it).
std::span<const std::uint8_t> json_text(std::span<const std::uint8_t> bytes, bool binary) {
  if (!binary) return bytes;
  // A GLB starts with a 12-byte header, then 8 bytes of chunk length and type, so the JSON begins
  // at byte 20.
  if (bytes.size() < 20) return {};
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);  // little-endian, as every supported machine
  // The stated length is cut to what is there: a 100-byte file claiming a chunk of 500 yields 80
  // bytes.
  return bytes.subspan(20, std::min<std::size_t>(length, bytes.size() - 20));
}

// True when arrays and objects nest deeper than `limit` (text in strings is skipped).
bool nests_deeper_than(std::span<const std::uint8_t> json, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::uint8_t c : json) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets after it are still ignored.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with 256, the 257th open bracket is the first to be refused.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

// Checks size and nesting, lets tinygltf parse the container, then runs the Builder passes.
// Failures come back as an error text that starts with the given name, and no partial contents are
// returned. Problems that can be lived with are listed in the warnings of the result.
tw::Result<GltfContents, std::string> parse_gltf(std::span<const std::uint8_t> bytes, const std::string& what,
                                                 const GltfFileReader& read_file) {
  // tinygltf takes the length as an unsigned int, so a larger size would be cut off by the casts
  // below. The limit is 2147483647 bytes.
  if (bytes.size() > std::numeric_limits<unsigned int>::max() / 2) return tw::unexpected(what + ": the file is too large");
  tg::TinyGLTF loader;
  ReaderContext ctx{&read_file};
  loader.SetImageLoader(keep_image_bytes, nullptr);
  loader.SetFsCallbacks(tg::FsCallbacks{file_exists, expand_path, read_whole_file, write_whole_file, &ctx});
  tg::Model model;
  std::string err, warn;
  bool ok = false;
  // A binary file is recognised by its first four bytes, so its name doesn't matter.
  bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  // Must run before the loader: running out of stack is not an exception that the catch below
  // could handle.
  if (nests_deeper_than(json_text(bytes, binary), MAX_JSON_DEPTH)) {
    return tw::unexpected(what + ": not a readable glTF file (its JSON nests deeper than " +
                          std::to_string(MAX_JSON_DEPTH) + " levels)");
  }
  try {
    if (binary) {
      ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    } else {
      ok = loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<unsigned int>(bytes.size()), "");
    }
  } catch (const std::exception& e) {
    err = e.what();
    ok = false;
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return tw::unexpected(what + ": not a readable glTF file (" + (err.empty() ? "no reason given" : err) + ")");
  }
  // The initialisers follow the order of the members, the last one being skin_handles, which is
  // declared further down among the methods.
  Builder b{model, what, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  try {
    // Each pass reads what earlier ones stored, so this order has to stay.
    b.nodes_and_parents();
    b.materials();
    b.meshes();
    b.skins();
    b.animations();
    b.scenes();
  } catch (const Failure& f) {
    return tw::unexpected(what + ": " + f.message);
  } catch (const std::bad_alloc&) {
    return tw::unexpected(what + ": the file asks for more memory than is available");
  }
  return std::move(b.out);
}

}  // namespace tw::engine
