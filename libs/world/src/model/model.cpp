/*
 * Turns ground kinds and load errors into text, the errors with a prefix that tells their kind.
 */
#include "tw/world/model.hpp"

namespace tw::world {

const char* ground_name(Ground g) {
  switch (g) {
    case Ground::Grass: return "Grass";
    case Ground::Dirt: return "Dirt";
    case Ground::Road: return "Road";
    case Ground::Rock: return "Rock";
    case Ground::Sand: return "Sand";
    case Ground::Paved: return "Paved";
    case Ground::Water: return "Water";
    case Ground::Forest: return "Forest";
  }
  // Reached only by a value outside the enumerators; with no default case above, compilers can
  // warn when a new one lacks its name.
  return "Unknown";
}

std::string world_error_text(const WorldError& e) {
  switch (e.kind) {
    case WorldError::Kind::Io: return "world io: " + e.text;
    case WorldError::Kind::Parse: return "world parse: " + e.text;
    case WorldError::Kind::Invalid: return "world invalid: " + e.text;
  }
  return e.text;
}

}  // namespace tw::world
