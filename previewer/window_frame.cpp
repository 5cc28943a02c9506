#include "previewer/window_frame.h"

#include <algorithm>
#include <cmath>

#include "host/overlay.h"
#include "host/placeholders.h"
#include "previewer/keys.h"
#include "previewer/preview.h"
#include "render/shapes.h"
#include "render/text.h"

namespace preview {

namespace {

constexpr double kFontPx = 12.0;
constexpr render::FontFace kFace = render::FontFace::Regular;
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

bool WindowFrame::make(const WindowControls& controls, std::string*) {
  canvas_.reset();
  width_ = std::max(1, controls.width());
  height_ = std::max(1, controls.height());
  frame_.resize(width_, height_);
  const ZoomView& view = controls.view();
  canvas_ =
      std::make_unique<host::PanelCanvas>(frame_.view(), view.zoom(), kPanelPaint, view.origin_x(), view.origin_y());
  status_line_.clear();
  shown_tooltip_ = {};
  shown_keys_ = false;
  shown_overlay_ = false;
  return true;
}

const uint8_t* WindowFrame::pixels() const { return reinterpret_cast<const uint8_t*>(frame_.row(0)); }
int WindowFrame::stride() const { return frame_.width() * 4; }

double WindowFrame::text_width(const std::string& text) const { return render::text_width(kFace, kFontPx, text); }

WindowFrame::TooltipPlace WindowFrame::tooltip_place(const WindowControls::Tooltip& t) const {
  const double w = text_width(t.text);
  return {std::fmin(t.x + 14, width_ - w - 12), t.y + 22, w};
}

host::DeviceBox WindowFrame::tooltip_box(const WindowControls::Tooltip& t) const {
  if (t.text.empty()) return {};
  const TooltipPlace p = tooltip_place(t);
  return {static_cast<int>(std::floor(p.x - 7)), static_cast<int>(std::floor(p.y - 16)),
          static_cast<int>(std::ceil(p.x + p.width + 7)), static_cast<int>(std::ceil(p.y + 8))};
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
  // reading: drawn whole over a panel drawn whole. The overlay just taken
  // away leaves the panel to be drawn whole once more.
  if (view.overlay || view.overlay != shown_overlay_ || bench.tokens_shown()) canvas.invalidate();
  shown_overlay_ = view.overlay;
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
  const render::Target frame = frame_.target();
  if (view.overlay) {
    const ZoomView& zoom = controls.view();
    const render::Affine panel_to_frame{.xx = zoom.zoom(),
                                        .yy = zoom.zoom(),
                                        .x0 = static_cast<double>(layout.view.x - zoom.origin_x()),
                                        .y0 = static_cast<double>(layout.view.y - zoom.origin_y())};
    host::draw_overlay(frame.clipped(box_of(layout.view).pixels()), panel_to_frame, cockpit.panel);
  }
  if (bench.tokens_shown())
    bench.tokens().draw(frame, cockpit.aircraft.vars, layout.tokens.x, layout.tokens.y, layout.tokens.height);
  if (damage.intersects(tip)) draw_tooltip(tooltip);
  if (damage.intersects(keys)) draw_keys();
  shown_tooltip_ = tooltip;
  shown_keys_ = controls.keys_shown();
  const std::string line = controls.status_line(layout.status.width - 2 * kStatusTextX,
                                                [this](const std::string& t) { return text_width(t); });
  const host::DeviceBox status = box_of(layout.status);
  const bool status_changed = whole || damage.intersects(status) || line != status_line_;
  if (status_changed) draw_status(layout.status, line);
  changed_ = damage;
  if (status_changed) changed_.add(status);
}

void WindowFrame::draw_status(const Rect& box, const std::string& line) {
  status_line_ = line;
  const render::Target frame = frame_.target();
  render::fill_box(frame, box_of(box).pixels(), {0.06, 0.06, 0.06});
  host::draw_label(frame, {}, kFace, box.x + kStatusTextX, box.y + box.height - kStatusBaselineUp, kFontPx,
                   {0.85, 0.85, 0.8}, line);
}

void WindowFrame::draw_tooltip(const WindowControls::Tooltip& t) {
  const render::Target frame = frame_.target();
  const TooltipPlace p = tooltip_place(t);
  render::fill_rect(frame, {}, p.x - 5, p.y - 14, p.width + 10, 20, {1.0, 1.0, 0.88});
  render::stroke_rect(frame, {}, p.x - 5, p.y - 14, p.width + 10, 20, {.width = 1}, {0.2, 0.2, 0.2});
  host::draw_label(frame, {}, kFace, p.x, p.y, kFontPx, {0.2, 0.2, 0.2}, t.text);
}

void WindowFrame::draw_keys() {
  const render::Target frame = frame_.target();
  const host::DeviceBox b = keys_box();
  render::fill_box(frame, b.pixels(), {0, 0, 0, 0.85});
  for (size_t i = 0; i < key_lines_.size(); ++i)
    host::draw_label(frame, {}, kFace, b.x0 + 12, b.y0 + 24 + static_cast<int>(i) * kKeyLinePx, kFontPx, {1, 1, 1},
                     key_lines_[i]);
}

}  // namespace preview
