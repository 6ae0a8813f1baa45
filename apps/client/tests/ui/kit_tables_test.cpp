// Table tests of the kit's pure rules: icon keys and frame colours, skill
// and portrait keys, text contrast, typography presets and faces, action
// names and printed forms, button tones, item labels and number grouping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kit_fixture.hpp"
#include "tw/catalog/item.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client::ui {
namespace {

namespace eui = engine::ui;

// Compares colours channel by channel, alpha included, with a small tolerance, for values that may
// differ by rounding. Each difference must be strictly less than eps.
bool near(Color a, Color b, float eps = 1e-4f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

// Guards the key lists against lost, added and repeated entries. The total has to match the number
// of images that register_ui_images returns in the tests further down.
TEST(ImageRegistry, KeyListsHaveThePartsCountsAndNoRepeats) {
  const std::vector<std::string_view> icons = icon_keys();
  EXPECT_EQ(icons.size(), 159u);
  // A set drops repeats, so the sum comes out right only if no key occurs twice, within a list or
  // across them. The target frames are added as a number because their keys carry a prefix, as in
  // "tf_wolf", and are not the bare kinds in the list.
  std::set<std::string_view> all(icons.begin(), icons.end());
  all.insert(CREATE_KEYS.begin(), CREATE_KEYS.end());
  for (const KeyPath& kp : MAP_IMAGES) all.insert(kp.key);
  for (const KeyPath& kp : SKIN_SLOT_IMAGES) all.insert(kp.key);
  EXPECT_EQ(all.size() + TARGET_FRAME_KINDS.size(), 235u);
  // Every catalogued item has an own icon; the one listed id the catalog
  // lacks is the Scroll of Escape, which the footer draws by its own key.
  for (const catalog::ItemDef& def : catalog::all_items()) EXPECT_EQ(item_icon_key(def.id), def.id);
  // The opposite direction of the check above: a listed icon id has to exist in the catalogue, so
  // a renamed item cannot leave an orphaned icon behind.
  for (std::string_view id : OWN_ITEM_ICONS) {
    if (id != "scroll_of_escape") {
      EXPECT_NE(catalog::item_def(id), nullptr) << id;
    }
  }
}

TEST(ImageRegistry, ItemIconsTakeTheirOwnKeyOrTheKindKeyAndTheTierFrame) {
  const UiImages reg = test::full_registry();
  struct Case {
    std::string_view id;
    std::optional<std::string_view> key;
    std::optional<Color> frame;
  };
  // The frame colour follows the item's tier and not its type: the steel sword and the steel
  // enchant scroll share one colour. A potion has a key but no frame, and an unknown id has
  // neither.
  const Case cases[] = {
      {"iron_sword", "iron_sword", Color::srgb_u8(143, 160, 180)},
      {"steel_sword", "steel_sword", Color::srgb_u8(184, 196, 208)},
      {"scroll_of_escape", std::nullopt, std::nullopt},
      {"worn_sword", "worn_sword", Color::srgb_u8(154, 143, 128)},
      {"enchant_weapon_steel", "enchant_weapon_steel", Color::srgb_u8(184, 196, 208)},
      {"healing_potion", "healing_potion", std::nullopt},
      {"no_such_item", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id));
    EXPECT_EQ(item_icon_key(c.id), c.key);
    std::optional<ItemIcon> icon = item_icon(reg, c.id);
    // Stops the case here if icon and key disagree, because the lines below read both. Cases
    // without a key then skip on.
    ASSERT_EQ(icon.has_value(), c.key.has_value());
    if (!icon) continue;
    EXPECT_EQ(icon->image, reg.images.at(std::string(*c.key)));
    EXPECT_EQ(icon->frame.has_value(), c.frame.has_value());
    if (c.frame) {
      EXPECT_TRUE(near(*icon->frame, *c.frame));
    }
  }
  // An own icon whose image is missing has no icon: no fallback to the kind.
  UiImages partial = reg;
  // The key still resolves after this, only the picture is gone, so the lookup must come back
  // empty.
  partial.images.erase("iron_sword");
  EXPECT_FALSE(item_icon(partial, "iron_sword").has_value());
}

TEST(ImageRegistry, SkillPortraitAndShopKeys) {
  EXPECT_EQ(skill_key("heal"), std::optional<std::string_view>("heal"));
  EXPECT_EQ(skill_key("group_heal"), std::optional<std::string_view>("group_heal"));
  // An attack is no entry of the skill table although the registry has an image of that name, and
  // keys are case-sensitive, so "Heal" is not found either.
  EXPECT_FALSE(skill_key("attack").has_value());
  EXPECT_FALSE(skill_key("Heal").has_value());
  using protocol::entity_kind::Monster;
  using protocol::entity_kind::Player;
  Player knight;
  // The portrait follows the class field and not the variable's name: a Wizard gives
  // "portrait_wizard". Monsters go by their kind, and a kind without a frame, such as the dragon,
  // gives no key at all; nor do npcs and bags.
  knight.class_ = catalog::Class::Wizard;
  EXPECT_EQ(target_frame_key(protocol::EntityKind{knight}), std::optional<std::string>("portrait_wizard"));
  Monster wolf;
  wolf.kind = "wolf";
  EXPECT_EQ(target_frame_key(protocol::EntityKind{wolf}), std::optional<std::string>("tf_wolf"));
  Monster odd;
  odd.kind = "dragon";
  EXPECT_FALSE(target_frame_key(protocol::EntityKind{odd}).has_value());
  EXPECT_FALSE(target_frame_key(protocol::EntityKind{protocol::entity_kind::Npc{}}).has_value());
  EXPECT_FALSE(target_frame_key(protocol::EntityKind{protocol::entity_kind::Bag{}}).has_value());

  UiImages reg = test::full_registry();
  EXPECT_EQ(shop_kind_image(reg, protocol::ShopKind::Buys), reg.images.at("coin_gold"));
  // Dropping works only for names in the skill table. That protects other images in the same
  // registry from being removed through a skill name.
  drop_skill_image(reg, "heal");
  EXPECT_FALSE(skill_image(reg, "heal").has_value());
  drop_skill_image(reg, "attack");  // outside the table: kept
  EXPECT_TRUE(ui_image(reg, "attack").has_value());
}

// A folder with every registry file as a 1×1 PNG, less the ones named.
std::filesystem::path write_assets(const std::vector<std::string>& missing) {
  // The folder is the same on every call and is emptied first, so a second call replaces the files
  // of the first. A caller has to finish with one set before it writes the next.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "tw_ui_registry_test";
  std::filesystem::remove_all(root);
  // A 1×1 opaque white PNG.
  static const unsigned char PNG[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x09, 0xFB, 0x03, 0xFD,
      0x05, 0x43, 0x45, 0xCA, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // Writes one file unless its relative path is on the missing list, which is compared as a whole
  // string; an entry must be spelled exactly like the path built below.
  auto write = [&](const std::string& rel) {
    for (const std::string& m : missing) {
      if (m == rel) return;
    }
    const std::filesystem::path p = root / rel;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(PNG), sizeof(PNG));
  };
  // These loops follow the same key lists that the registry reads, so a key added to a list gets
  // its file here without a change to the test.
  for (std::string_view k : icon_keys()) write("ui/icons/" + std::string(k) + ".png");
  for (std::string_view k : CREATE_KEYS) write("ui/create/" + std::string(k) + ".png");
  for (const KeyPath& kp : MAP_IMAGES) write(std::string(kp.path));
  for (const KeyPath& kp : SKIN_SLOT_IMAGES) write(std::string(kp.path));
  for (std::string_view k : TARGET_FRAME_KINDS) write("ui/targetframe/" + std::string(k) + ".png");
  return root;
}

// Registers a complete folder first and then one with two gaps, and compares counts and warnings.
// An icon and a piece of art are missing, because the two are treated differently.
TEST(ImageRegistry, RegistersEveryFileAndWarnsOncePerMissingOne) {
  std::vector<std::string> warnings;
  // Collects just the messages of the skin's log target. The layer holds a reference to the local
  // vector, so it has to be removed before the test ends.
  auto layer = tw::log::add_layer([&](const tw::log::Event& e) {
    if (e.target == LOG_TARGET_SKIN) warnings.push_back(e.message);
  });
  ImageStore store;
  const std::filesystem::path full_assets = write_assets({});
  engine::AssetServer full_server(full_assets);
  UiImages full = register_ui_images(full_assets, store, full_server);
  EXPECT_EQ(full.images.size(), 235u);
  EXPECT_TRUE(warnings.empty());

  // This rewrites the same folder as above, which is fine here because the complete set has
  // already been registered and checked.
  const std::filesystem::path gap_assets = write_assets({"ui/map/me.png", "ui/icons/heal.png"});
  engine::AssetServer server(gap_assets);
  UiImages gaps = register_ui_images(gap_assets, store, server);
  // A missing icon keeps its key (its image arrives later); missing art leaves its key out.
  EXPECT_EQ(gaps.images.size(), 234u);
  EXPECT_TRUE(gaps.images.count("heal"));
  EXPECT_FALSE(gaps.images.count("map_me"));
  // The missing icon's handle is the asset server's ordinary load of its path,
  // which draws the picture when it arrives (and reports its own error if not).
  const ImageRef heal = gaps.images.at("heal");
  ASSERT_TRUE(heal.is_valid());
  // The load must already be under way when registration returns, not wait for someone to ask for
  // the image.
  EXPECT_NE(server.load_state(heal), engine::LoadState::NotLoaded);
  engine::ImageLoadSettings settings;
  settings.generate_mips = false;
  // Asking for the same path with these settings has to give back the handle the registry holds. A
  // different handle would mean that the late picture arrives somewhere the interface does not
  // look.
  EXPECT_EQ(server.load_image("ui/icons/heal.png", settings), heal);
  // The order is that of registration, icons before map art, and not the order in which the gaps
  // were listed above. Each missing file is reported once.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "interface image ui/icons/heal.png: not read at start, loading it in the background",
                          "interface art ui/map/me.png: not read at start, drawing its stand-in"}));
  tw::log::remove_layer(layer);
}

// Runs against the real generated assets, so it needs the generator's output; the first assertion
// stops with a hint when that folder has not been made.
TEST(ImageRegistry, EveryKeyResolvesToAGeneratedFile) {
  const std::filesystem::path assets(TW_GENERATED_ASSETS_DIR);
  ASSERT_TRUE(std::filesystem::exists(assets / "LICENSES.md")) << "run the asset generator (target tw_assets)";
  std::vector<std::string> paths;
  for (std::string_view k : icon_keys()) paths.push_back("ui/icons/" + std::string(k) + ".png");
  for (std::string_view k : CREATE_KEYS) paths.push_back("ui/create/" + std::string(k) + ".png");
  for (const KeyPath& kp : MAP_IMAGES) paths.emplace_back(kp.path);
  for (const KeyPath& kp : SKIN_SLOT_IMAGES) paths.emplace_back(kp.path);
  for (std::string_view k : TARGET_FRAME_KINDS) paths.push_back("ui/targetframe/" + std::string(k) + ".png");
  // These five textures are not among the registry's 235 images, so they are checked as files
  // only.
  for (std::string_view f : {"panel_bg", "panel_header", "button", "slot", "text_plate"}) {
    paths.push_back("ui/skin/" + std::string(f) + ".png");
  }
  for (const std::string& p : paths) EXPECT_TRUE(std::filesystem::is_regular_file(assets / p)) << p;
  ImageStore store;
  engine::AssetServer server(assets);
  const UiImages reg = register_ui_images(assets, store, server);
  EXPECT_EQ(reg.images.size(), 235u);
  // Each handle must already have its image in the store, which shows that nothing was left to a
  // background load.
  for (const auto& [key, image] : reg.images) EXPECT_NE(store.get(image), nullptr) << key;
  // The divider is the 256 × 12 image the divider slices assume.
  const engine::Image* divider = store.get(reg.images.at("divider"));
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->width, 256u);
  EXPECT_EQ(divider->height, 12u);
}

TEST(Skin, TextContrastLiftsOnlyWhatReadsBadly) {
  EXPECT_NEAR(relative_luminance(PANEL_TOP), 0.0197f, 0.0005f);
  // White and an already readable colour come back unchanged, alpha kept.
  EXPECT_EQ(fix_text_contrast(Color::WHITE()), Color::WHITE());
  // Half transparent on purpose: a colour that already reads well must keep its alpha, while a
  // lifted one becomes opaque.
  const Color readable = Color::srgba(0.9f, 0.9f, 0.9f, 0.5f);
  EXPECT_EQ(fix_text_contrast(readable), readable);
  // Black and a half-transparent dark colour are lifted to the first grey that passes, opaque.
  for (Color c : {Color::BLACK(), Color::srgba(0.2f, 0.1f, 0.1f, 0.5f)}) {
    const Color out = fix_text_contrast(c);
    EXPECT_EQ(out.a, 1.0f);
    // The contrast ratio of the lifted colour on the panel's upper colour, with 0.05 added to both
    // luminances. A ratio of 7 over 0.0197 needs 7 × 0.0697 - 0.05, about 0.438. The upper bound
    // leaves 0.03 above that, so a jump straight to white would fail.
    const float ratio = (relative_luminance(out) + 0.05f) / (relative_luminance(PANEL_TOP) + 0.05f);
    EXPECT_GE(ratio, 7.0f);
    EXPECT_LT(relative_luminance(out), 0.4377f + 0.03f);  // the first passing step, not far past it
  }
}

// The caller's width and padding must survive, while the border of 1 px is written into the same
// node. Radius, gradient, border colour and shadow come as separate components beside it.
TEST(Skin, PanelKeepsTheCallersNodeAndAddsThePanelLook) {
  eui::Node n;
  n.width = eui::px(300.0f);
  n.padding = eui::UiRect::all(eui::px(8.0f));
  const PanelBundle p = panel_bundle(1.0f, 4.0f, n);
  EXPECT_EQ(p.node.width, eui::px(300.0f));
  EXPECT_EQ(p.node.padding, eui::UiRect::all(eui::px(8.0f)));
  EXPECT_EQ(p.node.border, eui::UiRect::all(eui::px(1.0f)));
  EXPECT_EQ(p.radius, eui::BorderRadius::all(4.0f));
  ASSERT_EQ(p.gradient.gradients.size(), 1u);
  EXPECT_EQ(p.gradient.gradients[0].stops[0].color, PANEL_TOP);
  EXPECT_EQ(p.gradient.gradients[0].stops[1].color, PANEL_BOTTOM);
  EXPECT_EQ(p.border_colour, eui::BorderColor::all(PANEL_BORDER));
  ASSERT_EQ(p.shadow.shadows.size(), 1u);
  EXPECT_EQ(p.shadow.shadows[0].y_offset, 2.0f);
  EXPECT_EQ(p.shadow.shadows[0].blur, 4.0f);
}

TEST(Typography, FacesSizesAndSteps) {
  struct Case {
    Typed typed;
    std::vector<eui::FontId> faces;
  };
  Typed strong = STRONG_TYPE;
  Typed almost = STRONG_TYPE;
  // One below 600, to show that the strong face is not yet used at 599 and the text stays in the
  // body face.
  almost.weight = 599;
  // Every list ends with the body face, so a glyph missing from a special face can still be drawn
  // from it.
  const Case cases[] = {
      {BODY_TYPE, {BODY_FACE}},
      {strong, {STRONG_FACE, BODY_FACE}},
      {almost, {BODY_FACE}},
      {DATA_TYPE, {DATA_FACE, BODY_FACE}},
      {TITLE_TYPE, {DISPLAY_FACE, BODY_FACE}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_font(c.typed).faces, c.faces);
  const TypedText title = typed_text("Tarnwick", TITLE_TYPE, TEXT_GOLD);
  // 1.2 px at 30 px is 0.04 of the font size; the dialog title further down has the same ratio,
  // 1.0 at 25.
  EXPECT_FLOAT_EQ(title.text.letter_spacing, 1.2f);
  EXPECT_EQ(title.text.line_height, std::optional<float>(36.0f));
  EXPECT_EQ(title.text.spans[0].font_size, 30.0f);

  // Both limits are inclusive and both must be met, so one pixel less in either direction gives
  // the small step. The sizes are logical: 3200 × 1800 at scale 2 is exactly 1600 × 900 and
  // passes, at 2.5 it is 1280 × 720 and does not.
  EXPECT_TRUE(is_large_screen(1600, 900));
  EXPECT_FALSE(is_large_screen(1599, 900));
  EXPECT_FALSE(is_large_screen(1600, 899));
  EXPECT_TRUE(is_large_screen(3200.0f / 2.0f, 1800.0f / 2.0f));
  EXPECT_FALSE(is_large_screen(3200.0f / 2.5f, 1800.0f / 2.5f));
}

TEST(Typography, TheStepFollowsTheInterfaceCameraNotTheWindow) {
  test::KitWorld kit;
  kit.app.add_systems(engine::Update, engine::sys<update_large_screen>);
  {
    // The block ends the write access to the window before the frame runs.
    engine::Window& window = kit.world().get_mut<engine::Window>(kit.window).value().write();
    window.physical_width = 1280;
    window.physical_height = 720;
  }
  kit.frame();
  EXPECT_EQ(kit.world().resource<TypeStep>().value, 0) << "the window alone: 1280 × 720";
  // A scripted run renders into a 1600 × 900 image through the interface camera: the large step.
  kit.app.init_resource<engine::Assets<engine::Image>>();
  auto& images = *kit.world().get_resource_unmarked<engine::Assets<engine::Image>>();
  engine::Image picture;
  picture.width = 1600;
  picture.height = 900;
  engine::Camera camera;
  // At scale 1 the picture's 1600 × 900 pixels are also its logical size, which is just enough for
  // the large step. The window stays at 1280 × 720, so a step of 1 can only come from the camera.
  camera.target = engine::ImageTarget{images.add(std::move(picture)), 1.0f};
  kit.world().spawn(camera, eui::IsDefaultUiCamera{});
  kit.frame();
  EXPECT_EQ(kit.world().resource<TypeStep>().value, 1);
}

TEST(Typography, StepChangesRewriteOnlyTextsThatDifferAndRaiseDialogTitles) {
  test::KitWorld kit;
  // The interface size is set directly here, without a camera, so the test can switch steps by
  // replacing one resource.
  kit.world().insert_resource(engine::ui::UiTarget{1280, 720, 1.0f});
  // The step is worked out before the texts are rewritten. In this order one frame is enough for a
  // size change to reach the texts; the other way round they would lag a frame behind.
  kit.app.add_systems(engine::Update, engine::chain(engine::sys<update_large_screen>, engine::sys<apply_typography>));
  TypedText body = typed_text("hp", BODY_TYPE, TEXT_BODY);
  TypedText data = typed_text("123", DATA_TYPE, TEXT_BODY);
  TypedText title = typed_text("Menu", DIALOG_TITLE_TYPE, TEXT_GOLD);
  const engine::Entity b = kit.world().spawn(eui::Node{}, body.text, body.typed);
  const engine::Entity d = kit.world().spawn(eui::Node{}, data.text, data.typed);
  // The raise is a component beside the text: on the large step it becomes a top of -2 px, and on
  // the small one the top goes back to auto.
  const engine::Entity t = kit.world().spawn(eui::Node{}, title.text, title.typed, LargeRaise{2.0f});
  kit.frame();
  EXPECT_EQ(kit.world().resource<TypeStep>().value, 0);
  EXPECT_EQ(kit.get<eui::Text>(b).spans[0].font_size, 11.0f);
  // The tick of the last change to this text. Comparing it later shows whether the component was
  // written at all, which comparing values could not: rewriting 11 px with 11 px would look the
  // same.
  const engine::Tick data_tick = kit.world().component_ticks<eui::Text>(d)->changed;

  kit.world().insert_resource(engine::ui::UiTarget{1600, 900, 1.0f});
  kit.frame();
  EXPECT_EQ(kit.world().resource<TypeStep>().value, 1);
  EXPECT_EQ(kit.get<eui::Text>(b).spans[0].font_size, 14.0f);
  EXPECT_EQ(kit.get<eui::Text>(t).spans[0].font_size, 25.0f);
  EXPECT_EQ(kit.get<eui::Text>(t).line_height, std::optional<float>(32.0f));
  EXPECT_FLOAT_EQ(kit.get<eui::Text>(t).letter_spacing, 1.0f);
  EXPECT_EQ(kit.get<eui::Node>(t).top, eui::px(-2.0f));
  // The data text keeps 11 px on both steps: nothing was written to it.
  EXPECT_EQ(kit.world().component_ticks<eui::Text>(d)->changed, data_tick);

  // One pixel too low for the large step, so everything must return: the body text to 11 px and
  // the title's raise to none.
  kit.world().insert_resource(engine::ui::UiTarget{1600, 899, 1.0f});
  kit.frame();
  EXPECT_EQ(kit.get<eui::Node>(t).top, eui::Val::auto_());
  EXPECT_EQ(kit.get<eui::Text>(b).spans[0].font_size, 11.0f);
}

TEST(UiActions, NamesPrintedFormsAndTones) {
  using namespace action;
  protocol::c2s::SellToShop sell_many{};
  sell_many.buyer = EntityId{3};
  sell_many.count = 2;
  // A copy that differs in the count alone, so the table can show that the count decides the tone
  // of a sent sale.
  protocol::c2s::SellToShop sell_one = sell_many;
  sell_one.count = 1;
  struct Case {
    UiAction action;
    std::string text;
    ButtonTone tone;
  };
  // The tone depends on an action's values as well as its type: selling 2 is a danger button and
  // selling 1 a normal one, whether as Sell or inside a Send. Leave is a danger only for Quit,
  // LeaveNow also for Logout. In the printed form strings are quoted and inner quotes escaped, and
  // an action without fields is just its name.
  const Case cases[] = {
      {Buy{EntityId{7}, "healing_potion", 10}, "Buy(EntityId(7), \"healing_potion\", 10)", ButtonTone::Normal},
      {Friends{}, "Friends", ButtonTone::Normal},
      {Login{}, "Login", ButtonTone::Primary},
      {Race{catalog::Race::Orc}, "Race(Orc)", ButtonTone::Normal},
      {Class{catalog::Class::Cleric}, "Class(Cleric)", ButtonTone::Normal},
      {Grab{HotbarSkill{"heal"}}, "Grab(Skill(\"heal\"))", ButtonTone::Normal},
      {Grab{HotbarItem{"mana_potion"}}, "Grab(Item(\"mana_potion\"))", ButtonTone::Normal},
      {ShopPrice{12, true}, "ShopPrice(12, true)", ButtonTone::Normal},
      {TradeMoney{-50}, "TradeMoney(-50)", ButtonTone::Normal},
      {TradeMoney{0}, "TradeMoney(0)", ButtonTone::Normal},
      {Leave{LeaveKind::Quit}, "Leave(Quit)", ButtonTone::Danger},
      {Leave{LeaveKind::Logout}, "Leave(Logout)", ButtonTone::Normal},
      {LeaveNow{LeaveKind::Logout}, "LeaveNow(Logout)", ButtonTone::Danger},
      {Sell{EntityId{4}, 9, 2}, "Sell(EntityId(4), 9, 2)", ButtonTone::Danger},
      {Sell{EntityId{4}, 9, 1}, "Sell(EntityId(4), 9, 1)", ButtonTone::Normal},
      {Send{protocol::C2S{sell_many}}, "Send(" + protocol::text_form(protocol::C2S{sell_many}) + ")",
       ButtonTone::Danger},
      {Send{protocol::C2S{sell_one}}, "Send(" + protocol::text_form(protocol::C2S{sell_one}) + ")", ButtonTone::Normal},
      {FriendWhisper{"Ann \"A\""}, "FriendWhisper(\"Ann \\\"A\\\"\")", ButtonTone::Normal},
      {TradeConfirm{}, "TradeConfirm", ButtonTone::Primary},
      {Destroy{5, 1}, "Destroy(5, 1)", ButtonTone::Danger},
      {MapLegend{}, "MapLegend", ButtonTone::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(action_text(c.action), c.text);
    EXPECT_EQ(button_tone(c.action), c.tone) << c.text;
  }
  EXPECT_EQ(action_name(UiAction{MapLegend{}}), "MapLegend");
  // The index is the position in the variant, so these two lines catch an action inserted, removed
  // or moved in between.
  EXPECT_EQ(UiAction{MapLegend{}}.index(), 49u);
  EXPECT_EQ(UiAction{Friends{}}.index(), 0u);

  // A copy of a Send owns its message.
  protocol::c2s::OrderCraft order{};
  order.recipe = "recipe_iron_sword";
  // The original is destroyed before the copy is read. A copy that merely pointed at the first
  // message would be left dangling here.
  auto copy = std::make_unique<UiAction>(Send{protocol::C2S{order}});
  const UiAction kept = *copy;
  copy.reset();
  EXPECT_EQ(std::get<protocol::c2s::OrderCraft>(std::get<Send>(kept).message).recipe, "recipe_iron_sword");
}

TEST(RowTexts, ItemLabelsAndGrouping) {
  struct Case {
    protocol::ItemView item;
    std::string text;
  };
  // Builds an item from the five fields the label depends on; the others keep their zero values.
  auto view = [](std::string def, std::uint32_t count, catalog::Quality q, std::uint8_t enchant,
                 std::uint32_t durability) {
    protocol::ItemView v{};
    v.def = std::move(def);
    v.count = count;
    v.quality = q;
    v.enchant = enchant;
    v.durability = durability;
    return v;
  };
  const std::string sword = catalog::item_def("iron_sword")->name;
  const std::string coal = catalog::item_def("coal")->name;
  // Durability counts to 1000 and is shown as a percentage rounded down, left out when full: 870
  // gives 87 %, 999 gives 99 % and 5 gives 0 %. Coal shows neither quality nor durability, and a
  // count appears only from 2. An id the catalogue does not know is printed as it stands, without
  // its quality.
  const Case cases[] = {
      {view("iron_sword", 1, catalog::Quality::Rare, 2, 870), "+2 " + sword + " [Rare] 87%"},
      {view("iron_sword", 1, catalog::Quality::Basic, 0, 1000), sword + " [Basic]"},
      {view("iron_sword", 1, catalog::Quality::Basic, 0, 999), sword + " [Basic] 99%"},
      {view("iron_sword", 1, catalog::Quality::Basic, 0, 5), sword + " [Basic] 0%"},
      {view("coal", 1, catalog::Quality::Basic, 0, 10), coal},
      {view("coal", 2, catalog::Quality::Basic, 0, 10), coal + " \u00D72"},
      {view("mystery", 3, catalog::Quality::Epic, 0, 10), "mystery \u00D73"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_label(c.item).text, c.text);
  EXPECT_TRUE(near(item_label(cases[0].item).colour, Color::srgb(0.0f, 0.44f, 0.87f)));

  EXPECT_EQ(group_thousands(0), "0");
  EXPECT_EQ(group_thousands(100), "100");
  EXPECT_EQ(group_thousands(999), "999");
  EXPECT_EQ(group_thousands(1000), "1,000");
  EXPECT_EQ(group_thousands(1234567), "1,234,567");
  // The largest 64-bit value, which has 20 digits and so starts with a group of two.
  EXPECT_EQ(group_thousands(18446744073709551615ull), "18,446,744,073,709,551,615");

  // The label has to end in exactly "(Enter)", both brackets and the capital included. Footer
  // buttons get their key focus by this rule.
  EXPECT_TRUE(is_enter_default("Stay (Enter)"));
  EXPECT_FALSE(is_enter_default("Stay Enter"));
  EXPECT_FALSE(is_enter_default("Stay (enter)"));
  EXPECT_FALSE(is_enter_default("Enter)"));
  // Each unit takes 28 px off 230: 3 leave 230 - 84 = 146. For 9 the result would be -22, so it
  // stops at 0.
  EXPECT_EQ(row_text_width(0), 230.0f);
  EXPECT_EQ(row_text_width(3), 146.0f);
  EXPECT_EQ(row_text_width(9), 0.0f);
}

}  // namespace
}  // namespace tw::client::ui
