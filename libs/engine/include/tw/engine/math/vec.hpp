#pragma once
// All vector types of the engine.

#include "tw/engine/math/vec2.hpp"
#include "tw/engine/math/vec3.hpp"
