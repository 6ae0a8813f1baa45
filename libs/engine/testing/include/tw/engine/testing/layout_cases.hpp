#pragma once
// Layout cases as JSON, for the layout dump tool and the layout tables:
// a list of {"name", "viewport": [W, H], "root": node} with node =
// {"style": {css-property: value}, "children": [...]}. The result maps each
// name to one row per node in pre-order: [x, y, w, h] of the border box
// relative to the viewport, [x, y, w, h, content_w, content_h] for nodes
// whose overflow is not visible, null inside display: none.

#include <string>

#include <nlohmann/json.hpp>

#include "tw/common/result.hpp"

namespace tw::engine::ui {

tw::Result<nlohmann::json, std::string> run_layout_cases(const nlohmann::json& cases);

}  // namespace tw::engine::ui
