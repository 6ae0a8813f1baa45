#pragma once
// One message of every variant, each field away from its default, so a
// round trip shows that every field reaches the wire.
#include <vector>

#include "tw/protocol/c2s.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::protocol::test {

std::vector<C2S> c2s_samples();
std::vector<S2C> s2c_samples();
std::vector<NpcOffer> npc_offer_samples();

}  // namespace tw::protocol::test
