// The layout system: builds the layout tree from the world each frame, lays
// it out, and writes back sizes, transforms, clips, text placement and the
// stacking order. Text is reshaped only when its content changed, so a
// frame where one label changes costs one shaping and a pass of arithmetic.

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/layout.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "ui_picking.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {
namespace {

constexpr std::uint32_t NONE = UINT32_MAX;

bool same_shaping_input(const Text& a, const Text& b) {
  if (a.spans.size() != b.spans.size() || a.line_height != b.line_height || a.letter_spacing != b.letter_spacing ||
      a.linebreak != b.linebreak) {
    return false;
  }
  for (std::size_t i = 0; i < a.spans.size(); ++i) {
    const TextSpan& x = a.spans[i];
    const TextSpan& y = b.spans[i];
    if (x.text != y.text || x.faces != y.faces || x.font_size != y.font_size) return false;
  }
  return true;
}

// Shapes no node holds stay this many layout runs (a window closed and opened
// again soon finds its texts shaped); the sweep runs every so many runs.
constexpr std::uint64_t SHAPE_KEEP_FRAMES = 300;
constexpr std::uint64_t SHAPE_SWEEP_EVERY = 64;

std::uint64_t shaping_hash(const Text& t) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL + (h >> 29); };
  mix(std::bit_cast<std::uint32_t>(t.letter_spacing));
  mix(t.line_height ? std::bit_cast<std::uint32_t>(*t.line_height) : 0x1'0000'0000ULL);
  mix(static_cast<std::uint64_t>(t.linebreak));
  for (const TextSpan& s : t.spans) {
    mix(std::hash<std::string_view>{}(s.text));
    mix(std::bit_cast<std::uint32_t>(s.font_size));
    for (const FontId& f : s.faces) {
      mix(f.hi);
      mix(f.lo);
    }
    mix(s.faces.size());
  }
  return h;
}

// The shared shape of a text: one made earlier from the same input, or a new one.
std::shared_ptr<ShapedEntry> shape_shared(TextPipeline& pipeline, const FontSet& fonts, const Text& text) {
  if (pipeline.shapes_face_count != fonts.face_count()) {
    // A face added since may draw characters the older shapes had to take elsewhere.
    pipeline.shapes.clear();
    pipeline.shapes_face_count = fonts.face_count();
  }
  const std::uint64_t h = shaping_hash(text);
  auto [first, last] = pipeline.shapes.equal_range(h);
  for (auto it = first; it != last; ++it) {
    if (same_shaping_input(it->second->source, text)) {
      it->second->used_frame = pipeline.frame;
      return it->second;
    }
  }
  auto entry = std::make_shared<ShapedEntry>();
  entry->source = text;
  entry->shaped = shape_text(fonts, text);
  entry->used_frame = pipeline.frame;
  ++pipeline.shaped_count;
  pipeline.shapes.emplace(h, entry);
  return entry;
}

// Drops the node records whose node is gone (not seen this run) and the
// shapes no node has used for a while.
void prune_texts(TextPipeline& pipeline) {
  std::erase_if(pipeline.texts, [](const auto& kv) { return !kv.second.seen; });
  if (pipeline.frame % SHAPE_SWEEP_EVERY != 0) return;
  std::erase_if(pipeline.shapes, [&](const auto& kv) {
    return kv.second.use_count() == 1 && kv.second->used_frame + SHAPE_KEEP_FRAMES < pipeline.frame;
  });
}

struct Target {
  Vec2 logical;
  float scale = 1.0f;
};

std::optional<Target> find_target(World& world) {
  if (const UiTarget* t = world.get_resource<UiTarget>()) {
    float s = t->scale_factor > 0.0f ? t->scale_factor : 1.0f;
    return Target{Vec2{static_cast<float>(t->physical_width) / s, static_cast<float>(t->physical_height) / s}, s};
  }
  if (auto* marked = world.storage<IsDefaultUiCamera>()) {
    for (Entity e : marked->entities()) {
      const Camera* cam = world.get<Camera>(e);
      if (!cam || !cam->is_active) continue;
      if (const auto* it = std::get_if<ImageTarget>(&cam->target)) {
        const auto* images = world.get_resource<Assets<Image>>();
        const Image* img = images ? images->get(it->image) : nullptr;
        if (!img || img->width == 0 || img->height == 0) continue;
        float s = it->scale_factor > 0.0f ? it->scale_factor : 1.0f;
        return Target{Vec2{static_cast<float>(img->width) / s, static_cast<float>(img->height) / s}, s};
      }
      break;  // the window: below
    }
  }
  auto* windows = world.storage<PrimaryWindow>();
  if (!windows) return std::nullopt;
  for (Entity e : windows->entities()) {
    if (const Window* w = world.get<Window>(e)) return Target{Vec2{w->width(), w->height()}, w->scale_factor()};
  }
  return std::nullopt;
}

struct Scratch {
  LayoutTree tree;
  std::vector<Entity> entity_of;
  std::vector<std::uint32_t> index_of;  // by entity slot
  std::vector<std::uint32_t> roots;
  std::vector<LayoutBox> boxes;
  LayoutScratch layout_scratch;
  std::vector<const ShapedText*> shaped;
  std::vector<CachedText*> cached;
  std::vector<const Text*> texts;
  std::vector<std::uint8_t> visible;  // 1 visible, 2 hidden, 0 not laid out
  // What the previous run saw, to find the subtrees that did not change.
  bool has_last = false;
  Tick last_tick = 0;
  Vec2 last_viewport;
  float last_scale = 0.0f;
  std::size_t last_node_count = 0;
  std::vector<std::uint32_t> prev_index_of;  // by entity slot
  std::vector<Entity> prev_entity_of;
  std::vector<std::uint32_t> prev_child_count;
  std::vector<std::uint8_t> prev_kind;  // 0 container, 1 text, 2 image
  std::vector<Vec2> image_used;
  std::vector<Vec2> prev_image_used;
  std::vector<std::uint8_t> self_clean;
};

template <class T>
const T* find(const SparseSet<T>* s, Entity e) {
  return s ? s->get(e) : nullptr;
}

// Writes a component when it differs (marking it changed), or inserts it.
template <class T>
void write(World& world, SparseSet<T>& s, Entity e, const T& value) {
  if (auto i = s.dense_index(e)) {
    if (!(s.value_at(*i) == value)) {
      s.value_at(*i) = value;
      s.ticks_at(*i).changed = world.change_tick();
    }
    return;
  }
  // The node is alive (the layout just found it): straight into the storage.
  s.insert(e, value, world.change_tick());
}

Vec2 image_size(const Assets<Image>* images, const ImageNode& img) {
  if (img.rect) return img.rect->max - img.rect->min;
  if (!images) return {};
  const Image* im = images->get(img.image);
  if (!im) return {};
  return {static_cast<float>(im->width), static_cast<float>(im->height)};
}

std::uint8_t node_kind(const Scratch& sc, std::uint32_t idx) {
  if (sc.texts[idx]) return 1;
  return sc.tree.measured[idx] ? 2 : 0;
}

// Marks the nodes whose earlier layout still holds: the node, its style,
// child list, text shaping and image size unchanged since the last run, and
// the same for everything below it. A new viewport, scale, font set or node
// set makes everything new.
void mark_unchanged(World& world, Scratch& sc, SparseSet<Node>& nodes, const TextPipeline& pipeline,
                    const Assets<Image>* images, const Target& target) {
  const std::size_t count = sc.entity_of.size();
  sc.tree.previous.assign(count, -1);
  sc.tree.clean.assign(count, 0);
  sc.self_clean.assign(count, 0);
  sc.image_used.assign(count, Vec2{});
  auto* image_store = world.storage<ImageNode>();
  auto* children_store = std::as_const(world).storage<Children>();
  for (std::uint32_t idx = 0; idx < count; ++idx) {
    if (sc.tree.measured[idx] && !sc.texts[idx]) {
      if (const ImageNode* img = find(image_store, sc.entity_of[idx])) sc.image_used[idx] = image_size(images, *img);
    }
  }
  bool all_new = !sc.has_last || !(target.logical == sc.last_viewport) || target.scale != sc.last_scale ||
                 count != sc.last_node_count;
  if (const ComponentTicks* ft = world.resource_ticks<FontSet>(); ft && tick_is_newer(ft->changed, sc.last_tick)) {
    all_new = true;
  }
  for (std::size_t i = 0; i < nodes.size() && !all_new; ++i) {
    if (tick_is_newer(nodes.ticks_at(i).added, sc.last_tick)) all_new = true;
  }
  if (all_new) return;
  for (std::uint32_t idx = 0; idx < count; ++idx) {
    Entity e = sc.entity_of[idx];
    if (e.index >= sc.prev_index_of.size()) continue;
    std::uint32_t p = sc.prev_index_of[e.index];
    if (p == NONE || p >= sc.prev_entity_of.size() || sc.prev_entity_of[p] != e) continue;
    sc.tree.previous[idx] = static_cast<std::int32_t>(p);
    // The tree is built in the storage's order, so idx is the dense position.
    bool same = !tick_is_newer(nodes.ticks_at(idx).changed, sc.last_tick);
    same = same && sc.tree.children[idx].size() == sc.prev_child_count[p];
    if (children_store) {
      if (auto i = children_store->dense_index(e)) {
        same = same && !tick_is_newer(children_store->ticks_at(*i).changed, sc.last_tick);
      }
    }
    if (sc.cached[idx]) same = same && sc.cached[idx]->shaped_frame != pipeline.frame;
    if (image_store) {
      if (auto i = image_store->dense_index(e)) {
        same = same && !tick_is_newer(image_store->ticks_at(*i).changed, sc.last_tick);
      }
    }
    same = same && sc.image_used[idx] == sc.prev_image_used[p] && node_kind(sc, idx) == sc.prev_kind[p];
    sc.self_clean[idx] = same ? 1 : 0;
  }
  auto settle = [&](auto&& self, std::uint32_t n) -> bool {
    bool clean = sc.self_clean[n] != 0;
    for (std::uint32_t c : sc.tree.children[n]) clean = self(self, c) && clean;
    sc.tree.clean[n] = clean ? 1 : 0;
    return clean;
  };
  for (std::uint32_t r : sc.roots) settle(settle, r);
}

void remember(World& world, Scratch& sc, const Target& target) {
  sc.has_last = true;
  sc.last_viewport = target.logical;
  sc.last_scale = target.scale;
  sc.last_node_count = sc.entity_of.size();
  sc.prev_index_of = sc.index_of;
  sc.prev_entity_of = sc.entity_of;
  sc.prev_child_count.resize(sc.entity_of.size());
  sc.prev_kind.resize(sc.entity_of.size());
  for (std::uint32_t i = 0; i < sc.entity_of.size(); ++i) {
    sc.prev_child_count[i] = static_cast<std::uint32_t>(sc.tree.children[i].size());
    sc.prev_kind[i] = node_kind(sc, i);
  }
  sc.prev_image_used = sc.image_used;
  // Later writes (this frame's later systems, or code between frames) must
  // count as newer than this run.
  sc.last_tick = world.change_tick();
  world.increment_change_tick();
}
}  // namespace

CachedText& shaped_for(TextPipeline& pipeline, const FontSet& fonts, Entity e, const Text& text) {
  CachedText& c = pipeline.texts[e];
  c.seen = true;
  // An empty shape (no fonts yet, or no spans) is looked up again: the fonts may have come since.
  if (c.entry && (!c.entry->shaped.glyphs.empty() || c.entry->shaped.line_height > 0.0f) &&
      same_shaping_input(c.entry->source, text)) {
    return c;
  }
  c.entry = shape_shared(pipeline, fonts, text);
  c.arranged = false;
  c.shaped_frame = pipeline.frame;
  return c;
}

// Step 1, the tree: every node in the storage's order, its children and the roots, and each text's shape
// (shaped again only when its content changed).
void build_tree(World& world, Scratch& sc, SparseSet<Node>& nodes_store, TextPipeline& pipeline, const FontSet& fonts) {
  const SparseSet<Node>* nodes = &nodes_store;
  const auto* text_store = world.storage<Text>();
  const auto* image_store = world.storage<ImageNode>();
  const auto* children_store = std::as_const(world).storage<Children>();
  const auto* parent_store = std::as_const(world).storage<Parent>();
  const std::vector<Entity>& node_entities = nodes->entities();
  for (std::size_t i = 0; i < node_entities.size(); ++i) {
    Entity e = node_entities[i];
    const Text* text = find(text_store, e);
    bool measured = text != nullptr;
    if (!measured && find(image_store, e)) {
      measured = true;
      if (const Children* ch = find(children_store, e)) {
        for (Entity c : ch->entities) {
          if (nodes->contains(c)) measured = false;
        }
      }
    }
    std::uint32_t idx = sc.tree.add(&nodes_store.value_at(i), measured);
    sc.entity_of.push_back(e);
    sc.index_of[e.index] = idx;
    sc.texts.push_back(text);
    CachedText* cached = text ? &shaped_for(pipeline, fonts, e, *text) : nullptr;
    sc.cached.push_back(cached);
    sc.shaped.push_back(cached ? &cached->shaped() : nullptr);
    if (text && fonts.empty() && !pipeline.warned_no_fonts) {
      pipeline.warned_no_fonts = true;
      tw::log::warn("tw::engine::ui", "no font faces are loaded: text nodes measure as empty and are not drawn");
    }
  }
  for (std::uint32_t idx = 0; idx < sc.entity_of.size(); ++idx) {
    Entity e = sc.entity_of[idx];
    if (const Children* ch = find(children_store, e)) {
      for (Entity c : ch->entities) {
        if (c.index < sc.index_of.size() && sc.index_of[c.index] != NONE) {
          sc.tree.children[idx].push_back(sc.index_of[c.index]);
        }
      }
    }
    const Parent* parent = find(parent_store, e);
    if (!parent || parent->entity.index >= sc.index_of.size() || sc.index_of[parent->entity.index] == NONE) {
      sc.roots.push_back(idx);
    }
  }
}

// Step 2, measuring leaves: texts by their shape (a few widths remembered per shape), images by their size.
void install_measure(World& world, Scratch& sc, const Assets<Image>* images) {
  const auto* image_store = world.storage<ImageNode>();
  sc.tree.measure = [&sc, images, image_store](std::uint32_t n, float avail_w, std::optional<float> w,
                                               std::optional<float> h) -> Vec2 {
    if (const ShapedText* st = sc.shaped[n]) {
      bool wrap = sc.texts[n]->linebreak == LineBreak::WordWrap;
      const float limit = w ? *w : avail_w;
      ShapedEntry& m = *sc.cached[n]->entry;
      for (std::uint8_t i = 0; i < m.measured_count; ++i) {
        if (m.measured_limit[i] == limit && m.measured_wrap[i] == wrap) return m.measured_size[i];
      }
      Vec2 size = measure_block(*st, limit, wrap);
      m.measured_limit[m.measured_next] = limit;
      m.measured_size[m.measured_next] = size;
      m.measured_wrap[m.measured_next] = wrap;
      m.measured_next = static_cast<std::uint8_t>((m.measured_next + 1) % ShapedEntry::MEASURES);
      if (m.measured_count < ShapedEntry::MEASURES) ++m.measured_count;
      return size;
    }
    Entity e = sc.entity_of[n];
    const ImageNode* img = find(image_store, e);
    Vec2 size = img ? image_size(images, *img) : Vec2{};
    if (w && !h && size.x > 0.0f) return {*w, *w * size.y / size.x};
    if (h && !w && size.y > 0.0f) return {*h * size.x / size.y, *h};
    return size;
  };
}

// Nodes taken out of the layout (display: none) keep no size and count as hidden.
void hide_unlaid(World& world, const Scratch& sc) {
  if (auto* cs = world.storage<ComputedNode>()) {
    for (std::uint32_t n = 0; n < sc.boxes.size(); ++n) {
      if (sc.boxes[n].laid_out) continue;
      if (auto i = cs->dense_index(sc.entity_of[n])) {
        ComputedNode gone = cs->value_at(*i);
        gone.size = gone.content_size = Vec2{};
        gone.visible = false;
        if (!(gone == cs->value_at(*i))) {
          cs->value_at(*i) = gone;
          cs->ticks_at(*i).changed = world.change_tick();
        }
      }
    }
  }
}

// Step 4, the results: sizes, transforms, clips, visibility and text placement written back, and the draw order.
void write_results(World& world, Scratch& sc, const Target& target) {
  // Write back; walk from the roots for transforms, clips, visibility and
  // the stacking order.
  const float scale = target.scale;
  UiStack& stack = *world.get_resource_unmarked<UiStack>();
  stack.entries.clear();

  struct StackRoot {
    std::int32_t global;
    std::int32_t local;
    std::size_t order;
    std::uint32_t node;
  };
  std::vector<StackRoot> stack_roots;
  auto& computed_store = world.storage_or_create<ComputedNode>();
  auto& global_store = world.storage_or_create<UiGlobalTransform>();
  auto& clip_store = world.storage_or_create<CalculatedClip>();
  auto& info_store = world.storage_or_create<TextLayoutInfo>();
  const auto* z_store = world.storage<ZIndex>();
  const auto* global_z_store = world.storage<GlobalZIndex>();
  const auto* visibility_store = world.storage<Visibility>();
  const auto* transform_store = world.storage<UiTransform>();
  const auto* scroll_store = world.storage<ScrollPosition>();
  auto local_z = [&](Entity e) {
    const ZIndex* z = find(z_store, e);
    return z ? z->value : 0;
  };
  sc.visible.assign(sc.entity_of.size(), 0);

  // Pass 1: sizes, transforms, clips, visibility and text placement; nodes
  // with a GlobalZIndex are noted as stacking roots.
  auto visit = [&](auto&& self, std::uint32_t n, const Affine2& parent, Vec2 parent_half,
                   const std::optional<CalculatedClip>& clip, bool parent_visible) -> void {
    Entity e = sc.entity_of[n];
    const LayoutBox& box = sc.boxes[n];
    if (!box.laid_out) return;
    const Node& style = *sc.tree.styles[n];
    const Visibility* vis = find(visibility_store, e);
    bool visible =
        vis ? (*vis == Visibility::Visible || (*vis == Visibility::Inherited && parent_visible)) : parent_visible;
    sc.visible[n] = visible ? 1 : 2;
    if (const GlobalZIndex* g = find(global_z_store, e)) {
      stack_roots.push_back(StackRoot{g->value, local_z(e), stack_roots.size(), n});
    }

    ComputedNode cn;
    cn.size = box.size * scale;
    cn.content_size = box.content_size * scale;
    cn.border =
        Edges{box.border.left * scale, box.border.right * scale, box.border.top * scale, box.border.bottom * scale};
    cn.padding =
        Edges{box.padding.left * scale, box.padding.right * scale, box.padding.top * scale, box.padding.bottom * scale};
    cn.inverse_scale_factor = 1.0f / scale;
    if (const ComputedNode* old = computed_store.get(e)) cn.stack_index = old->stack_index;
    cn.visible = visible;

    Vec2 centre = box.position * scale + cn.size * 0.5f - parent_half;
    Affine2 m = parent * Affine2::from_translation(centre);
    if (const UiTransform* t = find(transform_store, e)) {
      m = m * Affine2::from_translation(t->translation * scale) * Affine2::from_angle(t->rotation) *
          Affine2::from_scale(t->scale);
    }
    write(world, computed_store, e, cn);
    write(world, global_store, e, UiGlobalTransform{m});
    if (clip) {
      write(world, clip_store, e, *clip);
    } else if (clip_store.contains(e)) {
      world.remove<CalculatedClip>(e);
    }
    if (sc.shaped[n]) {
      // Placing glyphs again only when the text, its box width or the scale changed.
      const Text& text = *sc.texts[n];
      float inner_w = box.size.x - box.padding.left - box.padding.right - box.border.left - box.border.right;
      CachedText& cached = *sc.cached[n];
      bool fresh = cached.arranged && cached.arranged_width == inner_w && cached.arranged_scale == scale &&
                   cached.arranged_justify == text.justify && cached.arranged_linebreak == text.linebreak &&
                   info_store.contains(e);
      if (!fresh) {
        auto lines = break_lines(*sc.shaped[n], inner_w, text.linebreak == LineBreak::WordWrap);
        info_store.insert(e, arrange_text(*sc.shaped[n], lines, inner_w, text.justify, scale), world.change_tick());
        cached.arranged = true;
        cached.arranged_width = inner_w;
        cached.arranged_scale = scale;
        cached.arranged_justify = text.justify;
        cached.arranged_linebreak = text.linebreak;
      }
    }

    // The children's clip: this node's padding box when it clips.
    std::optional<CalculatedClip> child_clip = clip;
    if (!style.overflow.is_visible()) {
      Vec2 half = cn.size * 0.5f;
      Vec2 lo{-half.x + cn.border.left, -half.y + cn.border.top};
      Vec2 hi{half.x - cn.border.right, half.y - cn.border.bottom};
      Vec2 corners[4] = {m.transform_point(lo), m.transform_point({hi.x, lo.y}), m.transform_point(hi),
                         m.transform_point({lo.x, hi.y})};
      CalculatedClip own{corners[0], corners[0]};
      for (Vec2 c : corners) {
        own.min = Vec2{std::min(own.min.x, c.x), std::min(own.min.y, c.y)};
        own.max = Vec2{std::max(own.max.x, c.x), std::max(own.max.y, c.y)};
      }
      if (style.overflow.x == OverflowAxis::Visible) {
        own.min.x = -INFINITY;
        own.max.x = INFINITY;
      }
      if (style.overflow.y == OverflowAxis::Visible) {
        own.min.y = -INFINITY;
        own.max.y = INFINITY;
      }
      if (child_clip) {
        own.min = Vec2{std::max(own.min.x, child_clip->min.x), std::max(own.min.y, child_clip->min.y)};
        own.max = Vec2{std::min(own.max.x, child_clip->max.x), std::min(own.max.y, child_clip->max.y)};
      }
      child_clip = own;
    }
    Affine2 child_parent = m;
    if (const ScrollPosition* sp = find(scroll_store, e)) {
      Vec2 shift{style.overflow.x == OverflowAxis::Scroll ? sp->offset.x : 0.0f,
                 style.overflow.y == OverflowAxis::Scroll ? sp->offset.y : 0.0f};
      child_parent = m * Affine2::from_translation(shift * (-scale));
    }
    for (std::uint32_t k : sc.tree.children[n]) self(self, k, child_parent, cn.size * 0.5f, child_clip, visible);
  };
  for (std::uint32_t r : sc.roots) {
    Entity e = sc.entity_of[r];
    if (!find(global_z_store, e)) stack_roots.push_back(StackRoot{0, local_z(e), stack_roots.size(), r});
    visit(visit, r, Affine2{}, Vec2{}, std::nullopt, true);
  }

  // Pass 2: the draw order. Stacking roots in global order, each followed
  // by its subtree in sibling z order, without the stacking roots inside it.
  std::stable_sort(stack_roots.begin(), stack_roots.end(), [](const StackRoot& a, const StackRoot& b) {
    if (a.global != b.global) return a.global < b.global;
    if (a.local != b.local) return a.local < b.local;
    return a.order < b.order;
  });
  auto emit = [&](auto&& self, std::uint32_t n) -> void {
    if (!sc.boxes[n].laid_out) return;
    Entity e = sc.entity_of[n];
    auto idx = static_cast<std::uint32_t>(stack.entries.size());
    stack.entries.push_back(UiStack::Entry{e, sc.visible[n] == 1});
    if (auto i = computed_store.dense_index(e); i && computed_store.value_at(*i).stack_index != idx) {
      computed_store.value_at(*i).stack_index = idx;
      computed_store.ticks_at(*i).changed = world.change_tick();
    }
    const auto& kids = sc.tree.children[n];
    bool any_z = false;
    if (z_store && z_store->size() > 0) {
      for (std::uint32_t k : kids) any_z = any_z || z_store->contains(sc.entity_of[k]);
    }
    auto visit_kid = [&](std::uint32_t k) {
      if (!find(global_z_store, sc.entity_of[k])) self(self, k);
    };
    if (!any_z) {
      for (std::uint32_t k : kids) visit_kid(k);
      return;
    }
    std::vector<std::uint32_t> order(kids.begin(), kids.end());
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return local_z(sc.entity_of[a]) < local_z(sc.entity_of[b]);
    });
    for (std::uint32_t k : order) visit_kid(k);
  };
  for (const StackRoot& r : stack_roots) emit(emit, r.node);
}

void ui_layout_system(World& world) {
  auto* nodes = world.storage<Node>();
  if (!nodes || nodes->size() == 0) return;
  std::optional<Target> target = find_target(world);
  if (!target) return;
  world.init_resource<TextPipeline>();
  world.init_resource<FontSet>();
  world.init_resource<UiStack>();
  TextPipeline& pipeline = *world.get_resource_unmarked<TextPipeline>();
  const FontSet& fonts = *world.get_resource<FontSet>();
  const Assets<Image>* images = world.get_resource<Assets<Image>>();
  ++pipeline.frame;
  for (auto& [e, c] : pipeline.texts) c.seen = false;

  if (!world.contains_resource<Scratch>()) world.insert_resource(Scratch{});
  Scratch& sc = *world.get_resource_unmarked<Scratch>();
  sc.tree.clear();
  sc.entity_of.clear();
  sc.roots.clear();
  sc.shaped.clear();
  sc.cached.clear();
  sc.texts.clear();
  sc.index_of.assign(world.entity_slots(), NONE);

  build_tree(world, sc, *nodes, pipeline, fonts);
  // Texts are pruned when their node is gone.
  prune_texts(pipeline);
  install_measure(world, sc, images);
  // Step 3, the layout itself, reusing what did not change since the last run.
  mark_unchanged(world, sc, *nodes, pipeline, images, *target);
  compute_layout(sc.tree, sc.roots, target->logical, sc.boxes, sc.layout_scratch);
  remember(world, sc, *target);
  hide_unlaid(world, sc);
  write_results(world, sc, *target);
}

bool point_in_box(const ComputedNode& cn, const UiGlobalTransform& gt, const CalculatedClip* clip, Vec2 p) {
  if (clip && !clip->contains(p)) return false;
  auto inv = gt.matrix.inverse();
  if (!inv) return false;
  Vec2 local = inv->transform_point(p);
  Vec2 half = cn.size * 0.5f;
  return local.x >= -half.x && local.x < half.x && local.y >= -half.y && local.y < half.y;
}

bool node_contains_point(const World& world, Entity node, Vec2 p) {
  const ComputedNode* cn = world.get<ComputedNode>(node);
  const UiGlobalTransform* gt = world.get<UiGlobalTransform>(node);
  return cn && gt && point_in_box(*cn, *gt, world.get<CalculatedClip>(node), p);
}

}  // namespace tw::engine::ui
