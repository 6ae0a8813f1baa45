/*
 * Fills the window for editing the hotbar: rows for the bar potions, a reset button, then a row
 * for each skill of the player's class. The row buttons carry Grab actions naming the potion or
 * skill; this code changes no slot itself. After the heading it needs the player's own entity and
 * adds nothing more without it.
 */
#include <fmt/format.h>

#include <array>

#include "tw/catalog/item.hpp"
#include "tw/catalog/skill.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/screens/craft_rules.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

namespace {
constexpr std::array<std::string_view, 3> BAR_POTIONS{"healing_potion", "greater_healing_potion", "mana_potion"};
}

void build_hotbar_editor(WindowBuilder& b, const GameState& gs) {
  heading(b, inventory::build_skills_list());
  const EntityEntry* own = own_entity(gs);
  if (own == nullptr) return;
  const auto* player = std::get_if<protocol::entity_kind::Player>(&own->info.kind);
  // The class is needed to choose the skills below, so an own entity of another kind also leaves
  // just the heading.
  if (player == nullptr) return;
  paragraph(b, "Drag a skill or potion onto slots 2 to = (or click it, then a slot); right-click a slot to empty it.");
  paragraph(b, "A potion's key drinks the first one in your backpack (Q still drinks a healing potion).");
  for (std::string_view potion : BAR_POTIONS) {
    const catalog::ItemDef* def = catalog::item_def(potion);
    // A potion missing from the catalog gets no row, and is skipped before the row count goes up.
    if (def == nullptr) continue;
    b.spec.rows += 1;
    icon_row(b, item_icon(b.images, potion), fmt::format("{} (you have {})", def->name, held_count(gs, potion)),
             TEXT_BODY, {RowButton{"Drag to bar", UiAction{action::Grab{HotbarItem{std::string(potion)}}}}});
  }
  const UiAction reset{action::ResetHotbar{}};
  eui::Node node;
  node.padding = button_padding(button_tone(reset));
  spawn_button(b.body, b.skin, b.images, reset, "Reset hotbar", std::nullopt, false, node);
  const std::uint8_t level = gs.own_stats.level;
  for (const catalog::SkillDef& skill : catalog::all_skills()) {
    if (skill.class_ != player->class_) continue;
    // Skills above the player's level are still listed, but dimmed and without a button: at level
    // 5, a level 5 skill can be grabbed and a level 8 one only read.
    const bool known = level >= skill.level;
    b.spec.rows += 1;
    const std::string text =
        fmt::format("Lv{} {} - {} (MP {}, cast {:.1f}s, cd {:.0f}s, range {:.0f} m)", skill.level, skill.name,
                    skill.description, skill.mp, skill.cast, skill.cooldown, skill.range);
    std::optional<ItemIcon> icon;
    // A skill without an image keeps its row, with no icon.
    if (std::optional<ImageRef> image = skill_image(b.images, skill.id)) icon = ItemIcon{*image, std::nullopt};
    std::vector<RowButton> buttons;
    if (known) buttons.push_back(RowButton{"Drag to bar", UiAction{action::Grab{HotbarSkill{skill.id}}}});
    icon_row(b, icon, text, known ? TEXT_BODY : TEXT_DIM, std::move(buttons));
  }
}

}  // namespace tw::client::ui
