#pragma once
// The client's interface faces, compiled into the program at build time
// (scripts/setup.sh fetches them). A build that found none has empty byte
// ranges: text then measures as empty and nothing is drawn.

#include <cstdint>
#include <span>
#include <string_view>

namespace tw::client::ui {

enum class EmbeddedFace : std::uint8_t { SansRegular, SansSemiBold, MonoRegular, DisplayRegular };

std::span<const std::uint8_t> embedded_font(EmbeddedFace face);
std::string_view embedded_font_file(EmbeddedFace face);

}  // namespace tw::client::ui
