/*
 * Empty generators that leave the Output they receive untouched.
 */
#include "output.hpp"
namespace tw::asset_gen {
void generate_sound_effects(Output&) {}
void generate_music(Output&) {}
}
