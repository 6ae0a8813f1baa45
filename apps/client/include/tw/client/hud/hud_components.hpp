#pragma once
// The components of the heads-up display: the tree is built once at start-up
// and afterwards only changed in place. A text's kind is the one link between
// its node and what it shows; a bar's kind names the ratio its fill follows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::client::hud {

// The full-screen root of the HUD; hidden outside the world.
struct HudRoot {};

// What a computed HUD text shows.
enum class HudKind : std::uint8_t {
  OwnName = 0,
  TargetName = 1,
  Party = 2,
  ChatInput = 3,
  Cast = 4,
  Centre = 5,
  Debug = 6,
  Region = 7,
  Position = 8,
  OwnLevel = 9,
  TargetLevel = 10,
  TargetHint = 11,
  OwnHp = 12,
  OwnMp = 13,
  Xp = 14,
  TargetHp = 15,
  Status = 16,
};
struct Hud {
  HudKind kind = HudKind::OwnName;
  friend bool operator==(const Hud&, const Hud&) = default;
};

// The ratio a bar fill's width follows.
enum class BarKind : std::uint8_t { OwnHp = 0, OwnMp = 1, Xp = 2, TargetHp = 3, Cast = 4 };
struct Bar {
  BarKind kind = BarKind::OwnHp;
  friend bool operator==(const Bar&, const Bar&) = default;
};

inline constexpr std::size_t CHAT_ROWS = 12;
inline constexpr std::size_t HOTBAR_SLOTS = 12;

struct ChatLine {
  std::size_t row = 0;
  friend bool operator==(const ChatLine&, const ChatLine&) = default;
};
// The count or cooldown text of a hotbar slot.
struct SlotText {
  std::size_t slot = 0;
  friend bool operator==(const SlotText&, const SlotText&) = default;
};

// Where the fitting of a slot's name into its two short lines stands.
enum class FitState : std::uint8_t { Stale, Measuring, Done };
// The word-wrapped name of a hotbar slot, with the name last written and the
// candidates written into the node for measuring.
struct SlotName {
  std::size_t slot = 0;
  std::string shown;
  FitState state = FitState::Stale;
  std::vector<std::string> candidates;
};
struct SlotIcon {
  std::size_t slot = 0;
  friend bool operator==(const SlotIcon&, const SlotIcon&) = default;
};
// The dark cover of an empty hotbar slot.
struct EmptySlot {
  std::size_t slot = 0;
  friend bool operator==(const EmptySlot&, const EmptySlot&) = default;
};
// The gold frame of slot 0 while the hero attacks.
struct EngagedSlot {};
struct Keycap {};
struct CastBox {};
struct PartyBox {};
// The round swing ring of slot 0.
struct SwingSweep {};

// Unit frames.
struct OwnFrame {};
struct TargetFrame {};
enum class PortraitKind : std::uint8_t { Own = 0, Target = 1 };
struct Portrait {
  PortraitKind kind = PortraitKind::Own;
};
struct GaugeTrack {};
struct ValuePlate {};
struct StaminaBox {};
struct StaminaFill {};
struct SwingTrack {};
struct SwingFill {};
struct StateChip {};
struct SitChip {};
struct NoTargetToast {};

}  // namespace tw::client::hud
