/*
 * Rebuilds the framework window: the children of the single WindowRoot entity, made afresh from
 * the game state and the login form. Each run first decides whether a rebuild is due, from the
 * dirty flag, a changed inventory snapshot or a timed refresh, and an idle frame stops there. A
 * due run stamps its bookkeeping, resets per-screen state when the screen key changed, then hides,
 * fades or rebuilds the root. The helpers above the system only compute keys, conditions and
 * geometry.
 */
#include "tw/client/screens/windows_system.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/windows/chrome.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;
namespace ow = open_window;

namespace {

// Tests that a window is open before looking at its type, so with no open window the answer is
// false for every W.
template <class W>
bool window_is(const GameState& gs) {
  return gs.open_window && std::holds_alternative<W>(*gs.open_window);
}

// The server reports no count of Scrolls of Escape, so none are counted.
constexpr std::uint32_t ESCAPE_SCROLLS = 0;

// Puts the left edge at the middle and pulls it back by half the width: a width of 360 gives a
// left margin of -180. Right and bottom go to auto so that values left by an earlier placement
// don't stretch the node.
void centred_at(eui::Node& n, float width, eui::Val top) {
  n.width = eui::px(width);
  n.left = eui::percent(50.0f);
  n.right = eui::Val::auto_();
  n.top = top;
  n.bottom = eui::Val::auto_();
  n.margin = eui::UiRect::px(-width / 2.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

// Entering is tested before creating, so it wins if both are set. The caller compares the key with
// the remembered one to notice a change of screen.
std::optional<std::string> framework_screen_key(const GameState& gs, const LoginForm& form) {
  if (gs.phase != GamePhase::Characters) return screen_key(gs);
  if (form.entering) return std::string("entering");
  if (form.creating) return std::string("create");
  return std::string("characters");
}

// True while the content changes with time alone, without anything setting dirty. The connecting
// notice counts only while the attempt is younger than CONNECTING_REFRESH_S, so a notice that
// stays up stops causing rebuilds.
bool refresh_mode(const GameState& gs, const LoginForm& form) {
  if (window_is<ow::Character>(gs) || window_is<ow::Leave>(gs)) return true;
  if (own_hero_dead(gs) || form.pending_creation) return true;
  return gs.notice == CONNECTING_NOTICE && form.attempt && gs.clock - *form.attempt < CONNECTING_REFRESH_S;
}

// Holds the figures whose change must redraw an open inventory. It is compared with the copy
// stored at the last rebuild.
InventorySnapshot inventory_snapshot_of(const GameState& gs) {
  return InventorySnapshot{gs.own_stats.crowns, ESCAPE_SCROLLS, gs.own_stats.load, gs.own_stats.capacity};
}

// Edits a copy of the current node, so margin and max height are reset first; otherwise a centred
// screen would leave its negative margin on a docked one. The phase is tested before the open
// window, and the first matching case returns.
eui::Node root_geometry(eui::Node n, const GameState& gs, const LoginForm& form, const WindowPlaces& places) {
  n.margin = eui::UiRect::all(eui::px(0.0f));
  n.max_height = eui::percent(76.0f);
  if (gs.phase == GamePhase::Login) {
    n.width = eui::px(440.0f);
    n.left = eui::percent(50.0f);
    n.right = eui::Val::auto_();
    n.top = eui::percent(16.0f);
    n.margin.left = eui::px(-220.0f);
    return n;
  }
  if (gs.phase == GamePhase::Characters) {
    n.max_height = eui::percent(94.0f);
    if (form.entering) {
      centred_at(n, 360.0f, eui::percent(38.0f));
    } else if (form.creating) {
      centred_at(n, 1160.0f, eui::percent(3.0f));
    } else {
      centred_at(n, 560.0f, eui::percent(8.0f));
    }
    return n;
  }
  const bool dead = own_hero_dead(gs);
  if (window_is<ow::Menu>(gs)) {
    centred_at(n, 300.0f, eui::percent(28.0f));
    return n;
  }
  if (window_is<ow::Leave>(gs) || window_is<ow::Destroy>(gs) || window_is<ow::FriendRemove>(gs)) {
    centred_at(n, 400.0f, eui::percent(28.0f));
    return n;
  }
  // With a dead hero an open map skips this case and gets the 420 px placement at the end.
  if (window_is<ow::Map>(gs) && !dead) {
    n.width = eui::px(900.0f);
    n.left = eui::percent(50.0f);
    n.right = eui::Val::auto_();
    n.top = eui::percent(50.0f);
    // Half of the 900 px width to the left and 265 px up from the middle, which centres a box 530
    // px high.
    n.margin = eui::UiRect::px(-450.0f, 0.0f, -265.0f, 0.0f);
    return n;
  }
  // In the World phase windows_system gets here only for a dead hero, because it returns earlier
  // when there is nothing to show.
  if (!gs.open_window) {
    n.width = eui::px(360.0f);
    n.left = eui::px(16.0f);
    n.right = eui::Val::auto_();
    n.top = eui::percent(24.0f);
    return n;
  }
  n.width = eui::px(window_is<ow::Help>(gs) ? 660.0f : 420.0f);
  std::optional<std::pair<float, float>> place;
  // A saved position wins. Without a key or a saved place the window docks 10 px from the right
  // edge, with left set to auto so that the right offset counts.
  if (std::optional<std::string> key = window_place_key(gs)) place = saved_window_position(places, *key);
  if (place) {
    n.left = eui::px(place->first);
    n.top = eui::px(place->second);
    n.right = eui::Val::auto_();
  } else {
    n.left = eui::Val::auto_();
    n.right = eui::px(10.0f);
    n.top = eui::px(70.0f);
  }
  return n;
}

void windows_system(engine::ResMut<GameState> gs, engine::ResMut<LoginForm> form, engine::ResMut<WindowPlaces> places,
                    engine::Res<ShopPlan> plan, engine::Option<engine::Res<SkinTextures>> skin_res,
                    engine::Option<engine::Res<UiImages>> images_res, engine::Option<engine::Res<WindowFade>> fade,
                    engine::Query<engine::Entity, engine::Option<const Closing>, engine::Option<const engine::Children>,
                                  eui::Node, Visibility, engine::With<WindowRoot>>
                        roots,
                    engine::Query<Visibility, engine::With<Scrim>, engine::Without<WindowRoot>> scrims,
                    engine::Commands commands) {
  // Before the HUD set-up has run there is nothing to build with.
  if (!skin_res || !images_res) return;
  const SkinTextures* skin = skin_res.get();
  const UiImages* images = images_res.get();
  // The decision reads only: an idle frame marks nothing changed.
  const bool refresh = refresh_mode(*gs, *form);
  // Only an open inventory is compared. Setting dirty here carries the run past the test below.
  if (window_is<ow::Inventory>(*gs) && inventory_snapshot_of(*gs) != form->inventory_snapshot) gs.write().dirty = true;
  const bool due = refresh && gs->clock - form->last_rebuild > REFRESH_PERIOD_S;
  if (!due && !gs->dirty) return;

  GameState& state = gs.write();
  LoginForm& login = form.write();
  // The request counts as handled from here on, even when a return below skips the build.
  state.dirty = false;
  login.last_rebuild = state.clock;
  login.inventory_snapshot = inventory_snapshot_of(state);
  state.char_list_signature = character_list_signature(state);

  // Without a key the remembered screen stays, so coming back to the same screen doesn't reset its
  // tab or scroll here. A different key also ends a drag begun on the old screen.
  if (std::optional<std::string> key = framework_screen_key(state, login); key && key != places->screen) {
    WindowPlaces& p = places.write();
    p.screen = std::move(key);
    p.tab_scroll.clear();
    p.thumb_drag = false;
    p.dragging = false;
    state.dialog_tab = 0;
  }

  auto root_item = roots.single();
  if (!root_item) return;
  auto [root, closing, children, node, visibility] = *root_item;
  bool hide = false;
  if (state.phase == GamePhase::World && !state.open_window && !own_hero_dead(state)) {
    if (closing) return;
    // With a fade the old children stay in place and the root is only marked Closing. Without one,
    // or when already hidden, it is cleared and hidden at once.
    if (fade && *visibility != Visibility::Hidden) {
      commands.entity(root).insert(Closing{});
      return;
    }
    hide = true;
  } else if (closing) {
    // Something is to be shown again, so a closing already under way is cancelled.
    commands.entity(root).remove<Closing>();
  }

  // Old children go before new ones are built, and also when hiding, so a hidden root keeps no
  // contents.
  if (children) {
    for (engine::Entity child : children->entities) commands.entity(child).despawn_recursive();
  }
  visibility.set_if_changed(hide ? Visibility::Hidden : Visibility::Inherited);
  const Visibility scrim = state.phase == GamePhase::World ? Visibility::Hidden : Visibility::Inherited;
  for (auto s : scrims) s.set_if_changed(scrim);
  if (hide) return;

  node.set_if_changed(root_geometry(*node, state, login, *places));
  ChromeContext ctx{
      state, *skin, *images, *places, login.creating, login.entering.has_value(), login.pending_creation.has_value(),
      {}};
  // The hooks capture locals by reference, so they are valid only until this function returns.
  ctx.hooks.scroll_count = [&](engine::ChildSpawner& s, std::uint32_t n) {
    inventory::spawn_scroll_count(s, *skin, *images, n);
  };
  ctx.hooks.trash_slot = [&](engine::ChildSpawner& s) { inventory::spawn_trash_slot(s, *skin, *images); };
  ctx.hooks.load_meter = [&](engine::ChildSpawner& s, std::uint32_t load, std::uint32_t capacity) {
    inventory::spawn_load_meter(s, InventoryFigures{ESCAPE_SCROLLS, load, capacity});
  };
  const ShopPlan& shop = *plan;
  build_window_chrome(commands, root, ctx, [&](WindowBuilder& b, bool dialog) {
    build_window_contents(b, ContentsContext{state, login, shop, dialog});
  });
}

}  // namespace tw::client::ui
