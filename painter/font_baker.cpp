// The font baker: rasterises DejaVu Sans and DejaVu Sans Bold through Cairo
// into the renderer's coverage glyphs, one for each code point of
// font_data.h's ranges, and writes them as C++ source.
//
//   font_baker OUT.cpp
//
// The faces are read from the font files that CMake found, not looked up by
// name, and drawn with hinting off, so the output depends on those files and
// Cairo alone and not on the machine's font configuration.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/font_data.h"

namespace {

namespace fd = render::font_data;

struct BakedGlyph {
  fd::Glyph glyph;
  std::vector<uint8_t> coverage;
};

// Coverage of one glyph drawn with its pen at a whole pixel, cut to its ink.
BakedGlyph bake_glyph(cairo_scaled_font_t* font, unsigned long index) {
  cairo_glyph_t g{.index = index, .x = 0, .y = 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(font, &g, 1, &ext);
  if (ext.width <= 0 || ext.height <= 0) return {};
  constexpr int kMarginPx = 2;  // antialiasing reaches a little past the ink extents
  const int x0 = static_cast<int>(std::floor(ext.x_bearing)) - kMarginPx;
  const int y0 = static_cast<int>(std::floor(ext.y_bearing)) - kMarginPx;
  const int w = static_cast<int>(std::ceil(ext.width)) + 2 * kMarginPx + 1;
  const int h = static_cast<int>(std::ceil(ext.height)) + 2 * kMarginPx + 1;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_scaled_font(cr, font);
  g.x = -x0;
  g.y = -y0;
  cairo_show_glyphs(cr, &g, 1);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int ix0 = w, iy0 = h, ix1 = 0, iy1 = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[y * stride + x]) {
        ix0 = std::min(ix0, x), iy0 = std::min(iy0, y);
        ix1 = std::max(ix1, x + 1), iy1 = std::max(iy1, y + 1);
      }
  BakedGlyph out;
  if (ix0 < ix1) {
    out.glyph = {.offset = 0,
                 .width = static_cast<uint8_t>(ix1 - ix0),
                 .height = static_cast<uint8_t>(iy1 - iy0),
                 .left = static_cast<int8_t>(ix0 + x0),
                 .top = static_cast<int8_t>(iy0 + y0)};
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) out.coverage.push_back(data[y * stride + x]);
  }
  cairo_surface_destroy(s);
  return out;
}

cairo_scaled_font_t* unhinted_font(cairo_font_face_t* face, double size_px) {
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, size_px, size_px);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  return font;
}

struct Baked {
  std::vector<fd::Glyph> glyphs;
  std::vector<uint8_t> coverage;
  uint16_t advances[fd::kFaceCount][fd::kGlyphCount] = {};
};

bool bake_face(FT_Library ft, const char* path, int face_index, Baked& baked) {
  FT_Face ft_face;
  if (FT_New_Face(ft, path, 0, &ft_face) != 0) {
    std::fprintf(stderr, "font_baker: cannot read the font %s\n", path);
    return false;
  }
  if (ft_face->units_per_EM != fd::kUnitsPerEm) {
    std::fprintf(stderr, "font_baker: %s has %d units per em, the renderer expects %d\n", path, ft_face->units_per_EM,
                 fd::kUnitsPerEm);
    FT_Done_Face(ft_face);
    return false;
  }
  for (int c = 0; c < fd::kGlyphCount; ++c) {
    if (FT_Get_Char_Index(ft_face, fd::code_point_of(c)) == 0) {
      std::fprintf(stderr, "font_baker: %s has no glyph for U+%04X\n", path,
                   static_cast<unsigned>(fd::code_point_of(c)));
      FT_Done_Face(ft_face);
      return false;
    }
    FT_Load_Char(ft_face, fd::code_point_of(c), FT_LOAD_NO_SCALE);
    baked.advances[face_index][c] = static_cast<uint16_t>(ft_face->glyph->advance.x);
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
  for (uint8_t size_px : fd::kStrikeSizesPx) {
    cairo_scaled_font_t* font = unhinted_font(face, size_px);
    for (int c = 0; c < fd::kGlyphCount; ++c) {
      BakedGlyph g = bake_glyph(font, FT_Get_Char_Index(ft_face, fd::code_point_of(c)));
      g.glyph.offset = static_cast<uint32_t>(baked.coverage.size());
      baked.glyphs.push_back(g.glyph);
      baked.coverage.insert(baked.coverage.end(), g.coverage.begin(), g.coverage.end());
    }
    cairo_scaled_font_destroy(font);
  }
  cairo_font_face_destroy(face);
  // Cairo keeps the face in its caches until they are emptied.
  cairo_debug_reset_static_data();
  FT_Done_Face(ft_face);
  return true;
}

void write_source(std::FILE* f, const Baked& baked) {
  std::fprintf(f,
               "// Generated by painter/font_baker from DejaVu Sans and DejaVu Sans Bold: do not edit.\n"
               "// `make paint` bakes it again; the test font_data_matches_the_baker compares.\n"
               "// clang-format off\n"
               "#include \"render/font_data.h\"\n\n"
               "namespace render::font_data {\n\n"
               "const uint16_t kAdvanceUnits[kFaceCount][kGlyphCount] = {\n");
  for (const auto& face : baked.advances) {
    std::fprintf(f, "{");
    for (int c = 0; c < fd::kGlyphCount; ++c) std::fprintf(f, "%s%u", c ? (c % 24 ? "," : ",\n") : "", face[c]);
    std::fprintf(f, "},\n");
  }
  std::fprintf(f, "};\n\nconst Glyph kGlyphs[kStrikeCount * kGlyphCount] = {\n");
  for (size_t i = 0; i < baked.glyphs.size(); ++i) {
    const fd::Glyph& g = baked.glyphs[i];
    std::fprintf(f, "{%u,%u,%u,%d,%d},%s", g.offset, g.width, g.height, g.left, g.top, i % 6 == 5 ? "\n" : "");
  }
  std::fprintf(f, "\n};\n\nconst uint32_t kCoverageBytes = %zu;\nconst uint8_t kCoverage[] = {\n",
               baked.coverage.size());
  constexpr size_t kLineChars = 118;
  size_t line = 0;
  for (uint8_t v : baked.coverage) {
    char cell[8];
    const int n = std::snprintf(cell, sizeof cell, "%u,", v);
    if (line + n > kLineChars) {
      std::fputc('\n', f);
      line = 0;
    }
    std::fputs(cell, f);
    line += n;
  }
  std::fprintf(f, "\n};\n\n}  // namespace render::font_data\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_baker OUT.cpp\n");
    return 2;
  }
  FT_Library ft;
  if (FT_Init_FreeType(&ft) != 0) return 1;
  Baked baked;
  const bool ok = bake_face(ft, VALDANE_DEJAVU_SANS, 0, baked) && bake_face(ft, VALDANE_DEJAVU_SANS_BOLD, 1, baked);
  FT_Done_FreeType(ft);
  if (!ok) return 1;
  // Written beside the old file and renamed over it, so that a failed run
  // leaves the committed source whole.
  const std::string temporary = std::string(argv[1]) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  bool written = f != nullptr;
  if (f) {
    write_source(f, baked);
    written = !std::ferror(f);
    written = std::fclose(f) == 0 && written;
  }
  if (!written || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "font_baker: cannot write %s\n", argv[1]);
    std::remove(temporary.c_str());
    return 1;
  }
  std::fprintf(stderr, "font_baker: %zu glyphs, %zu bytes of coverage\n", baked.glyphs.size(), baked.coverage.size());
  return 0;
}
