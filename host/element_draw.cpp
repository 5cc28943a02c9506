// Drawing of a placed gauge's elements with Cairo, one function per element
// kind. Every element bitmap has its pure black transparent; a moving image
// or sprite shows only through the pure-black window of its mask, and the
// rest of the mask is drawn over it. A bitmap the module does not carry is
// drawn as a placeholder (host/placeholders.h) that still moves with the
// element's value.
#include <algorithm>
#include <climits>
#include <cmath>

#include "host/geometry.h"
#include "host/placed_gauge.h"
#include "host/placeholders.h"

namespace host {

namespace {

constexpr double kDegToRad = M_PI / 180.0;

void set_surface(cairo_t* cr, const Bitmap* b, double x, double y, cairo_filter_t filter) {
  cairo_set_source_surface(cr, b->surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
}

void paint_bitmap(cairo_t* cr, const Bitmap* b, double x, double y, cairo_filter_t filter) {
  set_surface(cr, b, x, y, filter);
  cairo_rectangle(cr, x, y, b->width(), b->height());
  cairo_fill(cr);
}

// What every draw function is given: the gauge, the element's slot and
// index, and the filters for still and moving pictures at the drawn scale.
struct DrawContext {
  cairo_t* cr;
  const PlacedGauge& gauge;
  const ElementSlot& slot;
  int index;
  cairo_filter_t still;
  cairo_filter_t moving;
};

void draw_static_image(const DrawContext& d) {
  const Point32 pos = d.slot.element->position;
  if (d.slot.bitmap) {
    paint_bitmap(d.cr, d.slot.bitmap, pos.x, pos.y, d.still);
    return;
  }
  const bool face = d.index == 0;
  draw_missing_face(d.cr, pos.x, pos.y, face ? d.gauge.design_w : 40, face ? d.gauge.design_h : 40, d.gauge.where.gauge,
                    d.slot.element->bitmap_id);
}

void draw_needle(const DrawContext& d) {
  const ElementHeader* e = d.slot.element;
  cairo_save(d.cr);
  cairo_translate(d.cr, e->position.x, e->position.y);
  cairo_rotate(d.cr, std::fmod(d.slot.angle_deg, 360.0) * kDegToRad);
  if (d.slot.bitmap) {
    // Painted, not filled through a rotated rectangle: the pattern ends at the
    // bitmap's edge anyway, and a rotated path makes Cairo composite the
    // needle span by span, four times slower.
    set_surface(d.cr, d.slot.bitmap, -e->offset.x, -e->offset.y, CAIRO_FILTER_BILINEAR);
    cairo_paint(d.cr);
  } else {
    draw_missing_needle(d.cr, std::min(d.gauge.design_w, d.gauge.design_h));
  }
  cairo_restore(d.cr);
}

void draw_slider(const DrawContext& d) {
  const auto* sl = reinterpret_cast<const SliderElement*>(d.slot.element);
  const Offset at = slider_top_left(sl->header.position, d.slot.x, sl->x_scale, d.slot.y, sl->y_scale);
  if (d.slot.bitmap) {
    paint_bitmap(d.cr, d.slot.bitmap, at.x, at.y, d.moving);
  } else {
    draw_missing_bitmap(d.cr, at.x, at.y, 40, 40, sl->header.bitmap_id);
  }
}

void draw_icon(const DrawContext& d) {
  const ElementHeader* e = d.slot.element;
  const Point32 pos = e->position;
  if (const Bitmap* image = d.slot.images[d.slot.image]) {
    paint_bitmap(d.cr, image, pos.x, pos.y, d.still);
    return;
  }
  // Lamps without bitmaps at the same place are set side by side.
  const double r = std::max(6.0, std::min(d.gauge.design_w, d.gauge.design_h) * 0.12);
  const double cx = pos.x + r + 4 + (pos.x == 0 && d.index > 1 ? r * 2.6 * (d.index - 1) : 0);
  draw_missing_lamp(d.cr, cx, pos.y + r + 4, r, d.slot.image != 0);
}

// The window's frame of a moving image or sprite, over what shows through it.
void draw_mask_over(const DrawContext& d) {
  const Point32 pos = d.slot.element->position;
  cairo_mask_surface(d.cr, d.slot.mask->window(), pos.x, pos.y);
  paint_bitmap(d.cr, d.slot.mask, pos.x, pos.y, d.still);
}

void draw_missing_masked(const DrawContext& d, double size) {
  const Point32 pos = d.slot.element->position;
  const double w = d.slot.mask ? d.slot.mask->width() : size, h = d.slot.mask ? d.slot.mask->height() : size;
  draw_missing_bitmap(d.cr, pos.x, pos.y, w, h, d.slot.element->bitmap_id);
}

void draw_moving_image(const DrawContext& d) {
  if (!d.slot.bitmap || !d.slot.mask) return draw_missing_masked(d, 20);
  const auto* mi = reinterpret_cast<const MovingImageElement*>(d.slot.element);
  const Bitmap* b = d.slot.bitmap;
  const double dx = moving_image_shift_px(d.slot.x, mi->x_min, mi->x_max, b->width(), d.slot.mask->width());
  const double dy = moving_image_shift_px(d.slot.y, mi->y_min, mi->y_max, b->height(), d.slot.mask->height());
  set_surface(d.cr, b, mi->header.position.x - dx, mi->header.position.y - dy, d.moving);
  draw_mask_over(d);
}

void draw_sprite(const DrawContext& d) {
  if (!d.slot.bitmap || !d.slot.mask) return draw_missing_masked(d, 40);
  const auto* sp = reinterpret_cast<const SpriteElement*>(d.slot.element);
  const Bitmap* b = d.slot.bitmap;
  const SpritePlacement at =
      sprite_placement(sp->header.offset, d.slot.x, sp->x_scale, d.slot.y, sp->y_scale, d.slot.rotation,
                       sp->rotation_scale, sp->texture_scale_x, sp->texture_scale_y);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, at.centre_x, at.centre_y);
  cairo_matrix_rotate(&m, at.turn_cw_deg * kDegToRad);
  cairo_matrix_scale(&m, at.scale_x, at.scale_y);
  cairo_matrix_translate(&m, -b->width() / 2.0, -b->height() / 2.0);
  cairo_matrix_invert(&m);
  cairo_set_source_surface(d.cr, b->surface(), 0, 0);
  cairo_pattern_t* source = cairo_get_source(d.cr);
  cairo_pattern_set_matrix(source, &m);
  cairo_pattern_set_filter(source, CAIRO_FILTER_BILINEAR);
  draw_mask_over(d);
}

using DrawFunction = void (*)(const DrawContext&);

// Indexed by element kind; no kind of element has the number 2.
constexpr DrawFunction kDrawByKind[] = {draw_static_image, draw_needle,       nullptr,    draw_slider,
                                        draw_icon,         draw_moving_image, draw_sprite};
static_assert(kDrawByKind[ELEMENT_STATIC_IMAGE] == draw_static_image && kDrawByKind[ELEMENT_NEEDLE] == draw_needle &&
              kDrawByKind[ELEMENT_SLIDER] == draw_slider && kDrawByKind[ELEMENT_ICON] == draw_icon &&
              kDrawByKind[ELEMENT_MOVING_IMAGE] == draw_moving_image && kDrawByKind[ELEMENT_SPRITE] == draw_sprite);

DrawFunction draw_function(ElementKind kind) { return kind < std::size(kDrawByKind) ? kDrawByKind[kind] : nullptr; }

bool visible(const ElementSlot& s) {
  const ElementHeader* e = s.element;
  if ((e->image_flags & IMG_HIDDEN) || s.failure == FailureEffect::Blank) return false;
  if (e->kind == ELEMENT_ICON && s.failure == FailureEffect::Unpowered) {
    // A lamp with no variable and no callback loses its power.
    const auto* icon = reinterpret_cast<const IconElement*>(e);
    if (icon->var.token == TOKEN_NONE && icon->callback == nullptr && icon->image_count <= 1) return false;
  }
  return true;
}

void draw_element(cairo_t* cr, const PlacedGauge& g, int index, cairo_filter_t still, cairo_filter_t moving,
                  Lighting lighting) {
  const ElementSlot& s = g.elements[index];
  const DrawFunction draw = draw_function(s.element->kind);
  if (draw == nullptr) return;
  if (lighting == Lighting::Day) {
    draw({cr, g, s, index, still, moving});
    return;
  }
  // At night the element is drawn as by day, then multiplied by the light
  // that falls on it, through its own coverage, so what lies under it keeps
  // its own light. The group is bounded by the element's box.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const DeviceBox box = g.element_box(index, m);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  cairo_clip(cr);
  cairo_set_matrix(cr, &m);
  cairo_push_group(cr);
  draw({cr, g, s, index, still, moving});
  cairo_pattern_t* element = cairo_pop_group(cr);
  cairo_set_source(cr, element);
  cairo_paint(cr);
  const double* light = s.element->image_flags & IMG_LUMINOUS ? kPanelLight : kNightSpill;
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_rgb(cr, light[0], light[1], light[2]);
  cairo_mask(cr, element);
  cairo_pattern_destroy(element);
  cairo_restore(cr);
}

// Room for a placeholder's label: at most one font size per character.
double label_width(size_t characters, double size) { return 4 + characters * size; }

size_t digits(uint32_t id) {
  size_t n = 1;
  while (id >= 10) {
    id /= 10;
    ++n;
  }
  return n;
}

// The rectangle a missing bitmap's stand-in covers, with its label.
void missing_bitmap_rect(double x, double y, double w, double h, uint32_t id, double (&r)[4]) {
  r[0] = x - 1;
  r[1] = y - 1;
  r[2] = std::max(w, 3 + label_width(digits(id), 10)) + 2;
  r[3] = h + 2;
}

}  // namespace

bool PlacedGauge::element_visible(int index) const { return visible(elements[index]); }

DeviceBox PlacedGauge::element_box(int index, const cairo_matrix_t& m) const {
  const ElementSlot& s = elements[index];
  const ElementHeader* e = s.element;
  const Point32 pos = e->position;
  double r[4] = {0, 0, 0, 0};  // x, y, width, height in design pixels
  auto bitmap_rect = [&r](const Bitmap* b, double x, double y) {
    r[0] = x;
    r[1] = y;
    r[2] = b->width();
    r[3] = b->height();
  };
  switch (e->kind) {
    case ELEMENT_STATIC_IMAGE:
      if (s.bitmap) {
        bitmap_rect(s.bitmap, pos.x, pos.y);
      } else {
        const bool face = index == 0;
        const double w = face ? design_w : 40, h = face ? design_h : 40;
        const double name = label_width(where.gauge.size(), 12), id = label_width(7 + digits(e->bitmap_id), 9);
        r[0] = pos.x - 1;
        r[1] = pos.y - 1;
        r[2] = std::max(w, std::max(name, id)) + 2;
        r[3] = h + 2;
      }
      break;
    case ELEMENT_NEEDLE: {
      cairo_matrix_t turned = m;
      cairo_matrix_translate(&turned, pos.x, pos.y);
      cairo_matrix_rotate(&turned, std::fmod(s.angle_deg, 360.0) * kDegToRad);
      if (s.bitmap) return device_box(turned, -e->offset.x, -e->offset.y, s.bitmap->width(), s.bitmap->height());
      const double length = std::min(design_w, design_h) * 0.36;
      return device_box(turned, -length * 0.2 - 3, -6, length * 1.2 + 6, 12);
    }
    case ELEMENT_SLIDER: {
      const auto* sl = reinterpret_cast<const SliderElement*>(e);
      const Offset at = slider_top_left(pos, s.x, sl->x_scale, s.y, sl->y_scale);
      if (s.bitmap) {
        bitmap_rect(s.bitmap, at.x, at.y);
      } else {
        missing_bitmap_rect(at.x, at.y, 40, 40, e->bitmap_id, r);
      }
      break;
    }
    case ELEMENT_ICON:
      if (const Bitmap* image = s.images[s.image]) {
        bitmap_rect(image, pos.x, pos.y);
      } else {
        const double radius = std::max(6.0, std::min(design_w, design_h) * 0.12);
        const double cx = pos.x + radius + 4 + (pos.x == 0 && index > 1 ? radius * 2.6 * (index - 1) : 0);
        const double cy = pos.y + radius + 4;
        r[0] = cx - radius - 1;
        r[1] = cy - radius - 1;
        r[2] = r[3] = 2 * radius + 2;
      }
      break;
    case ELEMENT_MOVING_IMAGE:
    case ELEMENT_SPRITE:
      // Drawn only through the mask's window and under the mask.
      if (s.bitmap && s.mask) {
        bitmap_rect(s.mask, pos.x, pos.y);
      } else {
        const double size = e->kind == ELEMENT_SPRITE ? 40 : 20;
        missing_bitmap_rect(pos.x, pos.y, s.mask ? s.mask->width() : size, s.mask ? s.mask->height() : size,
                            e->bitmap_id, r);
      }
      break;
    default:
      return {};
  }
  return device_box(m, r[0], r[1], r[2], r[3]);
}

namespace {

// A picture in a static layer is resampled once, at a whole-pixel shift of
// where it lies on the frame. At design size and whole-pixel offsets that
// changes nothing; scaled, Cairo rounds the shifted sampling positions its
// own way, so the edge pixels of a scaled face can differ from one drawn on
// the frame. A panel drawn whole (pictures, tests) keeps the faces as they
// always were; the window's canvas, which redraws in part, always copies
// layers, so that its picture is the same however it was redrawn.
bool layer_kept(const cairo_matrix_t& m, bool in_part) {
  return in_part || (m.xx == 1.0 && m.yy == 1.0 && m.xy == 0.0 && m.yx == 0.0 && m.x0 == std::floor(m.x0) &&
                     m.y0 == std::floor(m.y0));
}

}  // namespace

// The device pixels of the surface `cr` draws on.
static DeviceBox target_bounds(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
  double ox = 0.0, oy = 0.0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  const int x0 = static_cast<int>(-ox), y0 = static_cast<int>(-oy);
  return {x0, y0, x0 + cairo_image_surface_get_width(target), y0 + cairo_image_surface_get_height(target)};
}

bool PlacedGauge::layered(int index, const cairo_matrix_t& m, bool in_part) const {
  return index < static_count && layer_kept(m, in_part);
}

void PlacedGauge::draw(cairo_t* cr, const Damage* damage, Lighting lighting) const {
  if (elements.empty()) return;
  const bool scaled = drawn_scaled();
  const cairo_filter_t still = scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST;
  const cairo_filter_t moving = scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR;
  const int count = static_cast<int>(elements.size());
  const int statics = std::min(static_count, count);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The static images drawn first never move: drawn once into the layer,
  // again only when one of them is shown or hidden or the transform changes.
  const bool cached = statics > 0 && layer_kept(m, damage != nullptr);
  uint64_t shown = 0;
  for (int i = 0; i < statics; ++i) shown |= uint64_t{visible(elements[i])} << i;
  // The layer is kept per lighting too: the top bit of its key.
  constexpr uint64_t kNightKey = uint64_t{1} << 63;
  if (lighting == Lighting::Night) shown |= kNightKey;
  // The layer keeps only what can land on the target: a gauge placed past
  // the frame's edge costs no memory for the part no frame shows.
  const DeviceBox bounds = target_bounds(cr);
  if (cached && !layer.holds(m, shown, bounds)) {
    DeviceBox box;
    for (int i = 0; i < statics; ++i)
      if (shown >> i & 1) box = box.united(element_box(i, m));
    cairo_t* lc = layer.begin(m, shown, box.clipped(bounds), bounds);
    for (int i = 0; i < statics; ++i)
      if (shown >> i & 1) draw_element(lc, *this, i, still, moving, lighting);
    layer.end(lc);
  }
  if (cached && (shown & ~kNightKey) != 0) layer.paint(cr);
  for (int i = cached ? statics : 0; i < count; ++i) {
    if (!visible(elements[i])) continue;
    if (damage && !damage->intersects(element_box(i, m))) continue;
    draw_element(cr, *this, i, still, moving, lighting);
  }
}

}  // namespace host
