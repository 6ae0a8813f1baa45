// Picking: the topmost visible interactive node under the pointer (within
// its clip) is hovered; a press that begins over it holds it pressed until
// the button comes up, wherever the pointer goes meanwhile.

#include "tw/engine/ecs/world.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::engine::ui {
namespace {

std::optional<Vec2> physical_cursor(const World& world, float& scale) {
  auto* windows = world.storage<PrimaryWindow>();
  if (!windows) return std::nullopt;
  for (Entity e : windows->entities()) {
    if (const Window* w = world.get<Window>(e)) {
      scale = w->scale_factor();
      return w->physical_cursor_position;
    }
  }
  return std::nullopt;
}

bool is_drawn(const World& world, Entity e) {
  return world.has<BackgroundColor>(e) || world.has<ImageNode>(e) || world.has<Text>(e) ||
         world.has<BackgroundGradient>(e) || world.has<BorderColor>(e) || world.has<Interaction>(e);
}

}  // namespace

void ui_picking_system(World& world) {
  world.init_resource<UiPointer>();
  float scale = 1.0f;
  std::optional<Vec2> cursor = physical_cursor(world, scale);
  const UiStack* stack = world.get_resource<UiStack>();
  const auto* buttons = world.get_resource<ButtonInput<MouseButton>>();
  const bool down = buttons && buttons->pressed(MouseButton::left());
  const bool just_down = buttons && buttons->just_pressed(MouseButton::left());

  std::optional<Entity> hovered;
  std::optional<Entity> topmost;
  if (cursor && stack) {
    for (auto it = stack->entries.rbegin(); it != stack->entries.rend(); ++it) {
      if (!it->visible || !world.is_alive(it->entity)) continue;
      bool interactive = world.has<Interaction>(it->entity);
      if (!interactive && (topmost || !is_drawn(world, it->entity))) continue;
      if (!node_contains_point(world, it->entity, *cursor)) continue;
      if (!topmost) topmost = it->entity;
      if (interactive) {
        hovered = it->entity;
        break;
      }
    }
  }

  if (auto* store = world.storage<Interaction>()) {
    Tick last = world.last_change_tick();
    Tick now = world.change_tick();
    for (std::size_t i = 0; i < store->size(); ++i) {
      Entity e = store->entities()[i];
      Mut<Interaction> m(&store->value_at(i), &store->ticks_at(i), last, now);
      Interaction cur = m.read();
      Interaction next = Interaction::None;
      if (hovered && *hovered == e) {
        next = (just_down || (cur == Interaction::Pressed && down)) ? Interaction::Pressed : Interaction::Hovered;
      } else if (cur == Interaction::Pressed && down) {
        next = Interaction::Pressed;
      }
      m.set_if_changed(next);
    }
  }

  UiPointer p;
  if (cursor) p.position = *cursor / scale;
  p.hovered = hovered;
  p.topmost = topmost;
  auto res = world.resource_mut<UiPointer>();
  const UiPointer& old = res.read();
  if (old.position != p.position || old.hovered != p.hovered || old.topmost != p.topmost) res.set(p);
}

}  // namespace tw::engine::ui
