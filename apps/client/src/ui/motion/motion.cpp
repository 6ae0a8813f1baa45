/*
 * Animates the interface: lines that slide in, widgets that glow under the pointer, and windows
 * that fade and scale as they open, close or change tab. Timers advance by the frame's delta time
 * and mostly pass through ease_out_cubic. Window fades go through fade_entities, which multiplies
 * the alpha of each colour on an entity and keeps the original colours in a Faded component until
 * full alpha restores them. animate_window_fade picks one phase per frame, in the order closing,
 * opening, tab change, rest, and leaves its progress in the WindowFade resource.
 */
#include "tw/client/ui/motion/motion.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

// Fast at first, then slowing: 0.5 gives 1 - 0.5^3 = 0.875. Input outside 0..1 is clamped, so an
// overrun timer yields exactly 1.
float ease_out_cubic(float p) {
  const float c = std::clamp(p, 0.0f, 1.0f);
  const float q = 1.0f - c;
  return 1.0f - q * q * q;
}

// Starts the slide each time a node goes from hidden to shown; a text node with no characters
// counts as hidden. Hiding clears shown, which arms the next slide.
void animate_slide_in(
    engine::Res<engine::Time> time,
    engine::Query<SlideIn, const Visibility, engine::Option<const eui::Text>, eui::UiTransform> nodes) {
  const float dt = time->delta_seconds();
  for (auto [slide, visibility, text, transform] : nodes) {
    float offset = 0.0f;
    const bool hidden = visibility == Visibility::Hidden || (text && text->joined().empty());
    if (hidden) {
      if (slide->shown || slide->running) {
        SlideIn& s = slide.write();
        s.shown = false;
        s.running = false;
      }
    } else {
      // Works on a copy and stores it only if a field differs, so a node at rest is not marked as
      // changed each frame.
      SlideIn s = *slide;
      if (!s.shown) {
        s.running = true;
        s.elapsed = 0.0f;
      }
      s.shown = true;
      if (s.running && s.elapsed < SLIDE_IN_S) {
        // Progress is read before dt is added, so the first visible frame starts at the full
        // SLIDE_IN_PX.
        const float p = s.elapsed / SLIDE_IN_S;
        s.elapsed += dt;
        offset = SLIDE_IN_PX * (1.0f - ease_out_cubic(p));
      } else {
        s.running = false;
      }
      const SlideIn& cur = *slide;
      if (cur.running != s.running || cur.elapsed != s.elapsed || cur.shown != s.shown) slide.set(s);
    }
    if (transform->translation.y != offset) transform.write().translation.y = offset;
  }
}

void update_widget_glow(
    engine::Res<engine::Time> time,
    engine::Query<Entity, const eui::Interaction, const WidgetRest, eui::ImageNode, engine::Option<Glow>> widgets,
    engine::Commands commands) {
  // The share of a full fade that fits in this frame; going from 0 to 1 takes GLOW_S seconds.
  const float step = time->delta_seconds() / GLOW_S;
  for (auto [e, interaction, rest, image, glow] : widgets) {
    const float target = interaction == eui::Interaction::None ? 0.0f : 1.0f;
    if (!glow) {
      // A new widget starts at its target, and its colour is first handled on a later run, once
      // the component is there.
      commands.entity(e).insert(Glow{target, 0});
      continue;
    }
    Glow g = **glow;
    // Stops at 255 so that the byte cannot wrap to 0 and trigger the start-up snap below again.
    g.frames = static_cast<std::uint8_t>(std::min(g.frames + 1, 255));
    // A press, or the first run with a Glow, jumps straight to the target. Otherwise the value
    // moves by one step and lands exactly when less than a step remains: with a step of 0.3 it
    // goes 0.3, 0.6, 0.9, 1.
    if (interaction == eui::Interaction::Pressed || g.frames < 2) {
      g.value = target;
    } else if (std::fabs(target - g.value) <= step + 0.0001f) {
      g.value = target;
    } else {
      g.value += target > g.value ? step : -step;
    }
    glow->set(g);
    // The glow value is kept up to date above, but the colour of a pressed or disabled widget is
    // not touched here.
    if (interaction == eui::Interaction::Pressed || rest.disabled) continue;
    const Color hover = scale_rgb(rest.rest_colour, 1.15f);
    Color want = rest.rest_colour;
    // Uses the exact hover colour at the end, so the comparison below settles and the node is no
    // longer written.
    if (g.value >= 1.0f) {
      want = hover;
    } else if (g.value > 0.0f) {
      const float k = ease_out_cubic(g.value);
      const Color& r = rest.rest_colour;
      want = Color::srgba(r.r + k * (hover.r - r.r), r.g + k * (hover.g - r.g), r.b + k * (hover.b - r.b),
                          r.a + k * (hover.a - r.a));
    }
    if (image->color != want) image.write().color = want;
  }
}

// Lists the root first, then its descendants level by level.
std::vector<Entity> descendants(const engine::World& world, Entity root) {
  std::vector<Entity> out{root};
  // The list grows during the loop, so it is walked by index; push_back would invalidate
  // iterators.
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (Entity child : world.children_of(out[i])) out.push_back(child);
  }
  return out;
}

// Returns a copy, because fade_entities removes Faded components and so changes the storage being
// listed.
std::vector<Entity> collect_faded_entities(engine::World& world) {
  std::vector<Entity> out;
  if (const auto* store = std::as_const(world).storage<Faded>()) {
    out.assign(store->entities().begin(), store->entities().end());
  }
  return out;
}

namespace {

Color faded(Color base, float x) { return x >= 1.0f ? base : base.with_alpha(base.a * x); }

// One colour slot: the base (the saved colour while nothing else changed
// it), the colour to write, and the record for the next frame.
Color fade_colour(const FadeSlot* previous, Color current, float x, FadeSlot& record) {
  // If the colour is still what the last fade wrote, the saved base applies; otherwise something
  // else has set it and the new colour becomes the base. With base alpha 0.8, a fade of 0.5 writes
  // 0.4, and 0.75 next frame gives 0.6. Fading the written 0.4 again would give 0.3.
  const Color base = previous && previous->saved && current == previous->written ? *previous->saved : current;
  const Color next = faded(base, x);
  record = FadeSlot{base, next};
  return next;
}

// apply edits a copy and reports whether it changed; only then is the component written and marked
// as changed.
template <class T, class F>
void fade_component(engine::World& world, Entity e, F&& apply) {
  if (!world.has<T>(e)) return;
  T value = *world.get<T>(e);
  if (apply(value)) {
    if (auto m = world.get_mut<T>(e)) m->set(std::move(value));
  }
}

}  // namespace

// Applies one alpha to each listed entity that is still alive. Slot numbers tie a colour to its
// record from frame to frame, so they must stay fixed: 0 image, 1 background, 2 to 5 border, 6
// first text span, 7 text shadow, 8 outline. Further spans go into more_spans.
void fade_entities(engine::World& world, const std::vector<Entity>& entities, float alpha) {
  for (Entity e : entities) {
    if (!world.is_alive(e)) continue;
    const Faded* had_ptr = world.get<Faded>(e);
    // Copied, since the entity's components are written while the old record is still being read.
    const std::optional<Faded> had = had_ptr ? std::optional<Faded>(*had_ptr) : std::nullopt;
    Faded record;
    auto slot = [&](std::size_t i, Color& colour) {
      const Color next = fade_colour(had ? &had->slots[i] : nullptr, colour, alpha, record.slots[i]);
      const bool differs = next != colour;
      colour = next;
      return differs;
    };
    fade_component<eui::ImageNode>(world, e, [&](eui::ImageNode& v) { return slot(0, v.color); });
    fade_component<eui::BackgroundColor>(world, e, [&](eui::BackgroundColor& v) { return slot(1, v.color); });
    fade_component<eui::BorderColor>(world, e, [&](eui::BorderColor& v) {
      bool d = slot(2, v.top);
      // slot stands before d, so the short circuit cannot skip a side that still has to be faded.
      d = slot(3, v.right) || d;
      d = slot(4, v.bottom) || d;
      return slot(5, v.left) || d;
    });
    fade_component<eui::Text>(world, e, [&](eui::Text& v) {
      bool d = false;
      for (std::size_t i = 0; i < v.spans.size(); ++i) {
        if (i == 0) {
          d = slot(6, v.spans[0].color) || d;
          continue;
        }
        // Span i is recorded at i - 1. A span added since the last frame has no record, so its
        // present colour is taken as the base.
        const FadeSlot* prev = had && i - 1 < had->more_spans.size() ? &had->more_spans[i - 1] : nullptr;
        record.more_spans.emplace_back();
        const Color next = fade_colour(prev, v.spans[i].color, alpha, record.more_spans.back());
        d = d || next != v.spans[i].color;
        v.spans[i].color = next;
      }
      return d;
    });
    fade_component<eui::TextShadow>(world, e, [&](eui::TextShadow& v) { return slot(7, v.color); });
    fade_component<eui::Outline>(world, e, [&](eui::Outline& v) { return slot(8, v.color); });
    // At full alpha the base colours are back in place, so the record is dropped; otherwise it is
    // kept for the next frame.
    if (alpha >= 1.0f) {
      if (had) world.remove<Faded>(e);
    } else {
      world.insert(e, std::move(record));
    }
  }
}

namespace {

void set_root_scale(engine::World& world, Entity root, float scale) {
  const engine::Vec2 want{scale, scale};
  if (auto t = world.get_mut<eui::UiTransform>(root)) {
    if ((*t)->scale != want) t->write().scale = want;
  } else if (scale != 1.0f) {
    eui::UiTransform transform;
    transform.scale = want;
    world.insert(root, transform);
  }
}

}  // namespace

// Runs the window's fades, and only when there is exactly one WindowRoot. A new screen key starts
// the opening, a new tab under the same key starts a tab fade, and losing the key cancels both.
void animate_window_fade(engine::World& world) {
  std::vector<Entity> roots;
  if (const auto* store = std::as_const(world).storage<WindowRoot>()) {
    roots.assign(store->entities().begin(), store->entities().end());
  }
  if (roots.size() != 1) return;
  const Entity root = roots[0];
  const GameState* gs = world.get_resource<GameState>();
  auto fade_mut = world.get_resource_mut<WindowFade>();
  if (!gs || !fade_mut) return;
  const float dt = world.get_resource<engine::Time>() ? world.get_resource<engine::Time>()->delta_seconds() : 0.0f;
  const std::size_t tab = static_cast<std::size_t>(gs->dialog_tab);

  WindowFade fade = **fade_mut;
  const std::optional<std::string> key = gs->phase == GamePhase::World ? screen_key(*gs) : std::nullopt;
  if (key) {
    if (key != fade.key) {
      fade.key = key;
      fade.opening = true;
      fade.open_elapsed = 0.0f;
      // Taking over the tab here keeps a new window from starting a tab fade as well.
      fade.last_tab = tab;
      fade.tab_fading = false;
    } else if (tab != fade.last_tab) {
      fade.last_tab = tab;
      fade.tab_fading = true;
      fade.tab_elapsed = 0.0f;
    }
  } else if (fade.key) {
    fade.key.reset();
    fade.opening = false;
    fade.last_tab = tab;
    fade.tab_fading = false;
  }

  // Writes only on a real difference, so an idle window does not mark the resource as changed.
  auto store = [&world](const WindowFade& f) {
    auto m = world.get_resource_mut<WindowFade>();
    const WindowFade& cur = **m;
    if (cur.key != f.key || cur.opening != f.opening || cur.open_elapsed != f.open_elapsed ||
        cur.tab_fading != f.tab_fading || cur.tab_elapsed != f.tab_elapsed || cur.last_tab != f.last_tab) {
      m->set(f);
    }
  };

  // Closing comes before the other phases and stops them. Alpha falls from 1 to 0 and the scale
  // from 1 to 0.97, until CLOSE_S is reached and the root is hidden.
  if (const Closing* closing_ptr = world.get<Closing>(root)) {
    fade.opening = false;
    fade.tab_fading = false;
    store(fade);
    Closing closing = *closing_ptr;
    const std::vector<Entity> list = descendants(world, root);
    if (!closing.started) {
      closing.started = true;
      // Nothing in a closing window answers the pointer any more.
      for (Entity e : list) {
        if (world.has<eui::Interaction>(e)) world.remove<eui::Interaction>(e);
      }
    }
    closing.elapsed += dt;
    if (closing.elapsed >= CLOSE_S) {
      if (auto v = world.get_mut<Visibility>(root)) {
        v->set_if_changed(Visibility::Hidden);
      } else {
        world.insert(root, Visibility::Hidden);
      }
      world.remove<Closing>(root);
      set_root_scale(world, root, 1.0f);
      // Only the root is restored here. Its descendants keep their Faded records, from which a
      // later run fades them in or restores them.
      fade_entities(world, {root}, 1.0f);
    } else {
      world.get_mut<Closing>(root)->set(closing);
      const float k = ease_out_cubic(closing.elapsed / CLOSE_S);
      set_root_scale(world, root, 1.0f - 0.03f * k);
      fade_entities(world, list, 1.0f - k);
    }
    return;
  }
  if (fade.opening) {
    const float old = fade.open_elapsed;
    const float k = ease_out_cubic(old / OPEN_S);
    // FADE_SCALE and 0.03 have to add up to 1, or the scale would jump when the opening ends.
    set_root_scale(world, root, FADE_SCALE + 0.03f * k);
    fade_entities(world, descendants(world, root), k);
    fade.opening = old < OPEN_S;
    fade.open_elapsed += dt;
    store(fade);
    // While the opening runs, a tab fade waits. Once old reaches OPEN_S, the call above has used
    // full alpha and control passes on to the steps below.
    if (old < OPEN_S) return;
  }
  if (fade.tab_fading) {
    const float old = fade.tab_elapsed;
    const float k = ease_out_cubic(old / TAB_FADE_S);
    std::vector<Entity> bodies;
    if (const auto* s = std::as_const(world).storage<ScrollBody>())
      bodies.assign(s->entities().begin(), s->entities().end());
    // A tab change fades only the scroll bodies and what they contain; the window frame stays as
    // it is.
    for (Entity body : bodies) fade_entities(world, descendants(world, body), k);
    fade.tab_fading = old < TAB_FADE_S;
    fade.tab_elapsed += dt;
    store(fade);
    if (old < TAB_FADE_S) return;
  }
  store(fade);
  set_root_scale(world, root, 1.0f);
  // At rest, anything still carrying a Faded record, such as the remains of an interrupted fade,
  // gets its base colours back.
  std::vector<Entity> faded_list = collect_faded_entities(world);
  if (!faded_list.empty()) fade_entities(world, faded_list, 1.0f);
}

}  // namespace tw::client::ui
