#pragma once
// The hotbar tour's measurements: in the frame of each of its pictures, the
// laid-out hotbar (slot buttons, key labels, cooldown and name texts, empty
// covers), the region caption and the quit dialog's title, one line each,
// in physical pixels of the interface's target.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::client {

// The picture whose layout is to be measured; the probe takes it out.
struct LayoutProbe {
  std::string name;
};

// "left top right bottom" of the node in physical pixels; "-" before layout.
std::string node_rect_text(const engine::World& world, engine::Entity e);
// The node takes part in the layout (its display is not None).
bool node_displayed(const engine::World& world, engine::Entity e);
std::optional<engine::Entity> parent_entity(const engine::World& world, engine::Entity e);
// "\"text\" font Some(Px(11.0)) lines 1 shown true rect 1 2 3 4".
std::string text_node_text(const engine::World& world, engine::Entity e);

// Every measurement line of one picture, in the order they are printed.
std::vector<std::string> probe_lines(const engine::World& world, std::string_view name);

// Takes the probe, if any, and prints its lines.
void hotbar_tour_probe(engine::World& world);

}  // namespace tw::client
