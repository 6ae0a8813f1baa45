/*
 * Turns GameState into what the HUD shows: strings, colours and bar fills in percent, chosen by
 * the kind of element asked for. The functions that take a GameState only read it, so they can be
 * called in any order. The target's name, level, health and colour all go through target_entity
 * and therefore agree on when there is no target. An empty string or an empty optional is a valid
 * answer, which the caller can use to hide a box or to leave a colour as it is. Chat rows and
 * system lines are styled from their channel and wording instead.
 */
#include "tw/client/hud/hud_texts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "tw/catalog/skill.hpp"
#include "tw/client/control/targeting.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/skin.hpp"

namespace tw::client::hud {
namespace {

// A ratio in percent, at most 100; 0 when the divisor is 0.
template <class T>
float capped_percent(T value, T max) {
  // Both values become double before the division, so integer types don't truncate: 45 of 60 gives
  // 75, not 0. Only the top is capped (250 of 200 gives 100); a negative value stays negative.
  if (max == T{0}) return 0.0f;
  return std::min(static_cast<float>(static_cast<double>(value) / static_cast<double>(max) * 100.0), 100.0f);
}

// Gives null both when nothing is targeted and when the targeted id has no entry in gs.entities.
// The pointer refers into that map, so use it at once and don't keep it after the entry could be
// erased.
const EntityEntry* target_entity(const GameState& gs) {
  if (!gs.target) return nullptr;
  const auto it = gs.entities.find(*gs.target);
  return it == gs.entities.end() ? nullptr : &it->second;
}

Color karma_colour(protocol::Karma karma) {
  switch (karma) {
    case protocol::Karma::Purple:
      return KARMA_PURPLE;
    case protocol::Karma::Red:
      return KARMA_RED;
    // White shares the return below with any value outside the enum, so the function always yields
    // a colour.
    case protocol::Karma::White:
      break;
  }
  return KARMA_WHITE;
}

std::string name_with_sitting(const EntityEntry& e) {
  return is_sitting(e.state.flags) ? e.info.name + " (sitting)" : e.info.name;
}

std::string party_text(const GameState& gs) {
  if (gs.own_stats.party.empty()) return {};
  std::string out = "Party";
  // The leader's line starts with "* ". The line break comes before a member rather than after, so
  // the text has no trailing empty line.
  for (const protocol::PartyMember& m : gs.own_stats.party) {
    out += fmt::format("\n{}{} Lv{}  {}/{}", m.leader ? "* " : "", m.name, m.level, m.hp, m.max_hp);
  }
  return out;
}

std::string skill_name(const std::string& id) {
  const catalog::SkillDef* def = catalog::skill_def(id);
  // An id that the catalog doesn't know is shown as it is, so a cast or cooldown still has a
  // label.
  return def != nullptr ? def->name : id;
}

std::string cast_text(const SelfStats& s) {
  // A scroll being read takes precedence over a cast, and bar_percent tests the two in the same
  // order, so the text and the bar describe the same action. For a cast, the seconds shown are the
  // tuple's third element, which bar_percent uses as the total.
  if (s.escape_left) return fmt::format("Reading the Scroll of Escape: {:.0f} s - do not move", *s.escape_left);
  if (s.casting) return fmt::format("{} ({:.1f} s)", skill_name(std::get<0>(*s.casting)), std::get<2>(*s.casting));
  return {};
}

// Entries in both lists must be lower case, because system_line_colour searches a lowered copy of
// the line. They match as plain substrings, also inside longer words, so a short entry can catch
// more lines than intended.
constexpr std::array<std::string_view, 10> FAILURE_WORDS{"cannot",  "can't",        "too far",  "no such",
                                                         "nobody",  "is full",      "out of range", "refused",
                                                         "you died", "burns"};
constexpr std::array<std::string_view, 6> GAIN_WORDS{"you reached level", "you receive", "you have obtained",
                                                     "you bought",        "you sold",    "you made"};

}  // namespace

// Tests three bits at once: 0x20 must be set while 0x10 and 0x02 must be clear; other bits don't
// matter. So 0x21 counts as sitting, but 0x30 and 0x22 don't.
bool is_sitting(std::uint16_t flags) { return (flags & 0x32u) == 0x20u; }

Color level_difference_colour(int target_level, int own_level) {
  // The bands are not symmetric around zero. For an own level of 20, targets up to 14 are much
  // weaker, 15 to 17 weaker, 18 to 22 even, 23 to 25 stronger, and 26 or more much stronger.
  const int diff = target_level - own_level;
  if (diff < -5) return MUCH_WEAKER;
  if (diff <= -3) return WEAKER;
  if (diff <= 2) return EVEN;
  if (diff <= 5) return STRONGER;
  return MUCH_STRONGER;
}

// Builds the text for one HUD element. Kinds that depend on an entity give an empty string when it
// is absent, while own health, mana and level are formatted straight from own_stats. For Cast, an
// empty result has a second use: update_hud hides the cast box on it.
std::string hud_text(HudKind kind, const GameState& gs) {
  const SelfStats& s = gs.own_stats;
  switch (kind) {
    case HudKind::OwnName: {
      const EntityEntry* own = own_entity(gs);
      return own != nullptr ? name_with_sitting(*own) : std::string();
    }
    case HudKind::TargetName: {
      const EntityEntry* target = target_entity(gs);
      return target != nullptr ? name_with_sitting(*target) : std::string();
    }
    case HudKind::Party:
      return party_text(gs);
    case HudKind::ChatInput:
      // An absent chat_input means the input line is closed and shows the hint. An opened but
      // still empty one shows "> _", so the two states must not be merged.
      if (!gs.chat_input) return "Enter: chat  (! shout, # party, + trade, \"name whisper)";
      return fmt::format("> {}_", *gs.chat_input);
    case HudKind::Cast:
      return cast_text(s);
    case HudKind::Centre:
      // Death is tested first, so its message covers a banner that is set at the same time.
      if (s.dead) return "You are dead.\nEnter: back to the shrine.";
      return gs.banner.value_or(std::string());
    case HudKind::Debug:
      if (!gs.debug_overlay) return {};
      return fmt::format("tick {}  ping {:.0f} ms  entities {}  seq {}", gs.server_tick, gs.ping_ms,
                         gs.entities.size(), gs.move_seq);
    case HudKind::Region:
      return s.safe ? s.region_name + " (safe)" : s.region_name;
    case HudKind::Position:
      return fmt::format("{:.0f}, {:.0f}   online {}", gs.own_pos.x, gs.own_pos.z, gs.players_online);
    case HudKind::OwnLevel:
      return fmt::format("Lv {}", s.level);
    case HudKind::TargetLevel: {
      const EntityEntry* target = target_entity(gs);
      return target != nullptr ? level_text(target->info.kind, target->info.level, s.level) : std::string();
    }
    case HudKind::TargetHint:
      return target_hint(gs).value_or(std::string());
    case HudKind::OwnHp:
      return fmt::format("{} / {}", s.hp, s.max_hp);
    case HudKind::OwnMp:
      return fmt::format("{} / {}", s.mp, s.max_mp);
    case HudKind::Xp:
      // Uses the same ratio as the Xp bar. An xp_next of 0 reads as 0.0 % instead of dividing by
      // zero.
      return fmt::format("XP {:.1f} %", capped_percent(s.xp, s.xp_next));
    case HudKind::TargetHp: {
      const EntityEntry* target = target_entity(gs);
      if (target == nullptr) return {};
      return fmt::format("{} / {} \u00B7 {:.0f} %", target->state.hp, target->state.max_hp,
                         capped_percent(target->state.hp, target->state.max_hp));
    }
    case HudKind::Status:
      return status_line_parts(gs);
  }
  return {};
}

// An empty result tells update_hud to keep the colour the text already has. The own name falls
// back to PARCHMENT when there is no own entity, whereas a missing target gives no colour at all,
// as its frame is hidden then.
std::optional<Color> hud_text_colour(HudKind kind, const GameState& gs) {
  if (kind == HudKind::OwnName) {
    const EntityEntry* own = own_entity(gs);
    if (own == nullptr) return PARCHMENT;
    return ui::fix_text_contrast(karma_colour(own->state.karma));
  }
  if (kind == HudKind::TargetName) {
    const EntityEntry* target = target_entity(gs);
    if (target == nullptr) return std::nullopt;
    // Players are coloured by karma and other entities by how their level compares with the
    // player's. Both results then pass through the contrast adjustment.
    const Color c = std::holds_alternative<protocol::entity_kind::Player>(target->info.kind)
                        ? karma_colour(target->state.karma)
                        : level_difference_colour(target->info.level, gs.own_stats.level);
    return ui::fix_text_contrast(c);
  }
  return std::nullopt;
}

float bar_percent(BarKind kind, const GameState& gs) {
  const SelfStats& s = gs.own_stats;
  switch (kind) {
    case BarKind::OwnHp:
      return capped_percent(s.hp, s.max_hp);
    case BarKind::OwnMp:
      return capped_percent(s.mp, s.max_mp);
    case BarKind::Xp:
      return capped_percent(s.xp, s.xp_next);
    case BarKind::TargetHp: {
      const EntityEntry* target = target_entity(gs);
      return target != nullptr ? capped_percent(target->state.hp, target->state.max_hp) : 0.0f;
    }
    // While a scroll is read, the bar fills as the time left shrinks: 120 s left gives 0, 30 s
    // left gives 75 and 0 s gives 100.
    case BarKind::Cast:
      // The escape bar is clamped like the cast bar: a reading longer than
      // 120 s would otherwise draw a bar of negative width.
      if (s.escape_left) return std::clamp(100.0f - 100.0f * *s.escape_left / 120.0f, 0.0f, 100.0f);
      if (s.casting) {
        const float elapsed = std::get<1>(*s.casting);
        // The lower limit of 0.01 keeps a cast with a total of zero from dividing by zero. With
        // 0.5 s elapsed of 2 s, the bar stands at 25.
        const float total = std::max(std::get<2>(*s.casting), 0.01f);
        const float p = elapsed / total * 100.0f;
        // NaN needs its own test, because std::clamp compares with < and would hand it through
        // unchanged as a width.
        return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
      }
      return 0.0f;
  }
  return 0.0f;
}

std::string slot_count_text(std::size_t slot, const GameState& gs, const HotbarSlots& bar) {
  // Slots count from 1, so slot 1 is bar[0]. Zero has to be rejected before the subtraction, which
  // would wrap around for an unsigned type.
  if (slot == 0 || slot > bar.size()) return {};
  const HotbarEntry& entry = bar[slot - 1];
  if (const auto* skill = std::get_if<HotbarSkill>(&entry)) {
    for (const auto& [id, left] : gs.own_stats.cooldowns) {
      // A skill shows text only while it has an entry in cooldowns. The seconds are rounded, so
      // the last moments can read "0s".
      if (id == skill->id) return fmt::format("{:.0f}s", left);
    }
    return {};
  }
  if (const auto* item = std::get_if<HotbarItem>(&entry)) {
    // An item can lie in several stacks, so their counts are added: stacks of 20 and 5 show "x25".
    // An item that is no longer carried shows "x0" rather than nothing.
    std::uint64_t count = 0;
    for (const ItemView& v : gs.inventory_items) {
      if (v.def == item->id) count += v.count;
    }
    return fmt::format("x{}", count);
  }
  return {};
}

Color system_line_colour(std::string_view text) {
  std::string lowered(text);
  // Lowers only A to Z, independent of the locale. Bytes of multi-byte UTF-8 characters lie
  // outside that range and pass unchanged.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // Failures are searched before gains, so a line with words from both lists gets the failure
  // colour: "You receive nothing, your pack is full" matches "is full" first.
  for (std::string_view w : FAILURE_WORDS) {
    if (lowered.find(w) != std::string::npos) return SYSTEM_FAILURE;
  }
  for (std::string_view w : GAIN_WORDS) {
    if (lowered.find(w) != std::string::npos) return SYSTEM_GAIN;
  }
  return SYSTEM_OTHER;
}

ChatRowLook chat_row_look(const ChatEntry& e) {
  // The marks put before the author are the ones the closed chat line lists for sending. System
  // lines carry no author and are the only ones with the last field set, which gives the row its
  // box in update_chat_row.
  switch (e.channel) {
    case ChatChannel::Say:
      return {fmt::format("{}: {}", e.author, e.text), HUD_TEXT, false};
    case ChatChannel::Shout:
      return {fmt::format("!{}: {}", e.author, e.text), HUD_TEXT, false};
    case ChatChannel::Party:
      return {fmt::format("#{}: {}", e.author, e.text), HUD_TEXT, false};
    case ChatChannel::Whisper:
      return {fmt::format("\"{}: {}", e.author, e.text), HUD_TEXT, false};
    case ChatChannel::Trade:
      return {fmt::format("+{}: {}", e.author, e.text), HUD_TEXT, false};
    case ChatChannel::System:
      break;
  }
  return {e.text, system_line_colour(e.text), true};
}

void set_text_if_changed(engine::Mut<engine::ui::Text>& text, std::string_view value) {
  const engine::ui::Text& now = *text;
  // Compares before calling write(), so a text that already matches is not touched. A node without
  // spans also counts as matching an empty value.
  if (now.spans.size() == 1 && now.spans[0].text == value) return;
  if (now.spans.empty() && value.empty()) return;
  engine::ui::Text& t = text.write();
  if (t.spans.empty()) t.spans.emplace_back();
  // Reduces the text to one span and replaces only its string, so the first span keeps its colour.
  t.spans.resize(1);
  t.spans[0].text = std::string(value);
}

engine::ui::BorderGradient swing_sweep_gradient(float fraction) {
  const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  engine::ui::ConicGradient ring;
  ring.start = 0.0f;
  // The two stops at the same position f make a hard edge instead of a blend. With f at 0.25, the
  // ring is filled from 0 to 0.25 and empty from there to 1.
  ring.stops = {{SWING_FILLED, 0.0f, 0.5f},
                {SWING_FILLED, f, 0.5f},
                {SWING_EMPTY, f, 0.5f},
                {SWING_EMPTY, 1.0f, 0.5f}};
  return engine::ui::BorderGradient{{ring}};
}

}  // namespace tw::client::hud
