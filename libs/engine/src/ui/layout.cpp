// Flexbox layout as a browser lays out the same CSS (border-box sizing):
// widths from the content are min/max-content sizes (intrinsic_width), and a
// container's flex pass runs in named steps: flex bases, lines, the
// container's main size, flexible lengths (freezing at min and max), cross
// sizes, placement, and absolute children in the padding box. Heights count
// as definite for percentages only where CSS says so. A node is sized by
// calling layout_node with what its parent knows; measurements are cached per
// node, and a relayout of the same tree reuses the results of clean subtrees
// where they already stand.

#include "tw/engine/ui/layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace tw::engine::ui {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr bool STRETCH_IS_DEFINITE = true;
using OptF = std::optional<float>;

OptF resolve(Val v, OptF base) {
  switch (v.unit) {
    case Val::Unit::Px: return v.value;
    case Val::Unit::Percent:
      if (base) return *base * v.value / 100.0f;
      return std::nullopt;
    case Val::Unit::Auto: break;
  }
  return std::nullopt;
}

float resolve0(Val v, OptF base) { return resolve(v, base).value_or(0.0f); }

Edges edges(const UiRect& r, OptF width_base) {
  return {resolve0(r.left, width_base), resolve0(r.right, width_base), resolve0(r.top, width_base),
          resolve0(r.bottom, width_base)};
}

float clampf(float v, float lo, float hi) { return std::max(std::min(v, hi), lo); }

struct CacheEntry {
  std::array<float, 7> key{};
  Vec2 size;
};

// Optional floats as cache keys: "none" is a NaN, compared by bits.
float key_of(OptF v) { return v ? *v : std::numeric_limits<float>::quiet_NaN(); }

// A few measurements per node: parents ask for max-content, min-content
// and final sizes; older entries are overwritten in turn.
struct NodeCache {
  static constexpr std::uint8_t SLOTS = 6;
  CacheEntry entries[SLOTS];
  std::uint8_t count = 0;
  std::uint8_t next = 0;
};

struct Item;

// Working lists of one flex container, kept per nesting depth so that a
// layout allocates them once rather than on every call.
struct Frame {
  std::vector<Item> items;
  std::vector<std::uint32_t> absolutes;
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // [begin, end) of items
  std::vector<float> line_cross;
};

struct Reuse;

struct Ctx {
  const LayoutTree& tree;
  std::vector<LayoutBox>& out;
  std::vector<NodeCache>& cache;
  Reuse* reuse;                             // null: nothing to reuse this time
  std::vector<std::array<float, 7>>& keys;  // the perform inputs of this call, recorded for the next
  std::vector<std::uint8_t>& uses_percent;  // the node's own style has a percentage
  // Margin, padding and border of nodes without percentages, resolved once.
  std::vector<std::array<Edges, 3>>& fixed_edges;

  Edges margin(std::uint32_t n, OptF base) const {
    return uses_percent[n] ? edges(tree.styles[n]->margin, base) : fixed_edges[n][0];
  }
  Edges padding(std::uint32_t n, OptF base) const {
    return uses_percent[n] ? edges(tree.styles[n]->padding, base) : fixed_edges[n][1];
  }
  Edges border(std::uint32_t n, OptF base) const {
    return uses_percent[n] ? edges(tree.styles[n]->border, base) : fixed_edges[n][2];
  }
  std::vector<std::unique_ptr<Frame>>& frames;
  // Min- and max-content widths of nodes' content boxes (NaN: not yet known).
  std::vector<std::array<float, 2>>& intrinsic;
  // The relative offset each in-flow node was placed with.
  std::vector<Vec2>& shift;
  std::size_t depth = 0;
};

struct Axis {
  bool row;
  float main(Vec2 v) const { return row ? v.x : v.y; }
  float cross(Vec2 v) const { return row ? v.y : v.x; }
  Vec2 vec(float m, float c) const { return row ? Vec2{m, c} : Vec2{c, m}; }
};

// The previous call's results, for subtrees that did not change.
struct Reuse {
  const std::vector<LayoutBox>& prev_out;
  const std::vector<std::array<float, 7>>& prev_keys;  // perform inputs, by previous index
  bool in_place;                                       // the results are already in the output, node for node
};

void copy_subtree(Ctx& ctx, std::uint32_t n) {
  std::int32_t p = ctx.tree.previous[n];
  ctx.out[n] = ctx.reuse->prev_out[static_cast<std::size_t>(p)];
  ctx.keys[n] = ctx.reuse->prev_keys[static_cast<std::size_t>(p)];
  for (std::uint32_t c : ctx.tree.children[n]) copy_subtree(ctx, c);
}

// A clean node laid out with the same inputs as last time: its whole
// subtree's boxes are last time's.
bool reuse_subtree(Ctx& ctx, std::uint32_t n, const std::array<float, 7>& key) {
  if (!ctx.tree.clean[n]) return false;
  std::int32_t p = ctx.tree.previous[n];
  if (p < 0 || static_cast<std::size_t>(p) >= ctx.reuse->prev_keys.size()) return false;
  if (std::memcmp(ctx.reuse->prev_keys[static_cast<std::size_t>(p)].data(), key.data(), sizeof(key)) != 0) {
    return false;
  }
  if (!ctx.reuse->in_place) copy_subtree(ctx, n);
  return true;
}

// kw, kh: border-box sizes the caller fixes (none: from the style or the content); kh_definite: a fixed height
// counts as definite for the percentages inside the node. aw, ah: the space available. pw, ph: the bases of the
// node's percentages (none: not definite). content_only: size the node by its content alone, ignoring its own
// width, height, min and max (the content size suggestion of a flex item).
Vec2 layout_node(Ctx& ctx, std::uint32_t n, OptF kw, OptF kh, bool kh_definite, float aw, float ah, OptF pw, OptF ph,
                 bool perform, bool content_only = false);

// The min- or max-content width of a node's content box: its in-flow children side by side (a row; a row that
// wraps needs only its widest child at the least) or the widest of them (a column). Each child counts with its
// own width when it has one in pixels, else its content, kept within its min and max widths and never below its
// padding and border, plus its margins. Percentages of the width being found count as auto (sizes) or 0
// (margins, padding, gaps).
float intrinsic_width(Ctx& ctx, std::uint32_t n, bool min) {
  float& cached = ctx.intrinsic[n][min ? 1 : 0];
  if (!std::isnan(cached)) return cached;
  const Node& s = *ctx.tree.styles[n];
  float v = 0.0f;
  if (ctx.tree.measured[n] && ctx.tree.measure) {
    v = ctx.tree.measure(n, min ? 0.0f : INF, std::nullopt, std::nullopt).x;
  } else {
    const bool row = s.flex_direction == FlexDirection::Row;
    float sum = 0.0f;
    float widest = 0.0f;
    std::size_t count = 0;
    for (std::uint32_t c : ctx.tree.children[n]) {
      const Node& cs = *ctx.tree.styles[c];
      if (cs.display == Display::None || cs.position_type == PositionType::Absolute) continue;
      const Edges m = edges(cs.margin, std::nullopt);
      const Edges p = edges(cs.padding, std::nullopt);
      const Edges b = edges(cs.border, std::nullopt);
      const float pb = p.left + p.right + b.left + b.right;
      const OptF own = resolve(cs.width, std::nullopt);
      float cw = own ? *own : intrinsic_width(ctx, c, min) + pb;
      if (row && s.flex_wrap == FlexWrap::NoWrap && (cs.flex_grow == 0.0f || cs.flex_shrink == 0.0f)) {
        // Along a single-line row, an item that cannot shrink needs no less than its flex base size, and one
        // that cannot grow and has no width of its own no more.
        const OptF basis = resolve(cs.flex_basis, std::nullopt);
        const float base = basis ? *basis : own ? *own : intrinsic_width(ctx, c, false) + pb;
        if (cs.flex_grow == 0.0f) cw = std::min(cw, base);
        if (cs.flex_shrink == 0.0f) cw = std::max(cw, base);
      }
      cw = std::max(std::min(cw, resolve(cs.max_width, std::nullopt).value_or(INF)), resolve0(cs.min_width, {}));
      cw = std::max(cw, pb) + m.left + m.right;
      sum += cw;
      widest = count == 0 ? cw : std::max(widest, cw);
      ++count;
    }
    if (!row || (min && s.flex_wrap == FlexWrap::Wrap)) {
      v = widest;
    } else {
      v = sum + (count > 1 ? resolve0(s.column_gap, std::nullopt) * static_cast<float>(count - 1) : 0.0f);
    }
  }
  cached = std::max(v, 0.0f);
  return cached;
}

void hide_subtree(Ctx& ctx, std::uint32_t n) {
  ctx.out[n].laid_out = false;
  for (std::uint32_t c : ctx.tree.children[n]) hide_subtree(ctx, c);
}

struct Item {
  std::uint32_t node;
  const Node* s;
  Edges margin;
  float m_main_start, m_main_end, m_cross_start, m_cross_end;
  float pb_main, pb_cross;
  OptF specified_main, specified_cross;
  float min_main, max_main, min_cross, max_cross;
  bool auto_min;  // min main size is automatic (content-based)
  OptF auto_min_value;
  AlignSelf align;
  bool cross_auto;      // the cross size property is auto (the item may stretch)
  bool basis_definite;  // the flex basis is a length, or a percentage of a definite size
  OptF forced_cross;    // cross size known before flexing (explicit or stretched in a definite container)
  float base;
  float hyp;
  float target;
  bool frozen;
  float cross;
  float main_pos;
  float cross_pos;
  float violation;

  float outer_main_margins() const { return m_main_start + m_main_end; }
  float outer_cross_margins() const { return m_cross_start + m_cross_end; }
};

AlignSelf effective_align(const Node& item, const Node& container) {
  if (item.align_self != AlignSelf::Auto) return item.align_self;
  switch (container.align_items) {
    case AlignItems::Stretch: return AlignSelf::Stretch;
    case AlignItems::Center: return AlignSelf::Center;
    case AlignItems::Start: return AlignSelf::Start;
    case AlignItems::End: return AlignSelf::End;
  }
  return AlignSelf::Stretch;
}

// The shift of a relative box from where the flow put it; percentages of a size that is not known count as 0.
Vec2 relative_offset(const Node& cs, OptF pw, OptF ph) {
  Vec2 d{};
  if (OptF l = resolve(cs.left, pw)) {
    d.x = *l;
  } else if (OptF r = resolve(cs.right, pw)) {
    d.x = -*r;
  }
  if (OptF t = resolve(cs.top, ph)) {
    d.y = *t;
  } else if (OptF bt = resolve(cs.bottom, ph)) {
    d.y = -*bt;
  }
  return d;
}

struct Bounds {
  float min_w = 0.0f, max_w = INF, min_h = 0.0f, max_h = INF;
};

// One flex container's pass: its constants and the working lists of its items, shared by the named steps.
struct Flex {
  Ctx& ctx;
  const Node& s;
  std::span<const std::uint32_t> kids;
  const Axis ax;
  const OptF main_def;
  const OptF cross_def;
  const float avail_main;
  const float avail_cross;
  const float min_main_c;
  const float max_main_c;
  const float min_cross_c;
  const float max_cross_c;
  const OptF pw;
  const OptF ph;
  const OptF main_pct;
  const float gap_main;
  const float gap_cross;
  const bool main_definite;
  std::vector<Item>& items;
  std::vector<std::uint32_t>& absolutes;
  std::vector<std::pair<std::size_t, std::size_t>>& lines;
  std::vector<float>& line_cross;
  const Edges border;
  const Edges padding;
  const bool perform;
};

// The automatic minimum main size: the item's min-content size, capped by its specified size; computed only
// when something would shrink under it.
float auto_min_of(Flex& f, Item& it) {
  Ctx& ctx = f.ctx;
  const Axis ax = f.ax;
  const OptF cross_def = f.cross_def;
  const float avail_cross = f.avail_cross;
  const OptF pw = f.pw;
  const OptF ph = f.ph;
  if (!it.auto_min) return it.min_main;
  if (!it.auto_min_value) {
    OptF kw = std::nullopt;
    OptF kh = std::nullopt;
    (ax.row ? kh : kw) = it.forced_cross;
    float mc = cross_def ? *cross_def - it.outer_cross_margins() : avail_cross - it.outer_cross_margins();
    Vec2 sz = ax.row ? layout_node(ctx, it.node, kw, kh, true, 0.0f, mc, pw, ph, false, true)
                     : layout_node(ctx, it.node, kw, kh, true, mc, 0.0f, pw, ph, false, true);
    float v = ax.main(sz);
    if (it.specified_main) v = std::min(v, *it.specified_main);
    it.auto_min_value = std::min(v, it.max_main);
  }
  return std::max(it.min_main, *it.auto_min_value);
}

// Flex base sizes and hypothetical main sizes of the in-flow items; absolute children set aside.
void flex_bases(Flex& f) {
  Ctx& ctx = f.ctx;
  const Node& s = f.s;
  std::span<const std::uint32_t> kids = f.kids;
  const Axis ax = f.ax;
  const OptF cross_def = f.cross_def;
  const float avail_main = f.avail_main;
  const float avail_cross = f.avail_cross;
  const OptF pw = f.pw;
  const OptF ph = f.ph;
  const OptF main_pct = f.main_pct;
  std::vector<Item>& items = f.items;
  std::vector<std::uint32_t>& absolutes = f.absolutes;
  const bool perform = f.perform;
  for (std::uint32_t c : kids) {
    const Node& cs = *ctx.tree.styles[c];
    if (cs.display == Display::None) {
      if (perform) hide_subtree(ctx, c);
      continue;
    }
    if (cs.position_type == PositionType::Absolute) {
      absolutes.push_back(c);
      continue;
    }
    Item& it = items.emplace_back();  // filled in place: an item is large
    it.node = c;
    it.s = &cs;
    it.margin = ctx.margin(c, pw);
    it.m_main_start = ax.row ? it.margin.left : it.margin.top;
    it.m_main_end = ax.row ? it.margin.right : it.margin.bottom;
    it.m_cross_start = ax.row ? it.margin.top : it.margin.left;
    it.m_cross_end = ax.row ? it.margin.bottom : it.margin.right;
    Edges pad = ctx.padding(c, pw);
    Edges bor = ctx.border(c, pw);
    float pb_x = pad.left + pad.right + bor.left + bor.right;
    float pb_y = pad.top + pad.bottom + bor.top + bor.bottom;
    it.pb_main = ax.row ? pb_x : pb_y;
    it.pb_cross = ax.row ? pb_y : pb_x;
    OptF sw = resolve(cs.width, pw);
    OptF sh = resolve(cs.height, ph);
    it.specified_main = ax.row ? sw : sh;
    it.specified_cross = ax.row ? sh : sw;
    const Val& min_main_v = ax.row ? cs.min_width : cs.min_height;
    it.min_main = resolve0(min_main_v, ax.row ? pw : ph);
    it.max_main = resolve(ax.row ? cs.max_width : cs.max_height, ax.row ? pw : ph).value_or(INF);
    it.min_cross = resolve0(ax.row ? cs.min_height : cs.min_width, ax.row ? ph : pw);
    it.max_cross = resolve(ax.row ? cs.max_height : cs.max_width, ax.row ? ph : pw).value_or(INF);
    OverflowAxis main_overflow = ax.row ? cs.overflow.x : cs.overflow.y;
    // A scroll box has no automatic minimum; a box that only clips is no scroll box and keeps it.
    it.auto_min = min_main_v.is_auto() && main_overflow != OverflowAxis::Scroll;
    it.align = effective_align(cs, s);
    // Only an item whose cross size is auto stretches; a percentage of a size that is not definite sizes it
    // by its content instead.
    it.cross_auto = (ax.row ? cs.height : cs.width).is_auto();
    if (it.specified_cross) {
      it.forced_cross = std::max(clampf(*it.specified_cross, it.min_cross, it.max_cross), it.pb_cross);
    } else if (it.align == AlignSelf::Stretch && it.cross_auto && cross_def && s.flex_wrap == FlexWrap::NoWrap) {
      it.forced_cross =
          std::max(clampf(*cross_def - it.outer_cross_margins(), it.min_cross, it.max_cross), it.pb_cross);
    }
    if (it.specified_main) *it.specified_main = std::max(*it.specified_main, it.pb_main);

    // Flex base size.
    OptF basis = resolve(cs.flex_basis, main_pct);
    it.basis_definite = basis.has_value();
    const float measure_main = avail_main == 0.0f ? 0.0f : INF;
    const float measure_cross =
        cross_def ? *cross_def - it.outer_cross_margins() : avail_cross - it.outer_cross_margins();
    if (basis) {
      it.base = *basis;
    } else if (it.specified_main) {
      it.base = *it.specified_main;
    } else if (ax.row && !(ctx.tree.measured[c] && ctx.tree.measure)) {
      // The content's width, before the item's min and max widths apply.
      it.base = measure_main == 0.0f ? intrinsic_width(ctx, c, true) + pb_x : intrinsic_width(ctx, c, false) + pb_x;
    } else {
      // The content's size, before the item's min and max sizes apply (a column item keeps its width).
      OptF kw = std::nullopt;
      OptF kh = std::nullopt;
      (ax.row ? kh : kw) = it.forced_cross;
      const bool bare = !ax.row && kw.has_value();
      Vec2 sz = ax.row ? layout_node(ctx, c, kw, kh, true, measure_main, measure_cross, pw, ph, false)
                       : layout_node(ctx, c, kw, kh, true, measure_cross, measure_main, pw, ph, false, bare);
      it.base = ax.main(sz);
    }
    it.hyp = std::max(clampf(it.base, it.min_main, it.max_main), it.pb_main);
  }

  for (Item& it : items) {
    const Val& basis_v = it.s->flex_basis;
    if (!basis_v.is_auto() && it.auto_min) it.hyp = std::max(it.hyp, auto_min_of(f, it));
  }
}

// Items into lines.
void break_lines(Flex& f) {
  const Node& s = f.s;
  const OptF main_def = f.main_def;
  const float max_main_c = f.max_main_c;
  const float gap_main = f.gap_main;
  std::vector<Item>& items = f.items;
  std::vector<std::pair<std::size_t, std::size_t>>& lines = f.lines;
  // Lines.
  lines.clear();
  // Lines break at the container's main size, or at its largest main size when that is not yet known.
  const float line_limit = main_def ? *main_def : max_main_c;
  if (s.flex_wrap == FlexWrap::Wrap && !items.empty()) {
    std::size_t begin = 0;
    float used = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
      float outer = items[i].hyp + items[i].outer_main_margins();
      if (i > begin && used + gap_main + outer > line_limit) {
        lines.emplace_back(begin, i);
        begin = i;
        used = outer;
      } else {
        used += (i > begin ? gap_main : 0.0f) + outer;
      }
    }
    lines.emplace_back(begin, items.size());
  } else {
    lines.emplace_back(0, items.size());
  }
}

// The container's main size: definite, or its longest line within its min and max.
float container_main_size(Flex& f) {
  const OptF main_def = f.main_def;
  const float min_main_c = f.min_main_c;
  const float max_main_c = f.max_main_c;
  const float gap_main = f.gap_main;
  std::vector<Item>& items = f.items;
  std::vector<std::pair<std::size_t, std::size_t>>& lines = f.lines;
  // The container's main size.
  float container_main = 0.0f;
  if (main_def) {
    container_main = *main_def;
  } else {
    float longest = 0.0f;
    for (auto [b, e] : lines) {
      float sum = 0.0f;
      for (std::size_t i = b; i < e; ++i) sum += items[i].hyp + items[i].outer_main_margins();
      if (e > b) sum += gap_main * static_cast<float>(e - b - 1);
      longest = std::max(longest, sum);
    }
    container_main = clampf(longest, min_main_c, max_main_c);
  }
  return container_main;
}

// Resolving the flexible lengths of each line: grow or shrink, freezing items at their min and max sizes.
void resolve_flexible_lengths(Flex& f, float container_main) {
  const float gap_main = f.gap_main;
  std::vector<Item>& items = f.items;
  std::vector<std::pair<std::size_t, std::size_t>>& lines = f.lines;
  // Resolve the flexible lengths of each line.
  for (auto [b, e] : lines) {
    const float gaps = e > b ? gap_main * static_cast<float>(e - b - 1) : 0.0f;
    float sum_hyp = gaps;
    for (std::size_t i = b; i < e; ++i) sum_hyp += items[i].hyp + items[i].outer_main_margins();
    const bool growing = sum_hyp < container_main;
    for (std::size_t i = b; i < e; ++i) {
      Item& it = items[i];
      it.target = it.hyp;
      float factor = growing ? it.s->flex_grow : it.s->flex_shrink;
      it.frozen = sum_hyp == container_main || factor == 0.0f || (growing && it.base > it.hyp) ||
                  (!growing && it.base < it.hyp);
    }
    auto outer_sum = [&](bool use_base_for_unfrozen) {
      float sum = gaps;
      for (std::size_t i = b; i < e; ++i) {
        const Item& it = items[i];
        float v = (it.frozen || !use_base_for_unfrozen) ? it.target : it.base;
        sum += v + it.outer_main_margins();
      }
      return sum;
    };
    const float initial_free = container_main - outer_sum(true);
    for (int round = 0; round < 64; ++round) {
      bool any_unfrozen = false;
      for (std::size_t i = b; i < e; ++i) any_unfrozen = any_unfrozen || !items[i].frozen;
      if (!any_unfrozen) break;
      float remaining = container_main - outer_sum(true);
      float factor_sum = 0.0f;
      for (std::size_t i = b; i < e; ++i) {
        if (!items[i].frozen) factor_sum += growing ? items[i].s->flex_grow : items[i].s->flex_shrink;
      }
      if (factor_sum < 1.0f && std::fabs(initial_free * factor_sum) < std::fabs(remaining)) {
        remaining = initial_free * factor_sum;
      }
      if (growing) {
        for (std::size_t i = b; i < e; ++i) {
          Item& it = items[i];
          if (it.frozen) continue;
          it.target = factor_sum > 0.0f ? it.base + remaining * (it.s->flex_grow / factor_sum) : it.base;
        }
      } else {
        float scaled_sum = 0.0f;
        for (std::size_t i = b; i < e; ++i) {
          const Item& it = items[i];
          if (!it.frozen) scaled_sum += it.s->flex_shrink * std::max(it.base - it.pb_main, 0.0f);
        }
        for (std::size_t i = b; i < e; ++i) {
          Item& it = items[i];
          if (it.frozen) continue;
          float scaled = it.s->flex_shrink * std::max(it.base - it.pb_main, 0.0f);
          it.target = scaled_sum > 0.0f ? it.base - std::fabs(remaining) * (scaled / scaled_sum) : it.base;
        }
      }
      // Clamp and freeze by the sign of the total violation.
      float total_violation = 0.0f;
      for (std::size_t i = b; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        float lo = std::max(it.min_main, it.pb_main);
        if (it.target < lo || (it.auto_min && it.target < it.hyp)) lo = std::max(lo, auto_min_of(f, it));
        float clamped = std::max(std::min(it.target, it.max_main), lo);
        it.violation = clamped - it.target;
        total_violation += it.violation;
        it.target = clamped;
      }
      for (std::size_t i = b; i < e; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        float v = it.violation;
        if (total_violation == 0.0f || (total_violation > 0.0f && v > 0.0f) || (total_violation < 0.0f && v < 0.0f)) {
          it.frozen = true;
        }
      }
    }
  }
}

// Hypothetical cross sizes, line cross sizes and the container's cross size.
float cross_sizes(Flex& f) {
  Ctx& ctx = f.ctx;
  const Node& s = f.s;
  const Axis ax = f.ax;
  const OptF cross_def = f.cross_def;
  const float avail_cross = f.avail_cross;
  const float min_cross_c = f.min_cross_c;
  const float max_cross_c = f.max_cross_c;
  const OptF pw = f.pw;
  const OptF ph = f.ph;
  const float gap_cross = f.gap_cross;
  const bool main_definite = f.main_definite;
  std::vector<Item>& items = f.items;
  std::vector<std::pair<std::size_t, std::size_t>>& lines = f.lines;
  std::vector<float>& line_cross = f.line_cross;
  // Hypothetical cross sizes and line cross sizes.
  line_cross.assign(lines.size(), 0.0f);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    auto [b, e] = lines[li];
    float longest = 0.0f;
    for (std::size_t i = b; i < e; ++i) {
      Item& it = items[i];
      if (it.forced_cross) {
        it.cross = *it.forced_cross;
      } else {
        float ac = (cross_def ? *cross_def : avail_cross) - it.outer_cross_margins();
        Vec2 sz = ax.row ? layout_node(ctx, it.node, it.target, OptF{}, false, it.target, ac, pw, ph, false)
                         : layout_node(ctx, it.node, OptF{}, it.target, main_definite || it.basis_definite, ac,
                                       it.target, pw, ph, false);
        it.cross = std::max(clampf(ax.cross(sz), it.min_cross, it.max_cross), it.pb_cross);
      }
      longest = std::max(longest, it.cross + it.outer_cross_margins());
    }
    line_cross[li] = longest;
  }
  float container_cross = 0.0f;
  {
    float sum = 0.0f;
    for (float c : line_cross) sum += c;
    if (!line_cross.empty()) sum += gap_cross * static_cast<float>(line_cross.size() - 1);
    container_cross = cross_def ? *cross_def : clampf(sum, min_cross_c, max_cross_c);
    if (s.flex_wrap == FlexWrap::NoWrap) {
      line_cross[0] = container_cross;
    } else if (container_cross > sum && !line_cross.empty()) {
      // Lines stretch to share the container's spare cross space.
      float extra = (container_cross - sum) / static_cast<float>(line_cross.size());
      for (float& c : line_cross) c += extra;
    }
  }
  return container_cross;
}

// Final sizes and positions of the in-flow items.
void place_items(Flex& f, float container_main) {
  Ctx& ctx = f.ctx;
  const Node& s = f.s;
  const Axis ax = f.ax;
  const OptF pw = f.pw;
  const OptF ph = f.ph;
  const float gap_main = f.gap_main;
  const float gap_cross = f.gap_cross;
  const bool main_definite = f.main_definite;
  std::vector<Item>& items = f.items;
  std::vector<std::pair<std::size_t, std::size_t>>& lines = f.lines;
  std::vector<float>& line_cross = f.line_cross;
  const Edges border = f.border;
  const Edges padding = f.padding;
  // Final sizes and positions.
  const float content_x = border.left + padding.left;
  const float content_y = border.top + padding.top;
  float cross_cursor = 0.0f;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    auto [b, e] = lines[li];
    const float lc = line_cross[li];
    float used = e > b ? gap_main * static_cast<float>(e - b - 1) : 0.0f;
    for (std::size_t i = b; i < e; ++i) used += items[i].target + items[i].outer_main_margins();
    const float free = container_main - used;
    float offset = 0.0f;
    float between = gap_main;
    switch (s.justify_content) {
      case JustifyContent::Start: break;
      case JustifyContent::Center: offset = free / 2.0f; break;
      case JustifyContent::End: offset = free; break;
      case JustifyContent::SpaceBetween:
        if (free > 0.0f && e - b > 1) between += free / static_cast<float>(e - b - 1);
        break;
    }
    float cursor = offset;
    for (std::size_t i = b; i < e; ++i) {
      Item& it = items[i];
      if (it.align == AlignSelf::Stretch && it.cross_auto) {
        it.cross = std::max(clampf(lc - it.outer_cross_margins(), it.min_cross, it.max_cross), it.pb_cross);
      }
      float cross_off = 0.0f;
      float free_cross = lc - it.cross - it.outer_cross_margins();
      switch (it.align) {
        case AlignSelf::Center: cross_off = free_cross / 2.0f; break;
        case AlignSelf::End: cross_off = free_cross; break;
        default: break;
      }
      it.main_pos = cursor + it.m_main_start;
      it.cross_pos = cross_cursor + cross_off + it.m_cross_start;
      cursor += it.m_main_start + it.target + it.m_main_end + between;

      Vec2 size = ax.vec(it.target, it.cross);
      float aw = size.x;
      float ah = size.y;
      const bool stretched = it.align == AlignSelf::Stretch && it.cross_auto;
      const bool cross_definite = it.specified_cross || (stretched && STRETCH_IS_DEFINITE);
      layout_node(ctx, it.node, size.x, size.y, ax.row ? cross_definite : main_definite || it.basis_definite, aw, ah,
                  pw, ph, true);
      Vec2 pos = ax.vec(it.main_pos, it.cross_pos);
      pos.x += content_x;
      pos.y += content_y;
      // Relative offsets move the box after the flow placed it.
      ctx.shift[it.node] = relative_offset(*it.s, pw, ph);
      ctx.out[it.node].position = pos + ctx.shift[it.node];
    }
    cross_cursor += lc + gap_cross;
  }
}

// Absolute children, placed in the padding box; returns the container's inner size.
Vec2 place_absolutes(Flex& f, float container_main, float container_cross) {
  Ctx& ctx = f.ctx;
  const Node& s = f.s;
  const Axis ax = f.ax;
  std::vector<std::uint32_t>& absolutes = f.absolutes;
  const Edges border = f.border;
  const Edges padding = f.padding;
  // Absolute children: placed in the padding box.
  const float content_x = border.left + padding.left;
  const float content_y = border.top + padding.top;
  const Vec2 inner = ax.vec(container_main, container_cross);
  const float cb_w = inner.x + padding.left + padding.right;
  const float cb_h = inner.y + padding.top + padding.bottom;
  for (std::uint32_t c : absolutes) {
    const Node& cs = *ctx.tree.styles[c];
    Edges m = edges(cs.margin, cb_w);
    OptF l = resolve(cs.left, cb_w), r = resolve(cs.right, cb_w);
    OptF t = resolve(cs.top, cb_h), bt = resolve(cs.bottom, cb_h);
    OptF w = resolve(cs.width, cb_w), h = resolve(cs.height, cb_h);
    // Both insets set: the space between them (none when they cross) less the margins.
    if (!w && l && r) w = std::max(cb_w - *l - *r, 0.0f) - m.left - m.right;
    if (!h && t && bt) h = std::max(cb_h - *t - *bt, 0.0f) - m.top - m.bottom;
    auto clamp_opt = [](OptF v, Val lo, Val hi, float base) -> OptF {
      if (!v) return v;
      return std::max(std::min(*v, resolve(hi, base).value_or(INF)), resolve0(lo, base));
    };
    w = clamp_opt(w, cs.min_width, cs.max_width, cb_w);
    h = clamp_opt(h, cs.min_height, cs.max_height, cb_h);
    float aw = cb_w - l.value_or(0.0f) - m.left - m.right;
    float ah = cb_h - t.value_or(0.0f) - m.top - m.bottom;
    Vec2 size = layout_node(ctx, c, w, h, true, aw, ah, OptF{cb_w}, OptF{cb_h}, true);
    float x, y;
    if (l) {
      x = border.left + *l + m.left;
    } else if (r) {
      x = border.left + cb_w - *r - size.x - m.right;
    } else {
      x = content_x + m.left;
    }
    if (t) {
      y = border.top + *t + m.top;
    } else if (bt) {
      y = border.top + cb_h - *bt - size.y - m.bottom;
    } else {
      y = content_y + m.top;
    }
    // With no insets on an axis the box sits where the container's
    // alignment would put a lone item.
    if (!l && !r) {
      float free = inner.x - size.x - m.left - m.right;
      if (ax.row) {
        if (s.justify_content == JustifyContent::Center) x += free / 2.0f;
        if (s.justify_content == JustifyContent::End) x += free;
      } else {
        AlignSelf a = effective_align(cs, s);
        if (a == AlignSelf::Center) x += free / 2.0f;
        if (a == AlignSelf::End) x += free;
      }
    }
    if (!t && !bt) {
      float free = inner.y - size.y - m.top - m.bottom;
      if (!ax.row) {
        if (s.justify_content == JustifyContent::Center) y += free / 2.0f;
        if (s.justify_content == JustifyContent::End) y += free;
      } else {
        AlignSelf a = effective_align(cs, s);
        if (a == AlignSelf::Center) y += free / 2.0f;
        if (a == AlignSelf::End) y += free;
      }
    }
    ctx.out[c].position = {x, y};
  }
  return inner;
}

// The flex algorithm for the children of container `n` with style `s`.
// Inner (content-box) sizes: definite when given; otherwise determined from
// the items and clamped into `bounds`. Returns the inner size used.
Vec2 flex_container(Ctx& ctx, const Node& s, std::span<const std::uint32_t> kids, OptF inner_w, OptF inner_h,
                    OptF pct_h, float avail_w, float avail_h, Bounds bounds, Edges border, Edges padding,
                    bool perform) {
  const Axis ax{s.flex_direction == FlexDirection::Row};
  const OptF main_def = ax.row ? inner_w : inner_h;
  const OptF cross_def = ax.row ? inner_h : inner_w;
  const float avail_main = ax.row ? avail_w : avail_h;
  const float avail_cross = ax.row ? avail_h : avail_w;
  const float min_main_c = ax.row ? bounds.min_w : bounds.min_h;
  const float max_main_c = ax.row ? bounds.max_w : bounds.max_h;
  const float min_cross_c = ax.row ? bounds.min_h : bounds.min_w;
  const float max_cross_c = ax.row ? bounds.max_h : bounds.max_w;
  // Percentages of the items: of the container's width, and of its height only where that is definite (an
  // auto height known after the items were laid out is not).
  const OptF pw = inner_w;
  const OptF ph = pct_h;
  const OptF main_pct = ax.row ? pw : ph;
  const float gap_main = resolve0(ax.row ? s.column_gap : s.row_gap, main_pct);
  const float gap_cross = resolve0(ax.row ? s.row_gap : s.column_gap, ax.row ? ph : pw);
  // Whether the main size an item is given after flexing is definite for the percentages inside it: always
  // across a row (a width), down a column when the column's height is definite or the item's flex basis is.
  const bool main_definite = ax.row || ph.has_value();

  if (ctx.frames.size() <= ctx.depth) ctx.frames.push_back(std::make_unique<Frame>());
  Frame& frame = *ctx.frames[ctx.depth];
  struct DepthGuard {
    Ctx& c;
    explicit DepthGuard(Ctx& cc) : c(cc) { ++c.depth; }
    ~DepthGuard() { --c.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
  } guard(ctx);
  frame.items.clear();
  frame.absolutes.clear();
  Flex f{ctx,         s,
         kids,        ax,
         main_def,    cross_def,
         avail_main,  avail_cross,
         min_main_c,  max_main_c,
         min_cross_c, max_cross_c,
         pw,          ph,
         main_pct,    gap_main,
         gap_cross,   main_definite,
         frame.items, frame.absolutes,
         frame.lines, frame.line_cross,
         border,      padding,
         perform};
  flex_bases(f);
  break_lines(f);
  const float container_main = container_main_size(f);
  resolve_flexible_lengths(f, container_main);
  const float container_cross = cross_sizes(f);
  if (!perform) return ax.vec(container_main, container_cross);
  place_items(f, container_main);
  return place_absolutes(f, container_main, container_cross);
}

// Scrollable overflow, from the node's border-box corner. Only boxes with an area count; overflow to the left and
// top cannot be scrolled to and is not kept. Sets the node's `reach` (its border box and what overflows from its
// children on the axes they do not clip) and, for a node that clips, its `content_size`: the padding box, the
// children's reach, for a scroll box also the in-flow children's margin boxes (where the flow put them) plus the
// end padding, and the end border.
void overflow_extent(Ctx& ctx, std::uint32_t n, Edges border, Edges padding) {
  LayoutBox& box = ctx.out[n];
  const Node& s = *ctx.tree.styles[n];
  const bool has_area = box.size.x > 0.0f && box.size.y > 0.0f;
  Vec2 reach = has_area ? box.size : Vec2{-INF, -INF};
  Vec2 scroll{box.size.x - border.right, box.size.y - border.bottom};
  const float inner_w = box.size.x - border.left - border.right - padding.left - padding.right;
  const bool scrolls = s.overflow.x == OverflowAxis::Scroll || s.overflow.y == OverflowAxis::Scroll;
  for (std::uint32_t c : ctx.tree.children[n]) {
    const LayoutBox& cb = ctx.out[c];
    if (!cb.laid_out) continue;
    const Node& cs = *ctx.tree.styles[c];
    reach.x = std::max(reach.x, cb.position.x + cb.reach.x);
    reach.y = std::max(reach.y, cb.position.y + cb.reach.y);
    scroll.x = std::max(scroll.x, cb.position.x + cb.reach.x);
    scroll.y = std::max(scroll.y, cb.position.y + cb.reach.y);
    if (cs.position_type == PositionType::Absolute || !scrolls) continue;
    const Edges m = ctx.margin(c, inner_w);
    const Vec2 flow = cb.position - ctx.shift[c];
    // The border box counts here even without an area; a negative margin does not pull it in.
    scroll.x = std::max(scroll.x, flow.x + cb.size.x + m.right + padding.right);
    scroll.y = std::max(scroll.y, flow.y + cb.size.y + m.bottom + padding.bottom);
  }
  // An axis the node clips shows only its own box to the ancestors.
  if (s.overflow.x != OverflowAxis::Visible) reach.x = has_area ? box.size.x : -INF;
  if (s.overflow.y != OverflowAxis::Visible) reach.y = has_area ? box.size.y : -INF;
  box.reach = reach;
  box.content_size = s.overflow.is_visible() ? reach : Vec2{scroll.x + border.right, scroll.y + border.bottom};
}

Vec2 layout_node(Ctx& ctx, std::uint32_t n, OptF kw, OptF kh, bool kh_definite, float aw, float ah, OptF pw, OptF ph,
                 bool perform, bool content_only) {
  // The percentage bases matter only to a node whose own style has percentages.
  const bool pct = ctx.uses_percent[n] != 0;
  std::array<float, 7> key{key_of(kw),
                           key_of(kh),
                           aw,
                           ah,
                           pct ? key_of(pw) : 0.0f,
                           pct ? key_of(ph) : 0.0f,
                           (content_only ? 1.0f : 0.0f) + (kh_definite ? 2.0f : 0.0f)};
  if (!perform) {
    const NodeCache& nc = ctx.cache[n];
    for (std::uint8_t i = 0; i < nc.count; ++i) {
      if (std::memcmp(nc.entries[i].key.data(), key.data(), sizeof(key)) == 0) return nc.entries[i].size;
    }
  } else if (ctx.reuse && reuse_subtree(ctx, n, key)) {
    return ctx.out[n].size;
  }
  if (perform) ctx.keys[n] = key;
  const Node& s = *ctx.tree.styles[n];
  const Edges padding = ctx.padding(n, pw);
  const Edges border = ctx.border(n, pw);
  const float pb_x = padding.left + padding.right + border.left + border.right;
  const float pb_y = padding.top + padding.bottom + border.top + border.bottom;
  Bounds bounds;
  bounds.min_w = pb_x;
  bounds.min_h = pb_y;
  if (!content_only) {
    bounds.min_w = std::max(resolve0(s.min_width, pw), pb_x);
    bounds.max_w = std::max(resolve(s.max_width, pw).value_or(INF), bounds.min_w);
    bounds.min_h = std::max(resolve0(s.min_height, ph), pb_y);
    bounds.max_h = std::max(resolve(s.max_height, ph).value_or(INF), bounds.min_h);
  }
  OptF w = kw;
  OptF h = kh;
  // A height the node's own style fixes stays definite whatever size the flexing gave it.
  bool h_definite = (kh && kh_definite) || (!content_only && resolve(s.height, ph).has_value());
  if (!w && !content_only) {
    if (OptF sw = resolve(s.width, pw)) w = clampf(*sw, bounds.min_w, bounds.max_w);
  }
  if (!h && !content_only) {
    if (OptF sh = resolve(s.height, ph)) {
      h = clampf(*sh, bounds.min_h, bounds.max_h);
      h_definite = true;
    }
  }
  // A box is never smaller than its padding and border, whatever fixed its size.
  if (w) w = std::max(*w, pb_x);
  if (h) h = std::max(*h, pb_y);
  const bool measured = ctx.tree.measured[n] && ctx.tree.measure;
  if (!w && !measured) {
    // A width from the content: as wide as the content likes within the space there is, never narrower than
    // its narrowest (fit-content).
    const float widest = intrinsic_width(ctx, n, false) + pb_x;
    const float fit = aw >= INF ? widest : std::min(widest, std::max(intrinsic_width(ctx, n, true) + pb_x, aw));
    w = clampf(fit, bounds.min_w, bounds.max_w);
  }
  OptF inner_w = w ? OptF{std::max(*w - pb_x, 0.0f)} : OptF{};
  OptF inner_h = h ? OptF{std::max(*h - pb_y, 0.0f)} : OptF{};
  const float avail_inner_w = inner_w ? *inner_w : std::max(aw - pb_x, 0.0f);
  const float avail_inner_h = inner_h ? *inner_h : std::max(ah - pb_y, 0.0f);

  Vec2 size;
  Vec2 content{0.0f, 0.0f};
  const auto& kids = ctx.tree.children[n];
  if (measured) {
    Vec2 m = ctx.tree.measure(n, avail_inner_w, inner_w, inner_h);
    size.x = w ? *w : clampf(m.x + pb_x, bounds.min_w, bounds.max_w);
    size.y = h ? *h : clampf(m.y + pb_y, bounds.min_h, bounds.max_h);
    content = {m.x + pb_x, m.y + pb_y};
    if (perform) {
      for (std::uint32_t c : kids) hide_subtree(ctx, c);
    }
  } else {
    Bounds inner_bounds{std::max(bounds.min_w - pb_x, 0.0f), std::max(bounds.max_w - pb_x, 0.0f),
                        std::max(bounds.min_h - pb_y, 0.0f), std::max(bounds.max_h - pb_y, 0.0f)};
    // A container measured in a definite available width still sizes its
    // items to their content: the available width only limits line breaks.
    const OptF pct_h = h_definite ? inner_h : OptF{};
    Vec2 inner = flex_container(ctx, s, kids, inner_w, inner_h, pct_h, avail_inner_w, avail_inner_h, inner_bounds,
                                border, padding, perform && w && h);
    size.x = w ? *w : inner.x + pb_x;
    size.y = h ? *h : inner.y + pb_y;
    if (perform && !(w && h)) {
      // Place the children within the size now known.
      inner = flex_container(ctx, s, kids, std::max(size.x - pb_x, 0.0f), std::max(size.y - pb_y, 0.0f), pct_h,
                             avail_inner_w, avail_inner_h, inner_bounds, border, padding, true);
    }
  }

  if (perform) {
    LayoutBox& box = ctx.out[n];
    box.laid_out = true;
    box.size = size;
    box.border = border;
    box.padding = padding;
    box.content_size = content;
    box.reach = size.x > 0.0f && size.y > 0.0f ? size : Vec2{-INF, -INF};
    if (!ctx.tree.measured[n]) overflow_extent(ctx, n, border, padding);
  } else {
    NodeCache& nc = ctx.cache[n];
    nc.entries[nc.next] = CacheEntry{key, size};
    nc.next = static_cast<std::uint8_t>((nc.next + 1) % NodeCache::SLOTS);
    if (nc.count < NodeCache::SLOTS) ++nc.count;
  }
  return size;
}

}  // namespace

struct LayoutScratchData {
  std::vector<NodeCache> cache;
  std::vector<NodeCache> prev_cache;
  std::vector<LayoutBox> prev_out;
  std::vector<std::array<float, 7>> keys;
  std::vector<std::array<float, 7>> prev_keys;
  std::vector<std::uint8_t> uses_percent;
  std::vector<std::array<Edges, 3>> fixed_edges;
  std::vector<std::unique_ptr<Frame>> frames;
  std::vector<std::array<float, 2>> intrinsic;
  std::vector<Vec2> shift;
  const LayoutBox* last_out = nullptr;  // the output vector laid out last time
  std::vector<std::uint32_t> last_roots;
};

LayoutScratch::LayoutScratch() : data(std::make_unique<LayoutScratchData>()) {}
LayoutScratch::~LayoutScratch() = default;
LayoutScratch::LayoutScratch(LayoutScratch&&) noexcept = default;
LayoutScratch& LayoutScratch::operator=(LayoutScratch&&) noexcept = default;

void compute_layout(const LayoutTree& tree, std::span<const std::uint32_t> roots, Vec2 viewport,
                    std::vector<LayoutBox>& out) {
  LayoutScratch scratch;
  compute_layout(tree, roots, viewport, out, scratch);
}

namespace {

// Whether the node's own style has a percentage (its results then depend on its parent's size).
bool has_percent(const Node& s) {
  auto p = [](const Val& v) { return v.unit == Val::Unit::Percent; };
  auto pr = [&](const UiRect& r) { return p(r.left) || p(r.right) || p(r.top) || p(r.bottom); };
  return p(s.width) || p(s.height) || p(s.min_width) || p(s.min_height) || p(s.max_width) || p(s.max_height) ||
         p(s.flex_basis) || p(s.row_gap) || p(s.column_gap) || p(s.left) || p(s.right) || p(s.top) || p(s.bottom) ||
         pr(s.margin) || pr(s.padding) || pr(s.border);
}

// The per-node tables of one node: whether it uses percentages, its fixed edges, no measurement or widths yet.
void reset_node(const LayoutTree& tree, LayoutScratchData& sd, std::size_t i) {
  const Node& s = *tree.styles[i];
  sd.uses_percent[i] = has_percent(s) ? 1 : 0;
  if (!sd.uses_percent[i]) {
    sd.fixed_edges[i] = {edges(s.margin, std::nullopt), edges(s.padding, std::nullopt), edges(s.border, std::nullopt)};
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  sd.intrinsic[i] = {nan, nan};
}

// A relayout of the tree the caller laid out last time, node for node, into the same output: the results of
// clean nodes are already where they belong, so only the changed nodes' tables are renewed.
bool same_tree_in_place(const LayoutTree& tree, std::span<const std::uint32_t> roots, const std::vector<LayoutBox>& out,
                        const LayoutScratchData& sd) {
  const std::size_t n = tree.styles.size();
  if (tree.previous.size() != n || tree.clean.size() != n || out.size() != n || sd.last_out != out.data() ||
      sd.cache.size() != n || sd.keys.size() != n ||
      !std::equal(roots.begin(), roots.end(), sd.last_roots.begin(), sd.last_roots.end())) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (tree.previous[i] != static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

// A layout from scratch, or over a tree whose nodes moved: every table is built again, and the measurements
// and results of clean nodes are carried over from their previous places.
void prepare_tables(const LayoutTree& tree, std::vector<LayoutBox>& out, LayoutScratchData& sd, bool reusing) {
  const std::size_t n = tree.styles.size();
  // Last time's output moves aside (no copy) for the clean subtrees to take theirs back.
  if (reusing && sd.last_out == out.data()) {
    std::swap(sd.prev_out, out);
  } else {
    sd.prev_out.clear();
  }
  out.assign(n, LayoutBox{});
  std::swap(sd.cache, sd.prev_cache);
  std::swap(sd.keys, sd.prev_keys);
  sd.cache.assign(n, NodeCache{});
  if (reusing) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t p = tree.previous[i];
      if (tree.clean[i] && p >= 0 && static_cast<std::size_t>(p) < sd.prev_cache.size()) {
        sd.cache[i] = sd.prev_cache[static_cast<std::size_t>(p)];
      }
    }
  }
  const std::array<float, 7> no_key{std::numeric_limits<float>::quiet_NaN()};
  sd.keys.assign(n, no_key);
  sd.uses_percent.resize(n);
  sd.fixed_edges.resize(n);
  sd.intrinsic.resize(n);
  sd.shift.assign(n, Vec2{});
  for (std::size_t i = 0; i < n; ++i) reset_node(tree, sd, i);
}

}  // namespace

void compute_layout(const LayoutTree& tree, std::span<const std::uint32_t> roots, Vec2 viewport,
                    std::vector<LayoutBox>& out, LayoutScratch& scratch) {
  LayoutScratchData& sd = *scratch.data;
  const std::size_t n = tree.styles.size();
  const bool in_place = same_tree_in_place(tree, roots, out, sd);
  const bool reusing = tree.previous.size() == n && tree.clean.size() == n;
  if (in_place) {
    for (std::size_t i = 0; i < n; ++i) {
      if (tree.clean[i]) continue;
      sd.cache[i] = NodeCache{};
      reset_node(tree, sd, i);
    }
  } else {
    prepare_tables(tree, out, sd, reusing);
  }
  // In place, last time's keys and results are this time's starting point: nothing to copy back.
  Reuse reuse{in_place ? out : sd.prev_out, in_place ? sd.keys : sd.prev_keys, in_place};
  const bool can_reuse = in_place || (reusing && !sd.prev_out.empty());
  Ctx ctx{tree,      out,          sd.cache, can_reuse ? &reuse : nullptr, sd.keys, sd.uses_percent, sd.fixed_edges,
          sd.frames, sd.intrinsic, sd.shift};
  Node viewport_style;
  viewport_style.width = Val::px(viewport.x);
  viewport_style.height = Val::px(viewport.y);
  viewport_style.align_items = AlignItems::Start;
  for (std::uint32_t root : roots) {
    const std::uint32_t one[] = {root};
    flex_container(ctx, viewport_style, one, viewport.x, viewport.y, viewport.y, viewport.x, viewport.y, Bounds{},
                   Edges{}, Edges{}, true);
  }
  sd.last_out = out.data();
  sd.last_roots.assign(roots.begin(), roots.end());
}

}  // namespace tw::engine::ui
