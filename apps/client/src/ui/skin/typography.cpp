/*
 * Turns Typed records into text and keeps that text at the size for the current screen. typed_text
 * builds at the normal size and returns the record beside the text; update_large_screen sets
 * TypeStep to 0 or 1; apply_typography then resizes whatever the step or a changed record affects.
 * Text made on a large screen thus starts at the normal size and is raised when apply_typography
 * meets it as newly added.
 */
#include "tw/client/ui/skin/typography.hpp"

#include "tw/client/ui/skin/skin.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

TextFont text_font(const Typed& typed) {
  eui::FontId face = BODY_FACE;
  switch (typed.family) {
    case TypeFamily::Display: face = DISPLAY_FACE; break;
    case TypeFamily::Mono: face = DATA_FACE; break;
    case TypeFamily::Sans: face = typed.weight >= 600 ? STRONG_FACE : BODY_FACE; break;
  }
  TextFont font;
  // The body face follows any other face as the fallback and is not listed twice. Sans at weight
  // 700 gives the strong face, then the body face.
  font.faces = face == BODY_FACE ? std::vector<eui::FontId>{BODY_FACE} : std::vector<eui::FontId>{face, BODY_FACE};
  font.size = typed.normal_size;
  font.weight = typed.weight;
  return font;
}

TypedText typed_text(std::string text, const Typed& typed, engine::Color colour) {
  TextFont font = text_font(typed);
  TypedText out;
  out.text = eui::Text::plain(std::move(text), font.size, colour, std::move(font.faces));
  out.text.line_height = typed.normal_line;
  // Tracking is a share of the font size: 0.05 at size 16 gives 0.8. apply_typography uses the
  // same formula, so text at the normal size compares equal there and is not rewritten.
  out.text.letter_spacing = typed.tracking * typed.normal_size;
  out.typed = typed;
  return out;
}

// Both limits must be met, in logical pixels: 2560 by 1440 at scale 2 is 1280 by 720 and does not
// count as large.
bool is_large_screen(float logical_width, float logical_height) {
  return logical_width >= 1600.0f && logical_height >= 900.0f;
}

// Takes the surface size from UiTarget first, then from the camera's image, then from the primary
// window. With none of them the step keeps its value.
void update_large_screen(engine::Option<engine::Res<eui::UiTarget>> target,
                         engine::Query<const engine::Camera, engine::With<eui::IsDefaultUiCamera>> cameras,
                         engine::Option<engine::Res<engine::Assets<engine::Image>>> images,
                         engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                         engine::ResMut<TypeStep> step) {
  float w = 0.0f;
  float h = 0.0f;
  // The interface camera's image, when it renders into one that has loaded (as the layout finds its surface).
  const engine::Image* image = nullptr;
  float image_scale = 1.0f;
  for (const engine::Camera& camera : cameras) {
    if (!camera.is_active) continue;
    if (const auto* it = std::get_if<engine::ImageTarget>(&camera.target)) {
      const engine::Image* img = images ? (*images)->get(it->image) : nullptr;
      // A camera whose image is not loaded or has no size is passed over, and the next one is
      // tried. An active camera with another kind of target ends the search with image still null,
      // which leads to the window.
      if (img == nullptr || img->width == 0 || img->height == 0) continue;
      image = img;
      image_scale = it->scale_factor > 0.0f ? it->scale_factor : 1.0f;
    }
    break;  // the first known target: an image, or the window below
  }
  if (target) {
    const eui::UiTarget& t = **target;
    w = static_cast<float>(t.physical_width) / t.scale_factor;
    h = static_cast<float>(t.physical_height) / t.scale_factor;
  } else if (image != nullptr) {
    w = static_cast<float>(image->width) / image_scale;
    h = static_cast<float>(image->height) / image_scale;
  } else if (auto window = windows.single()) {
    const engine::Window& win = *window;
    w = static_cast<float>(win.physical_width) / win.scale_factor();
    h = static_cast<float>(win.physical_height) / win.scale_factor();
  } else {
    return;
  }
  step.set_if_changed(TypeStep{static_cast<std::uint8_t>(is_large_screen(w, h) ? 1 : 0)});
}

void apply_typography(
    engine::Res<TypeStep> step,
    engine::Query<Typed, engine::Option<eui::Text>, engine::Option<const LargeRaise>, engine::Option<eui::Node>>
        typed) {
  const bool step_changed = step.is_changed();
  const bool large = step->value == 1;
  for (auto [t, text, raise, node] : typed) {
    // A change of step touches every record; otherwise only new or changed ones are worked on.
    if (!step_changed && !t.is_changed() && !t.is_added()) continue;
    const Typed& rec = *t;
    const float size = large ? rec.large_size : rec.normal_size;
    const float line = large ? rec.large_line : rec.normal_line;
    if (text) {
      const eui::Text& cur = **text;
      // Compared before writing, so text that already fits is not marked as changed.
      bool differs = cur.line_height != std::optional<float>(line) || cur.letter_spacing != rec.tracking * size;
      for (const eui::TextSpan& span : cur.spans) differs = differs || span.font_size != size;
      if (differs) {
        eui::Text& w = text->write();
        for (eui::TextSpan& span : w.spans) span.font_size = size;
        w.line_height = line;
        w.letter_spacing = rec.tracking * size;
      }
    }
    if (raise && node) {
      // The large step lifts the node by px, hence the minus sign, and the normal step returns it
      // to automatic placement.
      const eui::Val top = large ? eui::px(-raise->px) : eui::Val::auto_();
      if ((*node)->top != top) node->write().top = top;
    }
  }
}

}  // namespace tw::client::ui
