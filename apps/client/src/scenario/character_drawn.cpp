/*
 * Reports true when the stored character list signature exists and equals one worked out afresh
 * from the state.
 */
#include "tw/client/scenario/character_drawn.hpp"

#include "tw/client/ui/windows/hero_rules.hpp"

namespace tw::client {

bool character_list_drawn(const GameState& gs) {
  if (!gs.char_list_signature) return false;
  const std::optional<std::string> now = ui::character_list_signature(gs);
  return now && *now == *gs.char_list_signature;
}

}  // namespace tw::client
