#include "previewer/window_frame.h"

#include <algorithm>
#include <cmath>

#include "host/overlay.h"
#include "previewer/keys.h"

namespace preview {

namespace {

constexpr host::PanelCanvas::Colour kPanelPaint{0.16, 0.17, 0.15};
constexpr double kFontPx = 12.0;
constexpr int kKeyLineChars = 100;
constexpr int kKeyLinePx = 17;
constexpr int kKeysCornerPx = 20;  // the key list's corner in the view
constexpr int kStatusTextX = 6, kStatusBaselineUp = 7;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

host::DeviceBox box_of(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

WindowFrame::WindowFrame() : key_lines_(lines_of(key_help_text(kKeyLineChars))) {}

WindowFrame::~WindowFrame() {
  canvas_.reset();
  if (cr_) cairo_destroy(cr_);
  if (frame_) cairo_surface_destroy(frame_);
}

bool WindowFrame::make(const WindowControls& controls, std::string* error) {
  canvas_.reset();
  if (cr_) cairo_destroy(cr_);
  if (frame_) cairo_surface_destroy(frame_);
  cr_ = nullptr;
  width_ = std::max(1, controls.width());
  height_ = std::max(1, controls.height());
  frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
    *error = "cannot make the window's " + std::to_string(width_) + " x " + std::to_string(height_) +
             " frame: " + cairo_status_to_string(cairo_surface_status(frame_));
    return false;
  }
  const ZoomView& view = controls.view();
  canvas_ = std::make_unique<host::PanelCanvas>(frame_, view.zoom(), kPanelPaint, view.origin_x(), view.origin_y());
  cr_ = cairo_create(frame_);
  cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, kFontPx);
  status_line_.clear();
  shown_tooltip_ = {};
  shown_keys_ = false;
  return true;
}

const uint8_t* WindowFrame::pixels() const { return cairo_image_surface_get_data(frame_); }
int WindowFrame::stride() const { return cairo_image_surface_get_stride(frame_); }

double WindowFrame::text_width(const std::string& text) const {
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, text.c_str(), &ext);
  return ext.x_advance;
}

host::DeviceBox WindowFrame::tooltip_box(const WindowControls::Tooltip& t) const {
  if (t.text.empty()) return {};
  const double w = text_width(t.text);
  const double x = std::fmin(t.x + 14, width_ - w - 12);
  const double y = t.y + 22;
  return {static_cast<int>(std::floor(x - 7)), static_cast<int>(std::floor(y - 16)),
          static_cast<int>(std::ceil(x + w + 7)), static_cast<int>(std::ceil(y + 8))};
}

host::DeviceBox WindowFrame::keys_box() const {
  double widest = 0;
  for (const std::string& line : key_lines_) widest = std::max(widest, text_width(line));
  return {kKeysCornerPx, kKeysCornerPx, kKeysCornerPx + static_cast<int>(std::ceil(widest)) + 24,
          kKeysCornerPx + 16 + static_cast<int>(key_lines_.size()) * kKeyLinePx};
}

// Redraws the panel where it changed, the overlays over what was redrawn
// under them and the status line when its text changed; changed() lists
// the boxes drawn. Nothing changed, nothing listed.
void WindowFrame::draw(host::Cockpit& cockpit, Workbench& bench, const WindowControls& controls) {
  host::PanelCanvas& canvas = *canvas_;
  const WindowLayout layout = controls.layout();
  const View view = bench.view();
  const host::Lighting lighting = view.night ? host::Lighting::Night : host::Lighting::Day;
  if (lighting != cockpit.panel.lighting()) canvas.invalidate();
  cockpit.panel.set_lighting(lighting);
  // The overlay and the token panel change with the pointer and every
  // reading: drawn whole over a panel drawn whole.
  if (view.overlay || bench.tokens_shown()) canvas.invalidate();
  canvas.find_changes(cockpit.panel);
  const bool whole = canvas.damage().size() == 1 && canvas.damage()[0] == canvas.bounds();
  const WindowControls::Tooltip tooltip = controls.tooltip();
  const host::DeviceBox tip = tooltip_box(tooltip);
  const host::DeviceBox keys = controls.keys_shown() ? keys_box() : host::DeviceBox{};
  // An overlay is drawn whole over a panel redrawn under all of it: the key
  // list is translucent.
  canvas.keep_whole(tip);
  canvas.keep_whole(keys);
  if (!(tooltip == shown_tooltip_) || controls.keys_shown() != shown_keys_) {
    canvas.add_damage(tooltip_box(shown_tooltip_));
    if (shown_keys_) canvas.add_damage(keys_box());
    canvas.add_damage(tip);
    canvas.add_damage(keys);
  }
  canvas.redraw(cockpit.panel);
  const host::Damage& damage = canvas.damage();
  cairo_t* cr = cr_;
  if (view.overlay) {
    const ZoomView& zoom = controls.view();
    cairo_save(cr);
    cairo_rectangle(cr, layout.view.x, layout.view.y, layout.view.width, layout.view.height);
    cairo_clip(cr);
    cairo_translate(cr, layout.view.x - zoom.origin_x(), layout.view.y - zoom.origin_y());
    cairo_scale(cr, zoom.zoom(), zoom.zoom());
    host::draw_overlay(cr, cockpit.panel);
    cairo_restore(cr);
  }
  if (bench.tokens_shown())
    bench.tokens().draw(cr, cockpit.aircraft.vars, layout.tokens.x, layout.tokens.y, layout.tokens.height);
  if (damage.intersects(tip)) draw_tooltip(tooltip);
  if (damage.intersects(keys)) draw_keys();
  shown_tooltip_ = tooltip;
  shown_keys_ = controls.keys_shown();
  const std::string line = controls.status_line(layout.status.width - 2 * kStatusTextX,
                                                [this](const std::string& t) { return text_width(t); });
  const host::DeviceBox status = box_of(layout.status);
  const bool status_changed = whole || damage.intersects(status) || line != status_line_;
  if (status_changed) draw_status(layout.status, line);
  cairo_surface_flush(frame_);
  changed_ = damage;
  if (status_changed) changed_.add(status);
}

void WindowFrame::draw_status(const Rect& box, const std::string& line) {
  status_line_ = line;
  cairo_t* cr = cr_;
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_set_source_rgb(cr, 0.06, 0.06, 0.06);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.8);
  cairo_move_to(cr, box.x + kStatusTextX, box.y + box.height - kStatusBaselineUp);
  cairo_show_text(cr, line.c_str());
}

void WindowFrame::draw_tooltip(const WindowControls::Tooltip& t) {
  cairo_t* cr = cr_;
  const double w = text_width(t.text);
  const double x = std::fmin(t.x + 14, width_ - w - 12);
  const double y = t.y + 22;
  cairo_rectangle(cr, x - 5, y - 14, w + 10, 20);
  cairo_set_source_rgb(cr, 1.0, 1.0, 0.88);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, t.text.c_str());
}

void WindowFrame::draw_keys() {
  cairo_t* cr = cr_;
  const host::DeviceBox b = keys_box();
  cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (size_t i = 0; i < key_lines_.size(); ++i) {
    cairo_move_to(cr, b.x0 + 12, b.y0 + 24 + static_cast<int>(i) * kKeyLinePx);
    cairo_show_text(cr, key_lines_[i].c_str());
  }
}

}  // namespace preview
