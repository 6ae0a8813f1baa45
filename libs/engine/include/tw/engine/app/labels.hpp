#pragma once
// Names of schedules and system sets. Both are compared by name.

#include <string_view>

namespace tw::engine {

struct ScheduleLabel {
  std::string_view name;
  friend constexpr bool operator==(ScheduleLabel a, ScheduleLabel b) { return a.name == b.name; }
};

// Runs once, before the first frame.
inline constexpr ScheduleLabel Startup{"Startup"};
// Every frame, in this order.
inline constexpr ScheduleLabel First{"First"};
inline constexpr ScheduleLabel PreUpdate{"PreUpdate"};
inline constexpr ScheduleLabel Update{"Update"};
inline constexpr ScheduleLabel PostUpdate{"PostUpdate"};
inline constexpr ScheduleLabel Last{"Last"};
// Drawing and presentation of the frame.
inline constexpr ScheduleLabel Render{"Render"};

struct SystemSet {
  std::string_view name;
  friend constexpr bool operator==(SystemSet a, SystemSet b) { return a.name == b.name; }
};

// The engine's own named sets. Plugins put their systems in these; game
// systems order themselves against them.
namespace sets {
// PreUpdate: window and device events become engine events, then input state.
inline constexpr SystemSet WindowEvents{"WindowEvents"};
inline constexpr SystemSet Input{"Input"};
// PreUpdate, after Input: which interface node is under the pointer.
inline constexpr SystemSet UiPicking{"UiPicking"};
// PostUpdate, in this order.
inline constexpr SystemSet AnimationTransitions{"AnimationTransitions"};
inline constexpr SystemSet Animation{"Animation"};
inline constexpr SystemSet UiLayout{"UiLayout"};
inline constexpr SystemSet TransformPropagation{"TransformPropagation"};
inline constexpr SystemSet Visibility{"Visibility"};
// Render, in this order: the frame begins (context current, window
// cleared), the renderer gathers what to draw, draws the 3D scene, the
// interface draws over it, screenshots read the finished picture, and the
// frame is presented.
inline constexpr SystemSet FrameBegin{"FrameBegin"};
inline constexpr SystemSet Extract{"Extract"};
inline constexpr SystemSet Draw3d{"Draw3d"};
inline constexpr SystemSet DrawUi{"DrawUi"};
inline constexpr SystemSet Capture{"Capture"};
inline constexpr SystemSet Present{"Present"};
// Drawing that is neither 3D nor interface: after the 3D scene, before the interface.
inline constexpr SystemSet Draw{"Draw"};
}  // namespace sets

}  // namespace tw::engine
