// Text in the renderer: one line of UTF-8 in DejaVu Sans or DejaVu Sans Bold
// at any pixel size, drawn from the baked font of font_data.h (printable
// ASCII and Latin-1). A code point the font lacks, a byte that starts no
// well-formed sequence and a sequence broken off or cut short at the end are
// each drawn and measured as one '?'. Nothing here allocates.
#pragma once

#include <string_view>

#include "render/surface.h"

namespace render {

enum class FontFace { Regular, Bold };

// Larger text than this is nobody's label: it draws nothing.
inline constexpr double kMaxTextSizePx = 512.0;

// Sum of the glyphs' advances at `size_px`, unhinted, so that a width scales
// exactly with the size; 0 for a size that is not a positive finite number.
double text_width(FontFace face, double size_px, std::string_view text);

// Draws `text` with its baseline's left end at (x, baseline_y) in device
// pixels, blending `colour` (under the target's tint) source-over with the
// colour's alpha times each pixel's coverage. Pixels outside the target's
// reach are never touched. Each glyph is placed at the whole pixel nearest
// its pen position; a size between the baked sizes is resampled from the
// next larger one. A size that is not a finite number in (0,
// kMaxTextSizePx], or a position that is not finite, draws nothing.
void draw_text(const Target& t, FontFace face, double size_px, double x, double baseline_y, const Colour& colour,
               std::string_view text);

}  // namespace render
