/*
 * Builds a world in which HUD systems can run and lets tests find nodes by component type instead
 * of by entity. The constructor inserts the resources only; spawn_whole_hud() has to be called
 * before the lookups can find a HUD node. Those lookups read the current world each time, so they
 * also see changes made by the last frame.
 */
#pragma once
// The kit's headless application with the whole HUD tree spawned, the
// client's pointer and focus resources, and helpers to find HUD nodes.
#include <optional>
#include <string>
#include <vector>

#include "../ui/kit_fixture.hpp"
#include "tw/client/game/input_focus.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/hud/hud_setup.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::hud::test {

class HudWorld : public ui::test::KitWorld {
 public:
  HudWorld() {
    world().insert_resource(ChatFocus{});
    world().insert_resource(OverUi{});
    world().insert_resource(OverUiOrChat{});
    world().insert_resource(OverMap{});
    world().insert_resource(ui::test::full_registry());
  }
  void spawn_whole_hud() {
    // Spawning is only recorded in the queue; the entities exist once apply() has run.
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    spawn_hud(commands, skin, ui::ImageRef{6});
    queue.apply(world());
  }
  template <class C>
  std::vector<engine::Entity> all() {
    // A component type without storage gives an empty list, not a failure.
    const auto* store = std::as_const(world()).storage<C>();
    if (store == nullptr) return {};
    return std::vector<engine::Entity>(store->entities().begin(), store->entities().end());
  }
  template <class C>
  engine::Entity only() {
    const auto found = all<C>();
    EXPECT_EQ(found.size(), 1u);
    // A wrong count is reported, but the test goes on with the first match or an empty entity.
    return found.empty() ? engine::Entity{} : found[0];
  }
  // The entity must have a Text, since the pointer is not checked.
  std::string text_of(engine::Entity e) { return world().get<engine::ui::Text>(e)->joined(); }
  // The text node of a HUD kind.
  engine::Entity hud_text(HudKind kind) {
    for (engine::Entity e : all<Hud>()) {
      if (world().get<Hud>(e)->kind == kind) return e;
    }
    ADD_FAILURE() << "no HUD text of kind " << static_cast<int>(kind);
    return {};
  }
  engine::ui::Display display(engine::Entity e) { return world().get<engine::ui::Node>(e)->display; }
  ui::Visibility visibility(engine::Entity e) { return *world().get<ui::Visibility>(e); }

  ui::SkinTextures skin{ui::ImageRef{1}, ui::ImageRef{2}, ui::ImageRef{3}, ui::ImageRef{4}, ui::ImageRef{5}};
};

}  // namespace tw::client::hud::test
