// Drawing of placed gauges with Cairo. Every element bitmap has its pure black
// transparent; a moving image or sprite shows only through the pure-black
// window of its mask, and the rest of the mask is drawn over it. A bitmap the
// module does not carry is drawn as a visible placeholder that still moves
// with the element's value.
#include <algorithm>
#include <cmath>
#include <string>

#include "host/geometry.h"
#include "host/panel_host.h"

namespace host {

namespace {

// Cairo takes angles in radians, and with y running down the panel a positive angle turns
// clockwise: 90 degrees gives about 1.571.
constexpr double kDegToRad = M_PI / 180.0;

// The bitmap's top left corner falls on (x, y) in the current coordinates. The filter belongs to
// the pattern that cairo_set_source_surface has just created, so it must be set after it and again
// for each new source.
void set_surface(cairo_t* cr, const Bitmap* b, double x, double y, cairo_filter_t filter) {
  cairo_set_source_surface(cr, b->surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
}

// Fills just the bitmap's own rectangle; any scaling comes from the transform the caller has set.
void paint_bitmap(cairo_t* cr, const Bitmap* b, double x, double y, cairo_filter_t filter) {
  set_surface(cr, b, x, y, filter);
  cairo_rectangle(cr, x, y, b->width(), b->height());
  cairo_fill(cr);
}

// y is the baseline of the text, not its top, and the colour is whatever source is current, so
// callers set that first.
void label(cairo_t* cr, double x, double y, double size, const std::string& text) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// A box striped in magenta: a bitmap the module does not carry.
void placeholder_box(cairo_t* cr, double x, double y, double w, double h, uint32_t id) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgba(cr, 0.25, 0.0, 0.25, 0.55);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The number is written only where it fits. A box 40 high gets size 10 with its baseline 12
  // below the top; one 10 high gets size 8 with its baseline 8 below.
  if (w >= 24 && h >= 10) {
    cairo_set_source_rgb(cr, 1.0, 0.7, 1.0);
    label(cr, x + 3, y + std::min(h - 2.0, 12.0), std::min(10.0, h - 2.0), std::to_string(id));
  }
  cairo_restore(cr);
}

}  // namespace

// Placements are drawn in list order, so a later one covers an earlier one where they overlap.
// drawing_ holds the context only during this call, for the draw steps that the gauges' routines
// ask for.
void PanelHost::draw(cairo_t* cr) {
  drawing_ = cr;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    Placement& p = placements_[i];
    if (!p.set_up) {
      draw_missing_gauge(cr, p);
      continue;
    }
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    // From here on the elements are drawn in design pixels: a gauge designed 200 wide and placed
    // 100 wide gets a factor of 0.5. The translation comes first so that the gauge's corner itself
    // is not scaled.
    cairo_scale(cr, p.width / p.design_w, p.height / p.design_h);
    run_routine(i, Step::Generate);
    run_routine(i, Step::Draw);
    cairo_restore(cr);
  }
  drawing_ = nullptr;
}

// Works in panel pixels, outside any gauge's scaling, so the box has the placed size and the text
// keeps one size.
void PanelHost::draw_missing_gauge(cairo_t* cr, const Placement& p) {
  cairo_save(cr);
  cairo_rectangle(cr, p.x, p.y, p.width, p.height);
  cairo_set_source_rgb(cr, 0.2, 0.05, 0.2);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1.0, 0.8, 1.0);
  label(cr, p.x + 4, p.y + 14, 10, "missing");
  label(cr, p.x + 4, p.y + 28, 9, p.label);
  cairo_restore(cr);
}

// Element 0 is the root; the others are reached from it through the child and sibling links.
void PanelHost::draw_placement(cairo_t* cr, Placement& p) {
  if (p.elements.empty()) return;
  draw_element(cr, p, 0);
}

// Draws the element's own picture and then its children, so that children lie on top. Positions
// are in the gauge's design space, not relative to the parent.
void PanelHost::draw_element(cairo_t* cr, Placement& p, int index) {
  ElementSlot& s = p.elements[index];
  ElementHeader* e = s.element;
  const bool scaled = p.width != p.design_w || p.height != p.design_h;
  // At design size, bitmaps at whole-number positions map pixel to pixel and the fast filter loses
  // nothing; a scaled gauge has to be resampled smoothly.
  const cairo_filter_t still = scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST;
  // Hiding covers the element's own picture only; its children are still visited at the end.
  bool visible = !(e->image_flags & IMG_HIDDEN) && s.failure_action != 2;
  if (e->kind == ELEMENT_ICON && s.failure_action == 1) {
    // A lamp with no variable and no callback loses its power.
    auto* icon = reinterpret_cast<IconElement*>(e);
    if (icon->var.token == TOKEN_NONE && icon->callback == nullptr && icon->image_count <= 1) visible = false;
  }
  if (visible) {
    const Point32 pos = e->position;
    switch (e->kind) {
      case ELEMENT_STATIC_IMAGE:
        if (s.bitmap) {
          paint_bitmap(cr, s.bitmap, pos.x, pos.y, still);
        } else {
          // The gauge's face is missing: a dark panel with the gauge's name.
          const double w = index == 0 ? p.design_w : 40, h = index == 0 ? p.design_h : 40;
          cairo_save(cr);
          cairo_rectangle(cr, pos.x, pos.y, w, h);
          cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
          cairo_fill_preserve(cr);
          cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
          cairo_set_line_width(cr, 2.0);
          cairo_stroke(cr);
          cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
          // The name's size is a tenth of the width, kept from 8 to 12: a width of 40 gives 8, 100
          // gives 10 and 200 gives 12.
          label(cr, pos.x + 4, pos.y + 13, std::max(8.0, std::min(12.0, w / 10.0)), p.where.gauge);
          cairo_set_source_rgb(cr, 1.0, 0.6, 0.95);
          label(cr, pos.x + 4, pos.y + h - 5, 9, "bitmap " + std::to_string(e->bitmap_id));
          cairo_restore(cr);
        }
        break;
      case ELEMENT_NEEDLE: {
        cairo_save(cr);
        // The origin moves to the pivot before the turn, so that the needle rotates about it.
        // Drawing the bitmap at minus its offset then puts that point of the bitmap on the pivot.
        cairo_translate(cr, pos.x, pos.y);
        cairo_rotate(cr, std::fmod(s.angle_deg, 360.0) * kDegToRad);
        if (s.bitmap) {
          const Point32 off = e->offset;
          // Painted, not filled through a rotated rectangle: the pattern
          // ends at the bitmap's edge anyway, and a rotated path makes Cairo
          // composite the needle span by span, four times slower.
          set_surface(cr, s.bitmap, -off.x, -off.y, CAIRO_FILTER_BILINEAR);
          cairo_paint(cr);
        } else {
          // A pointer from the pivot, as long as a third of the gauge.
          const double length = std::min(p.design_w, p.design_h) * 0.36;
          cairo_set_source_rgb(cr, 1.0, 0.55, 0.1);
          cairo_set_line_width(cr, 4.0);
          cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
          // At angle zero the pointer lies along positive x with a short tail behind the pivot: in
          // a 200 by 200 gauge it reaches 72 forward and 14.4 back.
          cairo_move_to(cr, -length * 0.2, 0);
          cairo_line_to(cr, length, 0);
          cairo_stroke(cr);
          cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
          cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
          cairo_fill(cr);
        }
        cairo_restore(cr);
        break;
      }
      case ELEMENT_SLIDER: {
        auto* sl = reinterpret_cast<SliderElement*>(e);
        const Offset at = slider_top_left(pos, s.x, sl->x_scale, s.y, sl->y_scale);
        if (s.bitmap) {
          // The position follows the element's values and may fall between pixels, hence a
          // smoothing filter even at design size.
          paint_bitmap(cr, s.bitmap, at.x, at.y, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
        } else {
          placeholder_box(cr, at.x, at.y, 40, 40, e->bitmap_id);
        }
        break;
      }
      case ELEMENT_ICON: {
        // s.image must be a valid index into s.images by now; a null entry there leads to the
        // drawn lamp.
        const Bitmap* image = s.images[s.image];
        if (image) {
          paint_bitmap(cr, image, pos.x, pos.y, still);
        } else {
          // An unpainted lamp: dark when showing its first image, lit after.
          const double r = std::max(6.0, std::min(p.design_w, p.design_h) * 0.12);
          // Lamps at x 0 would cover each other, so those after index 1 are moved right by 2.6
          // radii per index. In a 100 by 100 gauge the radius is 12, so index 1 is centred at x 16
          // and index 3 at 78.4.
          const double cx = pos.x + r + 4 + (e->position.x == 0 && index > 1 ? r * 2.6 * (index - 1) : 0);
          const double cy = pos.y + r + 4;
          cairo_save(cr);
          cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
          if (s.image == 0) {
            cairo_set_source_rgb(cr, 0.25, 0.18, 0.05);
          } else {
            cairo_set_source_rgb(cr, 1.0, 0.75, 0.2);
          }
          cairo_fill_preserve(cr);
          cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
          cairo_set_line_width(cr, 1.5);
          cairo_stroke(cr);
          cairo_restore(cr);
        }
        break;
      }
      case ELEMENT_MOVING_IMAGE: {
        auto* mi = reinterpret_cast<MovingImageElement*>(e);
        if (s.bitmap && s.mask) {
          const double dx = moving_image_shift_px(s.x, mi->x_min, mi->x_max, s.bitmap->width(), s.mask->width());
          const double dy = moving_image_shift_px(s.y, mi->y_min, mi->y_max, s.bitmap->height(), s.mask->height());
          // The shift is subtracted, so a growing shift moves the image left and up behind its
          // window.
          set_surface(cr, s.bitmap, pos.x - dx, pos.y - dy, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
          // The window surface acts as the stencil for the source just set. The mask is painted
          // afterwards so that its opaque parts end up on top.
          cairo_mask_surface(cr, s.mask->window(), pos.x, pos.y);
          paint_bitmap(cr, s.mask, pos.x, pos.y, still);
        } else {
          const double w = s.mask ? s.mask->width() : 20, h = s.mask ? s.mask->height() : 20;
          // Reached when either bitmap is absent; a mask that is present still gives the box its
          // size.
          placeholder_box(cr, pos.x, pos.y, w, h, e->bitmap_id);
        }
        break;
      }
      case ELEMENT_SPRITE: {
        auto* sp = reinterpret_cast<SpriteElement*>(e);
        if (s.bitmap && s.mask) {
          const SpritePlacement at = sprite_placement(e->offset, s.x, sp->x_scale, s.y, sp->y_scale, s.rotation,
                                                      sp->rotation_scale, sp->texture_scale_x, sp->texture_scale_y);
          cairo_matrix_t m;
          // This matrix takes bitmap points to the gauge. Its steps apply in reverse order of the
          // calls: centre the bitmap on the origin, scale it, turn it, then move it to its place.
          cairo_matrix_init_translate(&m, at.centre_x, at.centre_y);
          cairo_matrix_rotate(&m, at.turn_cw_deg * kDegToRad);
          cairo_matrix_scale(&m, at.scale_x, at.scale_y);
          cairo_matrix_translate(&m, -s.bitmap->width() / 2.0, -s.bitmap->height() / 2.0);
          // A Cairo pattern matrix maps drawing coordinates to the pattern, the opposite
          // direction, so it has to be inverted.
          cairo_matrix_invert(&m);
          // The offset stays 0, 0 because setting the pattern's matrix below replaces any offset
          // given here.
          cairo_set_source_surface(cr, s.bitmap->surface(), 0, 0);
          cairo_pattern_t* source = cairo_get_source(cr);
          cairo_pattern_set_matrix(source, &m);
          cairo_pattern_set_filter(source, CAIRO_FILTER_BILINEAR);
          cairo_mask_surface(cr, s.mask->window(), pos.x, pos.y);
          paint_bitmap(cr, s.mask, pos.x, pos.y, still);
        } else {
          const double w = s.mask ? s.mask->width() : 40, h = s.mask ? s.mask->height() : 40;
          placeholder_box(cr, pos.x, pos.y, w, h, e->bitmap_id);
        }
        break;
      }
      default:
        break;
    }
  }
  // A negative index ends the sibling chain. A needle's rotation has been restored by now, so it
  // does not turn the children.
  for (int c = s.first_child; c >= 0; c = p.elements[c].next_sibling) draw_element(cr, p, c);
}

}  // namespace host
