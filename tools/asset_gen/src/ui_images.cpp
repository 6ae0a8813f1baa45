// Interface images: the skin's nine-slice frames, item and skill icons, hero
// creation art, map marks, equipment-slot placeholders and target-frame
// portraits. Every icon is a pictogram on a tinted plate plus a short label,
// so that icons tell their keys apart at a glance.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "image.hpp"
#include "output.hpp"
#include "rng.hpp"
#include "tw/asset_manifest/ui_images.hpp"
#include "ui_icons.hpp"

#include <algorithm>

namespace tw::asset_gen {
namespace {

using asset_manifest::icon_file;
using asset_manifest::KIND_KEYS;
using asset_manifest::OWN_ITEM_ICONS;
using asset_manifest::SKILL_KEYS;
using asset_manifest::TARGET_FRAME_KINDS;

// Matches anywhere in the string, even inside a longer word, so callers that test several words
// depend on the order of their tests.
bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// Searching backwards from position 0 can only match at index 0, so the rest of the string is not
// scanned.
bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// The size check has to come first: the sizes are unsigned, and a suffix longer than the string
// would make the subtraction wrap round.
bool ends(const std::string& s, const std::string& e) {
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// callers keep it between 0 and 1.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Scales the colour channels and keeps alpha, so a translucent colour stays as translucent as it
// was. A factor of 1 changes nothing.
Rgba darker(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
const Rgba INK = {0.05f, 0.04f, 0.06f, 0.9f};
const Rgba WHITE = rgb(1, 1, 1);
const Rgba GOLD = rgb(0.92f, 0.75f, 0.3f);
const Rgba BORDER = rgb8(138, 109, 69);
// Rgba{} is opaque white; "no colour" must be said explicitly.
const Rgba CLEAR = {0, 0, 0, 0};

// A colour picked from the key's hash, so unrelated keys differ.
Rgba hashed_colour(const std::string& key, float sat, float val) {
  // The remainder gives a whole degree from 0 to 359, so the hue stays below 1; a remainder of 90
  // becomes 0.25. The same key gives the same hue on each run, but two keys can still land on one
  // degree.
  float hue = static_cast<float>(fnv1a64(key) % 360) / 360.0f;
  // Computes one channel of an HSV to RGB conversion; the offsets 5, 3 and 1 select red, green and
  // blue. For hue 0, f(5) has k = 5, which clamps to 0 and gives val, while f(3) and f(1) both
  // give val * (1 - sat): a pure red hue.
  auto f = [&](float n) {
    float k = std::fmod(n + hue * 6.0f, 6.0f);
    return val - val * sat * std::fmax(0.0f, std::fmin(std::fmin(k, 4.0f - k), 1.0f));
  };
  return rgb(f(5), f(3), f(1));
}

// The recipe for one icon: the three plan functions fill it and icon() draws it. They use
// positional braces for the first four members, so the order of those members must not change, and
// members left out take the defaults below.
struct IconPlan {
  Glyph glyph;
  Rgba glyph_colour;
  Rgba plate;
  std::string label;
  bool has_inset = false;  // a small second glyph (recipes, packs, enchantments)
  Glyph inset = Glyph::Star;
  Rgba inset_colour = rgb(0.95f, 0.95f, 0.95f);
};

// The first matching word wins, so the order of the tests is part of the result. A key that
// matches nothing gets the cog.
Glyph item_glyph(const std::string& k) {
  // Must come before the plain sword test, because "greatsword" also contains "sword".
  if (has(k, "greatsword")) return Glyph::Greatsword;
  if (has(k, "sword")) return Glyph::Sword;
  if (has(k, "mace")) return Glyph::Mace;
  if (has(k, "dagger")) return Glyph::Dagger;
  if (has(k, "spear")) return Glyph::Spear;
  if (has(k, "staff")) return Glyph::Staff;
  if (has(k, "shield")) return Glyph::Shield;
  // The slot names count only at the end of the key, so a recipe for a helmet still finds the
  // helmet here, which item_plan then moves into the inset.
  if (ends(k, "_head")) return Glyph::Helmet;
  if (ends(k, "_body")) return Glyph::Chest;
  if (ends(k, "_legs")) return Glyph::Legs;
  if (ends(k, "_feet")) return Glyph::Boots;
  if (has(k, "necklace")) return Glyph::Necklace;
  // "string" contains "ring", so keys with that word are kept out and go on to the tests below.
  if (has(k, "ring") && !has(k, "string")) return Glyph::Ring;
  if (has(k, "bone")) return Glyph::Bone;
  if (has(k, "hide") || has(k, "straps")) return Glyph::Hide;
  if (has(k, "ore")) return Glyph::Ore;
  if (has(k, "coal")) return Glyph::Coal;
  if (has(k, "thread") || has(k, "lining")) return Glyph::Thread;
  if (has(k, "crystal")) return Glyph::Crystal;
  if (has(k, "rivets")) return Glyph::Cog;
  if (has(k, "setting")) return Glyph::Gem;
  // The broad words come last, so that a weapon name or a slot suffix found above decides the
  // picture first.
  if (has(k, "armour")) return Glyph::Chest;
  if (has(k, "weapon")) return Glyph::Sword;
  return Glyph::Cog;
}

// Tests the tier words in the same order as tier_label, so the plate colour and the letter agree
// when a key holds more than one of them. Change both together.
Rgba tier_plate(const std::string& k) {
  if (has(k, "steel")) return rgb(0.36f, 0.46f, 0.58f);
  if (has(k, "iron")) return rgb(0.26f, 0.32f, 0.4f);
  if (has(k, "worn")) return rgb(0.38f, 0.33f, 0.28f);
  return rgb(0.3f, 0.28f, 0.32f);
}

std::string tier_label(const std::string& k) {
  if (has(k, "steel")) return "S";
  if (has(k, "iron")) return "I";
  if (has(k, "worn")) return "W";
  return "";
}

// Armour weight is tested before metal: a key with both "light" and "steel" gets the brown colour,
// and its tier then shows only in the plate and label. The glyph decides only when none of the
// four words is present.
Rgba material_colour(const std::string& k, Glyph g) {
  if (has(k, "robe")) return rgb(0.62f, 0.42f, 0.85f);
  if (has(k, "light")) return rgb(0.7f, 0.5f, 0.3f);
  if (has(k, "steel")) return rgb(0.88f, 0.92f, 0.98f);
  if (has(k, "iron")) return rgb(0.7f, 0.74f, 0.8f);
  switch (g) {
    case Glyph::Bone: return rgb(0.92f, 0.9f, 0.8f);
    case Glyph::Hide: return rgb(0.65f, 0.45f, 0.28f);
    case Glyph::Coal: return rgb(0.2f, 0.2f, 0.22f);
    case Glyph::Thread: return rgb(0.95f, 0.92f, 0.85f);
    default: return rgb(0.62f, 0.58f, 0.52f);
  }
}

// Starts from the plain look of the key, then lets at most one special case change it. The cases
// form a single chain, so a recipe whose key also contains "potion" is still handled as a recipe.
IconPlan item_plan(const std::string& k) {
  // The glyph colour is only a placeholder here, because material_colour needs the glyph that this
  // line chooses.
  IconPlan p{item_glyph(k), {}, tier_plate(k), tier_label(k)};
  p.glyph_colour = material_colour(k, p.glyph);
  if (starts(k, "recipe_")) {
    p.has_inset = true;
    // The item's own glyph and colour must be saved in the inset before the scroll replaces them
    // below.
    p.inset = p.glyph;
    p.inset_colour = p.glyph_colour;  // the weight's colour tells heavy, light and robe recipes apart
    p.glyph = Glyph::Scroll;
    p.glyph_colour = rgb(0.93f, 0.86f, 0.66f);
    // The tier letter is kept after the prefix, so a steel recipe reads "RS" and one without a
    // tier just "R".
    p.label = "R" + p.label;
  } else if (starts(k, "enchant_")) {
    p.has_inset = true;
    // The inset is chosen from the key alone, not from the glyph found earlier. Its colour stays
    // at the near-white default.
    p.inset = has(k, "weapon") ? Glyph::Sword : Glyph::Chest;
    p.glyph = Glyph::Scroll;
    p.glyph_colour = rgb(0.75f, 0.85f, 1.0f);
    p.label = "E" + p.label;
  } else if (ends(k, "_pack")) {
    p.has_inset = true;
    // As with recipes, the content's glyph moves to the inset before the sack takes its place.
    p.inset = p.glyph;
    p.inset_colour = p.glyph_colour;
    p.glyph = Glyph::Sack;
    p.glyph_colour = rgb(0.72f, 0.6f, 0.4f);
    // Replaces the tier letter rather than adding to it; the plate colour still tells the tier.
    p.label = "x5";
  } else if (has(k, "potion")) {
    p.glyph = Glyph::Potion;
    // Any potion whose key lacks "mana" is red.
    p.glyph_colour = has(k, "mana") ? rgb(0.25f, 0.45f, 0.95f) : rgb(0.9f, 0.15f, 0.15f);
    p.label = has(k, "greater") ? "G" : "";
  } else if (k == "scroll_of_escape") {
    p.glyph = Glyph::Scroll;
    p.glyph_colour = rgb(0.9f, 0.85f, 0.7f);
    p.has_inset = true;
    p.inset = Glyph::House;
    p.label = "";
  } else if (starts(k, "crystal_")) {
    // Only the colour changes: the metal greys from material_colour give way to a separate hue for
    // each tier, while plate and label stay as they were.
    p.glyph_colour = has(k, "steel")  ? rgb(0.6f, 0.85f, 1.0f)
                     : has(k, "iron") ? rgb(0.7f, 0.5f, 0.95f)
                                      : rgb(0.8f, 0.7f, 0.6f);
  } else if (has(k, "blade") || has(k, "_head") || has(k, "core") || has(k, "boss")) {
    // "_head" names both a weapon part and a helmet. A weight word marks armour, so a helmet keeps
    // its plain tier letter, while an iron blade without a weight word reads "PI".
    if (!has(k, "heavy") && !has(k, "light") && !has(k, "robe")) p.label = "P" + p.label;  // weapon parts
  }
  return p;
}

// Keys are compared whole here, not by the words in them, so a new kind needs its own line; until
// then it gets the cog on a neutral plate.
IconPlan kind_plan(const std::string& k) {
  if (k == "coin_gold") return {Glyph::Coin, GOLD, rgb(0.35f, 0.28f, 0.12f), ""};
  if (k == "weapon") return {Glyph::Sword, rgb(0.8f, 0.82f, 0.86f), rgb(0.35f, 0.3f, 0.3f), ""};
  if (k == "armour_heavy") return {Glyph::Chest, rgb(0.75f, 0.78f, 0.84f), rgb(0.28f, 0.3f, 0.36f), "H"};
  if (k == "armour_robes") return {Glyph::Chest, rgb(0.62f, 0.42f, 0.85f), rgb(0.26f, 0.2f, 0.34f), "R"};
  if (k == "armour_light") return {Glyph::Chest, rgb(0.7f, 0.5f, 0.3f), rgb(0.32f, 0.26f, 0.2f), "L"};
  if (k == "shield") return {Glyph::Shield, rgb(0.3f, 0.45f, 0.8f), rgb(0.25f, 0.27f, 0.35f), ""};
  if (k == "potion_hp") return {Glyph::Potion, rgb(0.9f, 0.15f, 0.15f), rgb(0.32f, 0.18f, 0.18f), ""};
  if (k == "potion_mp") return {Glyph::Potion, rgb(0.25f, 0.45f, 0.95f), rgb(0.18f, 0.22f, 0.34f), ""};
  if (k == "marker_sell_scale") return {Glyph::Scale, GOLD, rgb(0.22f, 0.3f, 0.22f), ""};
  if (k == "marker_workshop_anvil") return {Glyph::Anvil, rgb(0.55f, 0.57f, 0.62f), rgb(0.38f, 0.24f, 0.16f), ""};
  if (k == "jewel_gem") return {Glyph::Gem, rgb(0.3f, 0.85f, 0.85f), rgb(0.18f, 0.28f, 0.32f), ""};
  if (k == "crystal") return {Glyph::Crystal, rgb(0.7f, 0.5f, 0.95f), rgb(0.24f, 0.2f, 0.34f), ""};
  if (k == "scroll") return {Glyph::Scroll, rgb(0.93f, 0.86f, 0.66f), rgb(0.34f, 0.28f, 0.22f), ""};
  if (k == "material_pouch") return {Glyph::Pouch, rgb(0.72f, 0.55f, 0.35f), rgb(0.3f, 0.26f, 0.2f), ""};
  return {Glyph::Cog, rgb(0.8f, 0.6f, 0.3f), rgb(0.3f, 0.28f, 0.26f), ""};
}

// Looks the key up in a fixed table. A skill without a row still gets an icon, a white star marked
// "?", so a gap in the table shows in the picture instead of stopping the run.
IconPlan skill_plan(const std::string& k) {
  struct Row {
    const char* key;
    Glyph g;
    const char* label;
  };
  // Several skills share a glyph, so the label and the hashed colours must tell them apart:
  // frenzy, firebolt and fireball are all flames, marked "Fr", "Fb" and "FI".
  static const Row rows[] = {
      {"attack", Glyph::Sword, ""},           {"power_strike", Glyph::Fist, "PS"}, {"shield_bash", Glyph::Shield, "SB"},
      {"second_wind", Glyph::Swirl, "SW"},    {"iron_guard", Glyph::Shield, "IG"}, {"provoke", Glyph::Eye, "Pr"},
      {"heavy_strike", Glyph::Mace, "HS"},    {"rend", Glyph::Dagger, "Re"},       {"hamstring", Glyph::Boots, "Ha"},
      {"frenzy", Glyph::Flame, "Fr"},         {"whirlwind", Glyph::Swirl, "Wh"},   {"firebolt", Glyph::Flame, "Fb"},
      {"frost_bind", Glyph::Snowflake, "FB"}, {"mana_surge", Glyph::Star, "MS"},   {"sleep", Glyph::Moon, "Sl"},
      {"fireball", Glyph::Flame, "FI"},       {"smite", Glyph::Star, "Sm"},        {"heal", Glyph::Heart, "He"},
      {"holy_bind", Glyph::Cross, "HB"},      {"blessing", Glyph::Star, "Bl"},     {"resurrect", Glyph::Cross, "Rz"},
      {"group_heal", Glyph::Heart, "GH"},
  };
  for (const Row& r : rows) {
    if (k != r.key) continue;
    Rgba c = hashed_colour(k, 0.55f, 0.95f);
    // The suffix changes the hash, so the plate's hue is picked separately from the glyph's. Its
    // lower value, 0.5 against 0.95, keeps the plate darker than the glyph; the factor 1.0 leaves
    // it unchanged.
    return {r.g, c, darker(hashed_colour(k + "#plate", 0.6f, 0.5f), 1.0f), r.label};
  }
  return {Glyph::Star, WHITE, rgb(0.3f, 0.3f, 0.3f), "?"};
}

// Paints from back to front: border, plate, sheen, glyph, inset, label. Later shapes cover earlier
// ones, so the order must stay. Apart from a few fixed pixel insets on the square plate, measures
// are fractions of the size.
Image icon(const IconPlan& p, const Lettering& font, int size, bool round_plate) {
  Image img(size, size);
  float s = static_cast<float>(size);
  Rgba plate_hi = mix(p.plate, WHITE, 0.18f);
  if (round_plate) {
    // The border is simply the larger disc left showing round the plate. At size 64 the radii are
    // 30.72 and 28.16, which leaves a rim of about 2.6 px.
    img.circle(s / 2, s / 2, s * 0.48f, BORDER);
    img.circle(s / 2, s / 2, s * 0.44f, p.plate);
    // The sheen is centred above the middle and mostly transparent, so it only lightens the upper
    // part of the plate.
    img.circle(s / 2, s * 0.42f, s * 0.3f, Rgba{plate_hi.r, plate_hi.g, plate_hi.b, 0.35f});
  } else {
    img.rounded_rect(1, 1, s - 2, s - 2, s * 0.14f, BORDER);
    img.rounded_rect(3, 3, s - 4, s - 4, s * 0.11f, p.plate);
    img.rounded_rect(3, 3, s - 4, s * 0.45f, s * 0.11f, Rgba{plate_hi.r, plate_hi.g, plate_hi.b, 0.3f});
  }
  Rgba rim = darker(p.glyph_colour, 0.35f);
  draw_glyph(img, p.glyph, s * 0.1f, s * 0.1f, s * 0.8f, p.glyph_colour, rim);
  if (p.has_inset) {
    // The dark translucent disc separates the inset from the main glyph under it. The inset's
    // square has the same centre: 0.33 + 0.17 = 0.5 across and 0.35 + 0.17 = 0.52 down.
    img.circle(s * 0.5f, s * 0.52f, s * 0.2f, Rgba{0.1f, 0.08f, 0.06f, 0.55f});
    draw_glyph(img, p.inset, s * 0.33f, s * 0.35f, s * 0.34f, p.inset_colour, INK);
  }
  // Labels of two or more characters use smaller letters to fit the same corner: at size 64, about
  // 16.6 px against 20.5 px for a single character.
  if (!p.label.empty())
    font.draw(img, p.label, s * 0.74f, s * 0.8f, s * (p.label.size() > 1 ? 0.26f : 0.32f), WHITE, INK);
  return img;
}

// A nine-slice frame: a fill with a border of `border` px and rounded corners.
Image frame(int w, int h, Rgba top, Rgba bottom, Rgba edge, float border, float radius, Rgba highlight) {
  Image img(w, h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Builds a test for whether a point lies in a rounded rectangle. The inner lambda captures by
  // value because it is used after this call's parameters are gone.
  auto rounded = [](float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
      // qx and qy tell how far the point reaches into a corner zone and are 0 along the straight
      // runs. For a 64 px frame with r = 6, the point (2, 1) gives 4 and 5; 16 + 25 = 41 exceeds
      // 36, so it is outside, while (2, 32) gives 4 and 0 and is inside.
      float qx = std::fmax(std::fmax(x0 + r - x, x - (x1 - r)), 0.0f);
      float qy = std::fmax(std::fmax(y0 + r - y, y - (y1 - r)), 0.0f);
      return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
    };
  };
  auto outer = rounded(0, 0, fw, fh, radius);
  // Taking the border off the radius keeps the rim equally thick round the corners, for example 6
  // - 2 = 4. The clamp covers a border wider than the radius.
  auto inner = rounded(border, border, fw - border, fh - border, std::fmax(radius - border, 0.0f));
  // Only the ring is painted with the edge colour, so a translucent fill, as on the text plate,
  // does not have the edge colour showing through it.
  img.fill([=](float x, float y) { return outer(x, y) && !inner(x, y); }, edge);
  // The gradient is measured over the whole height, not just the inner area: inside a 2 px border
  // on a 64 px frame it starts about 3% of the way to the bottom colour.
  img.fill_shaded(
      inner, [=](float, float y) { return mix(top, bottom, y / fh); }, 0, 0, fw, fh);
  // The highlight is a single row of pixels just under the top border, held clear of the rounded
  // corners. A colour with alpha 0, such as CLEAR, turns it off.
  if (highlight.a > 0)
    img.fill([&](float x, float y) { return y >= border && y < border + 1 && x > radius && x < fw - radius; },
             highlight);
  return img;
}

void write_png(Output& out, std::string_view path, const Image& img) { out.write(std::string(path), img.png()); }

void skin_images(Output& out) {
  Rgba top = rgb8(42, 36, 48), bottom = rgb8(28, 24, 34);
  write_png(out, asset_manifest::SKIN_PANEL_BG, frame(64, 64, top, bottom, BORDER, 2, 6, Rgba{1, 1, 1, 0.08f}));
  write_png(out, asset_manifest::SKIN_PANEL_HEADER,
            frame(64, 32, rgb8(70, 56, 44), rgb8(48, 38, 32), BORDER, 2, 4, Rgba{1, 0.9f, 0.6f, 0.2f}));
  write_png(out, asset_manifest::SKIN_BUTTON,
            frame(48, 32, rgb8(96, 78, 58), rgb8(58, 46, 36), rgb8(160, 128, 80), 2, 5, Rgba{1, 1, 1, 0.2f}));
  write_png(out, asset_manifest::SKIN_SLOT,
            frame(32, 32, rgb8(20, 18, 24), rgb8(32, 28, 36), rgb8(92, 76, 56), 1, 4, CLEAR));
  write_png(out, asset_manifest::SKIN_TEXT_PLATE,
            frame(32, 32, Rgba{0.08f, 0.07f, 0.1f, 0.8f}, Rgba{0.05f, 0.04f, 0.06f, 0.8f},
                  Rgba{0.54f, 0.43f, 0.27f, 0.9f}, 1, 6, CLEAR));
  struct Cell {
    const char* name;
    Rgba edge;
    Rgba glow;
  };
  for (Cell c :
       {Cell{"slot_56", rgb8(92, 76, 56), CLEAR}, Cell{"slot_56_hover", rgb8(200, 170, 110), {1, 0.9f, 0.6f, 0.12f}},
        Cell{"slot_56_selected", rgb8(240, 200, 90), {1, 0.85f, 0.3f, 0.2f}},
        Cell{"slot_56_drop_ok", rgb8(90, 200, 110), {0.3f, 1, 0.4f, 0.18f}},
        Cell{"slot_56_drop_no", rgb8(210, 70, 60), {1, 0.3f, 0.25f, 0.2f}}}) {
    // The five cells share size, fill and border width, so swapping one for another changes only
    // the edge colour and the glow.
    Image img = frame(56, 56, rgb8(24, 21, 28), rgb8(36, 31, 40), c.edge, 2, 6, CLEAR);
    if (c.glow.a > 0) img.rounded_rect(2, 2, 53, 53, 5, c.glow);
    // The path is built from the cell's name, so renaming a cell also means changing the manifest;
    // the asset file tests compare the folder with it in both directions.
    write_png(out, std::string("ui/skin/") + c.name + ".png", img);
  }
}

void slot_images(Output& out) {
  struct Slot {
    const char* name;
    Glyph g;
    int size;
  };
  for (Slot s : {Slot{"weapon", Glyph::Sword, 48},
                 {"offhand", Glyph::Shield, 48},
                 {"head", Glyph::Helmet, 48},
                 {"body", Glyph::Chest, 48},
                 {"legs", Glyph::Legs, 48},
                 {"gloves", Glyph::Gloves, 48},
                 {"feet", Glyph::Boots, 48},
                 {"neck", Glyph::Necklace, 48},
                 {"earring", Glyph::Earring, 48},
                 {"ring", Glyph::Ring, 48},
                 {"lock", Glyph::Lock, 32},
                 {"pip", Glyph::Pip, 16},
                 {"trash", Glyph::Trash, 36}}) {
    Image img(s.size, s.size);
    float z = static_cast<float>(s.size);
    // Placeholders are pale silhouettes; the pip is white so that its tint shows.
    Rgba c = s.g == Glyph::Pip ? WHITE : Rgba{0.85f, 0.8f, 0.72f, 0.55f};
    // Except for the pip, the rim has alpha 0, so the placeholders stay flat silhouettes without
    // an outline.
    Rgba rim = s.g == Glyph::Pip ? Rgba{0.6f, 0.6f, 0.6f, 1} : Rgba{0, 0, 0, 0};
    // The lock and the trash can are not placeholders for gear, so they replace the translucent
    // colour with an opaque one.
    if (s.g == Glyph::Lock || s.g == Glyph::Trash) c = rgb(0.9f, 0.85f, 0.75f);
    draw_glyph(img, s.g, z * 0.08f, z * 0.08f, z * 0.84f, c, rim);
    write_png(out, std::string("ui/slots/") + s.name + ".png", img);
  }
}

void create_images(Output& out, const Lettering& font) {
  struct Cls {
    const char* name;
    Glyph g;
    Rgba c;
    const char* letter;
  };
  // The wizard is marked "Z" because the warrior already has "W".
  const Cls classes[] = {{"knight", Glyph::Shield, rgb(0.3f, 0.45f, 0.8f), "K"},
                         {"cleric", Glyph::Cross, rgb(0.95f, 0.82f, 0.35f), "C"},
                         {"warrior", Glyph::Greatsword, rgb(0.85f, 0.3f, 0.25f), "W"},
                         {"wizard", Glyph::Staff, rgb(0.6f, 0.4f, 0.9f), "Z"}};
  for (const Cls& c : classes) {
    Image portrait(384, 448);
    // Runs from the class colour at 55% strength at the top to almost black at the bottom edge, y
    // = 448.
    portrait.shade([&](float, float y) { return mix(darker(c.c, 0.55f), rgb(0.08f, 0.07f, 0.1f), y / 448.0f); });
    // A bust: shoulders and head, with the class emblem on the chest.
    Rgba body = rgb(0.16f, 0.14f, 0.18f);
    portrait.rounded_rect(52, 300, 332, 470, 90, body);
    portrait.rounded_rect(160, 230, 224, 320, 20, body);
    portrait.circle(192, 190, 78, body);
    // The radii 80 and 76 lie on either side of the head's 78, so the ring reads as an outline of
    // the head.
    portrait.ring(192, 190, 80, 76, mix(c.c, WHITE, 0.3f));
    // Drawn after the bust because it lies on it; the square from x = 142 to 242 is centred on the
    // picture's middle, 192.
    draw_glyph(portrait, c.g, 142, 318, 100, c.c, darker(c.c, 0.3f));
    write_png(out, std::string("ui/create/portrait_") + c.name + ".png", portrait);

    Image emblem(256, 256);
    emblem.circle(128, 128, 122, BORDER);
    emblem.circle(128, 128, 114, darker(c.c, 0.45f));
    // The glyph's square ends at y = 200, which leaves the lower part of the disc for the class
    // letter.
    draw_glyph(emblem, c.g, 48, 40, 160, c.c, darker(c.c, 0.3f));
    font.draw(emblem, c.letter, 128, 214, 44, WHITE, INK);
    write_png(out, std::string("ui/create/class_") + c.name + ".png", emblem);
  }
  struct Crest {
    const char* name;
    Rgba c;
    Glyph g;
    const char* letter;
  };
  for (Crest c : {Crest{"human", rgb(0.25f, 0.4f, 0.75f), Glyph::Star, "H"},
                  Crest{"orc", rgb(0.35f, 0.6f, 0.25f), Glyph::Fist, "O"}}) {
    Image img(128, 128);
    // The shield is the crest's background, so it goes first, with the emblem and the letter on
    // top.
    draw_glyph(img, Glyph::Shield, 4, 4, 120, c.c, darker(c.c, 0.4f));
    draw_glyph(img, c.g, 36, 26, 56, GOLD, INK);
    font.draw(img, c.letter, 64, 96, 24, WHITE, INK);
    write_png(out, std::string("ui/create/crest_") + c.name + ".png", img);
  }
  write_png(out, "ui/create/card_selected.png",
            frame(64, 64, Rgba{0.3f, 0.24f, 0.12f, 0.9f}, Rgba{0.2f, 0.16f, 0.1f, 0.9f}, rgb8(240, 200, 90), 3, 8,
                  Rgba{1, 0.9f, 0.5f, 0.3f}));
  Image focus(64, 64);
  focus.fill(
      [](float x, float y) {
        // e is the distance to the nearest edge, so the test keeps a hollow band 2 px wide, set 3
        // px in from the border. The middle is left unpainted, so that the card under it can show.
        float e = std::fmin(std::fmin(x, 64 - x), std::fmin(y, 64 - y));
        return e >= 3 && e < 5;
      },
      rgb8(230, 230, 235));
  write_png(out, "ui/create/card_focus.png", focus);
  write_png(out, "ui/create/button_primary.png",
            frame(64, 40, rgb8(220, 172, 80), rgb8(160, 116, 48), rgb8(255, 226, 150), 2, 8, Rgba{1, 1, 1, 0.35f}));
  // 256 × 12: the window chrome cuts it into a left run (x 0-120), a 16 px
  // centre ornament (x 120-136) and a right run (x 136-256).
  Image divider(256, 12);
  divider.shade([](float x, float y) {
    float cx = std::fabs(x - 128.0f);
    float cy = std::fabs(y - 6.0f);
    // The line is strongest on the middle row, fades out 1.5 px above and below it, and also fades
    // towards both ends: at y = 6 its alpha is 1 at x = 128 and 0.5 at x = 64.
    float line = std::max(0.0f, 1.0f - cy / 1.5f) * (1.0f - cx / 128.0f);
    // The diamond reaches 6 px to each side, x 122 to 134, so it stays whole inside the centre
    // piece that the window chrome cuts out.
    float diamond = cx + cy <= 6.0f ? 1.0f : 0.0f;
    // Taking the larger value instead of the sum keeps alpha at 1 or below where the line crosses
    // the diamond.
    return Rgba{0.85f, 0.7f, 0.4f, std::max(line, diamond)};
  });
  write_png(out, "ui/create/divider.png", divider);
  Image scrim(16, 16);
  scrim.shade([](float, float) { return Rgba{0.02f, 0.02f, 0.04f, 0.6f}; });
  write_png(out, "ui/create/scrim.png", scrim);
}

void map_images(Output& out, const Lettering& font, std::uint64_t seed) {
  Image frame_img(256, 256);
  frame_img.fill(
      [](float x, float y) {
        float e = std::fmin(std::fmin(x, 256 - x), std::fmin(y, 256 - y));
        return e < 10;
      },
      rgb8(92, 70, 44));
  // Painted second, because the gold line lies within the brown 10 px band and would be covered by
  // it.
  frame_img.fill(
      [](float x, float y) {
        float e = std::fmin(std::fmin(x, 256 - x), std::fmin(y, 256 - y));
        return e >= 3 && e < 5;
      },
      GOLD);
  write_png(out, "ui/map/frame.png", frame_img);
  // The veils are tiles laid over sealed land: cloudy, half transparent, seamless.
  for (int v = 0; v < 2; ++v) {
    // Opposite edges must match for the tiles to join. The waves make 1, 2 or 3 whole turns over
    // 256 px, and the hatching repeats every 32 px, which goes 8 times into 256. A fractional turn
    // or another period would show a seam.
    Image veil(256, 256);
    Rng rng(seed, v == 0 ? "veil" : "veil2");
    veil.shade([&](float x, float y) {
      // The two waves add at most 0.25 each to 0.5, so n stays between 0 and 1 and the veil's
      // alpha between 0.55 and 0.8.
      float n = 0.5f + 0.25f * std::sin(2 * PI_F * (x / 256.0f * 2 + y / 256.0f * (v == 0 ? 1.0f : 3.0f))) +
                0.25f * std::sin(2 * PI_F * (y / 256.0f * 2 - x / 256.0f * (v == 0 ? 3.0f : 1.0f)));
      return Rgba{0.12f + 0.1f * n, 0.1f + 0.08f * n, 0.14f + 0.1f * n, 0.55f + 0.25f * n};
    });
    // Diagonal hatching so sealed ground reads as closed even in grey.
    veil.fill([v](float x, float y) { return std::fmod(x + (v == 0 ? y : 256 - y), 32.0f) < 3.0f; },
              Rgba{0, 0, 0, 0.25f});
    write_png(out, v == 0 ? "ui/map/veil.png" : "ui/map/veil2.png", veil);
  }
  Image compass(128, 128);
  compass.ring(64, 64, 60, 54, BORDER);
  compass.circle(64, 64, 54, Rgba{0.1f, 0.09f, 0.12f, 0.7f});
  // y grows downwards, so the red needle with its tip at y = 10 points north; the pale one
  // opposite points south.
  compass.polygon({{64, 10}, {74, 64}, {64, 58}, {54, 64}}, rgb(0.85f, 0.2f, 0.15f));
  compass.polygon({{64, 118}, {74, 64}, {64, 70}, {54, 64}}, rgb(0.9f, 0.88f, 0.82f));
  compass.polygon({{10, 64}, {64, 56}, {58, 64}, {64, 72}}, rgb(0.7f, 0.68f, 0.62f));
  compass.polygon({{118, 64}, {64, 56}, {70, 64}, {64, 72}}, rgb(0.7f, 0.68f, 0.62f));
  // Comes after the needles, since the letter sits on the red one.
  font.draw(compass, "N", 64, 26, 18, WHITE, INK);
  write_png(out, "ui/map/compass.png", compass);
  Image me(64, 64);
  draw_glyph(me, Glyph::Arrow, 4, 4, 56, rgb(1.0f, 0.85f, 0.2f), rgb(0.15f, 0.1f, 0.05f));
  write_png(out, "ui/map/me.png", me);
  Image party(40, 40);
  party.circle(20, 20, 18, rgb(0.1f, 0.15f, 0.2f));
  party.circle(20, 20, 14, rgb(0.3f, 0.75f, 1.0f));
  write_png(out, "ui/map/party.png", party);
  Image pin(64, 64);
  // The triangle's top edge is 32 px wide at y = 30, where the disc of the same colour is about 34
  // px wide, so its corners vanish under the disc and the two read as one drop.
  pin.polygon({{32, 62}, {16, 30}, {48, 30}}, rgb(0.6f, 0.1f, 0.1f));
  pin.circle(32, 24, 18, rgb(0.6f, 0.1f, 0.1f));
  pin.circle(32, 24, 14, rgb(0.9f, 0.2f, 0.2f));
  pin.circle(32, 24, 6, WHITE);
  write_png(out, "ui/map/pin.png", pin);
  struct Poi {
    const char* name;
    Glyph g;
    Rgba c;
  };
  for (Poi p : {Poi{"square", Glyph::Coin, GOLD},
                {"shrine", Glyph::Cross, rgb(0.6f, 0.9f, 1.0f)},
                {"gatekeeper", Glyph::Scroll, rgb(0.7f, 0.8f, 1.0f)},
                {"warehouse", Glyph::Pouch, rgb(0.8f, 0.6f, 0.4f)},
                {"smith", Glyph::Anvil, rgb(0.75f, 0.75f, 0.8f)},
                {"grocer", Glyph::Potion, rgb(0.95f, 0.3f, 0.3f)},
                {"notice_board", Glyph::Scale, rgb(0.95f, 0.85f, 0.5f)},
                {"waystone", Glyph::Crystal, rgb(0.5f, 0.8f, 1.0f)},
                {"spot", Glyph::Sword, rgb(0.95f, 0.5f, 0.3f)},
                {"fallen_pack", Glyph::Sack, rgb(0.85f, 0.7f, 0.45f)}}) {
    Image img(64, 64);
    img.circle(32, 32, 30, rgb(0.12f, 0.1f, 0.08f));
    // The disc uses the mark's own colour at 35%, so one colour per row sets both the glyph and
    // its background.
    img.circle(32, 32, 27, darker(p.c, 0.35f));
    draw_glyph(img, p.g, 12, 12, 40, p.c, INK);
    write_png(out, std::string("ui/map/poi_") + p.name + ".png", img);
  }
}

void target_frames(Output& out, const Lettering& font) {
  for (std::string_view kind : TARGET_FRAME_KINDS) {
    std::string k(kind);
    // Stays in place for a kind that matches none of the words below. Tests run in order, so a key
    // with both "goblin" and "shaman" gets the flame, not the dagger.
    Glyph g = Glyph::Skull;
    if (has(k, "wolf") || has(k, "boar") || has(k, "bear") || has(k, "serpent") || has(k, "croaker"))
      g = Glyph::Paw;
    else if (has(k, "shaman") || has(k, "cultist") || has(k, "acolyte"))
      g = Glyph::Flame;
    else if (has(k, "spore") || has(k, "matron"))
      g = Glyph::Moon;
    else if (has(k, "kobold") || has(k, "goblin") || has(k, "poacher") || has(k, "brigand") || has(k, "orc") ||
             has(k, "troll"))
      g = Glyph::Dagger;
    else if (has(k, "sentinel") || has(k, "knight"))
      g = Glyph::Shield;
    Rgba c = hashed_colour(k, 0.5f, 0.9f);
    Image img(128, 128);
    img.circle(64, 64, 62, BORDER);
    // As with the skill plates, a suffix on the key gives the background a hue of its own.
    img.circle(64, 64, 58, darker(hashed_colour(k + "#bg", 0.6f, 0.45f), 1.0f));
    draw_glyph(img, g, 24, 14, 80, c, INK);
    std::string label;
    // The label is made from the key's letters: "orc_shaman" gives "OS", and a single word such as
    // "wolf" gives "Wo". This needs a lower-case ASCII key of at least two characters, with a
    // letter after the first underscore; later words are ignored.
    label += static_cast<char>(k[0] - 'a' + 'A');
    std::size_t us = k.find('_');
    label += us == std::string::npos ? k[1] : static_cast<char>(k[us + 1] - 'a' + 'A');
    font.draw(img, label, 64, 104, 26, WHITE, INK);
    write_png(out, asset_manifest::target_frame_file(k), img);
  }
}

}  // namespace

// Draws the whole interface set and hands it to out, using one Lettering object for all labels.
// Key icons are 64 px, with a round plate for skills and a square one for kinds and items.
void generate_ui_images(Output& out) {
  Lettering font(out.font);
  for (std::string_view k : KIND_KEYS) write_png(out, icon_file(k), icon(kind_plan(std::string(k)), font, 64, false));
  for (std::string_view k : OWN_ITEM_ICONS)
    write_png(out, icon_file(k), icon(item_plan(std::string(k)), font, 64, false));
  for (std::string_view k : SKILL_KEYS) write_png(out, icon_file(k), icon(skill_plan(std::string(k)), font, 64, true));
  Image crowns_img(32, 32);
  draw_glyph(crowns_img, Glyph::Coin, 0, 4, 26, GOLD, INK);
  // The second coin overlaps the first, shifted 6 px right and 4 px up. Together they reach x = 32
  // and y = 30, so both fit the 32 px image.
  draw_glyph(crowns_img, Glyph::Coin, 6, 0, 26, GOLD, INK);
  write_png(out, icon_file(asset_manifest::CROWNS_KEY), crowns_img);
  skin_images(out);
  slot_images(out);
  create_images(out, font);
  map_images(out, font, out.seed);
  target_frames(out, font);
}

}  // namespace tw::asset_gen
