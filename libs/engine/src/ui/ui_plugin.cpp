#include "tw/engine/ui/ui_plugin.hpp"

#include "ui_picking.hpp"

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/text_pipeline.hpp"

namespace tw::engine::ui {

void UiPlugin::build(App& app) const {
  app.init_resource<FontSet>();
  app.init_resource<Assets<Image>>();
  app.init_resource<TextPipeline>();
  app.init_resource<UiStack>();
  app.init_resource<UiPointer>();
  app.add_systems(PreUpdate, sys<ui_picking_system>.in_set(sets::UiPicking));
  app.add_systems(PostUpdate, sys<ui_layout_system>.in_set(sets::UiLayout));
}

}  // namespace tw::engine::ui
