#pragma once
// A headless application with the kit's world (1600 × 900 window, input,
// hand-advanced clock), the inventory's resources and system, the tooltip
// node, a window root whose body a test fills with one of the window bodies,
// and a connection whose sent messages the test reads back.
#include <optional>
#include <string>
#include <vector>

#include "../ui/kit_fixture.hpp"
#include "tw/catalog/item.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/common/channel.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::inventory::test {

using engine::Entity;
using ui::test::full_registry;

// Every registry key the kit knows plus the skin and slot images.
inline UiImages inventory_registry() {
  UiImages reg = full_registry();
  std::uint32_t next = 5000;
  for (const ui::KeyPath& kp : ui::SKIN_SLOT_IMAGES) reg.images[std::string(kp.key)] = ImageRef{next++};
  return reg;
}

inline SkinTextures fake_skin() { return SkinTextures{ImageRef{1}, ImageRef{2}, ImageRef{3}, ImageRef{4}, ImageRef{5}}; }

inline ItemView view(protocol::ItemId id, std::string def, std::uint32_t count = 1,
                     protocol::Quality quality = protocol::Quality::Basic, std::uint8_t enchant = 0,
                     std::uint32_t durability = 1000) {
  return ItemView{id, std::move(def), count, quality, enchant, durability};
}

// Puts the own hero into the entity table as a player of a class with a karma.
inline void put_own_hero(GameState& gs, protocol::Class cls, protocol::Karma karma = protocol::Karma::White) {
  const EntityId id{1};
  gs.own_id = id;
  EntityInfo info;
  info.id = id;
  info.kind = protocol::entity_kind::Player{protocol::Race::Human, cls};
  info.name = "Hero";
  EntityEntry entry = new_entity_entry(info);
  entry.state.karma = karma;
  gs.entities[id] = std::move(entry);
}

// Texts in the subtree, depth first, in child order.
inline void collect_texts(const engine::World& w, Entity e, std::vector<std::string>& out) {
  if (const auto* t = w.get<engine::ui::Text>(e)) out.push_back(t->joined());
  if (const auto* c = w.get<engine::Children>(e)) {
    for (Entity child : c->entities) collect_texts(w, child, out);
  }
}
inline std::vector<std::string> texts_under(const engine::World& w, Entity e) {
  std::vector<std::string> out;
  collect_texts(w, e, out);
  return out;
}

// A built window body: its node, the WindowSpec it filled, and the world it lives in.
struct BuiltBody {
  Entity body;
  ui::WindowSpec spec;
};

class InvWorld : public ui::test::KitWorld {
 public:
  InvWorld() {
    app.insert_resource(fake_skin());
    app.insert_resource(inventory_registry());
    app.init_resource<InvPointer>();
    app.init_resource<ui::InventoryWheel>();
    ServerConnection connection;
    auto [out_tx, out_rx] = make_channel<protocol::C2S>();
    auto [in_tx, in_rx] = make_channel<NetEvent>();
    install_server_link(connection, ServerLink{nullptr, std::move(out_tx), std::move(in_rx)});
    to_game_.emplace(std::move(in_tx));
    sent_.emplace(std::move(out_rx));
    app.insert_resource(std::move(connection));
    app.add_systems(engine::Update, engine::sys<inventory_system>);
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    tooltip = spawn_inv_tooltip(commands);
    queue.apply(world());
    engine::ui::Node frame;
    frame.position_type = engine::ui::PositionType::Absolute;
    frame.left = engine::ui::px(40.0f);
    frame.top = engine::ui::px(60.0f);
    frame.width = engine::ui::px(520.0f);
    frame.flex_direction = engine::ui::FlexDirection::Column;
    frame.row_gap = engine::ui::px(6.0f);
    root = world().spawn(frame);
  }

  const SkinTextures& skin() { return *world().get_resource_unmarked<SkinTextures>(); }
  const UiImages& images() { return *world().get_resource_unmarked<UiImages>(); }
  InvPointer& pointer() { return *world().get_resource_unmarked<InvPointer>(); }

  // Rebuilds the body under the root with `fill`, as the window system would.
  template <class F>
  BuiltBody build(F&& fill, std::size_t tab = 0) {
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    if (body) commands.entity(*body).despawn_recursive();
    ui::WindowSpec spec;
    spec.tab = tab;
    engine::ui::Node n;
    n.flex_direction = engine::ui::FlexDirection::Column;
    n.row_gap = engine::ui::px(6.0f);
    engine::EntityCommands b = commands.spawn(n);
    b.set_parent(root);
    engine::ChildSpawner spawner(&world(), &queue, b.id());
    ui::WindowBuilder builder{spawner, skin(), images(), spec};
    fill(builder);
    queue.apply(world());
    body = b.id();
    return BuiltBody{b.id(), std::move(spec)};
  }
  // Opens the inventory and builds its body.
  BuiltBody open_inventory() {
    gs().open_window = OpenWindow{open_window::Inventory{}};
    return build([this](ui::WindowBuilder& b) { build_inventory_window(b, gs()); });
  }

  // One frame with the pointer at a logical position and the buttons as given.
  void step(std::optional<engine::Vec2> cursor, bool left, bool right = false, float wheel = 0.0f,
            float dt = 1.0f / 60.0f) {
    world().get_mut<engine::Window>(window).value().write().set_cursor_position(cursor);
    auto buttons = world().resource_mut<engine::ButtonInput<engine::MouseButton>>();
    buttons.write().clear();
    for (auto [button, down] : {std::pair{engine::MouseButton::left(), left}, std::pair{engine::MouseButton::right(), right}}) {
      if (down) {
        buttons.write().press(button);
      } else {
        buttons.write().release(button);
      }
    }
    world().resource_mut<engine::AccumulatedMouseScroll>().set(
        engine::AccumulatedMouseScroll{engine::MouseScrollUnit::Line, engine::Vec2{0.0f, wheel}});
    world().resource_mut<engine::Time>().write().advance_by(
        std::chrono::duration_cast<engine::Time::Duration>(std::chrono::duration<float>(dt)));
    gs().clock += static_cast<double>(dt);
    app.update();
  }

  std::vector<C2S> sent() {
    std::vector<C2S> out;
    std::optional<C2S> m;
    while (sent_->try_receive(m) == TryReceive::Value) out.push_back(std::move(*m));
    return out;
  }

  std::optional<Entity> cell(const InvCell& c) {
    for (Entity e : world().storage<InvCell>()->entities()) {
      if (*world().get<InvCell>(e) == c) return e;
    }
    return std::nullopt;
  }
  engine::Vec2 centre_of(const InvCell& c) { return logical_centre(*cell(c)); }

  std::vector<std::string> system_lines() {
    std::vector<std::string> out;
    for (const ChatEntry& e : gs().chat) {
      if (e.channel == ChatChannel::System) out.push_back(e.text);
    }
    return out;
  }

  Entity tooltip;
  Entity root;
  std::optional<Entity> body;

 private:
  std::optional<ChannelSender<NetEvent>> to_game_;
  std::optional<ChannelReceiver<protocol::C2S>> sent_;
};

}  // namespace tw::client::inventory::test
