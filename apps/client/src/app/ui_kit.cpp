#include "tw/client/app/ui_kit.hpp"

#include "tw/client/app/net_systems.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace tw::client::ui {

void add_ui_kit(engine::App& app) {
  using engine::chain;
  using engine::sys;
  if (!app.has_plugin<engine::ui::UiPlugin>()) app.add_plugins(engine::ui::UiPlugin{});
  if (!app.has_plugin<engine::ui::UiRenderPlugin>()) app.add_plugins(engine::ui::UiRenderPlugin{});
  if (auto* fonts = app.world().get_resource_unmarked<engine::ui::FontSet>()) load_ui_fonts(*fonts);

  app.init_resource<WindowPlaces>();
  app.init_resource<WindowFade>();
  app.init_resource<TypeStep>();

  // The order among the kit's own systems. Their places against the HUD and
  // the window framework (the pointer tracking before the scroll chain; the
  // windows system before the widget chain, the drag and the type step) are
  // set where the application's update chain is assembled.
  const auto scroll_chain = chain(sys<update_scrollbars>, sys<update_chat_jump>);
  app.add_systems(engine::Update, scroll_chain.after(sys<app::net_pump>));
  app.add_systems(engine::Update, chain(sys<update_widget_variants>, sys<animate_widget_press>, sys<update_widget_glow>,
                                        sys<update_cursor_icon>, sys<show_disabled_tips>, sys<update_row_hover>,
                                        sys<blink_carets>, sys<animate_pending_dots>, sys<animate_window_fade>)
                                      .after(sys<update_chat_jump>));
  app.add_systems(engine::Update, sys<drag_windows>.after(sys<update_chat_jump>).before(sys<animate_window_fade>));
  app.add_systems(engine::Update, sys<animate_slide_in>.after(sys<app::net_pump>));
  app.add_systems(engine::Update, chain(sys<update_large_screen>, sys<apply_typography>).after(sys<update_chat_jump>));
}

}  // namespace tw::client::ui
