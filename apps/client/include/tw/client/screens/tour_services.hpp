#pragma once
// Small services of the windows module for the scripted tours and the
// application assembly: the self-targeted skill with the longest cooldown,
// the developer command, and the window drag's place in the schedule.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "tw/catalog/skill.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client::ui {

// The skill targeting the hero itself with the largest cooldown (total
// float order; the later one wins a tie), with its position; none without one.
std::optional<std::pair<std::size_t, const catalog::SkillDef*>> pick_self_skill(
    std::span<const catalog::SkillDef* const> skills);

// Sends the developer command text (dropped without a connection).
void send_dev_command(const ServerConnection& connection, std::string_view command);

}  // namespace tw::client::ui
