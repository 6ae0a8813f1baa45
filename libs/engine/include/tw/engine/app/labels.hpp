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
// PostUpdate, in this order.
inline constexpr SystemSet AnimationTransitions{"AnimationTransitions"};
inline constexpr SystemSet Animation{"Animation"};
inline constexpr SystemSet UiLayout{"UiLayout"};
inline constexpr SystemSet TransformPropagation{"TransformPropagation"};
inline constexpr SystemSet Visibility{"Visibility"};
// Render, in this order.
inline constexpr SystemSet FrameBegin{"FrameBegin"};
inline constexpr SystemSet Draw{"Draw"};
inline constexpr SystemSet Present{"Present"};
}  // namespace sets

}  // namespace tw::engine
