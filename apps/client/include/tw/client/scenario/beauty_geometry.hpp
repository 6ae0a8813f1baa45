#pragma once
// The beauty capture's geometry: where the camera stands and looks, where
// the hero waits out of the frame, the sun's direction and elevation, and the
// shots' names.
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>

#include "tw/client/scenario/beauty_text.hpp"
#include "tw/common/plane.hpp"
#include "tw/engine/math/quat.hpp"
#include "tw/engine/math/vec3.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// The rotation whose forward (-z) points along the direction with up as close
// to +Y as possible; forward stays -z for a zero or non-finite direction.
engine::Quat look_rotation(engine::Vec3 direction);
// Elevation in degrees of the light whose transform has the rotation.
float sun_elevation_deg(engine::Quat rotation);
// The camera's viewing direction for a heading and pitch in degrees.
engine::Vec3 view_direction(float heading_deg, float pitch_deg);

// A walkable point of the view's region 10 m behind the camera or on rings around it.
std::optional<P2> place_character_behind_camera(const world::World& w, const BeautyView& view);
std::string shot_name(std::size_t view_index, const BeautyView& view, const BeautyLight& light);
std::optional<std::tuple<BeautyView, BeautyLight, std::size_t>> shot_at(std::size_t view_index, std::size_t light_index,
                                                                        const BeautyPlan& plan);
std::string character_spot_text(const std::optional<P2>& spot);

}  // namespace tw::client
