// The test server's inventory and grocer script.
#include <gtest/gtest.h>

#include "tw/test_server/session.hpp"
#include "tw/test_server/shop_script.hpp"

namespace tw::test_server {
namespace {

namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;
using protocol::Slot;

// The result refers into the list passed in. Callers that pass a temporary copy what they need in
// the same statement, because the list is gone after it. A missing inventory throws and ends the
// test.
const s2c::Inventory& inventory_in(const std::vector<protocol::S2C>& out) {
  for (const auto& m : out) {
    if (const auto* inv = std::get_if<s2c::Inventory>(&m)) return *inv;
  }
  throw std::runtime_error("no inventory");
}

TEST(ShopScript, WearsTakesOffTalksAndSells) {
  ShopScript shop;
  shop.on = true;
  const std::vector<protocol::S2C> entered = shop_enter(shop, protocol::P2{10.0f, 20.0f});
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(std::get<s2c::Enter>(entered[1]).info.id, GROCER_ENTITY);
  // The grocer stands 6 m from the hero along negative z: 20 - 6 = 14.
  EXPECT_EQ(grocer_state(shop, protocol::P2{10.0f, 20.0f})->pos, (protocol::P2{10.0f, 14.0f}));

  // The sword goes on the weapon slot; a second weapon swaps it back into the backpack.
  const auto worn = inventory_in(*shop_receive(shop, protocol::C2S{c2s::Equip{2}})).worn;
  ASSERT_EQ(worn.size(), 2u);
  EXPECT_EQ(worn[1].first, Slot::Weapon);
  EXPECT_EQ(worn[1].second.def, "iron_sword");
  const auto two_rings = inventory_in(*shop_receive(shop, protocol::C2S{c2s::Equip{5}})).worn;
  EXPECT_EQ(two_rings.back().first, Slot::Ring);
  // A piece taken off goes to the end of the backpack, which is why back() finds it.
  const auto off = inventory_in(*shop_receive(shop, protocol::C2S{c2s::Unequip{Slot::Weapon}}));
  EXPECT_EQ(off.items.back().def, "iron_sword");
  // The script does answer here, with a message to the player; an empty result would mean
  // something else, as the Stop case below shows.
  EXPECT_EQ(std::get<s2c::System>(shop_receive(shop, protocol::C2S{c2s::Equip{4}})->front()).text,
            "You cannot wear that.");

  const auto talk = shop_receive(shop, protocol::C2S{c2s::Talk{GROCER_ENTITY}});
  const auto& dialog = std::get<s2c::NpcDialog>(talk->front());
  EXPECT_EQ(dialog.role, protocol::NpcRole::Grocer);
  EXPECT_FALSE(std::get<protocol::npc_offer::Grocer>(dialog.offer).sells.empty());
  inventory_in(*shop_receive(shop, protocol::C2S{c2s::Buy{GROCER_ENTITY, "healing_potion", 10}}));
  EXPECT_EQ(shop.crowns, 250u);
  // 250 crowns are left after the potions, and three swords cost more than that.
  EXPECT_EQ(std::get<s2c::System>(shop_receive(shop, protocol::C2S{c2s::Buy{GROCER_ENTITY, "worn_sword", 3}})->front()).text,
            "Not enough crowns.");
  // An empty result means that the script has nothing to do with the message.
  EXPECT_FALSE(shop_receive(shop, protocol::C2S{c2s::Stop{}}).has_value());

  // A script is off until it is switched on, and then it neither answers nor shows a grocer.
  ShopScript off_script;
  EXPECT_FALSE(shop_receive(off_script, protocol::C2S{c2s::Talk{GROCER_ENTITY}}).has_value());
  EXPECT_FALSE(grocer_state(off_script, {}).has_value());
}

TEST(ShopScript, TheSessionCarriesItWhenSwitchedOn) {
  SessionConfig config;
  config.heroes = {"Ann"};
  config.shop = true;
  Session s = make_session(config);
  // Setting the stage by hand skips the login, which this test is not about.
  s.stage = SessionStage::Characters;
  const auto out = session_receive(s, protocol::C2S{c2s::EnterWorld{"Ann"}});
  EXPECT_EQ(std::get<s2c::Me>(out[2]).stats.crowns, 500u);
  EXPECT_EQ(inventory_in(out).items.size(), 8u);
  // Two states: the hero and the grocer.
  EXPECT_EQ(std::get<s2c::Snapshot>(session_tick(s).front()).states.size(), 2u);
  const auto bought = session_receive(s, protocol::C2S{c2s::Buy{GROCER_ENTITY, "mana_potion", 1}});
  // One mana potion costs 40, so 500 becomes 460. The stats come last in the answer to a purchase.
  EXPECT_EQ(std::get<s2c::Me>(bought.back()).stats.crowns, 460u);
}

}  // namespace
}  // namespace tw::test_server
