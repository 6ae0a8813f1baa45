#pragma once
// Setting a Node from CSS property names and values ("width", "12.5px",
// "50%", "auto", "row", ...), for layout files and tables of cases.

#include <string>
#include <string_view>

#include "tw/common/result.hpp"
#include "tw/engine/ui/node.hpp"

namespace tw::engine::ui {

// Parses a length: "12.5px", "50%", "auto", or a bare number (px).
tw::Result<Val, std::string> parse_css_length(std::string_view text);

// Applies one property. Supported: display, position, left, right, top,
// bottom, width, height, min-/max-width/height, margin, padding and
// border-width (1 to 4 values) and their -left/-right/-top/-bottom forms,
// flex-direction, flex-wrap, flex-grow, flex-shrink, flex-basis, gap,
// row-gap, column-gap, align-items, align-self, justify-content, overflow,
// overflow-x, overflow-y. The error names the property and the value.
tw::Result<bool, std::string> apply_css_property(Node& node, std::string_view property, std::string_view value);

}  // namespace tw::engine::ui
