// The bytes of every sample message, pinned as one digest per direction: the
// encoder's speed-ups (room reserved once, bounded lists written without
// checks) must not move a single byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "samples.hpp"
#include "tw/common/fnv.hpp"
#include "tw/protocol/c2s.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::protocol {
namespace {

void add(tw::Fnv1a& h, const Bytes& b) {
  h.u64_le(b.size());
  h.bytes(b.data(), b.size());
}

// Entities with every field over its range, some without a target.
s2c::Snapshot busy_snapshot() {
  s2c::Snapshot snap{4000000000ULL, {}};
  std::uint32_t x = 12345;
  for (int i = 0; i < 50; ++i) {
    x = x * 1664525u + 1013904223u;
    EntityState e;
    e.id = EntityId{static_cast<std::uint64_t>(x) << (i % 33)};
    e.pos = P2{static_cast<float>(x % 10000) * 0.25f, -static_cast<float>(x % 777) * 1.5f};
    e.yaw = static_cast<float>(x % 628) * 0.01f;
    e.hp = x >> (i % 32);
    e.max_hp = x;
    e.karma = static_cast<Karma>(x % 3);
    e.flags = static_cast<std::uint16_t>(x);
    if (i % 3 != 0) e.target = EntityId{x};
    snap.states.push_back(e);
  }
  return snap;
}

TEST(WireBytes, SampleMessagesKeepTheirBytes) {
  tw::Fnv1a to_server;
  for (const C2S& m : test::c2s_samples()) add(to_server, encode_c2s(m));
  tw::Fnv1a to_client;
  for (const S2C& m : test::s2c_samples()) add(to_client, encode_s2c(m));
  add(to_client, encode_s2c(busy_snapshot()));
  EXPECT_EQ(to_server.h, 0x80899575e0fd8b8dULL) << std::hex << to_server.h;
  EXPECT_EQ(to_client.h, 0x7f3cbd6c75554459ULL) << std::hex << to_client.h;
}

}  // namespace
}  // namespace tw::protocol
