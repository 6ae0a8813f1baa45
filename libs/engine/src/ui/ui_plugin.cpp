/*
 * Installs the UI: puts the resources its systems share into the world, then schedules picking in
 * PreUpdate and layout in PostUpdate.
 */
#include "tw/engine/ui/ui_plugin.hpp"

#include "ui_picking.hpp"

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ui/embedded_fonts.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/text_pipeline.hpp"

namespace tw::engine::ui {

void UiPlugin::build(App& app) const {
  World& w = app.world();
  // A FontSet inserted before this runs is kept as it is, and embedded_fonts then has no effect.
  if (!w.contains_resource<FontSet>()) {
    FontSet fonts;
    if (embedded_fonts) register_embedded_fonts(fonts);
    w.insert_resource(std::move(fonts));
  }
  app.init_resource<Assets<Image>>();
  app.init_resource<TextPipeline>();
  app.init_resource<UiStack>();
  app.init_resource<UiPointer>();
  app.add_systems(PreUpdate, sys<ui_picking_system>.in_set(sets::UiPicking));
  app.add_systems(PostUpdate, sys<ui_layout_system>.in_set(sets::UiLayout));
}

}  // namespace tw::engine::ui
