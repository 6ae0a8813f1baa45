/*
 * Draws the hero list, the card shown while a hero enters the world, and the creation form with
 * its origin, portrait and class columns. The builders read the game state and the login form and
 * change neither. A press comes back as the UiAction attached to a card or button,
 * handle_ui_action alters the form, and the next build shows the result. The title, name entry,
 * hints and main button go through the window builder, while the cards and texts are spawned into
 * its body.
 */
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>

#include "tw/client/core/name_key.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/protocol/names.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;
using catalog::Class;
using catalog::Race;

namespace {

// The key completes image names, as in portrait_knight and class_knight, so it must match the
// names in the image set.
struct ClassInfo {
  std::string_view key;
  std::string_view role;
  std::string_view description;
};
// class_info picks an entry by catalog::index, so the order here must follow that index.
constexpr std::array<ClassInfo, 4> CLASSES{{
    {"knight", "Tank", "Stands in front and takes the blows meant for others."},
    {"cleric", "Healer", "Keeps the party alive and raises the fallen."},
    {"warrior", "Melee damage", "Light or heavy armour, the widest choice of weapons."},
    {"wizard", "Magic damage", "Fragile, and the hardest hitter from a distance."},
}};

// The letter is drawn on a plate when the image set has no crest.
struct OriginInfo {
  std::string_view crest;
  std::string_view letter;
  std::string_view description;
};
// Read by catalog::index as well, so a new race needs its entry at the matching position.
constexpr std::array<OriginInfo, 2> ORIGINS{{
    {"crest_human", "H", "Balanced. The measure other origins are compared against."},
    {"crest_orc", "O", "The most health and strength, and slow."},
}};

// Dims the pictures of options that are not chosen, without a second set of images.
constexpr Color UNLIT = Color::srgb(0.7f, 0.7f, 0.7f);
constexpr Color ORC_PORTRAIT_TINT = Color::srgb(0.72f, 0.95f, 0.62f);

const ClassInfo& class_info(Class c) { return CLASSES[catalog::index(c)]; }
const OriginInfo& origin_info(Race r) { return ORIGINS[catalog::index(r)]; }

// Changes only a to z. Other bytes, such as those of accented letters in UTF-8, pass through
// untouched.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

engine::EntityCommands text(engine::ChildSpawner& s, std::string t, float size, Color colour) {
  return s.spawn(eui::Node{}, eui::Text::plain(std::move(t), size, colour, {BODY_FACE}));
}

// Two settings are needed: align_self centres the node in its column, and justify centres the
// lines inside it when the text wraps.
engine::EntityCommands centred(engine::ChildSpawner& s, std::string t, float size, Color colour) {
  eui::Text txt = eui::Text::plain(std::move(t), size, colour, {BODY_FACE});
  txt.justify = eui::Justify::Center;
  eui::Node n;
  n.align_self = eui::AlignSelf::Center;
  return s.spawn(n, std::move(txt));
}

eui::Node sized(float width, float height) {
  eui::Node n;
  n.width = eui::px(width);
  n.height = eui::px(height);
  return n;
}

// A column of a fixed width that never shrinks.
eui::Node fixed_column(float width, float gap) {
  eui::Node column;
  column.flex_direction = eui::FlexDirection::Column;
  column.width = eui::px(width);
  column.row_gap = eui::px(gap);
  column.flex_shrink = 0.0f;
  return column;
}

// The default white tint leaves the colours of the image as they are.
eui::ImageNode image_of(ImageRef image, Color tint = Color::srgb(1.0f, 1.0f, 1.0f)) {
  eui::ImageNode node;
  node.image = image;
  node.color = tint;
  return node;
}

}  // namespace

// The frame of a card: the selected image (or a gold-tinted slot), else the panel.
eui::ImageNode card_frame(const SkinTextures& skin, const UiImages& images, bool selected) {
  if (!selected) return sliced_image_node(skin.panel_bg, 16.0f);
  if (std::optional<ImageRef> chosen = ui_image(images, "card_selected")) return sliced_image_node(*chosen, 16.0f);
  eui::ImageNode slot = sliced_image_node(skin.slot, 6.0f);
  slot.color = ACCENT_GOLD;
  return slot;
}

void spawn_plate_text(engine::ChildSpawner& s, const SkinTextures& skin) {
  eui::Node n;
  // Keeps the plate as wide as its text; the card column would otherwise stretch it across.
  n.align_self = eui::AlignSelf::Start;
  n.padding = eui::UiRect::px(6.0f, 6.0f, 1.0f, 1.0f);
  s.spawn(n, sliced_image_node(skin.text_plate, 8.0f)).with_children([](engine::ChildSpawner& c) {
    text(c, "Selected", 13.0f, TEXT_GOLD);
  });
}

// Draws a square crest, or the origin's letter on a plate if there is no image. The lit flag
// affects only the image; the letter is gold in both cases.
void origin_crest(engine::ChildSpawner& s, const SkinTextures& skin, const UiImages& images, Race race, float size,
                  bool lit) {
  eui::Node n = sized(size, size);
  // Keeps the crest square when the text beside it needs more room.
  n.flex_shrink = 0.0f;
  n.align_items = eui::AlignItems::Center;
  n.justify_content = eui::JustifyContent::Center;
  const OriginInfo& info = origin_info(race);
  if (std::optional<ImageRef> crest = ui_image(images, info.crest)) {
    s.spawn(n, image_of(*crest, lit ? Color::srgb(1.0f, 1.0f, 1.0f) : UNLIT));
    return;
  }
  s.spawn(n, sliced_image_node(skin.text_plate, 8.0f)).with_children([&](engine::ChildSpawner& c) {
    text(c, std::string(info.letter), 16.0f, TEXT_GOLD);
  });
}

// Shows one to three dots, changing each second: 2.4 seconds after the send gives 2 % 3 + 1 = 3
// dots, and 3.0 seconds gives one again. A clock behind sent_at counts as 0, so no negative number
// reaches the unsigned cast.
std::string creating_label(double now, double sent_at) {
  const double elapsed = std::max(0.0, now - sent_at);
  const auto whole = static_cast<std::uint64_t>(std::floor(elapsed));
  return fmt::format("Creating{}", std::string(static_cast<std::size_t>(whole % 3 + 1), '.'));
}

// Gives each hero a row with crest, name, details and a Play button, then sets up the main button
// and the footer. The name inside the EnterWorld action tells the server which hero is meant, so a
// row needs no index.
void build_hero_list(WindowBuilder& b, const GameState& gs, const LoginForm& form) {
  heading(b, "Your heroes");
  const std::optional<std::size_t> selected = selected_hero_row(gs, form);
  if (gs.characters.empty()) text(b.body, "No heroes yet. Create your first one.", 13.0f, TEXT_BODY);
  for (std::size_t i = 0; i < gs.characters.size(); ++i) {
    const protocol::CharSummary& hero = gs.characters[i];
    b.spec.rows += 1;
    eui::Node row;
    row.height = eui::px(72.0f);
    row.padding = eui::UiRect::px(12.0f, 12.0f, 6.0f, 6.0f);
    row.column_gap = eui::px(10.0f);
    row.align_items = eui::AlignItems::Center;
    row.flex_shrink = 0.0f;
    // Without a selection the optional is empty and equals no index, so all rows get the plain
    // panel.
    b.body.spawn(row, card_frame(b.skin, b.images, selected == i)).with_children([&](engine::ChildSpawner& r) {
      // Race and class can be missing from a summary. The crest is then left out, and the line
      // below shows an empty string for the missing part.
      if (hero.race) origin_crest(r, b.skin, b.images, *hero.race, 48.0f, true);
      eui::Node column;
      column.flex_direction = eui::FlexDirection::Column;
      column.flex_grow = 1.0f;
      column.row_gap = eui::px(2.0f);
      r.spawn(column).with_children([&](engine::ChildSpawner& c) {
        text(c, hero.name, 16.0f, TEXT_GOLD);
        const std::string origin = hero.race ? std::string(origin_display_name(*hero.race)) : std::string();
        const std::string cls = hero.class_ ? std::string(class_display_name(*hero.class_)) : std::string();
        text(c, fmt::format("Lv {}  {}  \u00b7  {}", hero.level, fmt::format("{} {}", origin, cls), hero.region), 13.0f,
             TEXT_DIM);
      });
      eui::Node play;
      play.padding = eui::UiRect::px(8.0f, 8.0f, 3.0f, 3.0f);
      r.spawn(play, sliced_image_node(b.skin.button, 8.0f), Interaction::None, UiAction{action::EnterWorld{hero.name}},
              eui::UiTransform{})
          .with_children([](engine::ChildSpawner& p) { text(p, "Play", 13.0f, TEXT_BODY); });
    });
  }
  if (!gs.notice.empty()) text(b.body, gs.notice, 13.0f, TEXT_RED);
  // The number of heroes decides both label and action. OpenCreate tests the limit again when it
  // is carried out.
  auto [label, act] = create_row_choice(gs.characters.size());
  b.spec.primary_label = label;
  b.spec.primary_action = act;
  b.spec.primary_focused = false;
  if (gs.characters.size() < HERO_LIMIT) {
    b.spec.count_line = hero_count_text(gs.characters.size());
  } else {
    b.spec.hint = "An account holds seven heroes at most.";
  }
  footer_button(b, "Quit game", UiAction{action::QuitNow{}});
}

// Call this only while form.entering holds a name. The place is the region of the hero with that
// name, compared without regard to case; with no such hero or an empty region the card reads
// "Entering the world".
void build_entering_card(WindowBuilder& b, const GameState& gs, const LoginForm& form) {
  const std::string wanted = lowercase_text(*form.entering);
  std::string place = "the world";
  for (const protocol::CharSummary& hero : gs.characters) {
    if (lowercase_text(hero.name) != wanted) continue;
    if (!hero.region.empty()) place = hero.region;
    break;
  }
  eui::Node column;
  column.flex_direction = eui::FlexDirection::Column;
  column.padding = eui::UiRect::all(eui::px(12.0f));
  column.row_gap = eui::px(8.0f);
  column.align_items = eui::AlignItems::Center;
  b.body.spawn(column).with_children([&](engine::ChildSpawner& c) {
    origin_crest(c, b.skin, b.images, form.race, 64.0f, true);
    centred(c, *form.entering, 16.0f, TEXT_GOLD);
    centred(c, fmt::format("Entering {}\u2026", place), 13.0f, TEXT_GOLD);
  });
}

namespace {

// A card to choose from: raised and framed when chosen, clickable unless the
// creation is waiting for the server's answer.
engine::EntityCommands choice_card(WindowBuilder& b, engine::ChildSpawner& s, eui::Node card, bool chosen, bool pending,
                                   UiAction act) {
  card.flex_shrink = 0.0f;
  if (chosen) card.top = eui::px(-4.0f);
  engine::EntityCommands e = s.spawn(card, card_frame(b.skin, b.images, chosen));
  // Without these two components the card does not match the query in dispatch_ui_actions, so it
  // cannot be pressed. handle_ui_action refuses the same actions on its own while a creation is
  // pending.
  if (!pending) e.insert(Interaction::None, std::move(act));
  return e;
}

// Lists the origins and describes the chosen one below them. Cards and details both read
// form.race, so they cannot disagree.
void origin_column(WindowBuilder& b, engine::ChildSpawner& s, const LoginForm& form, bool pending) {
  s.spawn(fixed_column(260.0f, 8.0f)).with_children([&](engine::ChildSpawner& c) {
    text(c, "ORIGIN", 13.0f, TEXT_DIM);
    for (Race race : {Race::Human, Race::Orc}) {
      const bool chosen = form.race == race;
      eui::Node card = sized(260.0f, 84.0f);
      card.padding = eui::UiRect::all(eui::px(10.0f));
      card.column_gap = eui::px(10.0f);
      card.align_items = eui::AlignItems::Center;
      choice_card(b, c, card, chosen, pending, UiAction{action::Race{race}}).with_children([&](engine::ChildSpawner& k) {
        origin_crest(k, b.skin, b.images, race, 64.0f, chosen);
        eui::Node names;
        names.flex_direction = eui::FlexDirection::Column;
        names.row_gap = eui::px(4.0f);
        k.spawn(names).with_children([&](engine::ChildSpawner& n) {
          text(n, upper(origin_display_name(race)), 16.0f, chosen ? TEXT_GOLD : TEXT_DIM);
          if (chosen) spawn_plate_text(n, b.skin);
        });
        // The focus belongs to the column, not to one card, so the frame goes on the chosen card
        // and vanishes while the creation is pending.
        if (chosen && form.creation_focus == FOCUS_ORIGIN && !pending) card_focus_frame(k, b.images, 16.0f);
      });
    }
    eui::Node details;
    details.flex_direction = eui::FlexDirection::Column;
    details.margin.top = eui::px(8.0f);
    details.row_gap = eui::px(4.0f);
    c.spawn(details).with_children([&](engine::ChildSpawner& d) {
      text(d, std::string(origin_display_name(form.race)), 16.0f, TEXT_GOLD);
      text(d, std::string(origin_info(form.race).description), 13.0f, TEXT_MUTED_GOLD);
      text(d, origin_stat_lines(form.race), 13.0f, TEXT_BODY);
    });
  });
}

// Shows what the two choices add up to. It takes no pending flag because nothing in this column
// can be pressed.
void centre_column(WindowBuilder& b, engine::ChildSpawner& s, const LoginForm& form) {
  eui::Node column = fixed_column(400.0f, 6.0f);
  column.align_items = eui::AlignItems::Center;
  const ClassInfo& info = class_info(form.class_);
  s.spawn(column).with_children([&](engine::ChildSpawner& c) {
    // The box keeps its size with or without a picture, so the texts below do not jump when the
    // class changes. Its content sits at the bottom, which lets portraits of different heights
    // stand on one line.
    eui::Node box = sized(384.0f, 448.0f);
    box.flex_shrink = 0.0f;
    box.flex_direction = eui::FlexDirection::Column;
    box.justify_content = eui::JustifyContent::End;
    box.align_items = eui::AlignItems::Center;
    c.spawn(box).with_children([&](engine::ChildSpawner& p) {
      if (std::optional<ImageRef> portrait = ui_image(b.images, fmt::format("portrait_{}", info.key))) {
        // Both origins share the portrait of the class: an orc gets the full 384 by 448 with a
        // green tint, a human about 343 by 400 in plain colours.
        const bool orc = form.race == Race::Orc;
        const float scale = orc ? 1.0f : 0.8928571f;
        p.spawn(sized(384.0f * scale, 448.0f * scale), image_of(*portrait, orc ? ORC_PORTRAIT_TINT : Color::srgb(1.0f, 1.0f, 1.0f)));
      } else if (std::optional<ImageRef> icon = ui_image(b.images, fmt::format("class_{}", info.key))) {
        // The class icon is used when there is no portrait; with neither image the box stays
        // empty.
        eui::Node picture = sized(256.0f, 256.0f);
        picture.align_self = eui::AlignSelf::Center;
        p.spawn(picture, image_of(*icon));
      }
    });
    eui::Node divider;
    divider.width = eui::px(256.0f);
    if (std::optional<ImageRef> image = ui_image(b.images, "divider")) {
      divider.height = eui::px(12.0f);
      c.spawn(divider, image_of(*image));
    } else {
      // Without the image a gold line one pixel high divides picture and text.
      divider.height = eui::px(1.0f);
      c.spawn(divider, eui::BackgroundColor{ACCENT_GOLD});
    }
    centred(c, fmt::format("{} {}", origin_display_name(form.race), class_display_name(form.class_)), 16.0f, TEXT_GOLD);
    centred(c, fmt::format("\"{}\"", info.description), 13.0f, TEXT_MUTED_GOLD);
    centred(c, fmt::format("Weapons: {}", weapon_kind_names(form.class_)), 13.0f, TEXT_BODY);
    centred(c, fmt::format("Armour: {}", armour_weight_names(form.class_)), 13.0f, TEXT_BODY);
  });
}

// Two cards of 210 and the gap of 16 fill the width of 436 exactly, so the four cards wrap into
// two rows. A wider card or gap would put each card on a row of its own unless the grid grows too.
void class_column(WindowBuilder& b, engine::ChildSpawner& s, const LoginForm& form, bool pending) {
  s.spawn(fixed_column(436.0f, 8.0f)).with_children([&](engine::ChildSpawner& c) {
    text(c, "CLASS", 13.0f, TEXT_DIM);
    eui::Node grid;
    grid.width = eui::px(436.0f);
    grid.flex_wrap = eui::FlexWrap::Wrap;
    grid.row_gap = eui::px(16.0f);
    grid.column_gap = eui::px(16.0f);
    c.spawn(grid).with_children([&](engine::ChildSpawner& g) {
      for (Class cls : {Class::Knight, Class::Cleric, Class::Warrior, Class::Wizard}) {
        const bool chosen = form.class_ == cls;
        const ClassInfo& info = class_info(cls);
        eui::Node card = sized(210.0f, 190.0f);
        card.padding = eui::UiRect::all(eui::px(12.0f));
        card.flex_direction = eui::FlexDirection::Column;
        card.row_gap = eui::px(4.0f);
        choice_card(b, g, card, chosen, pending, UiAction{action::Class{cls}}).with_children([&](engine::ChildSpawner& k) {
          // There is no replacement for a missing icon here; the card then begins with the class
          // name.
          if (std::optional<ImageRef> icon = ui_image(b.images, fmt::format("class_{}", info.key))) {
            k.spawn(sized(48.0f, 48.0f), image_of(*icon, chosen ? Color::srgb(1.0f, 1.0f, 1.0f) : UNLIT));
          }
          text(k, upper(class_display_name(cls)), 16.0f, chosen ? TEXT_GOLD : TEXT_DIM);
          text(k, std::string(info.role), 13.0f, TEXT_DIM);
          if (chosen) spawn_plate_text(k, b.skin);
          // Worked out for the chosen origin, so the figures on all four cards are looked up again
          // when the origin changes.
          const auto [hp, mp] = start_health_and_mana(form.race, cls);
          text(k, fmt::format("HP {}   MP {}", hp, mp), 13.0f, chosen ? TEXT_BODY : TEXT_DIM);
          if (chosen && form.creation_focus == FOCUS_CLASS && !pending) card_focus_frame(k, b.images, 16.0f);
        });
      }
    });
  });
}

}  // namespace

// Lays out the three columns and fills in the name entry and the buttons. While a creation is
// pending the form is still drawn, but the cards, the name field, Back and the main button get no
// action, in line with what locked_while_creating refuses.
void build_hero_creation(WindowBuilder& b, const GameState& gs, const LoginForm& form) {
  const bool pending = form.pending_creation.has_value();
  heading(b, "Create a hero");
  eui::Node row;
  row.padding.top = eui::px(6.0f);
  row.column_gap = eui::px(16.0f);
  row.align_items = eui::AlignItems::Start;
  b.body.spawn(row).with_children([&](engine::ChildSpawner& r) {
    origin_column(b, r, form, pending);
    centre_column(b, r, form);
    class_column(b, r, form, pending);
  });

  const bool name_focus = form.creation_focus == FOCUS_NAME && !pending;
  NameEntry entry;
  // The underscore is a drawn cursor. It exists only in the shown text, so the length counter and
  // the name check below do not see it.
  entry.value = fmt::format("{}{}", form.hero_name(), name_focus ? "_" : "");
  const ToneText counter = name_length_counter(form.hero_name());
  entry.first_hint = counter.text;
  entry.first_tone = counter.tone;
  const ToneText status = hero_name_status(form, gs.clock);
  entry.second_hint = status.text;
  entry.second_tone = status.tone;
  if (!pending) entry.action = UiAction{action::Field{FIELD_HERO_NAME}};
  b.spec.name_entry = std::move(entry);
  if (!pending) b.spec.back = UiAction{action::Back{}};
  b.spec.name_focused = name_focus;
  b.spec.back_focused = form.creation_focus == FOCUS_BACK && !pending;
  if (!pending) {
    b.spec.primary_label = "Create & enter";
    // Uses the same trim and check as send_create_character, so the button has an action only for
    // a name that would be sent. For other names the label stays, the action is left empty and the
    // hint gives the reason.
    if (protocol::valid_ascii_name(trim_white_space(form.hero_name())))
      b.spec.primary_action = UiAction{action::Create{}};
    b.spec.hint = "Type a name that fits the rules first.";
  } else {
    // Depends on the clock at build time, so the dots move only when the window is built again.
    b.spec.primary_label = creating_label(gs.clock, form.creation_sent_at);
    b.spec.hint = "Creating: waiting for the server's answer.";
  }
  b.spec.primary_focused = form.creation_focus == FOCUS_CREATE && !pending;
}

}  // namespace tw::client::ui
