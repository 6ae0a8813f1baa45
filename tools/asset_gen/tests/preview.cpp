/*
 * Gives the asset tests their eyes: PNG reading and writing, contact sheets of images, and a small
 * software renderer for glTF models. For each shot, `render_models` loads the file, has
 * `posed_triangles` turn nodes, clip, skin and attached parts into a flat list of coloured
 * triangles, then draws that list into one cell of a grid with a depth buffer. Measuring comes
 * before drawing, because a common scale needs the extent of all the models. Image files are read
 * from the assets folder, while output paths are given by the caller.
 */
#include "preview.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "test_paths.hpp"

namespace tw::asset_gen::test {

std::uint64_t Pixels::digest() const {
  // The size is mixed into the start value, so that images with the same bytes but another shape,
  // such as 2x8 and 4x4, start from different states.
  std::uint64_t d =
      std::uint64_t{0xcbf29ce484222325u} ^ (static_cast<std::uint64_t>(w) << 32) ^ static_cast<std::uint64_t>(h);
  for (std::uint8_t b : rgba) {
    d ^= b;
    d *= 0x100000001b3ull;
  }
  return d;
}

Pixels read_png(const std::string& path) {
  Pixels p;
  int n = 0;
  // Asks for four channels whatever the file holds, so the rest of the code can count on RGBA; `n`
  // receives the file's own count and is not used.
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
  if (data == nullptr) return Pixels{};
  p.rgba.assign(data, data + static_cast<std::size_t>(p.w * p.h * 4));
  stbi_image_free(data);
  return p;
}

bool write_png(const std::string& path, const Pixels& img) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return stbi_write_png(path.c_str(), img.w, img.h, 4, img.rgba.data(), img.w * 4) != 0;
}

void write_contact_sheet(const std::vector<std::string>& names, const std::string& prefix, const std::string& suffix,
                         int cell, int columns, const std::string& out_path) {
  // Rounds up, so that a part-filled last row gets its space: 17 names in 16 columns give (17 +
  // 15) / 16 = 2 rows.
  int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
  Pixels sheet{columns * cell, rows * cell, {}};
  sheet.rgba.assign(static_cast<std::size_t>(sheet.w * sheet.h * 4), 0);
  // A mid-grey checker shows transparency.
  for (int y = 0; y < sheet.h; ++y)
    for (int x = 0; x < sheet.w; ++x) {
      std::uint8_t v = ((x / 8 + y / 8) % 2) != 0 ? 90 : 110;
      std::size_t i = static_cast<std::size_t>((y * sheet.w + x) * 4);
      sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = v;
      sheet.rgba[i + 3] = 255;
    }
  for (std::size_t k = 0; k < names.size(); ++k) {
    Pixels img = read_png((assets_dir() / (prefix + names[k] + suffix)).string());
    // An unreadable image leaves its cell as bare checker; the others keep their places, since the
    // position depends on `k` alone.
    if (img.w == 0) continue;
    // The operators bind from left to right: with 16 columns and cells of 64, image 18 lands at x
    // = 2 * 64 = 128 and y = 1 * 64 = 64.
    int ox = static_cast<int>(k) % columns * cell, oy = static_cast<int>(k) / columns * cell;
    // Source pixels per sheet pixel, set by the longer side so that the proportions hold. An image
    // 256 wide in a cell of 64 gives 256 / 60, about 4.27; a small image gives less than 1 and is
    // enlarged.
    float s = static_cast<float>(std::max(img.w, img.h)) / static_cast<float>(cell - 4);
    for (int y = 0; y < cell - 4; ++y)
      for (int x = 0; x < cell - 4; ++x) {
        int sx = static_cast<int>(static_cast<float>(x) * s), sy = static_cast<int>(static_cast<float>(y) * s);
        // The shorter side runs out before the cell does, and the rest stays checker.
        if (sx >= img.w || sy >= img.h) continue;
        float a = static_cast<float>(img.at(sx, sy, 3)) / 255.0f;
        // The offset of 2 centres the drawing area of `cell - 4` and leaves a margin between
        // neighbours.
        std::size_t i = static_cast<std::size_t>(((oy + 2 + y) * sheet.w + ox + 2 + x) * 4);
        for (int c = 0; c < 3; ++c)
          sheet.rgba[i + static_cast<std::size_t>(c)] =
              static_cast<std::uint8_t>(static_cast<float>(img.at(sx, sy, c)) * a +
                                        static_cast<float>(sheet.rgba[i + static_cast<std::size_t>(c)]) * (1 - a));
      }
  }
  write_png(out_path, sheet);
}

namespace {

using Mat = std::array<float, 16>;  // column-major
struct V3 {
  float x, y, z;
};

Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
// Gives a * b, so applied to a point `b` acts first. Parent matrices therefore go on the left.
Mat mul(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + rr)] * b[static_cast<std::size_t>(c * 4 + k)];
      r[static_cast<std::size_t>(c * 4 + rr)] = s;
    }
  return r;
}
V3 xform_point(const Mat& m, V3 p, float w = 1) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * w, m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * w,
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * w};
}
// Builds translation * rotation * scale. The quaternion is in glTF's x, y, z, w order and must
// have unit length, or the matrix would distort the model.
Mat trs(const float t[3], const float q[4], const float s[3]) {
  float x = q[0], y = q[1], z = q[2], w = q[3];
  Mat m = {1 - 2 * (y * y + z * z),
           2 * (x * y + z * w),
           2 * (x * z - y * w),
           0,
           2 * (x * y - z * w),
           1 - 2 * (x * x + z * z),
           2 * (y * z + x * w),
           0,
           2 * (x * z + y * w),
           2 * (y * z - x * w),
           1 - 2 * (x * x + y * y),
           0,
           t[0],
           t[1],
           t[2],
           1};
  // Multiplying whole columns of the rotation makes the scale act before the rotation, along the
  // node's own axes.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[static_cast<std::size_t>(c * 4 + r)] *= s[c];
  return m;
}

template <typename T>
std::vector<T> read_accessor(const tinygltf::Model& m, int index, int comps) {
  const auto& acc = m.accessors[static_cast<std::size_t>(index)];
  const auto& view = m.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  const auto& buf = m.buffers[static_cast<std::size_t>(view.buffer)];
  std::vector<T> out(acc.count * static_cast<std::size_t>(comps));
  // Copies the data as one block, without conversion or stride. The accessor must therefore be
  // tightly packed and hold exactly `T` with `comps` components per element.
  std::memcpy(out.data(), buf.data.data() + view.byteOffset + acc.byteOffset, out.size() * sizeof(T));
  return out;
}

// Carries one flat colour for the whole triangle; light is applied later, when it is drawn.
struct Tri {
  V3 p[3];
  float col[3];
};

bool load_model(const std::string& rel, tinygltf::Model& m) {
  tinygltf::TinyGLTF loader;
  std::string err, warn, path = (assets_dir() / rel).string();
  return rel.size() > 4 && rel.substr(rel.size() - 4) == ".glb" ? loader.LoadBinaryFromFile(&m, &err, &warn, path)
                                                                : loader.LoadASCIIFromFile(&m, &err, &warn, path);
}

// Collects the model's triangles in model space, posed at `clip`/`time`.
std::vector<Tri> posed_triangles(const tinygltf::Model& m, const ModelShot& shot, const Mat& root = identity()) {
  // The order of the stages matters: rest pose, then clip, then global matrices, which skinning
  // and the attached parts both read, and the turn for the view last of all.
  std::size_t n = m.nodes.size();
  std::vector<std::array<float, 3>> t(n), s(n);
  std::vector<std::array<float, 4>> r(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& nd = m.nodes[i];
    // glTF leaves out transform fields that have their default value, so each node starts from the
    // identity and takes over only what is present.
    t[i] = {0, 0, 0};
    s[i] = {1, 1, 1};
    r[i] = {0, 0, 0, 1};
    for (std::size_t k = 0; k < nd.translation.size(); ++k) t[i][k] = static_cast<float>(nd.translation[k]);
    for (std::size_t k = 0; k < nd.scale.size(); ++k) s[i][k] = static_cast<float>(nd.scale[k]);
    for (std::size_t k = 0; k < nd.rotation.size(); ++k) r[i][k] = static_cast<float>(nd.rotation[k]);
  }
  for (const auto& a : m.animations) {
    // When no animation has this name, the model stays in its rest pose.
    if (a.name != shot.clip) continue;
    for (const auto& ch : a.channels) {
      const auto& smp = a.samplers[static_cast<std::size_t>(ch.sampler)];
      std::vector<float> times = read_accessor<float>(m, smp.input, 1);
      int comps = ch.target_path == "rotation" ? 4 : 3;
      std::vector<float> vals = read_accessor<float>(m, smp.output, comps);
      // Finds the last key before the wanted time, or key 0. With keys at 0, 0.5 and 1, time 0.7
      // gives k = 1, k1 = 2 and u = 0.4; time 1.3 gives k = k1 = 2 and u = 0, which holds the last
      // pose.
      std::size_t k = 0;
      while (k + 1 < times.size() && times[k + 1] < shot.time) ++k;
      std::size_t k1 = std::min(k + 1, times.size() - 1);
      float u = k1 == k ? 0.0f : std::clamp((shot.time - times[k]) / (times[k1] - times[k]), 0.0f, 1.0f);
      std::size_t node = static_cast<std::size_t>(ch.target_node);
      float out[4];
      for (int c = 0; c < comps; ++c)
        out[c] = vals[k * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] * (1 - u) +
                 vals[k1 * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] * u;
      // Mixing quaternions component by component shortens them, so the result is brought back to
      // the unit length that `trs` needs. Only rotation and translation channels alter the pose;
      // nodes keep their own scale.
      if (comps == 4) {
        float l = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
        r[node] = {out[0] / l, out[1] / l, out[2] / l, out[3] / l};
      } else if (ch.target_path == "translation") {
        t[node] = {out[0], out[1], out[2]};
      }
    }
  }
  std::vector<Mat> global(n, identity());
  std::vector<int> parent(n, -1);
  for (std::size_t i = 0; i < n; ++i)
    for (int c : m.nodes[i].children) parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
  std::vector<bool> done(n, false);
  // Nodes may be listed in any order, so a child can come before its parent. Each pass settles the
  // nodes whose parent is done, and a chain listed deepest first needs all `n` passes.
  for (std::size_t pass = 0; pass < n; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      if (done[i]) continue;
      int p = parent[i];
      if (p >= 0 && !done[static_cast<std::size_t>(p)]) continue;
      Mat local = trs(t[i].data(), r[i].data(), s[i].data());
      // `root` goes in at the top nodes alone; their children inherit it through the parent's
      // matrix.
      global[i] = p >= 0 ? mul(global[static_cast<std::size_t>(p)], local) : mul(root, local);
      done[i] = true;
    }
  std::vector<Tri> tris;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& nd = m.nodes[i];
    if (nd.mesh < 0) continue;
    std::vector<Mat> joints;
    if (nd.skin >= 0) {
      const auto& skin = m.skins[static_cast<std::size_t>(nd.skin)];
      std::vector<float> ibm = read_accessor<float>(m, skin.inverseBindMatrices, 16);
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Mat ib;
        std::copy(ibm.begin() + static_cast<long>(j * 16), ibm.begin() + static_cast<long>(j * 16 + 16), ib.begin());
        // The inverse bind matrix takes a vertex from the bind pose into the joint's space, and
        // the joint's global matrix takes it from there to its posed place.
        joints.push_back(mul(global[static_cast<std::size_t>(skin.joints[j])], ib));
      }
    }
    for (const auto& prim : m.meshes[static_cast<std::size_t>(nd.mesh)].primitives) {
      std::vector<float> pos = read_accessor<float>(m, prim.attributes.at("POSITION"), 3);
      std::vector<float> col;
      if (prim.attributes.count("COLOR_0")) col = read_accessor<float>(m, prim.attributes.at("COLOR_0"), 4);
      std::vector<std::uint16_t> jnt;
      std::vector<float> wgt;
      if (!joints.empty() && prim.attributes.count("JOINTS_0")) {
        jnt = read_accessor<std::uint16_t>(m, prim.attributes.at("JOINTS_0"), 4);
        wgt = read_accessor<float>(m, prim.attributes.at("WEIGHTS_0"), 4);
      }
      std::vector<std::uint32_t> idx = read_accessor<std::uint32_t>(m, prim.indices, 1);
      std::vector<double> base =
          m.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
      auto vertex = [&](std::uint32_t v) {
        V3 p{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
        if (!jnt.empty()) {
          V3 acc{0, 0, 0};
          for (int k = 0; k < 4; ++k) {
            float w = wgt[v * 4 + static_cast<unsigned>(k)];
            if (w <= 0) continue;
            // Skinned vertices go through the joint matrices alone. As glTF prescribes, the mesh
            // node's own transform plays no part; it is used further down for meshes without a
            // skin.
            V3 q = xform_point(joints[jnt[v * 4 + static_cast<unsigned>(k)]], p);
            acc = {acc.x + q.x * w, acc.y + q.y * w, acc.z + q.z * w};
          }
          return acc;
        }
        return xform_point(global[i], p);
      };
      // The bound `k + 2` ignores an incomplete group of indices at the end.
      for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
        Tri tr;
        for (int c = 0; c < 3; ++c) tr.p[c] = vertex(idx[k + static_cast<std::size_t>(c)]);
        for (int c = 0; c < 3; ++c) {
          // The first corner's vertex colour stands for the whole triangle, and white when the
          // mesh has none.
          float vc = col.empty() ? 1.0f : col[idx[k] * 4 + static_cast<unsigned>(c)];
          tr.col[c] = static_cast<float>(base[static_cast<std::size_t>(c)]) * vc * shot.tint[c];
        }
        tris.push_back(tr);
      }
    }
  }
  for (const auto& [file, node_name] : shot.attached) {
    for (std::size_t i = 0; i < n; ++i) {
      if (m.nodes[i].name != node_name) continue;
      tinygltf::Model part;
      if (!load_model(file, part)) continue;
      // No attachments and no yaw: the recursion ends after one level, and the part comes back
      // unturned, to be turned once below together with the body. Its tint is neutral, so the
      // shot's tint colours the body but not what it holds.
      ModelShot still{file, "", 0, {1, 1, 1}, 0, {}};
      // The node's global matrix becomes the part's root, which makes the part follow the posed
      // bone.
      std::vector<Tri> more = posed_triangles(part, still, global[i]);
      tris.insert(tris.end(), more.begin(), more.end());
    }
  }
  if (shot.attached.empty() && shot.yaw == 0.0f) return tris;
  // Turn for the view.
  float cy = std::cos(shot.yaw), sy = std::sin(shot.yaw);
  // Turns about the vertical axis; a yaw of 90 degrees takes +z to +x. The new point is complete
  // before it is assigned, so the z term still reads the old x.
  for (Tri& tr : tris)
    for (V3& p : tr.p) p = {p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy};
  return tris;
}

}  // namespace

Pixels render_models(const std::vector<ModelShot>& shots, int cell, bool common_scale, const std::string& out_path,
                     int columns) {
  if (columns <= 0) columns = static_cast<int>(shots.size());
  int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
  std::vector<std::vector<Tri>> all;
  // Models are taken to stand on y = 0 around the vertical axis, so the farthest x or z counts
  // twice, as a full width, and y once, as the height.
  float span = 0;
  for (const ModelShot& shot : shots) {
    tinygltf::Model m;
    // One model that fails to load gives up the whole picture, before anything is written.
    if (!load_model(shot.path, m)) return Pixels{};
    all.push_back(posed_triangles(m, shot));
    for (const Tri& t : all.back())
      for (const V3& p : t.p) span = std::max({span, std::fabs(p.x) * 2.0f, p.y, std::fabs(p.z) * 2.0f});
  }
  Pixels img{cell * columns, cell * rows, {}};
  img.rgba.assign(static_cast<std::size_t>(img.w * img.h * 4), 0);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      std::size_t i = static_cast<std::size_t>((y * img.w + x) * 4);
      // The shade restarts in each row of cells. The tests find the drawn pixels by recomputing
      // this gradient, so a change here has to be made there too.
      float g = 0.55f + 0.25f * static_cast<float>(y % cell) / static_cast<float>(cell);
      img.rgba[i] = static_cast<std::uint8_t>(120 * g);
      img.rgba[i + 1] = static_cast<std::uint8_t>(150 * g);
      img.rgba[i + 2] = static_cast<std::uint8_t>(180 * g);
      img.rgba[i + 3] = 255;
    }
  // The view is along z without perspective and a larger z is nearer, so the buffer starts far
  // behind everything.
  std::vector<float> depth(static_cast<std::size_t>(img.w * img.h), -1e30f);
  const V3 light{0.4f, 0.75f, 0.55f};
  for (std::size_t s = 0; s < all.size(); ++s) {
    float own = 0, lo_y = 1e30f, hi_y = -1e30f;
    for (const Tri& t : all[s])
      for (const V3& p : t.p) {
        own = std::max(own, std::fabs(p.x) * 2.0f);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
      }
    // Measures the height from the ground, or from the lowest point when the model reaches below
    // it.
    own = std::max(own, hi_y - std::min(0.0f, lo_y));
    // Fits the size into 90 percent of the cell: a model 1.8 high in a cell of 160 gets 144 / 1.8
    // = 80 pixels per unit.
    float scale = static_cast<float>(cell) * 0.9f / (common_scale ? span : std::max(own, 1e-6f));
    int col = static_cast<int>(s) % columns, row = static_cast<int>(s) / columns;
    float ox = static_cast<float>(col * cell) + static_cast<float>(cell) * 0.5f;
    // The ground lies at 95 percent of the cell's height. A model reaching down to -0.5 at 80
    // pixels per unit is raised by 40 pixels, which puts its lowest point on that line.
    float base_y = static_cast<float>(row * cell) + static_cast<float>(cell) * 0.95f + std::min(0.0f, lo_y) * scale;
    for (const Tri& t : all[s]) {
      V3 a = t.p[0], b = t.p[1], c = t.p[2];
      V3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
      V3 nrm{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
      float nl = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
      // A triangle without area has no normal, and the division below would fail.
      if (nl <= 0) continue;
      // Faces turned away from the light keep 0.35. The light vector is slightly longer than 1, so
      // `lit` can pass 1 by a little; the clamp on the final colour takes care of that.
      float lit = 0.35f + 0.65f * std::max(0.0f, (nrm.x * light.x + nrm.y * light.y + nrm.z * light.z) / nl);
      float sx[3], sy[3], sz[3];
      for (int k = 0; k < 3; ++k) {
        sx[k] = ox + t.p[k].x * scale;
        // Subtracted because image rows count downwards while the model's y points up.
        sy[k] = base_y - t.p[k].y * scale;
        sz[k] = t.p[k].z;
      }
      // Limits the box to the model's own cell, so that an overhanging part cannot paint over its
      // neighbour.
      int x0 = std::max(col * cell, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
      int x1 = std::min((col + 1) * cell - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
      int y0 = std::max(row * cell, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
      int y1 = std::min((row + 1) * cell - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
      // Twice the signed area. Dividing the weights by it cancels the sign, so triangles of either
      // winding are filled and none is dropped for facing away.
      float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
      if (std::fabs(area) < 1e-9f) continue;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          // Weights of the three corners at the pixel's centre. They sum to 1, and a negative one
          // means that the centre lies outside.
          float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
          float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
          float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
          std::size_t di = static_cast<std::size_t>(y * img.w + x);
          // The nearest surface wins whatever the drawing order; at equal depth the first one
          // drawn stays.
          if (z <= depth[di]) continue;
          depth[di] = z;
          std::size_t i = di * 4;
          for (int ch = 0; ch < 3; ++ch)
            img.rgba[i + static_cast<std::size_t>(ch)] =
                static_cast<std::uint8_t>(std::clamp(t.col[ch] * lit, 0.0f, 1.0f) * 255.0f);
        }
    }
  }
  write_png(out_path, img);
  return img;
}

}  // namespace tw::asset_gen::test
