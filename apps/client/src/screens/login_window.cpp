/*
 * Lays out the login window from the form and the game state, keeping nothing between builds.
 * build_login_window places the header, three labelled fields and the help text, then picks one of
 * two endings: a disabled button with the pending notice, or a live button with the notice, if
 * there is one, in red. login_waiting decides between them.
 */
#include <utility>

#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

namespace {

constexpr std::string_view TAGLINE = "Drop in, hold the spot, get out with the bag.";
constexpr std::string_view LOGIN_HELP =
    "No account yet? On an invite-only server, use the account name and invite code you were sent; otherwise your "
    "first login creates it. Tab moves between fields.";
constexpr std::string_view LOGIN_LABEL = "Log in (Enter)";
constexpr std::string_view NO_ANSWER = "No answer from the server yet. Log in tries again.";

// Centres in two ways: justify acts on the lines within the text, align_self on the node within
// its parent.
engine::EntityCommands centred_text(engine::ChildSpawner& s, std::string text, Color colour) {
  eui::Text t = eui::Text::plain(std::move(text), 13.0f, colour, {BODY_FACE});
  t.justify = eui::Justify::Center;
  eui::Node n;
  n.align_self = eui::AlignSelf::Center;
  return s.spawn(n, std::move(t));
}

void login_header(WindowBuilder& b) {
  eui::Node column;
  column.flex_direction = eui::FlexDirection::Column;
  column.padding = eui::UiRect::px(0.0f, 0.0f, 8.0f, 8.0f);
  column.row_gap = eui::px(6.0f);
  column.align_items = eui::AlignItems::Center;
  column.flex_shrink = 0.0f;
  b.body.spawn(column).with_children([&](engine::ChildSpawner& c) {
    TypedText title = typed_text("TARNWICK", TITLE_TYPE, TEXT_GOLD);
    title.text.justify = eui::Justify::Center;
    c.spawn(eui::Node{}, std::move(title.text), title.typed,
            eui::TextShadow{Color::srgba(0.0f, 0.0f, 0.0f, 0.9f), engine::Vec2{2.0f, 2.0f}});
    spawn_divider(c, b.images, eui::px(300.0f));
    centred_text(c, std::string(TAGLINE), TEXT_MUTED_GOLD);
  });
}

// Gives one star per character rather than per byte, so an accented letter stored in two bytes
// still shows as one star.
std::string masked_text(std::string_view value) { return std::string(tw::utf8_length(value), '*'); }

}  // namespace

// The index picks the text to show and is also carried by the plate's action, so it must be a
// valid position in the form's texts.
void login_field(engine::ChildSpawner& body, const SkinTextures& skin, const LoginForm& form, std::size_t index,
                 std::string_view label, bool masked) {
  text_line(body, label, TEXT_DIM);
  eui::Node plate;
  plate.padding = eui::UiRect::px(8.0f, 8.0f, 5.0f, 5.0f);
  plate.align_items = eui::AlignItems::Center;
  plate.flex_shrink = 0.0f;
  engine::EntityCommands p =
      body.spawn(plate, sliced_image_node(skin.slot, 6.0f), Interaction::None, UiAction{action::Field{index}});
  // Focus is read from the form, so the KeyFocus marker and the caret follow the same field that
  // login_key types into.
  const bool focused = form.focused_field == index;
  if (focused) p.insert(KeyFocus{});
  const std::string& value = form.texts[index];
  p.with_children([&](engine::ChildSpawner& c) {
    c.spawn(eui::Node{}, eui::Text::plain(masked ? masked_text(value) : value, 13.0f, TEXT_BODY, {BODY_FACE}));
    if (focused) {
      eui::Node caret;
      caret.width = eui::px(2.0f);
      caret.height = eui::px(15.0f);
      caret.margin.left = eui::px(1.0f);
      c.spawn(caret, eui::BackgroundColor{TEXT_GOLD}, Visibility::Inherited, Caret{});
    }
  });
}

// All three must hold: an attempt was made, less than LOGIN_GUARD_S has passed since, and the
// notice is still the connecting one. A different notice therefore ends the wait at once.
bool login_waiting(const GameState& gs, const LoginForm& form) {
  return form.attempt && gs.clock < *form.attempt + LOGIN_GUARD_S && gs.notice == CONNECTING_NOTICE;
}

void build_login_window(WindowBuilder& b, const GameState& gs, const LoginForm& form) {
  login_header(b);
  login_field(b.body, b.skin, form, FIELD_SERVER, "Server", false);
  login_field(b.body, b.skin, form, FIELD_ACCOUNT, "Account", false);
  login_field(b.body, b.skin, form, FIELD_PASSWORD, "Password", true);
  text_line(b.body, LOGIN_HELP, TEXT_DIM);

  // Both endings use this node, so the button keeps its width and margins when it switches between
  // live and disabled.
  eui::Node button;
  button.width = eui::px(200.0f);
  button.margin.top = eui::px(4.0f);
  button.padding = eui::UiRect::px(12.0f, 12.0f, 5.0f, 5.0f);
  button.align_self = eui::AlignSelf::Center;
  button.justify_content = eui::JustifyContent::Center;
  if (login_waiting(gs, form)) {
    spawn_disabled_button(b.body, b.skin, b.images, ButtonTone::Primary, std::string(LOGIN_LABEL),
                          "Waiting for the server's answer.", button);
    // PendingDots receives the text without its trailing ellipses. Each takes three bytes in
    // UTF-8, so a notice ending in two of them loses six bytes.
    std::string base = gs.notice;
    while (base.size() >= 3 && base.compare(base.size() - 3, 3, "\u2026") == 0) base.erase(base.size() - 3);
    centred_text(b.body, base, ACCENT_GOLD).insert(PendingDots{base});
    footer_button(b, "Quit game", UiAction{action::QuitNow{}});
    return;
  }
  spawn_button(b.body, b.skin, b.images, UiAction{action::Login{}}, std::string(LOGIN_LABEL), std::nullopt, true,
               button);
  if (!gs.notice.empty()) {
    // A connecting notice that gets this far is no longer being waited on, for instance because
    // the guard time ran out, so NO_ANSWER takes its place. Other notices are shown as they are.
    centred_text(b.body, gs.notice == CONNECTING_NOTICE ? std::string(NO_ANSWER) : gs.notice, TEXT_RED);
  }
  footer_button(b, "Quit game", UiAction{action::QuitNow{}});
}

}  // namespace tw::client::ui
