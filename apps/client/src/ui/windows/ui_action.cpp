/*
 * Turns a UiAction variant into text: either the bare name of the alternative it holds, or that
 * name followed by its field values in brackets. action_text visits the variant, asks fields_of
 * for a tuple of references to the fields, and hands each element to a write_field overload.
 * Races, classes, leave kinds and hotbar entries have their own written form; other field types go
 * to protocol::write_text. An alternative with fields needs its own fields_of overload, because
 * the template would otherwise accept it and print the name alone.
 */
#include "tw/client/ui/windows/ui_action.hpp"

#include <tuple>

#include "tw/protocol/text_form.hpp"

namespace tw::client::ui {
namespace {

// The fields of each variant in declaration order; variants without fields
// take the default.
template <class A>
std::tuple<> fields_of(const A&) {
  // The empty tuple is what makes action_text leave out the brackets.
  return {};
}
auto fields_of(const action::FriendWhisper& a) { return std::tie(a.name); }
auto fields_of(const action::FriendAskRemove& a) { return std::tie(a.name); }
auto fields_of(const action::FriendRemove& a) { return std::tie(a.name); }
auto fields_of(const action::Field& a) { return std::tie(a.index); }
auto fields_of(const action::EnterWorld& a) { return std::tie(a.hero); }
auto fields_of(const action::Race& a) { return std::tie(a.race); }
auto fields_of(const action::Class& a) { return std::tie(a.class_); }
auto fields_of(const action::Slot& a) { return std::tie(a.index); }
auto fields_of(const action::Grab& a) { return std::tie(a.entry); }
// The order inside std::tie is the order in the text. The tuple holds references into the action,
// so it must not outlive it.
auto fields_of(const action::Destroy& a) { return std::tie(a.item, a.count); }
auto fields_of(const action::Buy& a) { return std::tie(a.npc, a.item_def, a.count); }
auto fields_of(const action::Sell& a) { return std::tie(a.npc, a.item, a.count); }
auto fields_of(const action::DropTo& a) { return std::tie(a.npc, a.destination); }
auto fields_of(const action::Repair& a) { return std::tie(a.npc); }
auto fields_of(const action::Enchant& a) { return std::tie(a.npc, a.item, a.scroll); }
auto fields_of(const action::Deposit& a) { return std::tie(a.npc, a.item, a.count); }
auto fields_of(const action::Withdraw& a) { return std::tie(a.npc, a.item, a.count); }
auto fields_of(const action::TakeBag& a) { return std::tie(a.bag); }
auto fields_of(const action::Craft& a) { return std::tie(a.recipe); }
auto fields_of(const action::ShopBuy& a) { return std::tie(a.seller, a.item, a.count, a.price); }
auto fields_of(const action::Send& a) { return std::tie(a.message); }
auto fields_of(const action::Target& a) { return std::tie(a.entity); }
auto fields_of(const action::TakeOne& a) { return std::tie(a.bag, a.item); }
auto fields_of(const action::ShopPrice& a) { return std::tie(a.item, a.up); }
auto fields_of(const action::TradeMoney& a) { return std::tie(a.change); }
auto fields_of(const action::ShopAdd& a) { return std::tie(a.item, a.count, a.price); }
auto fields_of(const action::TradeAdd& a) { return std::tie(a.item, a.count); }
auto fields_of(const action::Leave& a) { return std::tie(a.kind); }
auto fields_of(const action::LeaveNow& a) { return std::tie(a.kind); }
auto fields_of(const action::Tab& a) { return std::tie(a.index); }

// Fallback for field types without an overload below. For an equally good match the compiler
// prefers a plain function to a template, so the named types never land here.
template <class T>
void write_field(std::string& out, const T& v) {
  protocol::write_text(out, v);
}
void write_field(std::string& out, catalog::Race v) { out += catalog::name(v); }
void write_field(std::string& out, catalog::Class v) { out += catalog::name(v); }
void write_field(std::string& out, LeaveKind v) { out += name(v); }
void write_field(std::string& out, const HotbarEntry& e) {
  std::visit(
      [&out](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Tells the hotbar alternatives apart at compile time. One that is neither a skill nor an
        // item is written as Empty.
        if constexpr (std::is_same_v<V, HotbarSkill>) {
          out += "Skill(";
          protocol::append_quoted_text(out, v.id);
          out += ')';
        } else if constexpr (std::is_same_v<V, HotbarItem>) {
          out += "Item(";
          protocol::append_quoted_text(out, v.id);
          out += ')';
        } else {
          out += "Empty";
        }
      },
      e);
}

}  // namespace

std::string_view action_name(const UiAction& action) {
  return std::visit([](const auto& a) { return std::decay_t<decltype(a)>::NAME; }, action);
}

std::string action_text(const UiAction& action) {
  return std::visit(
      [](const auto& a) {
        std::string out(std::decay_t<decltype(a)>::NAME);
        auto f = fields_of(a);
        // Inside a template argument list the >> splits in two: the first closes the list and the
        // second compares the tuple size with 0.
        if constexpr (std::tuple_size_v < decltype(f) >> 0) {
          out += '(';
          bool first = true;
          // The comma fold runs strictly left to right, so first is true for the leading field
          // alone: one field gives (a), three give (a, b, c).
          std::apply([&](const auto&... v) { ((out += first ? "" : ", ", first = false, write_field(out, v)), ...); },
                     f);
          out += ')';
        }
        return out;
      },
      action);
}

}  // namespace tw::client::ui
