#include "host/placeholders.h"

#include <algorithm>
#include <cmath>

namespace host {

void draw_label(cairo_t* cr, double x, double y, double size, const std::string& text) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void draw_missing_bitmap(cairo_t* cr, double x, double y, double w, double h, uint32_t id) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgba(cr, 0.25, 0.0, 0.25, 0.55);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (w >= 24 && h >= 10) {
    cairo_set_source_rgb(cr, 1.0, 0.7, 1.0);
    draw_label(cr, x + 3, y + std::min(h - 2.0, 12.0), std::min(10.0, h - 2.0), std::to_string(id));
  }
  cairo_restore(cr);
}

namespace {

// A filled box outlined in the placeholders' magenta.
void outlined_box(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}

}  // namespace

void draw_missing_face(cairo_t* cr, double x, double y, double w, double h, const std::string& gauge, uint32_t id) {
  cairo_save(cr);
  outlined_box(cr, x, y, w, h, 0.12, 0.12, 0.13);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  draw_label(cr, x + 4, y + 13, std::max(8.0, std::min(12.0, w / 10.0)), gauge);
  cairo_set_source_rgb(cr, 1.0, 0.6, 0.95);
  draw_label(cr, x + 4, y + h - 5, 9, "bitmap " + std::to_string(id));
  cairo_restore(cr);
}

void draw_missing_needle(cairo_t* cr, double gauge_size_px) {
  const double length = gauge_size_px * 0.36;
  cairo_set_source_rgb(cr, 1.0, 0.55, 0.1);
  cairo_set_line_width(cr, 4.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, -length * 0.2, 0);
  cairo_line_to(cr, length, 0);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_fill(cr);
}

void draw_missing_lamp(cairo_t* cr, double cx, double cy, double r, bool lit) {
  cairo_save(cr);
  cairo_new_path(cr);  // a label drawn before leaves its current point
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  if (lit) {
    cairo_set_source_rgb(cr, 1.0, 0.75, 0.2);
  } else {
    cairo_set_source_rgb(cr, 0.25, 0.18, 0.05);
  }
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void draw_missing_gauge(cairo_t* cr, double x, double y, double w, double h, const std::string& label) {
  cairo_save(cr);
  outlined_box(cr, x, y, w, h, 0.2, 0.05, 0.2);
  cairo_set_source_rgb(cr, 1.0, 0.8, 1.0);
  draw_label(cr, x + 4, y + 14, 10, "missing");
  draw_label(cr, x + 4, y + 28, 9, label);
  cairo_restore(cr);
}

}  // namespace host
