// Wire protocol: decoding and encoding a snapshot of 200 entities, beside a
// memcpy of the same bytes in the same run (the floor any codec is measured
// against). Figures are bytes of encoded message per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tw/protocol/s2c.hpp"

namespace tw::protocol {
namespace {

// A busy moment: positions and health all over their ranges, most entities
// moving, some with a target, so that varints take one to five bytes.
S2C snapshot_of(std::size_t entities) {
  s2c::Snapshot snap;
  snap.tick = 123456789;
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (std::size_t i = 0; i < entities; ++i) {
    EntityState e;
    e.id = EntityId{1000 + next() % 100000};
    e.pos = P2{static_cast<float>(next() % 6000) * 0.37f, static_cast<float>(next() % 2000) * 0.61f};
    e.yaw = static_cast<float>(next() % 628) * 0.01f;
    e.max_hp = static_cast<std::uint32_t>(50 + next() % 20000);
    e.hp = static_cast<std::uint32_t>(next() % (e.max_hp + 1));
    e.karma = static_cast<Karma>(next() % enum_count<Karma>);
    e.flags = static_cast<std::uint16_t>(next() % 0x800);
    if (next() % 3 == 0) e.target = EntityId{1000 + next() % 100000};
    snap.states.push_back(e);
  }
  return snap;
}

const S2C& sample() {
  static const S2C msg = snapshot_of(200);
  return msg;
}

const Bytes& sample_bytes() {
  static const Bytes bytes = [] {
    Bytes b = encode_s2c(sample());
    auto back = decode_s2c(b);
    if (!back || !(*back == sample())) {
      std::fprintf(stderr, "snapshot does not survive encoding\n");
      std::exit(1);
    }
    return b;
  }();
  return bytes;
}

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(sample_bytes().size()));
  state.counters["message_bytes"] = static_cast<double>(sample_bytes().size());
}

void BM_SnapshotDecode(benchmark::State& state) {
  const Bytes& bytes = sample_bytes();
  for (auto _ : state) {
    auto msg = decode_s2c(bytes);
    benchmark::DoNotOptimize(msg);
  }
  set_bytes(state);
}
BENCHMARK(BM_SnapshotDecode);

void BM_SnapshotEncode(benchmark::State& state) {
  const S2C& msg = sample();
  for (auto _ : state) {
    Bytes b = encode_s2c(msg);
    benchmark::DoNotOptimize(b.data());
  }
  set_bytes(state);
}
BENCHMARK(BM_SnapshotEncode);

// The same bytes copied into a fresh buffer, as a decoder's output must be.
void BM_SnapshotMemcpy(benchmark::State& state) {
  const Bytes& bytes = sample_bytes();
  for (auto _ : state) {
    Bytes copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
  set_bytes(state);
}
BENCHMARK(BM_SnapshotMemcpy);

}  // namespace
}  // namespace tw::protocol
