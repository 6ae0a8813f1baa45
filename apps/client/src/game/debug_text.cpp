// Debug texts of the game state's records for diagnostic lines: the variant
// name, then the fields by name in braces, as the protocol's text form
// prints its own records.
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::protocol {
// Lets text_form print a LeaveKind, which is the field of the Leave window below. A specialization
// has to be declared before the first use that would instantiate the template, so it stands ahead
// of everything else.
template <>
struct TextForm<tw::client::LeaveKind> {
  // Appends to out instead of replacing it, as the text around the value is already there.
  static void write(std::string& out, tw::client::LeaveKind v) { out += tw::client::name(v); }
};
}  // namespace tw::protocol

namespace tw::client {

namespace pending_action {
// Each fields overload calls v once per member with its label, and the order of the calls is the
// order of the fields. A member without a call here is missing from the text. The RecordOf
// constraint ties an overload to one record; without it all of them would have the same signature.
// They stand in the namespace of their records, where argument-dependent lookup searches.
template <protocol::RecordOf<Attack> R, class V>
void fields(R& r, V&& v) {
  v("target", r.target);
  v("ctrl", r.ctrl);
}
template <protocol::RecordOf<UseSkill> R, class V>
void fields(R& r, V&& v) {
  v("skill", r.skill);
  v("target", r.target);
  v("force", r.force);
}
template <protocol::RecordOf<Talk> R, class V>
void fields(R& r, V&& v) {
  v("npc", r.npc);
}
template <protocol::RecordOf<TakeFromBag> R, class V>
void fields(R& r, V&& v) {
  v("bag", r.bag);
}
template <protocol::RecordOf<ViewShop> R, class V>
void fields(R& r, V&& v) {
  v("seller", r.seller);
}
}  // namespace pending_action

namespace open_window {
// Windows without data print their name alone.
template <class R, class V>
requires(std::is_same_v<std::remove_const_t<R>, Inventory> || std::is_same_v<std::remove_const_t<R>, Character> ||
         std::is_same_v<std::remove_const_t<R>, Skills> || std::is_same_v<std::remove_const_t<R>, Craft> ||
         std::is_same_v<std::remove_const_t<R>, Map> || std::is_same_v<std::remove_const_t<R>, OpenShop> ||
         std::is_same_v<std::remove_const_t<R>, Trade> || std::is_same_v<std::remove_const_t<R>, Help> ||
         std::is_same_v<std::remove_const_t<R>, Menu> ||
         std::is_same_v<std::remove_const_t<R>, Friends>) void fields(R&, V&&) {}
// This and the following overloads serve the windows that carry data; one that gains its first
// member has to leave the list of empty ones above.
template <protocol::RecordOf<Npc> R, class V>
void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("role", r.role);
  v("offer", r.offer);
}
template <protocol::RecordOf<Bag> R, class V>
void fields(R& r, V&& v) {
  v("bag", r.bag);
  v("items", r.items);
}
template <protocol::RecordOf<Shop> R, class V>
void fields(R& r, V&& v) {
  v("seller", r.seller);
  v("title", r.title);
  v("lines", r.lines);
}
template <protocol::RecordOf<Workshop> R, class V>
void fields(R& r, V&& v) {
  v("title", r.title);
  v("crafter", r.crafter);
  v("lines", r.lines);
}
template <protocol::RecordOf<BuyShop> R, class V>
void fields(R& r, V&& v) {
  v("title", r.title);
  v("buyer", r.buyer);
  v("lines", r.lines);
}
template <protocol::RecordOf<Leave> R, class V>
void fields(R& r, V&& v) {
  // The value is a LeaveKind, so it is written by the specialization at the top, as Logout or
  // Quit.
  v("kind", r.kind);
}
template <protocol::RecordOf<Destroy> R, class V>
void fields(R& r, V&& v) {
  v("item", r.item);
  v("count", r.count);
}
template <protocol::RecordOf<FriendRemove> R, class V>
void fields(R& r, V&& v) {
  v("name", r.name);
}
}  // namespace open_window

std::string entity_kind_text(const protocol::EntityKind& kind) { return protocol::text_form(kind); }

// Only the alternative the action currently holds is printed, through its overload in
// pending_action.
std::string pending_action_text(const PendingAction& action) { return protocol::text_form(action); }

// Works the same way with the overloads in open_window.
std::string open_window_text(const OpenWindow& window) { return protocol::text_form(window); }

}  // namespace tw::client
