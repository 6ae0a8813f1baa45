// The layout of a 2,000-node interface tree without the entity world: 40
// panels of 16 rows (an icon and a fixed-size label) in a wrapping root at
// 1600×900. A full layout, and a relayout after one label's width changed,
// with every other node marked clean (what the layout system passes when
// one leaf changed).

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "tw/engine/ui/layout.hpp"

namespace {

using namespace tw::engine;
using namespace tw::engine::ui;

// The layout tree keeps pointers into styles, which is why a deque holds them: push_back leaves
// existing elements where they are. styles, parent and the tree grow together, one entry per add,
// so a single node index serves all of them.
struct Tree {
  std::deque<Node> styles;  // stable addresses
  LayoutTree tree;
  std::vector<std::uint32_t> parent;
  std::vector<std::uint32_t> labels;

  // A parent must be added before its children, since its child list is indexed here. The root is
  // its own parent (up equals n), which skips the child link and later marks the end of an upward
  // walk.
  std::uint32_t add(Node style, std::uint32_t up) {
    styles.push_back(style);
    const std::uint32_t n = tree.add(&styles.back());
    parent.push_back(up);
    if (up != n) tree.children[up].push_back(n);
    return n;
  }
};

// Makes 1 + 40 × (1 + 16 × 3) = 1961 nodes, added parent first.
Tree panels() {
  Tree t;
  Node root;
  root.width = percent(100);
  root.height = percent(100);
  root.flex_wrap = FlexWrap::Wrap;
  root.column_gap = px(4);
  const std::uint32_t r = t.add(root, 0);
  for (int p = 0; p < 40; ++p) {
    Node panel;
    panel.width = px(190);
    panel.flex_direction = FlexDirection::Column;
    panel.padding = UiRect::all(px(4));
    panel.row_gap = px(2);
    const std::uint32_t pe = t.add(panel, r);
    for (int i = 0; i < 16; ++i) {
      Node row;
      row.column_gap = px(4);
      row.align_items = AlignItems::Center;
      const std::uint32_t re = t.add(row, pe);
      Node icon;
      icon.width = px(12);
      icon.height = px(12);
      t.add(icon, re);
      Node label;
      // With both sides fixed, a label needs no text measured, so no fonts are involved.
      label.width = px(120);
      label.height = px(15);
      t.labels.push_back(t.add(label, re));
    }
  }
  return t;
}

void BM_LayoutTreeFull(benchmark::State& state) {
  Tree t = panels();
  std::vector<LayoutBox> out;
  // The output and scratch buffers live outside the loop and are reused by each pass.
  LayoutScratch scratch;
  const std::uint32_t roots[] = {0};
  for (auto _ : state) {
    compute_layout(t.tree, roots, Vec2{1600.0f, 900.0f}, out, scratch);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["nodes"] = static_cast<double>(t.tree.size());
}
BENCHMARK(BM_LayoutTreeFull)->Unit(benchmark::kMicrosecond);

void BM_LayoutTreeOneLeafWidth(benchmark::State& state) {
  Tree t = panels();
  std::vector<LayoutBox> out;
  LayoutScratch scratch;
  const std::uint32_t roots[] = {0};
  // This first full layout fills out with the boxes that the later partial passes start from.
  compute_layout(t.tree, roots, Vec2{1600.0f, 900.0f}, out, scratch);
  t.tree.previous.resize(t.tree.size());
  // The tree keeps its shape between passes, so each node's previous index is its own.
  for (std::uint32_t i = 0; i < t.tree.size(); ++i) t.tree.previous[i] = static_cast<std::int32_t>(i);
  t.tree.clean.assign(t.tree.size(), 1);
  const std::uint32_t leaf = t.labels[17];
  std::vector<std::uint32_t> path;
  // Walks from the leaf to the self-parented root. Label 17 is row 1 of panel 1, so the path is
  // nodes 56, 54, 50 and 0.
  for (std::uint32_t n = leaf;; n = t.parent[n]) {
    path.push_back(n);
    if (n == t.parent[n]) break;
  }
  bool wide = false;
  for (auto _ : state) {
    // Switching between 121 and 120 makes every iteration a real change; the first one differs
    // from the 120 laid out above.
    wide = !wide;
    t.styles[leaf].width = px(wide ? 121.0f : 120.0f);
    // The ancestors are marked along with the leaf, because its width can affect their layout too.
    // The flags are set back after the pass, so each iteration starts from the same state.
    for (std::uint32_t n : path) t.tree.clean[n] = 0;
    compute_layout(t.tree, roots, Vec2{1600.0f, 900.0f}, out, scratch);
    for (std::uint32_t n : path) t.tree.clean[n] = 1;
    benchmark::DoNotOptimize(out.data());
  }
  // Guards against a fast but stale result: had the leaf's old box been kept, its width would be
  // the other of the two values.
  if (out[leaf].size.x != (wide ? 121.0f : 120.0f)) state.SkipWithError("the changed width was not laid out");
}
BENCHMARK(BM_LayoutTreeOneLeafWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
