// Shaping runs of one face with HarfBuzz; the face of each character is the
// first of the span's chain that has a glyph for it.

#include "tw/engine/ui/text_shaping.hpp"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "tw/common/utf8.hpp"

namespace tw::engine::ui {
namespace {

// The slack absorbs float rounding: advances that add up to 100.004 still fit a max_width of 100.
// break_lines and measure_block both add it, so their wrap tests stay alike.
constexpr float WIDTH_SLACK = 0.01f;  // a line measured at its own width must not wrap

// Order decides fallback: the span's own faces first, then DEFAULT_FONT, then all the loaded faces
// by index, with a repeat keeping its earliest place. If the span resolves to face 2, the default
// is 0 and three faces are loaded, the chain is 2, 0, 1. It is non-empty whenever a face is
// loaded, which shape_text needs for chain.front().
std::vector<std::uint32_t> face_chain(const FontSet& fonts, const TextSpan& span) {
  std::vector<std::uint32_t> chain;
  auto push = [&](std::uint32_t f) {
    if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
  };
  for (const FontId& id : span.faces) {
    if (auto i = fonts.index_of(id)) push(*i);
  }
  if (auto i = fonts.index_of(DEFAULT_FONT)) push(*i);
  for (std::uint32_t i = 0; i < fonts.face_count(); ++i) push(i);
  return chain;
}

// The no-break space U+00A0 is not in this list, so it offers no break and keeps its width at a
// line end.
bool is_break_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

void shape_run(const FontSet& fonts, std::uint32_t face, const std::u32string& cps, std::size_t begin, std::size_t end,
               std::uint32_t span_index, float size, float spacing, std::vector<ShapedGlyph>& out, hb_buffer_t* buf) {
  // The buffer is shared by all runs. Clearing also drops the last run's direction and script, so
  // they are guessed again below.
  hb_buffer_clear_contents(buf);
  // Clusters are indices into the whole span, with the text around the run as context.
  hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(cps.data()), static_cast<int>(cps.size()),
                      static_cast<unsigned>(begin), static_cast<int>(end - begin));
  hb_buffer_guess_segment_properties(buf);
  auto* font = static_cast<hb_font_t*>(fonts.hb_font(face));
  hb_shape(font, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  // Converts font units to the span's size: at size 16 with 1000 units per em, an advance of 500
  // becomes 8.
  const float unit = size / static_cast<float>(fonts.units_per_em(face));
  // No cluster index equals this value, so the first glyph of a run gets its letter spacing.
  unsigned last_cluster = ~0u;
  for (unsigned g = 0; g < count; ++g) {
    ShapedGlyph sg;
    sg.glyph = info[g].codepoint;
    sg.face = face;
    sg.span = span_index;
    sg.size = size;
    sg.advance = static_cast<float>(pos[g].x_advance) * unit;
    sg.x_offset = static_cast<float>(pos[g].x_offset) * unit;
    sg.y_offset = static_cast<float>(pos[g].y_offset) * unit;
    sg.space = is_break_space(cps[info[g].cluster]);
    // Spacing is added once per cluster, not per glyph: a base and its separate mark glyph share
    // one addition, and so does a ligature.
    if (info[g].cluster != last_cluster) sg.advance += spacing;
    last_cluster = info[g].cluster;
    out.push_back(sg);
  }
}

}  // namespace

ShapedText shape_text(const FontSet& fonts, const Text& text) {
  ShapedText out;
  if (fonts.empty()) return out;
  float largest = 0.0f;
  hb_buffer_t* buf = hb_buffer_create();
  for (std::uint32_t si = 0; si < text.spans.size(); ++si) {
    const TextSpan& span = text.spans[si];
    largest = std::max(largest, span.font_size);
    std::vector<std::uint32_t> chain = face_chain(fonts, span);
    // Line metrics come from the first face of the chain, so a fallback glyph never changes the
    // ascent or descent.
    FaceMetrics m = fonts.metrics(chain.front());
    out.ascent = std::max(out.ascent, m.ascender * span.font_size);
    out.descent = std::max(out.descent, m.descender * span.font_size);

    std::u32string cps;
    std::string lossy = tw::utf8_lossy(span.text);
    std::size_t p = 0;
    while (p < lossy.size()) {
      auto c = tw::utf8_next(lossy, p);
      if (!c) break;
      cps.push_back(*c);
    }
    // A character that no face covers keeps the first face and is shaped there as its missing
    // glyph, index 0.
    std::vector<std::uint32_t> faces(cps.size(), chain.front());
    for (std::size_t i = 0; i < cps.size(); ++i) {
      for (std::uint32_t f : chain) {
        if (fonts.glyph_index(f, cps[i]) != 0) {
          faces[i] = f;
          break;
        }
      }
    }
    std::size_t i = 0;
    while (i < cps.size()) {
      // The newline bypasses HarfBuzz and becomes a marker glyph, which break_lines and
      // measure_block turn into a line end.
      if (cps[i] == U'\n') {
        ShapedGlyph nl;
        nl.newline = true;
        nl.span = si;
        nl.face = faces[i];
        nl.size = span.font_size;
        out.glyphs.push_back(nl);
        ++i;
        continue;
      }
      // Dropping the carriage return makes "\r\n" a single line end.
      if (cps[i] == U'\r') {
        ++i;
        continue;
      }
      // Extends the run while the face stays the same: faces 0 0 1 0 give the runs [0,2), [2,3)
      // and [3,4).
      std::size_t j = i + 1;
      while (j < cps.size() && faces[j] == faces[i] && cps[j] != U'\n' && cps[j] != U'\r') ++j;
      shape_run(fonts, faces[i], cps, i, j, si, span.font_size, text.letter_spacing, out.glyphs, buf);
      i = j;
    }
  }
  hb_buffer_destroy(buf);
  out.line_height = text.line_height.value_or(largest * 1.2f);
  return out;
}

// Greedy breaking into half-open glyph ranges. With advances of 10 and max_width 30, "ab cd"
// overflows at c (30 + 10), so it yields [0,3) and [3,5), each 20 wide. The trailing space stays
// in the first range but not in its width.
std::vector<TextLine> break_lines(const ShapedText& shaped, float max_width, bool wrap) {
  std::vector<TextLine> lines;
  const auto& gs = shaped.glyphs;
  if (gs.empty()) return lines;
  auto width_of = [&](std::size_t b, std::size_t e) {
    while (e > b && gs[e - 1].space) --e;
    float w = 0.0f;
    for (std::size_t i = b; i < e; ++i) w += gs[i].advance;
    return w;
  };
  std::size_t start = 0;
  std::size_t last_break = 0;  // a line may end before this glyph (0: none yet)
  float x = 0.0f;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    const ShapedGlyph& g = gs[i];
    if (g.newline) {
      lines.push_back({start, i, width_of(start, i)});
      start = i + 1;
      last_break = 0;
      x = 0.0f;
      continue;
    }
    // Spaces never cause a wrap; they hang past the edge. A word wider than max_width with no
    // break before it on its line overflows whole.
    if (wrap && !g.space && x + g.advance > max_width + WIDTH_SLACK && last_break > start) {
      lines.push_back({start, last_break, width_of(start, last_break)});
      start = last_break;
      last_break = 0;
      x = 0.0f;
      // The glyphs between the break and i have already been passed but now belong to the new
      // line, so the pen restarts at their sum.
      for (std::size_t k = start; k < i; ++k) x += gs[k].advance;
    }
    x += g.advance;
    if (g.space) last_break = i + 1;
  }
  // Runs even when the text ends in a newline, which gives a last, empty line.
  lines.push_back({start, gs.size(), width_of(start, gs.size())});
  return lines;
}

// Finds the size in one pass without building lines. Its wrap rule must stay in step with
// break_lines, or the measured height will not match the lines that are laid out.
Vec2 measure_block(const ShapedText& shaped, float max_width, bool wrap) {
  const auto& gs = shaped.glyphs;
  if (gs.empty()) return {};
  float widest = 0.0f;
  std::size_t count = 1;
  float x = 0.0f;               // pen from the line start
  float trailing = 0.0f;        // advance of the spaces at the pen
  float break_x = 0.0f;         // pen at the last break opportunity
  float break_trailing = 0.0f;  // spaces just before it
  bool has_break = false;
  for (const ShapedGlyph& g : gs) {
    if (g.newline) {
      widest = std::max(widest, x - trailing);
      ++count;
      x = trailing = 0.0f;
      has_break = false;
      continue;
    }
    if (wrap && !g.space && x + g.advance > max_width + WIDTH_SLACK && has_break) {
      widest = std::max(widest, break_x - break_trailing);
      ++count;
      // Moves the pen to the new line's origin: with the break at 30 and the pen at 40, the new
      // line already holds 10.
      x -= break_x;
      trailing = 0.0f;
      has_break = false;
    }
    x += g.advance;
    if (g.space) {
      trailing += g.advance;
      break_x = x;
      break_trailing = trailing;
      has_break = true;
    } else {
      trailing = 0.0f;
    }
  }
  widest = std::max(widest, x - trailing);
  return {widest, shaped.line_height * static_cast<float>(count)};
}

Vec2 block_size(const ShapedText& shaped, const std::vector<TextLine>& lines) {
  float w = 0.0f;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  return {w, shaped.line_height * static_cast<float>(lines.size())};
}

// Works in unscaled units, box_width included, and applies scale only to the results. The lines
// must come from this same shaped text, because they index its glyphs.
TextLayoutInfo arrange_text(const ShapedText& shaped, const std::vector<TextLine>& lines, float box_width,
                            Justify justify, float scale) {
  TextLayoutInfo info;
  Vec2 block = block_size(shaped, lines);
  info.size = block * scale;
  // Splits the spare line height evenly above and below: line height 24, ascent 15 and descent 5
  // put the baseline at 2 + 15 = 17.
  const float baseline0 = (shaped.line_height - (shaped.ascent + shaped.descent)) / 2.0f + shaped.ascent;
  info.line_widths.reserve(lines.size());
  info.glyphs.reserve(shaped.glyphs.size());
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const TextLine& line = lines[li];
    info.line_widths.push_back(line.width * scale);
    float x = 0.0f;
    // A line wider than the box gets a negative x, so it sticks out on both sides when centered
    // and on the left when right-aligned.
    if (justify == Justify::Center) x = (box_width - line.width) / 2.0f;
    if (justify == Justify::Right) x = box_width - line.width;
    const float baseline = baseline0 + shaped.line_height * static_cast<float>(li);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const ShapedGlyph& g = shaped.glyphs[i];
      if (!g.newline && !g.space) {
        PositionedGlyph pg;
        // The scaled size is keyed in quarter steps, so nearby sizes share a glyph: 13.0 and 13.1
        // both round to 52.
        pg.key = GlyphKey{g.face, g.glyph, static_cast<std::uint32_t>(std::lround(g.size * scale * 4.0f))};
        // HarfBuzz offsets grow upward while y grows downward here, hence the subtraction.
        pg.pen = Vec2{(x + g.x_offset) * scale, (baseline - g.y_offset) * scale};
        pg.span = g.span;
        info.glyphs.push_back(pg);
      }
      x += g.advance;
    }
  }
  return info;
}

}  // namespace tw::engine::ui
