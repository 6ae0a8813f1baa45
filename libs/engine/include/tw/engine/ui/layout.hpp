#pragma once
// The flexbox layout of a tree of nodes, without the entity world: the UI
// layout system feeds it from the world, the layout dump tool from JSON, and
// tests from tables. Lengths are logical pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tw/engine/math/vec2.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::engine::ui {

// The content of a leaf that sizes itself (a text or an image): given the
// width it may use (infinity: as wide as it likes; 0: as narrow as it can)
// and the content-box sizes already fixed by the style, its content size.
using MeasureFn = std::function<Vec2(std::uint32_t node, float available_width, std::optional<float> width,
                                     std::optional<float> height)>;

struct LayoutTree {
  std::vector<const Node*> styles;
  std::vector<std::vector<std::uint32_t>> children;
  std::vector<std::uint8_t> measured;  // 1: the node's content comes from `measure`
  MeasureFn measure;
  // Reuse of the previous layout (optional; both empty or both sized like
  // `styles`): the node's index in the tree of the previous call with the
  // same scratch (-1: new), and 1 when neither the node nor anything below
  // it changed since, so its earlier results still hold for the same inputs.
  std::vector<std::int32_t> previous;
  std::vector<std::uint8_t> clean;

  std::uint32_t add(const Node* style, bool is_measured = false) {
    styles.push_back(style);
    // Child lists of a cleared tree are reused, so a tree rebuilt every
    // frame does not allocate them again.
    if (children.size() < styles.size()) {
      children.emplace_back();
    } else {
      children[styles.size() - 1].clear();
    }
    measured.push_back(is_measured ? 1 : 0);
    return static_cast<std::uint32_t>(styles.size() - 1);
  }
  std::size_t size() const { return styles.size(); }
  void clear() {
    styles.clear();
    measured.clear();
    previous.clear();
    clean.clear();
  }
};

// Sides in the order left, right, top, bottom.
struct Edges {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  friend bool operator==(const Edges&, const Edges&) = default;
};

struct LayoutBox {
  bool laid_out = false;  // false inside display: none
  Vec2 position;          // border-box corner relative to the parent's border-box corner
  Vec2 size;              // border box
  // What scrolling can reach, from the border-box corner: the scrollable
  // overflow (the padding box, the children's boxes and what overflows them,
  // the in-flow children's margin boxes plus the end padding) and the end
  // border, so content_size - size is how far the node scrolls. Only nodes
  // that clip report it; the others report `reach`.
  Vec2 content_size;
  // How far the node's border box and everything overflowing it reach from
  // its border-box corner, counting only boxes with an area (-inf: none);
  // what the node adds to the scrollable overflow of its ancestors.
  Vec2 reach;
  Edges border;
  Edges padding;
};

struct LayoutScratchData;
// Working memory of compute_layout, kept between calls by callers that lay
// out every frame.
struct LayoutScratch {
  LayoutScratch();
  ~LayoutScratch();
  LayoutScratch(LayoutScratch&&) noexcept;
  LayoutScratch& operator=(LayoutScratch&&) noexcept;
  std::unique_ptr<LayoutScratchData> data;
};

// Lays out the tree under each root as the only child of a viewport-sized
// row flex container that aligns its items to the start. `out` is resized to
// the tree's node count; nodes under no root keep laid_out = false.
void compute_layout(const LayoutTree& tree, std::span<const std::uint32_t> roots, Vec2 viewport,
                    std::vector<LayoutBox>& out);
void compute_layout(const LayoutTree& tree, std::span<const std::uint32_t> roots, Vec2 viewport,
                    std::vector<LayoutBox>& out, LayoutScratch& scratch);

}  // namespace tw::engine::ui
