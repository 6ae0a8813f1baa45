#pragma once
// The twelve hotbar slots: each shows the icon of what it holds or, without
// an icon image, the holder's name fitted into the 32 px name box in at most
// two lines. Names are fitted by measuring: every candidate piece is laid
// out once in the hidden name node, its width read back, and only then the
// final text written.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hud_components.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::hud {

inline constexpr float NAME_WIDTH_LIMIT = 32.01f;
inline constexpr std::string_view ELLIPSIS = "\u2026";

// Logical widths of the measured candidates.
using CandidateWidths = std::map<std::string, float, std::less<>>;

// Every piece a name might be written as, sorted and without repeats.
std::vector<std::string> name_candidates(std::string_view name);
// The longest prefix of the word that fits with an ellipsis (at least its first character).
std::string fit_word(std::string_view word, const CandidateWidths& widths);
// The name in one or two lines that fit, from the measured widths.
std::string fit_name(std::string_view name, const CandidateWidths& widths);

// The image a slot shows (slot 0: the attack), or none.
std::optional<ui::ImageRef> slot_image(std::size_t slot, const HotbarEntry* entry, const ui::UiImages* images);

void update_hotbar_slots(
    engine::Res<GameState> gs, engine::Option<engine::Res<ui::UiImages>> images,
    engine::Query<engine::ui::Node, engine::With<EngagedSlot>> engaged,
    engine::Query<const SlotIcon, engine::ui::ImageNode, engine::ui::Node, engine::Without<EngagedSlot>> icons,
    engine::Query<SlotName, engine::ui::Text, engine::ui::Node, ui::Visibility,
                  engine::Option<const engine::ui::TextLayoutInfo>, engine::Option<const engine::ui::ComputedNode>,
                  engine::Without<SlotIcon>, engine::Without<EngagedSlot>, engine::Without<EmptySlot>>
        names,
    engine::Query<const EmptySlot, engine::ui::Node, engine::Without<SlotIcon>, engine::Without<EngagedSlot>> covers);

}  // namespace tw::client::hud
