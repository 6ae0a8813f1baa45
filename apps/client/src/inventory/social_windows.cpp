// The friends window, the confirmation before removing a friend, the
// in-client manual, and the title of the hotbar editor's skills list.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/inventory/skills_list.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/common/unicode.hpp"

namespace tw::client::inventory {

using ui::RowButton;
using ui::UiAction;
namespace act = ui::action;

namespace {

// Used here only as the second number of the window's heading; nothing in these functions holds
// the list to it.
constexpr std::size_t FRIENDS_LIMIT = 50;

// One entry per paragraph of the manual, in the order shown. Neighbouring literals without a comma
// join into one paragraph, so the comma alone ends an entry. The size must follow the number of
// entries: too small does not compile, too large leaves empty views at the end that the help
// window would pass on as paragraphs.
constexpr std::array<std::string_view, 22> HELP_PARAGRAPHS{
    "WASD move, hold right mouse to turn the camera, wheel to zoom (over a window or the chat the wheel scrolls it; "
    "PageUp, PageDown, Home, End too).",
    "Click to select; press 1 (or F, or click the monster again) to attack: you walk up to it first. Ctrl attacks a "
    "peaceful player (you turn purple; killing them makes you red).",
    "Tab next target (in a window with tabs: the next tab), 2-= skills, Q potion, Z pick up a pack, X sit.",
    "Hold Left Shift to sprint (x1.3 for 5 s, then the stamina refills; not with a pack above 66 %). Space jumps "
    "(just for show; never while casting or reading a scroll).",
    "Esc closes the window, else clears the target, else opens the menu (F10 or the Menu button always do): Resume, "
    "Help, Log out, Quit game.",
    "Town: talk to the Gatekeeper to drop into the hunting lands (fee). The grocer sells potions and Worn gear; the "
    "smith repairs and enchants; the keeper stores items.",
    "In the field, monsters give money and experience; materials go into your backpack. After about ten minutes of "
    "farming, Scrolls of Escape start to drop.",
    "E reads a Scroll of Escape: two minutes without moving brings you and your pack home. Moving or a stun burns the "
    "scroll.",
    "Die and your pack stays on the ground for anyone. Worn gear is always kept.",
    "Walking home over the Long Road takes about twenty minutes.",
    "I inventory, C character, K skills, R craft, M map, L friends, O open a shop (town square), T trade with target, "
    "P invite target.",
    "The map (M) is north-up: wheel zooms where the pointer is, drag or the arrow keys (pointer on the map) pan, Home "
    "or \"Centre on me\" finds you.",
    "The minimap (top right, under the place name) is north-up too: you, your party and the places around you; click "
    "it to open the map.",
    "Workshop (town square): /workshop FEE crafts what you know for others; /closeshop ends it.",
    "Buy shop (town square): /buyshop Iron Ore 20 15 buys materials from others; /closeshop ends it.",
    "Crier Edda's notice board (west side of the square): who sells, buys or crafts what; /board WORD searches.",
    "Chat: Enter; ! shout, # party, + trade, \"name whisper. Y/N answer the newest invitation.",
    "Friends (L): Add or /friend NAME asks them (both must be online); a row's Whisper, Invite or Remove; /unfriend "
    "NAME; /friends lists who is online.",
    "/ignore NAME blocks a player both ways (whispers, invitations, friend and trade requests) and hides their chat; "
    "it stays with your character. /unignore NAME; /ignore lists them.",
    "/report NAME what happened tells the moderators; /bug text reports a problem.",
    "/deleteaccount confirm asks the operators to delete your account, its characters and items for good; "
    "/deleteaccount cancel withdraws it.",
    "/sfx 0-100 sets the sound-effects volume, /sfx off or on mutes them (kept on this computer); --music-volume sets "
    "the music.",
};

}  // namespace

// Returns a copy of the list with online friends first and each group ordered by lower-case name.
// Online "zed", offline "Bob" and online "Amy" come out as Amy, zed, Bob. The input keeps its
// order.
std::vector<protocol::FriendView> sorted_friends(const std::vector<protocol::FriendView>& friends) {
  // A sort record: the two sort criteria plus a pointer into the caller's list, so sorting moves
  // these small records and not the friends themselves. The pointers hold because that list is not
  // changed before the copy at the end.
  struct Keyed {
    bool offline;
    std::string key;
    const protocol::FriendView* view;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(friends.size());
  // The lower-case name is made once per friend here; inside the comparison it would be made again
  // for every pair compared.
  for (const protocol::FriendView& f : friends) keyed.push_back({!f.online.has_value(), unicode::to_lowercase(f.name), &f});
  // The stable sort keeps friends whose keys are equal in the order they had in the list.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Reached with one friend online and the other not: a goes first exactly when a is the online
    // one. Names count only within the same group.
    if (a.offline != b.offline) return !a.offline;
    return a.key < b.key;
  });
  std::vector<protocol::FriendView> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(*k.view);
  return out;
}

// Draws the heading and the Add button in every case, then either the hint for an empty list or
// one row per friend. An online friend has a green row with level, class, region and an Invite
// button; an offline one has a dim row without them.
void build_friends_window(WindowBuilder& b, const GameState& gs) {
  ui::heading(b, fmt::format("Friends {}/{}", gs.friend_list.size(), FRIENDS_LIMIT));
  ui::inline_button(b, "Add\u2026", UiAction{act::FriendAdd{}});
  // Without friends the hint takes the place of the rows, and the heading above it reads "Friends
  // 0/50".
  if (gs.friend_list.empty()) {
    ui::paragraph(b,
                  "No friends yet. Press Add, type their name in the chat line and press Enter. They must be online to "
                  "accept.");
    return;
  }
  // The sorted copy is a temporary that the loop keeps alive until its last row, so f stays valid
  // throughout the body.
  for (const protocol::FriendView& f : sorted_friends(gs.friend_list)) {
    // The offline case has to leave the body here, since the row below reads level, class and
    // region through f.online, which holds nothing for this friend.
    if (!f.online) {
      ui::icon_row(b, std::nullopt, fmt::format("{} - offline", f.name), ui::TEXT_DIM,
                   {RowButton{"Whisper", UiAction{act::FriendWhisper{f.name}}},
                    RowButton{"Remove", UiAction{act::FriendAskRemove{f.name}}}});
      continue;
    }
    ui::icon_row(b, std::nullopt,
                 fmt::format("{} - Lv {} {} - {}", f.name, f.online->level, catalog::name(f.online->class_),
                             f.online->region),
                 ui::TEXT_GREEN,
                 {RowButton{"Whisper", UiAction{act::FriendWhisper{f.name}}},
                  RowButton{"Invite", UiAction{act::Send{protocol::C2S{protocol::c2s::PartyInvite{f.name}}}}},
                  RowButton{"Remove", UiAction{act::FriendAskRemove{f.name}}}});
  }
}

// Asks before a friend is dropped. The Remove button in the friends window only carries
// FriendAskRemove; FriendRemove itself is issued from this window, and Keep carries the Friends
// action instead.
void build_unfriend_confirm(WindowBuilder& b, std::string_view name) {
  ui::heading(b, "Remove friend?");
  ui::paragraph(b, fmt::format("Remove {} from your friends? You would have to ask again.", name));
  ui::footer_button(b, "Keep (Enter)", UiAction{act::Friends{}});
  // The name comes in as a view, so the action is given a string made from it and does not lean on
  // the caller's text.
  ui::footer_button(b, "Remove", UiAction{act::FriendRemove{std::string(name)}});
}

void build_help_window(WindowBuilder& b) {
  ui::heading(b, "How to play");
  for (std::string_view p : HELP_PARAGRAPHS) ui::paragraph(b, p);
}

// Picks the labels for the "first-last" part of the title. Key order is kept, which matters
// because the title reads only the front and the back of this list.
std::vector<std::string_view> digit_key_labels(std::span<const HotbarKey> keys) {
  std::vector<std::string_view> out;
  for (const HotbarKey& k : keys) {
    if (std::all_of(k.label.begin(), k.label.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out.push_back(k.label);
    }
  }
  return out;
}

// Picks the labels that the title names one by one after the digit range, such as a letter key; a
// single character outside 0 to 9 is enough.
std::vector<std::string_view> other_key_labels(std::span<const HotbarKey> keys) {
  std::vector<std::string_view> out;
  for (const HotbarKey& k : keys) {
    if (!std::all_of(k.label.begin(), k.label.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out.push_back(k.label);
    }
  }
  return out;
}

// Joins both label lists into one line. Keys "2", "3", "4" and "Q" give the range "2-4", then ",
// Q" is added, and the result is "Skills (keys 2-4, Q; 1 attacks)". The part about key 1 is fixed
// text and does not depend on the keys passed in.
std::string skills_list_title(std::span<const HotbarKey> keys) {
  const std::vector<std::string_view> digits = digit_key_labels(keys);
  std::string range = digits.empty() ? std::string("-") : fmt::format("{}-{}", digits.front(), digits.back());
  for (std::string_view other : other_key_labels(keys)) range += fmt::format(", {}", other);
  return fmt::format("Skills (keys {}; 1 attacks)", range);
}

std::string build_skills_list() { return skills_list_title(HOTBAR_KEYS); }

}  // namespace tw::client::inventory
