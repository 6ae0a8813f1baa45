#pragma once
// One line of the tooltip dump: a JSON record of an item view, where it
// lies and the own hero, answered with the tooltip the client builds for it
// (or with an error record naming what is wrong with the line).
#include <string>
#include <string_view>

namespace tw::tools {

std::string tooltip_dump_line(std::string_view line);

}  // namespace tw::tools
