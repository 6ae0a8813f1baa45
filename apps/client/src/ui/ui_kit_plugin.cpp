/*
 * Registers the UI kit's systems for the update schedule: scrollbars and chat jump in the window
 * input set, and dragging, widget animation and typography in the window motion set.
 */
#include "tw/client/ui/ui_kit_plugin.hpp"

#include "tw/client/core/client_sets.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client::ui {

void UiKitPlugin::build(engine::App& app) const {
  using engine::sys;
  const auto U = engine::Update;
  app.add_systems(U, engine::chain(sys<update_scrollbars>, sys<update_chat_jump>).in_set(sets::WindowInput));

  // A dragged window is placed before its fade is drawn over it.
  app.add_systems(U, sys<drag_windows>.before(sys<animate_window_fade>).in_set(sets::WindowMotion));
  // The resting look must be recorded before the press animation tints anything, so
  // update_widget_variants leads the chain. The window fade comes last, after the widgets have
  // their colours for the frame.
  app.add_systems(U, engine::chain(sys<update_widget_variants>, sys<animate_widget_press>, sys<update_widget_glow>,
                                   sys<update_cursor_icon>, sys<show_disabled_tips>, sys<update_row_hover>,
                                   sys<blink_carets>, sys<animate_pending_dots>, sys<animate_window_fade>)
                         .in_set(sets::WindowMotion));
  app.add_systems(U, sys<animate_slide_in>.in_set(sets::WindowMotion));
  app.init_resource<TypeStep>();
  app.add_systems(U, engine::chain(sys<update_large_screen>, sys<apply_typography>).in_set(sets::WindowMotion));
}

}  // namespace tw::client::ui
