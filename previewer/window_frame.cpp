#include "previewer/window_frame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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
constexpr int kPicturePadPx = 4;   // between the palette's picture and its box's edge
constexpr int kStatusTextX = 6, kStatusBaselineUp = 7;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

render::PixelBox box_of(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// The editor's marks: opaque lines of whole pixels, so that a mark drawn
// again over itself looks the same.
constexpr render::Colour kMarkColours[] = {
    {0.25, 0.75, 1.0},  // Selected
    {1.0, 1.0, 1.0},    // Handle
    {1.0, 0.2, 0.9},    // Guide
    {1.0, 0.25, 0.2},   // Overlap
    {1.0, 0.65, 0.1},   // OutOfProportion
    {0.9, 0.9, 0.3},    // Box
};
static_assert(std::size(kMarkColours) == static_cast<size_t>(EditMark::Kind::_COUNT));
constexpr int kMarkInsetPx = 2;  // out-of-proportion marks lie inside the selection's

// A mark's frame pixels: the box its lines lie on, one pixel wider each way.
render::PixelBox mark_box(const EditMark& m, const render::Affine& to_frame) {
  const int x0 = static_cast<int>(std::floor(to_frame.xx * m.x0 + to_frame.x0));
  const int y0 = static_cast<int>(std::floor(to_frame.yy * m.y0 + to_frame.y0));
  const int x1 = static_cast<int>(std::ceil(to_frame.xx * m.x1 + to_frame.x0));
  const int y1 = static_cast<int>(std::ceil(to_frame.yy * m.y1 + to_frame.y0));
  return {x0 - 1, y0 - 1, x1 + 1, y1 + 1};
}

void draw_mark(const render::Target& t, const EditMark& m, const render::PixelBox& b) {
  const render::Colour& c = kMarkColours[static_cast<int>(m.kind)];
  if (m.kind == EditMark::Kind::Handle) {
    render::fill_box(t, b, c);
    render::fill_box(t, {b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1}, {0.1, 0.1, 0.1});
    return;
  }
  const int in = m.kind == EditMark::Kind::OutOfProportion ? kMarkInsetPx : 1;
  const render::PixelBox o{b.x0 + in, b.y0 + in, b.x1 - in, b.y1 - in};
  render::fill_box(t, {o.x0, o.y0, o.x1, o.y0 + 1}, c);
  render::fill_box(t, {o.x0, o.y1 - 1, o.x1, o.y1}, c);
  render::fill_box(t, {o.x0, o.y0, o.x0 + 1, o.y1}, c);
  render::fill_box(t, {o.x1 - 1, o.y0, o.x1, o.y1}, c);
}

// How each kind of text box looks: its fill and outline, its text, and the
// margins of the fill around the lines (above the first baseline, below
// the last).
struct TextBoxStyle {
  render::Colour fill;
  bool outlined;
  render::Colour outline, text;
  double pad_left, pad_right, pad_above, pad_below;
};

constexpr TextBoxStyle kTextBoxStyles[] = {
    {.fill = {1.0, 1.0, 0.88},
     .outlined = true,
     .outline = {0.2, 0.2, 0.2},
     .text = {0.2, 0.2, 0.2},
     .pad_left = 5,
     .pad_right = 5,
     .pad_above = 14,
     .pad_below = 6},
    {.fill = {0, 0, 0, 0.85},
     .outlined = false,
     .outline = {},
     .text = {1, 1, 1},
     .pad_left = 12,
     .pad_right = 12,
     .pad_above = 24,
     .pad_below = 9},
    {.fill = {0.05, 0.08, 0.12, 0.9},
     .outlined = false,
     .outline = {},
     .text = {0.9, 0.95, 1},
     .pad_left = 10,
     .pad_right = 10,
     .pad_above = 22,
     .pad_below = 9},
};
static_assert(std::size(kTextBoxStyles) == static_cast<size_t>(TextBoxKind::_COUNT));

const TextBoxStyle& style_of(TextBoxKind kind) { return kTextBoxStyles[static_cast<int>(kind)]; }

// An outline's antialiased edge reaches past the fill's rectangle.
constexpr double kOutlineReachPx = 2;

// The box from its lines' pen and extent: the fill around them, and the
// device pixels the fill, its outline and the text touch.
TextBoxLayout text_box(TextBoxKind kind, double text_x, double first_baseline, double widest_px, int lines) {
  const TextBoxStyle& s = style_of(kind);
  TextBoxLayout l{.kind = kind,
                  .fill_x = text_x - s.pad_left,
                  .fill_y = first_baseline - s.pad_above,
                  .fill_w = widest_px + s.pad_left + s.pad_right,
                  .fill_h = s.pad_above + (std::max(lines, 1) - 1) * kKeyLinePx + s.pad_below,
                  .text_x = text_x,
                  .first_baseline = first_baseline,
                  .line_px = kKeyLinePx,
                  .box = {}};
  const double reach = s.outlined ? kOutlineReachPx : 0;
  l.box = {static_cast<int>(std::floor(l.fill_x - reach)), static_cast<int>(std::floor(l.fill_y - reach)),
           static_cast<int>(std::ceil(l.fill_x + l.fill_w + reach)),
           static_cast<int>(std::ceil(l.fill_y + l.fill_h + reach))};
  return l;
}

}  // namespace

double window_text_width(const std::string& text) { return render::text_width(kFace, kFontPx, text); }

TextBoxLayout tooltip_layout(const WindowControls::Tooltip& t, double text_px, int frame_w) {
  return text_box(TextBoxKind::Tooltip, std::fmin(t.x + 14, frame_w - text_px - 12), t.y + 22, text_px, 1);
}

TextBoxLayout keys_layout(double widest_px, int lines) {
  // Whole pixels: the translucent fill has no soft edge to blend twice.
  const TextBoxStyle& s = style_of(TextBoxKind::Keys);
  return text_box(TextBoxKind::Keys, kKeysCornerPx + s.pad_left, kKeysCornerPx + s.pad_above, std::ceil(widest_px),
                  lines);
}

TextBoxLayout palette_layout(double widest_px, int lines, int view_w) {
  const TextBoxStyle& s = style_of(TextBoxKind::Palette);
  const double widest = std::ceil(widest_px);
  return text_box(TextBoxKind::Palette, std::floor(view_w - kKeysCornerPx - s.pad_right - widest),
                  kKeysCornerPx + s.pad_above, widest, lines);
}

int palette_entry_at(const TextBoxLayout& l, double y, int entries) {
  // A line's row: from half a line above its baseline to half below... the
  // title's row first.
  const int row = static_cast<int>(std::floor((y - (l.first_baseline - l.line_px * 0.75)) / l.line_px));
  return row >= 1 && row <= entries ? row - 1 : -1;
}

TextBoxLayout palette_box(const Palette& palette, int view_w) {
  double widest = 0;
  const std::vector<std::string> lines = palette.lines();
  for (const std::string& line : lines) widest = std::max(widest, window_text_width(line));
  widest = std::max(widest, static_cast<double>(kThumbnailPx));
  // Rows under the list for the chosen gauge's picture.
  const double line_px = palette_layout(widest, 1, view_w).line_px;
  const int picture_rows = static_cast<int>(std::ceil((kThumbnailPx + kPicturePadPx) / line_px));
  return palette_layout(widest, static_cast<int>(lines.size()) + picture_rows, view_w);
}

void draw_palette_picture(const render::Target& t, const TextBoxLayout& l, const Palette& palette) {
  const PaletteEntry* chosen = palette.chosen();
  if (chosen == nullptr || chosen->thumbnail == nullptr) return;
  const render::Surface& picture = *chosen->thumbnail;
  const int x = static_cast<int>(std::lround(l.text_x));
  const int y = static_cast<int>(std::lround(l.fill_y + l.fill_h)) - kPicturePadPx - picture.height();
  const render::PixelBox reach = t.reach().clipped({x, y, x + picture.width(), y + picture.height()});
  for (int row = reach.y0; row < reach.y1; ++row)
    std::copy_n(picture.row(row - y) + (reach.x0 - x), reach.x1 - reach.x0, t.at(reach.x0, row));
}

void draw_text_box(const render::Target& t, const TextBoxLayout& l, std::span<const std::string> lines) {
  const TextBoxStyle& s = style_of(l.kind);
  render::fill_rect(t, {}, l.fill_x, l.fill_y, l.fill_w, l.fill_h, s.fill);
  if (s.outlined) render::stroke_rect(t, {}, l.fill_x, l.fill_y, l.fill_w, l.fill_h, {.width = 1}, s.outline);
  for (size_t i = 0; i < lines.size(); ++i)
    host::draw_label(t, {}, kFace, l.text_x, l.first_baseline + static_cast<double>(i) * l.line_px, kFontPx, s.text,
                     lines[i]);
}

WindowFrame::WindowFrame() : key_lines_(lines_of(key_help_text(kKeyLineChars))) {
  constexpr size_t kMarksAtHand = 256;  // a drag's marks fit without growing
  drawn_marks_.reserve(kMarksAtHand);
}

bool WindowFrame::make(const WindowControls& controls, std::string*) {
  canvas_.reset();
  width_ = std::max(1, controls.width());
  height_ = std::max(1, controls.height());
  frame_.resize(width_, height_);
  const ZoomView& view = controls.view();
  canvas_ =
      std::make_unique<host::PanelCanvas>(frame_.view(), view.zoom(), kPanelPaint, view.origin_x(), view.origin_y());
  status_line_.clear();
  drawn_revision_ = -1;
  shown_tooltip_ = {};
  shown_keys_ = false;
  shown_palette_ = -1;
  palette_width_ = -1;
  shown_overlay_ = false;
  drawn_marks_revision_ = -1;
  return true;
}

const uint8_t* WindowFrame::pixels() const { return reinterpret_cast<const uint8_t*>(frame_.row(0)); }
int WindowFrame::stride() const { return frame_.width() * 4; }

TextBoxLayout WindowFrame::tooltip_of(const WindowControls::Tooltip& t) const {
  TextBoxLayout l = tooltip_layout(t, window_text_width(t.text), width_);
  if (t.text.empty()) l.box = {};
  return l;
}

TextBoxLayout WindowFrame::keys() const {
  double widest = 0;
  for (const std::string& line : key_lines_) widest = std::max(widest, window_text_width(line));
  return keys_layout(widest, static_cast<int>(key_lines_.size()));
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
  const WindowControls::Tooltip& tooltip = controls.tooltip();
  const Palette& palette = bench.editor().palette();
  const bool palette_shown = bench.editor().active() && palette.shown();
  const int palette_state = palette_shown ? palette.revision() : -1;
  const bool boxes_changed = !(tooltip == shown_tooltip_) || controls.keys_shown() != shown_keys_ ||
                             palette_state != shown_palette_ || (palette_shown && palette_width_ != layout.view.width);
  // The overlay and the token panel show the panel's state and every
  // reading: drawn whole over a panel drawn whole, whenever the input, the
  // panel or a box of text over them may have changed. The overlay just
  // taken away leaves the panel to be drawn whole once more.
  const bool live_views = view.overlay || bench.tokens_shown();
  if ((live_views && (controls.revision() != drawn_revision_ || boxes_changed)) || view.overlay != shown_overlay_)
    canvas.invalidate();
  shown_overlay_ = view.overlay;
  drawn_revision_ = controls.revision();
  canvas.find_changes(cockpit.panel);
  bool whole = canvas.damage().size() == 1 && canvas.damage()[0] == canvas.bounds();
  if (live_views && !whole && !canvas.damage().empty()) {
    canvas.invalidate();
    canvas.find_changes(cockpit.panel);
    whole = true;
  }
  const TextBoxLayout tip_layout = tooltip_of(tooltip), keys_layout = this->keys();
  const render::PixelBox tip = tip_layout.box;
  const render::PixelBox keys = controls.keys_shown() ? keys_layout.box : render::PixelBox{};
  // An overlay is drawn whole over a panel redrawn under all of it: the key
  // list is translucent.
  // The palette's lines and box are made again only when it changed.
  const bool palette_moved = palette_shown && palette_width_ != layout.view.width;
  const TextBoxLayout was_at = palette_shown_at_;
  if (palette_shown && (palette_state != shown_palette_ || palette_moved)) {
    palette_lines_ = palette.lines();
    palette_shown_at_ = palette_box(palette, layout.view.width);
    palette_width_ = layout.view.width;
  }
  const TextBoxLayout palette_layout = palette_shown_at_;
  const render::PixelBox palette_at = palette_shown ? palette_layout.box : render::PixelBox{};
  canvas.keep_whole(tip);
  canvas.keep_whole(keys);
  canvas.keep_whole(palette_at);
  if (boxes_changed) {
    canvas.add_damage(tooltip_of(shown_tooltip_).box);
    if (shown_keys_) canvas.add_damage(keys_layout.box);
    if (shown_palette_ >= 0) canvas.add_damage(was_at.box);
    canvas.add_damage(tip);
    canvas.add_damage(keys);
    canvas.add_damage(palette_at);
  }
  const ZoomView& zoom = controls.view();
  const render::Affine panel_to_frame{.xx = zoom.zoom(),
                                      .yy = zoom.zoom(),
                                      .x0 = static_cast<double>(layout.view.x - zoom.origin_x()),
                                      .y0 = static_cast<double>(layout.view.y - zoom.origin_y())};
  const Editor& editor = bench.editor();
  damage_marks(editor, panel_to_frame, layout.view);
  canvas.redraw(cockpit.panel);
  const host::Damage& damage = canvas.damage();
  const render::Target frame = frame_.target();
  if (view.overlay && whole) host::draw_overlay(frame.clipped(box_of(layout.view)), panel_to_frame, cockpit.panel);
  draw_marks(editor, panel_to_frame, layout.view, whole);
  if (bench.tokens_shown() && whole)
    bench.tokens().draw(frame, cockpit.aircraft.vars, layout.tokens.x, layout.tokens.y, layout.tokens.height);
  if (damage.intersects(tip)) draw_text_box(frame, tip_layout, {&tooltip.text, 1});
  if (damage.intersects(keys)) draw_text_box(frame, keys_layout, key_lines_);
  if (damage.intersects(palette_at)) {
    draw_text_box(frame, palette_layout, palette_lines_);
    draw_palette_picture(frame, palette_layout, palette);
  }
  shown_palette_ = palette_state;
  shown_tooltip_ = tooltip;
  shown_keys_ = controls.keys_shown();
  const std::string& line = controls.status_line(layout.status.width - 2 * kStatusTextX, window_text_width);
  const render::PixelBox status = box_of(layout.status);
  const bool status_changed = whole || damage.intersects(status) || line != status_line_;
  if (status_changed) draw_status(layout.status, line);
  changed_ = damage;
  if (status_changed) changed_.add(status);
}

void WindowFrame::damage_marks(const Editor& editor, const render::Affine& to_frame, const Rect& view) {
  if (editor.revision() == drawn_marks_revision_) return;
  drawn_marks_revision_ = editor.revision();
  const render::PixelBox bounds = box_of(view);
  for (const render::PixelBox& b : drawn_marks_) canvas_->add_damage(b);
  drawn_marks_.clear();
  for (const EditMark& m : editor.marks()) {
    const render::PixelBox b = mark_box(m, to_frame).clipped(bounds);
    if (b.empty()) continue;
    drawn_marks_.push_back(b);
    canvas_->add_damage(b);
  }
}

void WindowFrame::draw_marks(const Editor& editor, const render::Affine& to_frame, const Rect& view, bool whole) {
  const render::Target frame = frame_.target().clipped(box_of(view));
  const host::Damage& damage = canvas_->damage();
  for (const EditMark& m : editor.marks()) {
    const render::PixelBox b = mark_box(m, to_frame);
    if (whole || damage.intersects(b)) draw_mark(frame, m, b);
  }
}

void WindowFrame::draw_status(const Rect& box, const std::string& line) {
  status_line_ = line;
  const render::Target frame = frame_.target();
  render::fill_box(frame, box_of(box), {0.06, 0.06, 0.06});
  host::draw_label(frame, {}, kFace, box.x + kStatusTextX, box.y + box.height - kStatusBaselineUp, kFontPx,
                   {0.85, 0.85, 0.8}, line);
}

}  // namespace preview
