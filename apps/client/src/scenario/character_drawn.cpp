#include "tw/client/scenario/character_drawn.hpp"

namespace tw::client {

bool character_list_drawn(const GameState& gs) { return gs.char_list_signature.has_value(); }

}  // namespace tw::client
