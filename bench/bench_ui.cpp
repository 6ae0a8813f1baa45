// Interface costs on the CPU, at 1600×900:
//  - layout of a HUD-like tree of about 2,000 nodes (a third of them
//    labels) from scratch (every text shaped) and after one text change;
//  - 500 labels: shaping and rasterising into the atlas on a cold start,
//    and the cached frame after it (layout pass + draw list, nothing new);
//  - building the draw list of the 2,000-node tree.

#include <benchmark/benchmark.h>

#include <string>

#include "tw/engine/testing/test_fonts.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ui/draw_list.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_pipeline.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace {

using namespace tw::engine;
using namespace tw::engine::ui;

struct Scene {
  App app;
  std::vector<Entity> labels;
  World& world() { return app.world(); }
};

// 40 panels of 49 children (a row with a box and a label) in a wrapping root.
std::unique_ptr<Scene> hud_scene() {
  auto s = std::make_unique<Scene>();
  s->app.add_plugins(UiPlugin{});
  testing::register_test_fonts(*s->world().get_resource_unmarked<FontSet>());
  s->app.insert_resource(UiTarget{1600, 900, 1.0f});
  World& w = s->world();
  Node root_style;
  root_style.width = percent(100);
  root_style.height = percent(100);
  root_style.flex_wrap = FlexWrap::Wrap;
  root_style.column_gap = px(4);
  Entity root = w.spawn(root_style);
  for (int p = 0; p < 40; ++p) {
    Node panel;
    panel.width = px(190);
    panel.flex_direction = FlexDirection::Column;
    panel.padding = UiRect::all(px(4));
    panel.row_gap = px(2);
    Entity pe = w.spawn(panel, BackgroundColor{Color::srgba(0.1f, 0.1f, 0.12f, 0.9f)}, BorderRadius::all(4));
    w.set_parent(pe, root);
    for (int r = 0; r < 16; ++r) {
      Node row;
      row.column_gap = px(4);
      row.align_items = AlignItems::Center;
      Entity re = w.spawn(row);
      w.set_parent(re, pe);
      Node icon;
      icon.width = px(12);
      icon.height = px(12);
      Entity ie = w.spawn(icon, BackgroundColor{Color::srgb(0.6f, 0.5f, 0.3f)});
      w.set_parent(ie, re);
      Node label;
      label.flex_shrink = 1.0f;
      Entity le = w.spawn(label, Text::plain("Item " + std::to_string(p * 16 + r) + " of the list", 13.0f,
                                             Color::srgb(0.9f, 0.9f, 0.85f)));
      w.set_parent(le, re);
      s->labels.push_back(le);
    }
  }
  return s;
}

void BM_UiLayoutFromScratch(benchmark::State& state) {
  auto s = hud_scene();
  for (auto _ : state) {
    TextPipeline& pipeline = *s->world().get_resource_unmarked<TextPipeline>();
    pipeline.texts.clear();
    pipeline.shapes.clear();  // shapes are shared by content: forget them too, so every text is shaped
    ui_layout_system(s->world());
  }
  state.counters["nodes"] = static_cast<double>(s->world().storage<Node>()->size());
}
BENCHMARK(BM_UiLayoutFromScratch)->Unit(benchmark::kMillisecond);

void BM_UiLayoutAfterOneTextChange(benchmark::State& state) {
  auto s = hud_scene();
  ui_layout_system(s->world());
  int i = 0;
  for (auto _ : state) {
    Text& t = s->world().get_mut<Text>(s->labels[17]).value().write();
    t.spans[0].text = "Changed " + std::to_string(i++);
    ui_layout_system(s->world());
  }
}
BENCHMARK(BM_UiLayoutAfterOneTextChange)->Unit(benchmark::kMicrosecond);

void BM_UiDrawListHud(benchmark::State& state) {
  auto s = hud_scene();
  ui_layout_system(s->world());
  UiDrawList list;
  build_ui_draw_list(s->world(), list);
  for (auto _ : state) {
    build_ui_draw_list(s->world(), list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
  state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_UiDrawListHud)->Unit(benchmark::kMicrosecond);

std::unique_ptr<Scene> label_scene() {
  auto s = std::make_unique<Scene>();
  s->app.add_plugins(UiPlugin{});
  testing::register_test_fonts(*s->world().get_resource_unmarked<FontSet>());
  s->app.insert_resource(UiTarget{1600, 900, 1.0f});
  for (int i = 0; i < 500; ++i) {
    Node n;
    n.position_type = PositionType::Absolute;
    n.left = px(static_cast<float>((i % 10) * 150));
    n.top = px(static_cast<float>((i / 10) * 17));
    s->labels.push_back(s->world().spawn(
        n, Text::plain("Label " + std::to_string(i) + " Lv" + std::to_string(i % 60), 14.0f, Color{})));
  }
  return s;
}

void BM_Text500LabelsCold(benchmark::State& state) {
  auto s = label_scene();
  UiDrawList list;
  for (auto _ : state) {
    s->world().insert_resource(TextPipeline{});
    ui_layout_system(s->world());
    build_ui_draw_list(s->world(), list);
  }
}
BENCHMARK(BM_Text500LabelsCold)->Unit(benchmark::kMillisecond);

// The text work of a frame where nothing changed: the layout pass over the
// 500 labels (cache checks, no shaping, no placement) and an atlas lookup
// for every glyph drawn.
void BM_Text500LabelsCached(benchmark::State& state) {
  auto s = label_scene();
  UiDrawList list;
  ui_layout_system(s->world());
  build_ui_draw_list(s->world(), list);
  World& w = s->world();
  std::size_t glyphs = 0;
  for (auto _ : state) {
    ui_layout_system(w);
    TextPipeline& pipeline = *w.get_resource_unmarked<TextPipeline>();
    const FontSet& fonts = w.resource<FontSet>();
    pipeline.atlas.begin_frame(pipeline.frame);
    glyphs = 0;
    for (Entity e : s->labels) {
      for (const PositionedGlyph& g : w.get<TextLayoutInfo>(e)->glyphs) {
        benchmark::DoNotOptimize(pipeline.atlas.get(fonts, g.key, g.atlas_slot));
        ++glyphs;
      }
    }
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_Text500LabelsCached)->Unit(benchmark::kMicrosecond);

}  // namespace
