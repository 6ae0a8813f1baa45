#pragma once
// What the tours look up in the interface: text nodes by what they read,
// with the centre of their laid-out node.
#include <optional>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/math/vec2.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client {

using TextNodes = engine::Query<engine::Entity, const engine::ui::Text, engine::Option<const engine::ui::ComputedNode>,
                                engine::Option<const engine::ui::UiGlobalTransform>>;

struct FoundText {
  engine::Entity entity;
  // The centre of the laid-out node in logical pixels; none before layout.
  std::optional<engine::Vec2> centre;
};

// The first text node (query order) that reads exactly `text`.
std::optional<FoundText> text_node_reading(const TextNodes& texts, std::string_view text);
// The map window offers to hide its legend: the legend shows.
bool hide_legend_shown(const TextNodes& texts);
// The map window's "Legend" button text.
std::optional<FoundText> legend_text_node(const TextNodes& texts);

}  // namespace tw::client
