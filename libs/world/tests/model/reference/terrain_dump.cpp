// Writes the fixture regions, sample heights and the full grids as computed
// by the library, for the independent float32 reference script to recompute
// and compare bit for bit. Floats are written as their bit patterns.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../terrain_fixtures.hpp"
#include "tw/common/float_order.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"
#include "tw/world/terrain.hpp"

namespace {

using namespace tw::world;

// Collects the inputs and results of the terrain code into one JSON text and writes it to the file
// named on the command line. Small helpers each return a JSON fragment, and main joins them:
// shared border points, noise and polyline cases, then for each region its spec, sampled heights,
// roads, full grids and landmarks. Random inputs come from a generator with fixed seeds, so the
// order of draws decides every later value, and a draw added in the middle changes those after it.
// The file is opened only once the whole text is ready.
struct Rng {
  std::uint64_t s;
  // These are the SplitMix64 steps: the state only ever advances by a constant, and a copy of it
  // is mixed for the result. Small seeds such as 77 therefore work well, and the unsigned
  // wrap-around is well defined.
  std::uint64_t next() {
    s += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi), as an f32.
  float range(float lo, float hi) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so u is at
    // least 0 and below 1.
    const double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(static_cast<double>(lo) + u * (static_cast<double>(hi) - static_cast<double>(lo)));
  }
  // n must not be 0, as the remainder would divide by zero; callers check that a list has entries
  // before picking from it.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Writes the bits as a decimal integer, so 1.0f becomes 1065353216. No digits are lost in text,
// and NaN and infinity, for which JSON has no number, can be written too.
std::string b(float x) { return std::to_string(tw::f32_bits(x)); }

std::string pt(P2 p) { return "[" + b(p.x) + "," + b(p.z) + "]"; }

// Only the quote and the backslash are escaped, so the text must not contain control characters.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

template <class T, class F>
std::string list(const std::vector<T>& v, F f) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The comma goes before every element but the first, so an empty vector gives "[]".
    if (i) out += ",";
    out += f(v[i]);
  }
  return out + "]";
}

std::string road_json(const RoadSpec& r) {
  return "{\"width\":" + b(r.width) + ",\"round\":" + b(r.round) + ",\"points\":" + list(r.points, pt) + "}";
}

// Writes the inputs of a region so that a reader can rebuild it from identical bits. Absent
// options appear in two ways: pass and fen are left out altogether, while waystones_every and town
// are written as null.
std::string spec_json(const RegionSpec& s) {
  const TerrainSpec& t = s.terrain;
  std::string out = "{\"id\":[" + std::to_string(s.id.first) + "," + std::to_string(s.id.second) + "]";
  out += ",\"name\":" + quoted(s.name);
  out += ",\"terrain\":{\"seed\":" + std::to_string(t.seed) + ",\"base\":" + b(t.base) + ",\"hills\":" + b(t.hills) +
         ",\"hill_scale\":" + b(t.hill_scale) + ",\"ridges\":" + b(t.ridges) + ",\"dirt\":" + b(t.dirt) +
         ",\"rocky\":" + b(t.rocky);
  if (t.pass) {
    out += ",\"pass\":[" + b(t.pass->height) + "," + b(t.pass->relief) + "," + b(t.pass->corridor) + "," +
           b(t.pass->wall_slope) + "," + b(t.pass->road_height) + "]";
  }
  if (t.fen) out += ",\"fen\":[" + b(t.fen->depth) + "," + b(t.fen->causeway) + "," + b(t.fen->island) + "]";
  out += "}";
  out += ",\"roads\":" + list(s.roads, road_json);
  out += ",\"fords\":" + list(s.fords, pt);
  // Only the position of an intersection is written.
  out += ",\"intersections\":" + list(s.intersections, [](const IntersectionSpec& i) { return pt(i.pos); });
  out += ",\"spots\":" + list(s.spots, [](const SpotSpec& sp) {
           return "{\"center\":" + pt(sp.center) + ",\"camp\":" + (sp.camp ? "true" : "false") + "}";
         });
  out += ",\"forests\":" + list(s.forests, [](const ForestSpec& f) {
           return "[" + pt(f.center) + "," + b(f.radius) + "," + b(f.density) + "]";
         });
  out += ",\"rocks\":" + std::to_string(s.rocks);
  out += ",\"waystones_every\":" + (s.waystones_every ? b(*s.waystones_every) : std::string("null"));
  out += ",\"landmarks\":" + list(s.landmarks, [](const LandmarkSpec& l) {
           return "[" + quoted(l.kind) + "," + pt(l.pos) + "," + b(l.yaw) + "," + b(l.size[0]) + "," + b(l.size[1]) +
                  "," + b(l.size[2]) + "," + (l.blocks ? "true" : "false") + "]";
         });
  if (s.town) {
    const TownSpec& tn = *s.town;
    out += ",\"town\":{\"name\":" + quoted(tn.name) + ",\"height\":" + b(tn.height) + ",\"walls\":[" +
           pt(tn.walls.first) + "," + pt(tn.walls.second) + "],\"gates\":" + list(tn.gates, pt) + ",\"square\":[" +
           pt(tn.square.first) + "," + pt(tn.square.second) + "],\"streets\":" + list(tn.streets, road_json) +
           ",\"plazas\":" + list(tn.plazas, [](const auto& p) { return "[" + pt(p.first) + "," + b(p.second) + "]"; }) +
           ",\"shrine\":" + pt(tn.shrine) + ",\"gatekeeper\":" + pt(tn.gatekeeper) + ",\"grocer\":" + pt(tn.grocer) +
           ",\"smith\":" + pt(tn.smith) + ",\"warehouse\":" + pt(tn.warehouse) + ",\"guards\":" + list(tn.guards, pt) +
           "}";
  } else {
    out += ",\"town\":null";
  }
  return out + "}";
}

// Returns n points in world coordinates, the fixed ones included, as long as n is larger than
// their number. The same region and seed give the same list.
std::vector<P2> sample_points(const RegionSpec& spec, const TerrainContext& ctx, std::size_t n, std::uint64_t seed) {
  Rng rng{seed};
  const float ox = ctx.origin.x;
  const float oz = ctx.origin.z;
  std::vector<P2> out;
  // Fixed points first: corners, edges, the intersections themselves.
  out.push_back({ox, oz});
  out.push_back({ox + 1024.0f, oz + 1024.0f});
  out.push_back({ox + 512.0f, oz});
  for (const P2& i : ctx.intersections) out.push_back(i);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Covers NaN, infinities and values past the 32-bit integer range. The last point matters where
  // ox is 0, giving a tiny negative x; for other origins the subtraction rounds back to ox.
  const P2 extremes[] = {{nan, oz + 500.0f}, {ox + 500.0f, nan}, {inf, oz + 10.0f},         {-inf, oz + 10.0f},
                         {3.0e38f, 1.0e30f}, {-2.5e9f, 7.0e9f},  {ox - 1.0e-30f, oz + 0.5f}};
  for (const P2& e : extremes) out.push_back(e);
  while (out.size() < n) {
    // Ten equal slots set the mix: four anywhere in the region and up to 8 m around it, two near
    // roads, two along the borders, one near features and one on whole metres.
    const std::size_t kind = rng.below(10);
    if (kind < 4) {
      // Braced initialisers are evaluated left to right, so x takes the first draw and z the
      // second with any compiler.
      out.push_back({rng.range(ox - 8.0f, ox + 1032.0f), rng.range(oz - 8.0f, oz + 1032.0f)});
    } else if (kind < 6 && !ctx.roads.empty()) {
      // Reached only when the region has roads; otherwise slots 4 and 5 go on to the border band
      // below.
      const RoadLine& line = ctx.roads[rng.below(ctx.roads.size())];
      const PolylinePoint at = point_along_polyline(line.points, rng.range(0.0f, polyline_length(line.points)));
      out.push_back({at.pos.x + rng.range(-30.0f, 30.0f), at.pos.z + rng.range(-30.0f, 30.0f)});
    } else if (kind < 8) {
      // along is drawn as an x coordinate. The first two cases turn it into a z at the same
      // offset: with origin (1024, 2048), 1100 becomes 1100 - 1024 + 2048 = 2124.
      const float along = rng.range(ox, ox + 1024.0f);
      // Keeps the point within 70 m of the chosen side, measured inwards.
      const float across = rng.range(0.0f, 70.0f);
      switch (rng.below(4)) {
        case 0: out.push_back({ox + across, along - ox + oz}); break;
        case 1: out.push_back({ox + 1024.0f - across, along - ox + oz}); break;
        case 2: out.push_back({along, oz + across}); break;
        default: out.push_back({along, oz + 1024.0f - across}); break;
      }
    } else if (kind < 9) {
      std::vector<P2> anchors = ctx.intersections;
      // Spot and forest centres are relative to the region, so the origin is added; the
      // intersections and town walls in the context are already in world coordinates.
      for (const SpotSpec& s : spec.spots) anchors.push_back({s.center.x + ox, s.center.z + oz});
      if (ctx.town) {
        anchors.push_back(ctx.town->walls.min);
        anchors.push_back(ctx.town->walls.max);
      }
      for (const ForestSpec& f : spec.forests) anchors.push_back({f.center.x + ox, f.center.z + oz});
      // Skips this round when there is nothing to pick from. The loop still ends, because other
      // slots always add a point.
      if (anchors.empty()) continue;
      const P2 a = anchors[rng.below(anchors.size())];
      out.push_back({a.x + rng.range(-90.0f, 90.0f), a.z + rng.range(-90.0f, 90.0f)});
    } else {
      // Grid points and whole metres.
      out.push_back({ox + static_cast<float>(rng.below(1025)), oz + static_cast<float>(rng.below(1025))});
    }
  }
  return out;
}

std::string samples_json(const TerrainContext& ctx, const std::vector<P2>& pts) {
  std::string out = "[";
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i) out += ",";
    // The coordinates are written as the bits that went into terrain_height, so a reader starts
    // from exactly the same input.
    out += "[" + b(pts[i].x) + "," + b(pts[i].z) + "," + b(terrain_height(ctx, pts[i].x, pts[i].z)) + "]";
  }
  return out + "]";
}

std::string noise_json() {
  Rng rng{77};
  std::string out = "[";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Nine fixed cases: signed zero, NaN, huge values and both ends of the 32-bit integer range,
  // where 2147483520 is the largest float below 2^31.
  std::vector<std::array<float, 3>> cases = {
      {0.0f, 0.0f, 1.0f},        {-0.0f, 5.0f, 3.0f},        {1.0e12f, -1.0e12f, 1.0f},
      {3.0e38f, -3.0e38f, 0.5f}, {nan, 1.0f, 40.0f},         {17.5f, -900.25f, 40.0f},
      {-3.0e9f, 2.2e9f, 1.0f},   {4096.0f, 2048.0f, 600.0f}, {2147483520.0f, -2147483648.0f, 1.0f}};
  for (int i = 0; i < 400; ++i) {
    cases.push_back({rng.range(-5000.0f, 5000.0f), rng.range(-5000.0f, 5000.0f), rng.range(0.5f, 700.0f)});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Seeds are drawn after all the cases, so one more random case would change every seed.
    const std::uint32_t seed = static_cast<std::uint32_t>(rng.next());
    const auto& c = cases[i];
    if (i) out += ",";
    // Each row holds the seed, three inputs and four results. The last arguments 4, 3 and 4 are
    // not in the row, so the reader has to use the same ones.
    out += "[" + std::to_string(seed) + "," + b(c[0]) + "," + b(c[1]) + "," + b(c[2]) + "," +
           b(value_noise(seed, c[0], c[1], c[2])) + "," + b(value_fbm(seed, c[0], c[1], c[2], 4)) + "," +
           b(ridged_fbm(seed, c[0], c[1], c[2], 3)) + "," + b(value_fbm_base(seed, c[0], c[1], c[2], 4)) + "]";
  }
  return out + "]";
}

std::string lines_json() {
  // Random polylines: rounding, lengths, walks and distances.
  Rng rng{2024};
  std::string out = "[";
  for (int i = 0; i < 300; ++i) {
    std::vector<P2> pts;
    // One to six points; a single point gives a line without any segment.
    const std::size_t n = 1 + rng.below(6);
    for (std::size_t k = 0; k < n; ++k) pts.push_back({rng.range(-50.0f, 300.0f), rng.range(-50.0f, 300.0f)});
    // With n above 2 at least one more point follows the doubled pair. The second draw happens
    // only then, because && stops early.
    if (n > 2 && rng.below(4) == 0) pts[1] = pts[0];  // a zero-length segment
    // About one line in five gets radius 0, the case without rounding.
    const float radius = rng.below(5) == 0 ? 0.0f : rng.range(1.0f, 60.0f);
    // The points are written below as drawn, without this (1024, -2048) origin, so the reader has
    // to apply it too.
    const RoadLine line = make_road_line(pts, P2{1024.0f, -2048.0f}, rng.range(2.0f, 12.0f), radius, true);
    // Runs from 20 before the start to 40 past the end, so walks beyond both ends are covered.
    const float d = rng.range(-20.0f, polyline_length(line.points) + 40.0f);
    const PolylinePoint at = point_along_polyline(line.points, d);
    const float qx = rng.range(800.0f, 1600.0f);
    const float qz = rng.range(-2300.0f, -1500.0f);
    if (i) out += ",";
    // Doubling a float only changes its exponent, so the width loses no bits here.
    out += "{\"input\":" + list(pts, pt) + ",\"radius\":" + b(radius) + ",\"width\":" + b(line.half_width * 2.0f) +
           ",\"rounded\":" + list(line.points, pt) + ",\"bounds\":[" + b(line.min_x) + "," + b(line.min_z) + "," +
           b(line.max_x) + "," + b(line.max_z) + "],\"length\":" + b(polyline_length(line.points)) + ",\"along\":[" +
           b(d) + "," + pt(at.pos) + "," + pt(at.dir) + "],\"query\":[" + b(qx) + "," + b(qz) + "," +
           b(distance_to_polyline(line, qx, qz, 160.0f)) + "]}";
  }
  return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
    return 2;
  }
  const std::vector<RegionSpec> specs = fixtures::three_regions();
  const float water = fixtures::WATER_LEVEL;
  // Computed from all regions before the loop, so each region is built against the same border
  // points, its neighbours' roads included.
  const std::vector<P2> border = road_border_points(specs);
  const std::vector<P2> no_border;

  std::string out = "{\"water_level\":" + b(water) + ",\"border_points\":" + list(border, pt);
  out += ",\"noise\":" + noise_json() + ",\"lines\":" + lines_json();
  out += ",\"regions\":[";
  for (std::size_t r = 0; r < specs.size(); ++r) {
    const RegionSpec& spec = specs[r];
    const TerrainContext ctx = fixtures::context_for(spec, water, border);
    // The same region without border points, so that height samples exist for both cases.
    const TerrainContext bare = fixtures::context_for(spec, water, no_border);
    const BuiltRegion built = build_region(spec, water, border);
    if (r) out += ",";
    out += "{\"spec\":" + spec_json(spec);
    // Seeds differ by region and by set: region 1 uses 1001 here and 2001 for the bare samples.
    out += ",\"samples\":" + samples_json(ctx, sample_points(spec, ctx, 10000, 1000 + r));
    out += ",\"bare_samples\":" + samples_json(bare, sample_points(spec, bare, 2000, 2000 + r));
    out += ",\"roads\":" + list(built.roads, [](const WorldRoad& w) {
             return "{\"width\":" + b(w.width) + ",\"points\":" + list(w.points, pt) + "}";
           });
    std::string hex;
    // Eight hex digits per height with no separator, so the height at index i starts at character
    // 8 * i.
    hex.reserve(GRID_POINTS * 8);
    char buf[16];
    for (float h : built.region.heights) {
      // The zero padding keeps that fixed width: 0.0f is written as 00000000.
      std::snprintf(buf, sizeof buf, "%08" PRIx32, tw::f32_bits(h));
      hex += buf;
    }
    std::string ground;
    // One character per grid point, which works only while the enum values stay between 0 and 9.
    for (Ground g : built.region.ground) ground += static_cast<char>('0' + static_cast<int>(g));
    out += ",\"heights\":\"" + hex + "\",\"ground\":\"" + ground + "\"";
    out += ",\"landmarks\":" + list(built.region.landmarks, [](const Landmark& l) {
             return "[" + quoted(l.kind) + "," + pt(l.pos) + "," + b(l.yaw) + "," + b(l.size[0]) + "," + b(l.size[1]) +
                    "," + b(l.size[2]) + "," + (l.blocks ? "true" : "false") + "]";
           });
    out += "}";
  }
  out += "]}";
  // Binary mode keeps the bytes as they are on every platform, and an existing file is replaced.
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot open for writing\n", argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first in the test, so the file is closed even after a short write. It also
  // reports data that fails to reach the file on the final flush, and either failure gives exit
  // code 1.
  return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
