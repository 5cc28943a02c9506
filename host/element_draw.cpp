// Drawing of a placed gauge's elements: one layout and one drawing per
// element kind, side by side in one table, so that the box the canvas
// redraws is always where the element drew. Every element bitmap has its
// pure black transparent; a moving image or sprite shows only through the
// pure-black window of its mask, and the rest of the mask is drawn over it. A bitmap the module does not carry is
// drawn as a placeholder (host/placeholders.h) that still moves with the
// element's value.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "host/geometry.h"
#include "host/placed_gauge.h"
#include "host/placeholders.h"
#include "render/blit.h"

namespace host {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Stand-ins' sides where the module has no bitmap to size them by.
constexpr double kMissingPicturePx = 40, kMissingMovingImagePx = 20;

// Where an element lies at the values it shows: its own space placed on the
// gauge's design pixels, and the rectangle of that space it covers. Both its
// drawing and the box the canvas redraws come from it.
struct ElementLayout {
  render::Affine place;
  Rect covers;
};

// What every draw function is given: where to draw, the gauge's design
// pixels on the device, the gauge, the element's slot and index, and its
// layout.
struct DrawContext {
  const render::Target& target;
  const render::Affine& to_device;
  const PlacedGauge& gauge;
  const ElementSlot& slot;
  int index;
  const ElementLayout& layout;
  render::Affine device_place() const { return to_device.after(layout.place); }
  ReducedPictures& reduced() const { return gauge.reduced[index]; }
};

ElementLayout picture_at(double x, double y, const Bitmap* b) {
  return {render::Affine::translation(x, y), {0, 0, static_cast<double>(b->width()), static_cast<double>(b->height())}};
}

// A picture drawn shrunk comes from its copy reduced to the size drawn.
void draw_picture(const DrawContext& d, const Bitmap* b, render::ReducedCopy& copy) {
  render::blit(d.target, b->image(), d.device_place(), copy);
}

// Static image: the bitmap at the element's place; without one, the face's
// stand-in (the root) or a box.
bool is_face(int index) { return index == 0; }

ElementLayout static_image_layout(const PlacedGauge& g, int index) {
  const ElementSlot& s = g.elements[index];
  const Point32 pos = s.element->position;
  if (s.bitmap) return picture_at(pos.x, pos.y, s.bitmap);
  const double w = is_face(index) ? g.design_w : kMissingPicturePx, h = is_face(index) ? g.design_h : kMissingPicturePx;
  return {render::Affine::translation(pos.x, pos.y),
          missing_face_rect(0, 0, w, h, g.where.gauge, s.element->bitmap_id)};
}

void draw_static_image(const DrawContext& d) {
  if (d.slot.bitmap) return draw_picture(d, d.slot.bitmap, d.reduced().bitmap);
  const double w = is_face(d.index) ? d.gauge.design_w : kMissingPicturePx;
  const double h = is_face(d.index) ? d.gauge.design_h : kMissingPicturePx;
  draw_missing_face(d.target, d.device_place(), 0, 0, w, h, d.gauge.where.gauge, d.slot.element->bitmap_id);
}

// Needle: turned about its pivot, the bitmap's offset at the pivot.
double gauge_size(const PlacedGauge& g) { return std::min(g.design_w, g.design_h); }

ElementLayout needle_layout(const PlacedGauge& g, int index) {
  const ElementSlot& s = g.elements[index];
  const ElementHeader* e = s.element;
  const render::Affine turned =
      render::Affine::translation(e->position.x, e->position.y).rotated(std::fmod(s.angle_deg, 360.0) * kDegToRad);
  if (!s.bitmap) return {turned, missing_needle_rect(gauge_size(g))};
  return {turned.translated(-e->offset.x, -e->offset.y), picture_at(0, 0, s.bitmap).covers};
}

void draw_needle(const DrawContext& d) {
  if (d.slot.bitmap) return draw_picture(d, d.slot.bitmap, d.reduced().bitmap);
  draw_missing_needle(d.target, d.device_place(), gauge_size(d.gauge));
}

// Slider: the bitmap moved by its values.
ElementLayout slider_layout(const PlacedGauge& g, int index) {
  const ElementSlot& s = g.elements[index];
  const auto* sl = reinterpret_cast<const SliderElement*>(s.element);
  const Offset at = slider_top_left(sl->header.position, s.x, sl->x_scale, s.y, sl->y_scale);
  if (s.bitmap) return picture_at(at.x, at.y, s.bitmap);
  return {render::Affine::translation(at.x, at.y),
          missing_bitmap_rect(0, 0, kMissingPicturePx, kMissingPicturePx, sl->header.bitmap_id)};
}

void draw_slider(const DrawContext& d) {
  if (d.slot.bitmap) return draw_picture(d, d.slot.bitmap, d.reduced().bitmap);
  draw_missing_bitmap(d.target, d.device_place(), 0, 0, kMissingPicturePx, kMissingPicturePx,
                      d.slot.element->bitmap_id);
}

// Icon: the image for its value; without bitmaps a lamp, and lamps at the
// same place are set side by side.
struct Lamp {
  double cx, cy, r;
};
Lamp lamp_of(const PlacedGauge& g, int index) {
  const Point32 pos = g.elements[index].element->position;
  const double r = std::max(6.0, gauge_size(g) * 0.12);
  const double cx = pos.x + r + 4 + (pos.x == 0 && index > 1 ? r * 2.6 * (index - 1) : 0);
  return {cx, pos.y + r + 4, r};
}

ElementLayout icon_layout(const PlacedGauge& g, int index) {
  const ElementSlot& s = g.elements[index];
  const Point32 pos = s.element->position;
  if (const Bitmap* image = s.images[s.image]) return picture_at(pos.x, pos.y, image);
  const Lamp l = lamp_of(g, index);
  return {{}, missing_lamp_rect(l.cx, l.cy, l.r)};
}

void draw_icon(const DrawContext& d) {
  if (const Bitmap* image = d.slot.images[d.slot.image])
    return draw_picture(d, image, d.reduced().images[d.slot.image]);
  const Lamp l = lamp_of(d.gauge, d.index);
  draw_missing_lamp(d.target, d.device_place(), l.cx, l.cy, l.r, d.slot.image != 0);
}

// Moving image and sprite: drawn only through the window of the mask at the
// element's place, the mask's frame over them.
ElementLayout masked_layout(const PlacedGauge& g, int index, double missing_size) {
  const ElementSlot& s = g.elements[index];
  const Point32 pos = s.element->position;
  if (s.bitmap && s.mask) return picture_at(pos.x, pos.y, s.mask);
  const double w = s.mask ? s.mask->width() : missing_size, h = s.mask ? s.mask->height() : missing_size;
  return {render::Affine::translation(pos.x, pos.y), missing_bitmap_rect(0, 0, w, h, s.element->bitmap_id)};
}

void draw_masked(const DrawContext& d, const render::Affine& picture_place, double missing_size) {
  if (!d.slot.bitmap || !d.slot.mask) {
    const double w = d.slot.mask ? d.slot.mask->width() : missing_size;
    const double h = d.slot.mask ? d.slot.mask->height() : missing_size;
    return draw_missing_bitmap(d.target, d.device_place(), 0, 0, w, h, d.slot.element->bitmap_id);
  }
  const render::Affine mask_place = d.device_place();
  render::blit_through(d.target, d.slot.bitmap->image(), d.to_device.after(picture_place), d.reduced().bitmap,
                       d.slot.mask->image(), mask_place, d.reduced().mask);
  render::blit(d.target, d.slot.mask->image(), mask_place, d.reduced().mask);
}

ElementLayout moving_image_layout(const PlacedGauge& g, int index) {
  return masked_layout(g, index, kMissingMovingImagePx);
}

void draw_moving_image(const DrawContext& d) {
  const auto* mi = reinterpret_cast<const MovingImageElement*>(d.slot.element);
  const Bitmap* b = d.slot.bitmap;
  render::Affine place;
  if (b && d.slot.mask) {
    const double dx = moving_image_shift_px(d.slot.x, mi->x_min, mi->x_max, b->width(), d.slot.mask->width());
    const double dy = moving_image_shift_px(d.slot.y, mi->y_min, mi->y_max, b->height(), d.slot.mask->height());
    place = render::Affine::translation(mi->header.position.x - dx, mi->header.position.y - dy);
  }
  draw_masked(d, place, kMissingMovingImagePx);
}

ElementLayout sprite_layout(const PlacedGauge& g, int index) { return masked_layout(g, index, kMissingPicturePx); }

void draw_sprite(const DrawContext& d) {
  const auto* sp = reinterpret_cast<const SpriteElement*>(d.slot.element);
  const Bitmap* b = d.slot.bitmap;
  render::Affine place;
  if (b && d.slot.mask) {
    const SpritePlacement at =
        sprite_placement(sp->header.offset, d.slot.x, sp->x_scale, d.slot.y, sp->y_scale, d.slot.rotation,
                         sp->rotation_scale, sp->texture_scale_x, sp->texture_scale_y);
    place = render::Affine::translation(at.centre_x, at.centre_y)
                .rotated(at.turn_cw_deg * kDegToRad)
                .scaled(at.scale_x, at.scale_y)
                .translated(-b->width() / 2.0, -b->height() / 2.0);
  }
  draw_masked(d, place, kMissingPicturePx);
}

// Each kind of element knows its layout and its drawing, side by side.
struct ElementKindRecord {
  ElementLayout (*layout)(const PlacedGauge&, int index);
  void (*draw)(const DrawContext&);
};

// Indexed by element kind; no kind of element has the number 2.
constexpr ElementKindRecord kKinds[] = {
    {static_image_layout, draw_static_image},
    {needle_layout, draw_needle},
    {nullptr, nullptr},
    {slider_layout, draw_slider},
    {icon_layout, draw_icon},
    {moving_image_layout, draw_moving_image},
    {sprite_layout, draw_sprite},
};
static_assert(kKinds[ELEMENT_STATIC_IMAGE].draw == draw_static_image && kKinds[ELEMENT_NEEDLE].draw == draw_needle &&
              kKinds[ELEMENT_SLIDER].draw == draw_slider && kKinds[ELEMENT_ICON].draw == draw_icon &&
              kKinds[ELEMENT_MOVING_IMAGE].draw == draw_moving_image && kKinds[ELEMENT_SPRITE].draw == draw_sprite);

const ElementKindRecord* kind_record(ElementKind kind) {
  return kind < std::size(kKinds) && kKinds[kind].draw ? &kKinds[kind] : nullptr;
}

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

// At night everything an element draws is multiplied by the light that falls
// on it (placed_gauge.h); what lies under the element keeps its own light.
render::Tint light_on(const ElementSlot& s, Lighting lighting) {
  if (lighting == Lighting::Day) return {};
  const double* light = s.element->image_flags & IMG_LUMINOUS ? kPanelLight : kNightSpill;
  return render::Tint::of(light[0], light[1], light[2]);
}

render::PixelBox box_of(const ElementLayout& l, const render::Affine& m) {
  return device_box(m.after(l.place), l.covers.x, l.covers.y, l.covers.w, l.covers.h);
}

// Draws one element within each damaged box it reaches (all of the target
// without damage). Damaged boxes never overlap, so nothing is drawn twice.
void draw_element(const render::Target& t, const render::Affine& m, const PlacedGauge& g, int index,
                  const Damage* damage, Lighting lighting) {
  const ElementSlot& s = g.elements[index];
  const ElementKindRecord* kind = kind_record(s.element->kind);
  if (kind == nullptr) return;
  const ElementLayout layout = kind->layout(g, index);
  const render::Target lit = t.tinted(light_on(s, lighting));
  for_each_damaged(lit, damage, damage ? box_of(layout, m) : render::PixelBox{}, [&](const render::Target& part) {
    kind->draw({part, m, g, s, index, layout});
  });
}

}  // namespace

bool PlacedGauge::element_visible(int index) const { return visible(elements[index]); }

render::PixelBox PlacedGauge::element_box(int index, const render::Affine& m) const {
  const ElementKindRecord* kind = kind_record(elements[index].element->kind);
  return kind ? box_of(kind->layout(*this, index), m) : render::PixelBox{};
}

render::Affine PlacedGauge::to_panel() const {
  return render::Affine::translation(x, y).scaled(width / design_w, height / design_h);
}

// The device pixels of the surface `t` draws on.
static render::PixelBox target_bounds(const render::Target& t) {
  return {t.origin_x, t.origin_y, t.origin_x + t.pixels.width, t.origin_y + t.pixels.height};
}

// The layer is kept per lighting too: the top bit of its key.
static constexpr uint64_t kNightKey = uint64_t{1} << 63;

// Which of the leading static images the layer holds, and the lighting.
static uint64_t layer_key(const PlacedGauge& g, int statics, Lighting lighting) {
  uint64_t shown = 0;
  for (int i = 0; i < statics; ++i) shown |= uint64_t{visible(g.elements[i])} << i;
  return lighting == Lighting::Night ? shown | kNightKey : shown;
}

static int static_images(const PlacedGauge& g) { return std::min(g.static_count, static_cast<int>(g.elements.size())); }

void PlacedGauge::draw(const render::Target& t, const render::Affine& m, const Damage* damage,
                       Lighting lighting) const {
  if (elements.empty()) return;
  const int count = static_cast<int>(elements.size());
  // Made at the first draw, kept for every frame after.
  if (reduced.size() != elements.size()) reduced.resize(elements.size());
  const int statics = static_images(*this);
  // The static images drawn first never move: drawn once into the layer,
  // again only when one of them is shown or hidden or the transform changes.
  // A sample depends only on its device pixel, so the layer's pixels are
  // those the images would give drawn on the frame.
  const uint64_t shown = layer_key(*this, statics, lighting);
  // The layer keeps only what can land on the target: a gauge placed past
  // the frame's edge costs no memory for the part no frame shows.
  const render::PixelBox bounds = target_bounds(t);
  if (statics > 0 && !layer.follow(m, shown, bounds)) {
    render::PixelBox box;
    for (int i = 0; i < statics; ++i)
      if (shown >> i & 1) box = box.united(element_box(i, m));
    const render::Target lt = layer.begin(m, shown, box.clipped(bounds), bounds);
    for (int i = 0; i < statics; ++i)
      if (shown >> i & 1) draw_element(lt, m, *this, i, nullptr, lighting);
    layer.finish();
  }
  if (statics > 0 && (shown & ~kNightKey) != 0)
    for_each_damaged(t, damage, layer.box(), [this](const render::Target& part) { layer.paint(part); });
  for (int i = statics; i < count; ++i) {
    if (!visible(elements[i])) continue;
    draw_element(t, m, *this, i, damage, lighting);
  }
}

}  // namespace host
