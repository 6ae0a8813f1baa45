/*
 * Takes a character through the looks of the hotbar: new, at the level cap, after a skill cast,
 * without icons and with the quit dialog open. Even steps change something and wait, odd steps
 * take the picture, so a shot shows the change made one step earlier. The pictures go through
 * probe_shot, which also requests a text report of the layout under the same name.
 */
#include "tw/client/scenario/hotbar_tour.hpp"

#include <fmt/format.h>

#include "tw/catalog/skill.hpp"
#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/scenario/layout_probe.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client {

namespace {

constexpr double LIMIT_S = 180.0;
constexpr std::uint8_t LEVEL_CAP = 20;

}  // namespace

// The inserted LayoutProbe is a one-time request: hotbar_tour_probe removes it and prints its
// lines under this name, which lets a reader match them with the picture.
void probe_shot(engine::Commands& commands, const ScenarioState& state, const CaptureTarget* capture,
                std::string_view name) {
  commands.insert_resource(LayoutProbe{std::string(name)});
  take_screenshot(commands, state.shots, capture, name);
}

std::optional<SelfSkillPick> longest_self_skill(const std::vector<std::string>& skill_ids) {
  std::vector<const catalog::SkillDef*> defs;
  defs.reserve(skill_ids.size());
  // One entry is pushed for each id, in the same order, because the index that pick_self_skill
  // returns is used on skill_ids as well. Leaving an id out would shift the later ones.
  for (const std::string& id : skill_ids) defs.push_back(catalog::skill_def(id));
  const auto pick = ui::pick_self_skill(defs);
  if (!pick) return std::nullopt;
  return SelfSkillPick{skill_ids[pick->first], pick->first};
}

std::string skill_list_debug(const std::vector<std::string>& skill_ids) {
  std::string out = "[";
  for (const std::string& id : skill_ids) {
    // The opening bracket alone has length 1, so a greater length means an item is already there.
    // An empty list gives "[]".
    if (out.size() > 1) out += ", ";
    protocol::append_quoted_text(out, id);
  }
  return out + "]";
}

void hotbar_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                 engine::Res<ServerConnection> connection, engine::Option<engine::Res<CaptureTarget>> capture,
                 engine::EventWriter<engine::AppExit> exit) {
  // No windows are passed, since this tour sends no key or mouse events.
  const auto s = tour_frame("hotbar", LIMIT_S, state, *game, nullptr, capture.get(), exit);
  if (!s) return;
  auto shot = [&](std::string_view name) { probe_shot(commands, *state, capture.get(), name); };
  auto dev = [&](std::string_view c) { send_dev_command(*connection, c); };
  double wait = 0.0;
  switch (*s) {
    case 0:
      dev("heal");
      wait = 3.0;
      break;
    case 1:
      shot("01_new_character");
      wait = 0.5;
      break;
    case 2:
      dev(fmt::format("level {}", LEVEL_CAP));
      dev("heal");
      wait = 3.0;
      break;
    case 3:
      shot("02_level_cap");
      wait = 0.5;
      break;
    case 4:
      if (const auto pick = longest_self_skill(own_skill_list(*game))) {
        // The default bar holds the class skills in list order from the key 2 on.
        print_out_line(fmt::format("scenario: hotbar: casting {} from slot {}", pick->id, pick->position + 2));
        activate_hotbar_slot(game.write(), *connection, pick->position, false);
      } else {
        print_out_line("scenario: hotbar: NO self skill on the bar");
      }
      wait = 4.0;
      break;
    case 5:
      shot("03_cooldown");
      wait = 0.5;
      break;
    case 6: {
      std::vector<std::string> skills = own_skill_list(*game);
      // The list has to be printed first, because the call below takes it by move.
      print_out_line(fmt::format("scenario: hotbar: drawing {} without their icons", skill_list_debug(skills)));
      ui::strip_skill_icons(commands, std::move(skills));
      wait = 2.5;
      break;
    }
    case 7:
      shot("04_iconless_names");
      wait = 0.5;
      break;
    case 8: {
      GameState& gs = game.write();
      // The dialog is opened by writing the client's state, with no key or click. It is not
      // confirmed; the run ends through finish_run.
      gs.open_window = OpenWindow{open_window::Leave{LeaveKind::Quit}};
      gs.dirty = true;
      wait = 2.0;
      break;
    }
    case 9:
      shot("05_quit_dialog");
      wait = 1.5;
      break;
    default: finish_run(exit, "scenario: hotbar tour done"); return;
  }
  state.write().next_step_at = game->clock + wait;
}

}  // namespace tw::client
