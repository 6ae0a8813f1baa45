#pragma once
// UiPlugin: the retained interface. A UI entity carries Node; children link
// through the world's hierarchy; optional components give it text (Text,
// TextShadow), an image (ImageNode), a look (BackgroundColor, BorderColor,
// BorderRadius, BackgroundGradient, BorderGradient, BoxShadow, Outline), a
// post-layout UiTransform, stacking (ZIndex, GlobalZIndex), Visibility (the
// engine's),
// a ScrollPosition and picking (Interaction).
//
// Systems: picking in PreUpdate, set sets::UiPicking (against the previous
// frame's layout); layout in PostUpdate, set sets::UiLayout, which writes
// ComputedNode, UiGlobalTransform, CalculatedClip and TextLayoutInfo; drawing
// in Render, set sets::Draw, over whatever the frame holds (when a GL
// context exists).
//
// Resources: FontSet (with the embedded faces registered, the regular sans
// as the default face, unless embedded_fonts is false), Assets<Image>,
// TextPipeline, UiStack, UiPointer, and UiTarget when the app sets it.

#include <cstdint>
#include <optional>
#include <vector>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine {
class App;
class World;
}  // namespace tw::engine

namespace tw::engine::ui {

struct UiPlugin {
  bool embedded_fonts = true;
  void build(App& app) const;
};

// Marks the camera the interface is drawn through: the interface is laid
// out on that camera's target (the window, or the image it renders into)
// and drawn over it, so captures of the image include it.
struct IsDefaultUiCamera {};

// Overrides the surface the interface is laid out on (tests, tools).
// Otherwise: the target of the camera marked IsDefaultUiCamera, else the
// primary window.
struct UiTarget {
  std::uint32_t physical_width = 0;
  std::uint32_t physical_height = 0;
  float scale_factor = 1.0f;
};

// Every laid-out node in draw order (later entries on top), with whether
// it is visible after inheritance.
struct UiStack {
  struct Entry {
    Entity entity;
    bool visible = true;
  };
  std::vector<Entry> entries;
};

// The systems, for apps that assemble their own schedules and for tests.
void ui_layout_system(World& world);

// Whether a target point (physical px) lies in a laid-out node's border
// box, under its transform and within its clip.
bool node_contains_point(const World& world, Entity node, Vec2 physical_point);

}  // namespace tw::engine::ui
