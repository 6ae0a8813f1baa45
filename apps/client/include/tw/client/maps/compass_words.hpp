#pragma once
#include <string>

namespace tw::client::maps {

// "here" within 3 m, else the distance and direction, e.g. "37 m north-east".
// dx, dz: target minus viewer, metres (x east, z south).
std::string compass_words(float dx, float dz);

}  // namespace tw::client::maps
