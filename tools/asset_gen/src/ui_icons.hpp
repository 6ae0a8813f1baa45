// Pictograms shared by the interface images: small vector drawings of the
// things an icon stands for, drawn into a square area.
#pragma once

#include <string>

#include "image.hpp"

namespace tw::asset_gen {

enum class Glyph {
  Sword,
  Mace,
  Dagger,
  Spear,
  Greatsword,
  Staff,
  Shield,
  Helmet,
  Chest,
  Legs,
  Boots,
  Gloves,
  Necklace,
  Ring,
  Earring,
  Bone,
  Hide,
  Ore,
  Coal,
  Thread,
  Sack,
  Crystal,
  Gem,
  Scroll,
  Potion,
  Coin,
  Anvil,
  Scale,
  Cog,
  Pouch,
  Star,
  Flame,
  Snowflake,
  Cross,
  Fist,
  Swirl,
  Moon,
  Heart,
  Lock,
  Trash,
  Pip,
  Arrow,
  Eye,
  Book,
  House,
  Flag,
  Tent,
  Paw,
  Skull,
};

// Draws `g` in the square (x, y, size) in colour `c` with a darker rim `rim`.
void draw_glyph(Image& img, Glyph g, float x, float y, float size, Rgba c, Rgba rim);

}  // namespace tw::asset_gen
