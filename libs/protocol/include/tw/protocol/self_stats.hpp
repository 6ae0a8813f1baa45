#pragma once
// Everything the server tells the client about the player's own hero. Each
// `Me` message carries the whole record and replaces the client's copy.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tw/protocol/field_list.hpp"
#include "tw/protocol/records.hpp"

namespace tw::protocol {

// The own hero's statistics. `casting` is (skill id, seconds elapsed, total
// seconds); `cooldowns` are (skill id, seconds left); `swing_timer` is (seconds
// to the next swing, length of one swing). `reserved_flag` is stored, never
// acted on.
struct SelfStats {
  static constexpr std::string_view TYPE_NAME = "SelfStats";
  std::uint32_t hp{};
  std::uint32_t max_hp{};
  std::uint32_t mp{};
  std::uint32_t max_mp{};
  std::uint8_t level{};
  std::uint64_t xp{};
  std::uint64_t xp_next{};
  std::uint64_t crowns{};
  std::uint64_t karma{};
  std::uint32_t pk_count{};
  std::uint32_t load{};
  std::uint32_t capacity{};
  std::uint32_t stats_rev{};
  float arrival_weakness{};
  bool safe{};
  std::string region_name{};
  bool dead{};
  std::optional<float> escape_left{};
  std::optional<std::tuple<std::string, float, float>> casting{};
  std::vector<EffectView> active_effects{};
  std::vector<std::pair<std::string, float>> cooldowns{};
  std::uint32_t p_atk{};
  std::uint32_t m_atk{};
  std::uint32_t p_def{};
  std::uint32_t m_def{};
  std::uint32_t craft_level{};
  std::uint32_t crafts{};
  std::uint32_t mastery{};
  bool reserved_flag{};
  std::vector<PartyMember> party{};
  float stamina{};
  bool sprinting{};
  float stamina_idle{};
  std::optional<EntityId> attacking{};
  std::optional<std::pair<float, float>> swing_timer{};
  friend bool operator==(const SelfStats&, const SelfStats&) = default;
};
template <RecordOf<SelfStats> R, class V>
constexpr void fields(R& r, V&& v) {
  v("hp", r.hp);
  v("max_hp", r.max_hp);
  v("mp", r.mp);
  v("max_mp", r.max_mp);
  v("level", r.level);
  v("xp", r.xp);
  v("xp_next", r.xp_next);
  v("crowns", r.crowns);
  v("karma", r.karma);
  v("pk_count", r.pk_count);
  v("load", r.load);
  v("capacity", r.capacity);
  v("stats_rev", r.stats_rev);
  v("arrival_weakness", r.arrival_weakness);
  v("safe", r.safe);
  v("region_name", r.region_name);
  v("dead", r.dead);
  v("escape_left", r.escape_left);
  v("casting", r.casting);
  v("active_effects", r.active_effects);
  v("cooldowns", r.cooldowns);
  v("p_atk", r.p_atk);
  v("m_atk", r.m_atk);
  v("p_def", r.p_def);
  v("m_def", r.m_def);
  v("craft_level", r.craft_level);
  v("crafts", r.crafts);
  v("mastery", r.mastery);
  v("reserved_flag", r.reserved_flag);
  v("party", r.party);
  v("stamina", r.stamina);
  v("sprinting", r.sprinting);
  v("stamina_idle", r.stamina_idle);
  v("attacking", r.attacking);
  v("swing_timer", r.swing_timer);
}

}  // namespace tw::protocol
