/*
 * Finds on-screen text by its exact wording, which tells scenarios whether a legend is shown and
 * where its label lies.
 */
#include "tw/client/scenario/interface_lookups.hpp"

namespace tw::client {

std::optional<FoundText> text_node_reading(const TextNodes& texts, std::string_view text) {
  std::optional<FoundText> found;
  texts.for_each([&](engine::Entity e, const engine::ui::Text& t, const engine::ui::ComputedNode* node,
                     const engine::ui::UiGlobalTransform* at) {
    if (found || t.joined() != text) return;
    found = FoundText{e, std::nullopt};
    // The scale factor turns the laid-out position into logical pixels; a text without layout is
    // still found, but has no centre.
    if (node != nullptr && at != nullptr) found->centre = at->translation() * node->inverse_scale_factor;
  });
  return found;
}

bool hide_legend_shown(const TextNodes& texts) { return text_node_reading(texts, "Hide legend").has_value(); }

std::optional<FoundText> legend_text_node(const TextNodes& texts) { return text_node_reading(texts, "Legend"); }

}  // namespace tw::client
