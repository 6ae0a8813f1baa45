/*
 * Retires the old ignore file named in the game state once, and reports whether there was work.
 */
#include "tw/client/game/file_work.hpp"

#include "tw/client/core/ignore_list.hpp"

namespace tw::client {

bool carry_out_file_work(GameState& gs) {
  if (!gs.ignore_file_to_retire) return false;
  retire_ignore_file(*gs.ignore_file_to_retire);
  gs.ignore_file_to_retire.reset();
  return true;
}

}  // namespace tw::client
