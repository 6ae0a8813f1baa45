/*
 * Supplies the built-in palette as hex colour text, which load_palette returns when the palette
 * file cannot be used.
 */
#include "tw/client/palette/palette.hpp"

namespace tw::client {

Palette default_palette() {
  Palette p;
  p.version = 1;
  // Each list fills its section by position, so its order must follow the section's members; two
  // swapped entries would still compile.
  p.signal = {"#F2C14E", "#FF5A2A", "#3FA89A"};
  p.day = {"#E8C88A", "#9FC3DD", "#6E9CC8", "#7C8F4E", "#3F5540", "#C9B892",
           "#8A6D45", "#3B3D40", "#7E8389", "#4B5563", "#2E5A6E"};
  p.dark = {"#0E1118", "#1C2233", "#4A4F66", "#B9BCC8", "#AEB8D0", "#2A2A30"};
  p.fire = {"#FFB45A", "#E07A3A"};
  p.spells = {"#D8E2F0", "#E8D9B0", "#FFF2C8", "#7FA8FF", "#B5D67A", "#A9C8F0", "#F2C14E"};
  p.tiers = {"#9A8F80", "#8FA0B4", "#B8C4D0", "#DCE3EA", "#3A3F47", "#1E1A1C", "#8E2A22", "#B8913F"};
  p.names = {"#E8E2D6", "#C773FF", "#C83A3A"};
  p.quality = {"#EBEBEB", "#1EFF00", "#0070DE", "#A336ED", "#FF8000"};
  p.ui = {"#121016", "#E8E2D6", "#B0A898", "#E8C88A", "#D9A94E", "#8A6D45", "#E86A5A", "#9BC46E", "#9AB4CC"};
  return p;
}

}  // namespace tw::client
