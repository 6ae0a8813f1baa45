/*
 * Builds the HUD's node tree, with many parts starting empty or hidden for update systems to fill.
 * setup_hud first makes the textures and the image registry, then spawn_hud hangs the panels under
 * one hidden root, and the window root and widget tip follow. Components such as SlotIcon,
 * SlotName and StaminaBox are how the systems find their nodes, so a part must be spawned with its
 * tag to be updated. Slots are numbered from 0, and slot 0 is the attack.
 */
#include "tw/client/hud/hud_setup.hpp"

#include <string>
#include <utility>

#include "tw/client/hud/hud_components.hpp"
#include "tw/client/hud/hud_nodes.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/client/ui/windows/window_frame.hpp"
#include "tw/engine/ui/interaction.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
using engine::ChildSpawner;

// Each row must be 16 characters long, because sit_icon_image reads x from 0 to 15 without a
// bounds check.
constexpr std::array<std::string_view, 16> SIT_ROWS{
    "................", "....###.........", "...#####........", "...#####........",
    "....###.........", "....####........", "...######.......", "...######.......",
    "...######.......", "...#########....", "...#########....", ".##.......##....",
    ".##.......##....", ".##.......##....", ".##.......####..", "................"};

eui::Node padded(eui::Node n, float l, float r, float t, float b) {
  n.padding = eui::UiRect::px(l, r, t, b);
  return n;
}

void spawn_party_box(ChildSpawner& hud, const ui::SkinTextures& skin) {
  eui::Node n = padded(absolute({10.0f, 180.0f, {}, {}}), 8.0f, 8.0f, 4.0f, 4.0f);
  n.flex_direction = eui::FlexDirection::Column;
  n.row_gap = eui::px(3.0f);
  hud.spawn(n, ui::Visibility::Hidden, ui::sliced_image_node(skin.text_plate, 8.0f), PartyBox{})
      .with_children([](ChildSpawner& box) {
        box.spawn(eui::Node{}, body_text("", 13.0f, PARCHMENT), hud_shadow(), Hud{HudKind::Party});
      });
}

void spawn_location_panel(ChildSpawner& hud) {
  eui::Node n = padded(absolute({{}, 10.0f, 10.0f, {}}), 8.0f, 8.0f, 3.0f, 3.0f);
  n.align_items = eui::AlignItems::Center;
  n.row_gap = eui::px(3.0f);
  n.column_gap = eui::px(8.0f);
  ui::spawn_panel(hud, ui::panel_bundle(1.0f, 4.0f, n)).with_children([](ChildSpawner& p) {
    ui::spawn_frame_lines(p);
    ui::TypedText region = ui::typed_text("", ui::BODY_TYPE, PARCHMENT);
    p.spawn(eui::Node{}, std::move(region.text), region.typed, Hud{HudKind::Region});
    ui::TypedText pos = ui::typed_text("", ui::DATA_TYPE, MUTED);
    p.spawn(eui::Node{}, std::move(pos.text), pos.typed, Hud{HudKind::Position});
  });
}

void spawn_cast_container(ChildSpawner& hud, const ui::SkinTextures& skin) {
  eui::Node n = absolute({{}, {}, {}, 150.0f});
  // Centres the column: the left edge starts at half the width and the margin pulls it back by
  // 160, half of 320. On a 1280 wide screen it runs from 480 to 800.
  n.left = eui::percent(50.0f);
  n.width = eui::px(320.0f);
  n.margin.left = eui::px(-160.0f);
  n.flex_direction = eui::FlexDirection::Column;
  n.align_items = eui::AlignItems::Center;
  hud.spawn(n, eui::ZIndex{2}).with_children([&](ChildSpawner& c) {
    eui::Node box = padded(eui::Node{}, 8.0f, 8.0f, 4.0f, 4.0f);
    box.margin.bottom = eui::px(3.0f);
    c.spawn(box, ui::Visibility::Hidden, ui::sliced_image_node(skin.text_plate, 8.0f), ui::SlideIn{},
            eui::UiTransform{}, CastBox{})
        .with_children([](ChildSpawner& b) {
          b.spawn(eui::Node{}, body_text("", 15.0f, GOLD), hud_shadow(), Hud{HudKind::Cast});
        });
    c.spawn(sized(eui::Node{}, eui::px(300.0f), eui::px(10.0f)), eui::BackgroundColor{CLEAR})
        .with_children([](ChildSpawner& track) {
          track.spawn(sized(eui::Node{}, eui::percent(0.0f), eui::percent(100.0f)), eui::BackgroundColor{AMBER},
                      Bar{BarKind::Cast});
        });
  });
}

void spawn_centre_row(ChildSpawner& hud) {
  eui::Node n = absolute({});
  // The row spans the full width and centres its child, so a text of any length stays in the
  // middle without its width being known here.
  n.top = eui::percent(30.0f);
  n.width = eui::percent(100.0f);
  n.justify_content = eui::JustifyContent::Center;
  hud.spawn(n).with_children([](ChildSpawner& row) {
    eui::Text t = body_text("", 26.0f, GOLD);
    t.justify = eui::Justify::Center;
    row.spawn(eui::Node{}, std::move(t), hud_shadow(), ui::SlideIn{}, eui::UiTransform{}, Hud{HudKind::Centre});
  });
}

void spawn_chat_panel(ChildSpawner& hud, const ui::SkinTextures& skin) {
  eui::Node n = absolute({10.0f, {}, {}, 10.0f});
  n.width = eui::px(440.0f);
  n.padding = eui::UiRect::all(eui::px(10.0f));
  n.flex_direction = eui::FlexDirection::Column;
  hud.spawn(n, ui::sliced_image_node(skin.panel_bg, 16.0f), ui::ChatPanel{}).with_children([&](ChildSpawner& p) {
    eui::Node list;
    list.flex_direction = eui::FlexDirection::Column;
    list.row_gap = eui::px(2.0f);
    p.spawn(list).with_children([](ChildSpawner& rows) {
      // A fixed pool of CHAT_ROWS rows is made, out of the layout at first; the index in ChatLine
      // tells them apart. The left border of 2 and padding of 6 already take their space, so
      // colouring the border later does not shift the text.
      for (std::size_t i = 0; i < CHAT_ROWS; ++i) {
        eui::Node row;
        row.display = eui::Display::None;
        row.padding.left = eui::px(6.0f);
        row.border.left = eui::px(2.0f);
        rows.spawn(row, eui::BackgroundColor{CLEAR}, eui::BorderColor::all(CLEAR), body_text("", 13.0f, PARCHMENT),
                   ChatLine{i});
      }
    });
    eui::Node input;
    input.padding.left = eui::px(8.0f);
    p.spawn(input, body_text("", 13.0f, MUTED), Hud{HudKind::ChatInput});
    eui::Node jump = padded(eui::Node{}, 8.0f, 8.0f, 3.0f, 3.0f);
    // Display::None takes the button out of the column together with its margin, so the panel
    // leaves no gap for it. Its label starts empty too.
    jump.display = eui::Display::None;
    jump.align_self = eui::AlignSelf::End;
    jump.margin.top = eui::px(3.0f);
    p.spawn(jump, eui::Interaction::None, ui::sliced_image_node(skin.button, 8.0f), ui::ChatJump{},
            ui::UiAction{ui::action::ChatLatest{}})
        .with_children([](ChildSpawner& b) { b.spawn(eui::Node{}, body_text("", 13.0f, AMBER)); });
  });
}

void spawn_menu_button(ChildSpawner& hud, const ui::SkinTextures& skin) {
  // An offset of 70 from the bottom clears the hotbar, whose slots end 10 + 54 = 64 up, by 6; the
  // debug box sits higher still, at 100.
  eui::Node n = padded(absolute({{}, {}, 10.0f, 70.0f}), 8.0f, 8.0f, 3.0f, 3.0f);
  hud.spawn(n, eui::Interaction::None, ui::sliced_image_node(skin.button, 8.0f), ui::UiAction{ui::action::Menu{}})
      .with_children([](ChildSpawner& b) { b.spawn(eui::Node{}, body_text("Menu (Esc)", 13.0f, PARCHMENT)); });
}

// The same j goes into each numbered part of the slot, so the click action, the drag's hit test
// and update_hotbar_slots agree on which slot it is.
void spawn_slot(ChildSpawner& bar, const ui::SkinTextures& skin, std::size_t j) {
  eui::Node n = sized(eui::Node{}, eui::px(62.0f), eui::px(54.0f));
  n.padding = eui::UiRect::all(eui::px(5.0f));
  n.flex_direction = eui::FlexDirection::Column;
  bar.spawn(n, eui::Interaction::None, ui::sliced_image_node(skin.slot, 6.0f), ui::UiAction{ui::action::Slot{j}})
      .with_children([&](ChildSpawner& s) {
        // Zero on all four sides stretches the cover over the whole slot, past the padding of 5,
        // and absolute placement keeps it from pushing the icon down.
        eui::Node cover = absolute({0.0f, 0.0f, 0.0f, 0.0f});
        cover.display = eui::Display::None;
        s.spawn(cover, eui::BorderRadius::all(4.0f), eui::BackgroundColor{INK}, EmptySlot{j})
            .with_children([](ChildSpawner& c) { ui::spawn_bevel_lines(c, 4.0f); });
        eui::Node icon = sized(eui::Node{}, eui::px(24.0f), eui::px(24.0f));
        icon.display = eui::Display::None;
        s.spawn(icon, eui::ImageNode{}, SlotIcon{j});
        eui::Text count = body_text("", 11.0f, PARCHMENT, 18.0f);
        count.justify = eui::Justify::Center;
        // The icon takes 5 to 29 down the slot, so the count starts at 32 and ends at 50, inside
        // the slot's 54.
        s.spawn(sized(absolute({5.0f, 32.0f, {}, {}}), eui::px(24.0f), eui::px(18.0f)), std::move(count),
                SlotText{j});
        // A height of 26 is two lines of 13, the most fit_name returns; the clip cuts off a line
        // that is still too wide.
        eui::Node clip = sized(absolute({5.0f, 5.0f, {}, {}}), eui::px(32.0f), eui::px(26.0f));
        clip.overflow = eui::Overflow::clip();
        s.spawn(clip).with_children([j](ChildSpawner& c) {
          eui::Node name = sized(eui::Node{}, eui::px(32.0f), eui::px(26.0f));
          name.display = eui::Display::None;
          name.top = eui::px(-1.0f);
          eui::Text t = body_text("", 11.0f, PARCHMENT, 13.0f);
          // fit_slot_name pairs laid-out lines with candidates and waits until their counts match.
          // If a long candidate wrapped, there would be more lines than candidates and the name
          // would stay hidden.
          t.linebreak = eui::LineBreak::NoWrap;
          // The empty name makes the first real one count as a change in update_hotbar_slots,
          // which starts the fitting.
          c.spawn(name, std::move(t), ui::Visibility::Inherited, SlotName{j, {}, FitState::Stale, {}});
        });
        if (j == 0) {
          // Only the attack slot gets the ring and the engaged border. The ring's border of 2 lies
          // just outside the icon: it starts at 3, the icon at 5, and 28 is 24 plus 2 on either
          // side.
          eui::Node ring = sized(absolute({3.0f, 3.0f, {}, {}}), eui::px(28.0f), eui::px(28.0f));
          ring.display = eui::Display::None;
          ring.border = eui::UiRect::all(eui::px(2.0f));
          s.spawn(ring, eui::BorderRadius::all(3.4e38f), swing_sweep_gradient(0.0f), SwingSweep{});
          eui::Node engaged = absolute({0.0f, 0.0f, 0.0f, 0.0f});
          engaged.display = eui::Display::None;
          engaged.border = eui::UiRect::all(eui::px(2.0f));
          s.spawn(engaged, eui::BorderColor::all(AMBER), EngagedSlot{});
        }
        eui::Node cap = sized(absolute({{}, 3.0f, 3.0f, {}}), eui::px(20.0f), eui::px(18.0f));
        cap.align_items = eui::AlignItems::Center;
        cap.justify_content = eui::JustifyContent::Center;
        cap.border = eui::UiRect::all(eui::px(1.0f));
        s.spawn(cap, eui::BorderColor::all(BRONZE), eui::BorderRadius::all(4.0f), eui::BackgroundColor{INK}, Keycap{})
            .with_children([j](ChildSpawner& k) {
              ui::spawn_bevel_lines(k, 3.0f);
              // SLOT_KEYS needs an entry for each slot below HOTBAR_SLOTS, as j indexes it
              // directly.
              k.spawn(eui::Node{}, body_text(std::string(SLOT_KEYS[j]), 11.0f, PARCHMENT, 16.0f));
            });
      });
}

void spawn_hotbar(ChildSpawner& hud, const ui::SkinTextures& skin) {
  eui::Node n = absolute({{}, {}, 10.0f, 10.0f});
  n.column_gap = eui::px(3.0f);
  hud.spawn(n).with_children([&](ChildSpawner& bar) {
    for (std::size_t j = 0; j < HOTBAR_SLOTS; ++j) spawn_slot(bar, skin, j);
  });
}

void spawn_debug_box(ChildSpawner& hud) {
  eui::Node n = absolute({{}, {}, 10.0f, 100.0f});
  n.padding = eui::UiRect::all(eui::px(6.0f));
  n.flex_direction = eui::FlexDirection::Column;
  n.row_gap = eui::px(3.0f);
  ui::TypedText t = ui::typed_text("", ui::DATA_TYPE, DEBUG_GREEN);
  hud.spawn(n, std::move(t.text), t.typed, Hud{HudKind::Debug});
}

}  // namespace

engine::Image sit_icon_image() {
  engine::Image image = engine::Image::new_fill(16, 16, engine::ImageFormat::Rgba8UnormSrgb);
  for (std::size_t y = 0; y < SIT_ROWS.size(); ++y) {
    for (std::size_t x = 0; x < 16; ++x) {
      if (SIT_ROWS[y][x] != '#') continue;
      // Four bytes per pixel, row by row: x 4, y 1 gives (16 + 4) * 4 = 80. Marked pixels become
      // white at alpha 89, about 35 percent; the rest keep what new_fill put there.
      const std::size_t at = (y * 16 + x) * 4;
      image.data[at] = 255;
      image.data[at + 1] = 255;
      image.data[at + 2] = 255;
      image.data[at + 3] = 89;
    }
  }
  return image;
}

void spawn_hud(engine::Commands& commands, const ui::SkinTextures& skin, ui::ImageRef sit_icon) {
  eui::Node root = sized(eui::Node{}, eui::percent(100.0f), eui::percent(100.0f));
  // The root starts hidden, so parts that inherit their visibility stay unseen until it is shown.
  commands.spawn(root, ui::Visibility::Hidden, HudRoot{}).with_children([&](ChildSpawner& hud) {
    spawn_own_frame(hud, sit_icon);
    spawn_party_box(hud, skin);
    spawn_target_frame(hud);
    spawn_location_panel(hud);
    spawn_cast_container(hud, skin);
    spawn_centre_row(hud);
    spawn_chat_panel(hud, skin);
    spawn_menu_button(hud, skin);
    spawn_hotbar(hud, skin);
    spawn_debug_box(hud);
  });
}

void setup_hud(engine::Commands commands, engine::ResMut<ui::ImageStore> images,
               engine::Option<engine::Res<AssetDir>> assets,
               engine::Option<engine::ResMut<engine::AssetServer>> server) {
  ui::ImageStore& store = images.write();
  const ui::ImageRef sit_icon = store.add(sit_icon_image());
  ui::SkinTextures skin{};
  ui::UiImages registry;
  // Without an asset folder or server the skin stays value-initialised and the registry empty, yet
  // the HUD is still built. The sit icon needs neither, since it is drawn in code.
  if (assets && server) {
    const std::filesystem::path& folder = assets.get()->path;
    skin = ui::load_skin_textures(folder, store, (*server).write());
    registry = ui::register_ui_images(folder, store, (*server).write());
  }
  commands.insert_resource(skin);
  ui::spawn_scrim(commands, registry);
  spawn_hud(commands, skin, sit_icon);
  // Above the HUD: the one window and the widget tip (the item tooltip is
  // the inventory's own).
  ui::spawn_window_root(commands, skin.panel_bg);
  ui::spawn_widget_tip(commands, skin.panel_bg);
  // The registry is moved away last, because spawn_scrim above still reads it.
  commands.insert_resource(std::move(registry));
}

}  // namespace tw::client::hud
