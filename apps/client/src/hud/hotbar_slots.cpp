/*
 * Shows an icon, a fitted name or an empty cover in the hotbar slots, following the current hotbar
 * in GameState. A new name takes several frames, because its width is known only after text
 * layout: it starts Stale, its possible cuts are laid out hidden as one text while Measuring, and
 * the measured widths then choose at most two lines before it is Done. The list of cuts and the
 * fitting code must agree, or a usable cut is passed over.
 */
#include "tw/client/hud/hotbar_slots.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/slash_commands.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;

std::vector<std::string> words_of(std::string_view name) {
  std::vector<std::string> words;
  std::size_t at = 0;
  constexpr std::string_view SPACES = " \t\n\r\f\v";
  while ((at = name.find_first_not_of(SPACES, at)) != std::string_view::npos) {
    std::size_t end = name.find_first_of(SPACES, at);
    if (end == std::string_view::npos) end = name.size();
    words.emplace_back(name.substr(at, end - at));
    at = end;
  }
  return words;
}

// A string missing from the widths counts as too wide, so a text tried here has to come from
// name_candidates.
bool fits(const CandidateWidths& widths, std::string_view text) {
  const auto it = widths.find(text);
  return it != widths.end() && it->second <= NAME_WIDTH_LIMIT;
}

std::string ellipsis_after(std::string_view text) { return std::string(text) + std::string(ELLIPSIS); }

// Fills lines greedily with the first k words. A word that cannot join the line above starts its
// own line even when it is too wide alone, so a line that does not fit is a single word, which
// fit_word can cut.
std::vector<std::string> wrap(const std::vector<std::string>& words, std::size_t k, const CandidateWidths& widths) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < k; ++i) {
    if (!lines.empty()) {
      std::string joined = lines.back() + " " + words[i];
      if (fits(widths, joined)) {
        lines.back() = std::move(joined);
        continue;
      }
    }
    lines.push_back(words[i]);
  }
  return lines;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Logical widths of the laid-out lines, top to bottom.
std::vector<float> line_widths(const eui::TextLayoutInfo& layout, float inverse_scale) {
  std::vector<float> widths;
  widths.reserve(layout.line_widths.size());
  for (float w : layout.line_widths) widths.push_back(w * inverse_scale);
  return widths;
}

// The name a slot shows: none for the attack slot, an empty slot, or a slot whose icon shows instead.
std::optional<std::string> slot_name(std::size_t slot, const HotbarEntry* entry, const ui::UiImages* images) {
  if (slot == 0 || entry == nullptr || std::holds_alternative<HotbarEmpty>(*entry)) return std::nullopt;
  if (slot_image(slot, entry, images)) return std::nullopt;
  return hotbar_entry_name(*entry);
}

void fit_slot_name(SlotName& name, engine::Mut<eui::Text>& text, engine::Mut<ui::Visibility>& visibility,
                   const eui::TextLayoutInfo* layout, const eui::ComputedNode* computed) {
  if (name.state == FitState::Stale) {
    name.candidates = name_candidates(name.shown);
    std::string all;
    // One candidate per line, in list order, so line k of the layout gives the width of candidate
    // k.
    for (const std::string& c : name.candidates) all += (all.empty() ? "" : "\n") + c;
    set_text_if_changed(text, all);
    set_visible(visibility, false);
    // A name made only of whitespace has no candidates, so there is nothing to measure and it is
    // Done at once.
    name.state = name.candidates.empty() ? FitState::Done : FitState::Measuring;
    if (name.state == FitState::Done) set_visible(visibility, true);
    return;
  }
  if (name.state != FitState::Measuring || layout == nullptr) return;
  // Layout widths times the inverse scale are logical: 60 at a factor of 0.5 becomes 30, and that
  // is compared with NAME_WIDTH_LIMIT.
  const float inverse = computed != nullptr ? computed->inverse_scale_factor : 1.0f;
  const std::vector<float> widths = line_widths(*layout, inverse);
  // The layout still shows an older text: measure next frame.
  if (widths.size() != name.candidates.size()) return;
  CandidateWidths measured;
  for (std::size_t k = 0; k < widths.size(); ++k) measured.emplace(name.candidates[k], widths[k]);
  set_text_if_changed(text, fit_name(name.shown, measured));
  set_visible(visibility, true);
  name.state = FitState::Done;
  name.candidates.clear();
}

}  // namespace

// Lists the strings fit_name can ask about: each run of neighbouring words, with and without an
// ellipsis, and each shorter start of a word with one. "Red Axe" gives ten: the runs Red, Red Axe
// and Axe in both forms, plus the cuts after R, Re, A and Ax.
std::vector<std::string> name_candidates(std::string_view name) {
  const std::vector<std::string> words = words_of(name);
  std::vector<std::string> out;
  for (std::size_t a = 0; a < words.size(); ++a) {
    std::string joined;
    for (std::size_t b = a; b < words.size(); ++b) {
      joined += (b == a ? "" : " ") + words[b];
      out.push_back(joined);
      out.push_back(ellipsis_after(joined));
    }
  }
  for (const std::string& w : words) {
    const std::size_t n = char_count(w);
    for (std::size_t i = 1; i < n; ++i) out.push_back(ellipsis_after(take_chars(w, i)));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string fit_word(std::string_view word, const CandidateWidths& widths) {
  const std::size_t n = char_count(word);
  // Tries the longest cut first. The n > 0 test keeps the unsigned n - 1 from wrapping on an empty
  // word. A one-character word skips the loop, and the last resort below is returned even if it is
  // too wide.
  for (std::size_t i = n > 0 ? n - 1 : 0; i >= 1; --i) {
    std::string candidate = ellipsis_after(take_chars(word, i));
    if (fits(widths, candidate)) return candidate;
  }
  return ellipsis_after(take_chars(word, 1));
}

std::string fit_name(std::string_view name, const CandidateWidths& widths) {
  const std::vector<std::string> words = words_of(name);
  if (words.empty()) return {};
  std::size_t k = words.size();
  std::vector<std::string> lines = wrap(words, k, widths);
  // Words are dropped from the end until two lines are enough. If no two of four words fit side by
  // side, k goes from 4 to 2 and the first two words remain, one per line.
  while (lines.size() >= 3) {
    if (k == 1) return fit_word(words[0], widths);
    --k;
    lines = wrap(words, k, widths);
  }
  for (std::string& line : lines) {
    if (!fits(widths, line)) line = fit_word(line, widths);
  }
  // The ellipsis marks dropped words; it is left out when the line already ends in one or would
  // become too wide.
  if (k < words.size() && !ends_with(lines.back(), ELLIPSIS)) {
    std::string longer = ellipsis_after(lines.back());
    if (fits(widths, longer)) lines.back() = std::move(longer);
  }
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// Slot 0 asks for the attack picture whatever its entry. For other slots, a missing registry, an
// entry of another kind or a skill without a key gives no picture, and slot_name then shows text
// instead.
std::optional<ui::ImageRef> slot_image(std::size_t slot, const HotbarEntry* entry, const ui::UiImages* images) {
  if (images == nullptr) return std::nullopt;
  if (slot == 0) return ui::ui_image(*images, "attack");
  if (entry == nullptr) return std::nullopt;
  if (const auto* item = std::get_if<HotbarItem>(entry)) {
    if (auto icon = ui::item_icon(*images, item->id)) return icon->image;
    return std::nullopt;
  }
  if (const auto* skill = std::get_if<HotbarSkill>(entry)) {
    const std::optional<std::string_view> key = ui::skill_key(skill->id);
    return key ? ui::ui_image(*images, *key) : std::nullopt;
  }
  return std::nullopt;
}

void update_hotbar_slots(
    engine::Res<GameState> gs, engine::Option<engine::Res<ui::UiImages>> images,
    engine::Query<eui::Node, engine::With<EngagedSlot>> engaged,
    engine::Query<const SlotIcon, eui::ImageNode, eui::Node, engine::Without<EngagedSlot>> icons,
    engine::Query<SlotName, eui::Text, eui::Node, ui::Visibility, engine::Option<const eui::TextLayoutInfo>,
                  engine::Option<const eui::ComputedNode>, engine::Without<SlotIcon>, engine::Without<EngagedSlot>,
                  engine::Without<EmptySlot>>
        names,
    engine::Query<const EmptySlot, eui::Node, engine::Without<SlotIcon>, engine::Without<EngagedSlot>> covers) {
  const GameState& state = *gs;
  const bool attacking = state.phase == GamePhase::World && state.own_stats.attacking.has_value();
  for (auto node : engaged) set_display(node, attacking);

  const HotbarSlots bar = current_hotbar(state);
  const ui::UiImages* registry = images ? images.get() : nullptr;
  auto entry_of = [&](std::size_t slot) -> const HotbarEntry* {
    // The bar holds no attack entry, so slot 1 reads bar[0], and slot 0 or a slot past the end
    // gives null.
    return slot >= 1 && slot <= bar.size() ? &bar[slot - 1] : nullptr;
  };

  for (auto [name, text, node, visibility, layout, computed] : names) {
    const std::optional<std::string> shown = slot_name(name->slot, entry_of(name->slot), registry);
    set_display(node, shown.has_value());
    const std::string want = shown.value_or(std::string());
    if (want != name->shown) {
      SlotName& n = name.write();
      // A changed name starts over, even in the middle of measuring, so that old candidates are
      // not matched with the new text.
      n.shown = want;
      n.candidates.clear();
      n.state = FitState::Stale;
    }
    if (want.empty()) {
      set_text_if_changed(text, "");
      continue;
    }
    if (name->state == FitState::Done) continue;
    fit_slot_name(name.write(), text, visibility, layout, computed);
  }

  for (auto [icon, image, node] : icons) {
    const std::optional<ui::ImageRef> picture = slot_image(icon.slot, entry_of(icon.slot), registry);
    if (picture && image->image != *picture) image.write().image = *picture;
    set_display(node, picture.has_value());
  }

  for (auto [cover, node] : covers) {
    const HotbarEntry* entry = entry_of(cover.slot);
    const bool empty = cover.slot != 0 && (entry == nullptr || std::holds_alternative<HotbarEmpty>(*entry));
    set_display(node, empty);
  }
}

}  // namespace tw::client::hud
