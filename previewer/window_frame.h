// The window's picture, drawn in memory: the panel's view at its zoom and
// pan (redrawn only where something changed), the overlays over it (the
// mouse overlay, a tooltip, the key list), the docked token panel and the
// status line. A window copies the boxes that changed to the screen.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/cockpit.h"
#include "host/panel_canvas.h"
#include "previewer/controls.h"
#include "previewer/workbench.h"
#include "render/surface.h"

namespace preview {

// The window's boxes of text over the view: the tooltip and the key list.
enum class TextBoxKind { Tooltip, Keys, Palette, _COUNT };

// Where a box of text lines lies: the rectangle it fills, the pen of its
// first line and the step to the next, and every device pixel its drawing
// touches. Its drawing and the box redrawn under it both come from it.
struct TextBoxLayout {
  TextBoxKind kind;
  double fill_x, fill_y, fill_w, fill_h;
  double text_x, first_baseline, line_px;
  render::PixelBox box;
};

// The tooltip by the pointer, kept inside a frame `frame_w` wide; `text_px`
// is its text's width.
TextBoxLayout tooltip_layout(const WindowControls::Tooltip& t, double text_px, int frame_w);
// The key list at the view's corner; `widest_px` is its widest line's width
// and `lines` the number of lines.
TextBoxLayout keys_layout(double widest_px, int lines);
// Edit mode's gauge palette at the view's top right corner (`view_w` wide);
// `widest_px` is its widest line's width.
TextBoxLayout palette_layout(double widest_px, int lines, int view_w);
// The palette's entry at frame row `y` (its first line is a title): -1 for
// none.
int palette_entry_at(const TextBoxLayout& layout, double y, int entries);
// The palette's box for what it lists now, with room under the list for the
// chosen gauge's picture.
TextBoxLayout palette_box(const Palette& palette, int view_w);
// The chosen gauge's picture in the palette's box, as the host drew it when
// the palette opened.
void draw_palette_picture(const render::Target& t, const TextBoxLayout& l, const Palette& palette);
// Draws the box laid out by `layout` with `lines` of text in it.
void draw_text_box(const render::Target& t, const TextBoxLayout& layout, std::span<const std::string> lines);
// The width of a line as the text boxes and the status line draw it.
double window_text_width(const std::string& text);

class WindowFrame {
 public:
  WindowFrame();
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // (Re)makes the frame at the window's size for the view's zoom and pan;
  // the next draw() draws it whole.
  bool make(const WindowControls& controls, std::string* error);
  // Draws what changed since the last draw(); changed() then lists the
  // boxes of the frame to copy to the screen (none when nothing changed).
  void draw(host::Cockpit& cockpit, Workbench& bench, const WindowControls& controls);
  const host::Damage& changed() const { return changed_; }

  const uint8_t* pixels() const;
  int stride() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // The status line's text as drawn last.
  const std::string& status_line() const { return status_line_; }

 private:
  // The box of a tooltip (empty without text) and of the key list.
  TextBoxLayout tooltip_of(const WindowControls::Tooltip& t) const;
  TextBoxLayout keys() const;
  void draw_status(const Rect& box, const std::string& line);
  // The editor's marks: where they were drawn and where they go are drawn
  // again when they changed; each is drawn where the frame was redrawn.
  void damage_marks(const Editor& editor, const render::Affine& panel_to_frame, const Rect& view);
  void draw_marks(const Editor& editor, const render::Affine& panel_to_frame, const Rect& view, bool whole);

  int width_ = 0, height_ = 0;
  render::Surface frame_;                      // the panel's view, overlays, token panel, status line
  std::unique_ptr<host::PanelCanvas> canvas_;  // the panel's view
  std::vector<std::string> key_lines_;
  WindowControls::Tooltip shown_tooltip_;  // as drawn in the frame
  bool shown_keys_ = false;
  int shown_palette_ = -1;  // the palette's revision drawn; -1: not shown
  std::vector<std::string> palette_lines_;
  TextBoxLayout palette_shown_at_{};  // where the palette's box is (or was last)
  int palette_width_ = -1;            // the view's width it was laid out for
  bool shown_overlay_ = false;        // the mouse overlay is drawn in the frame
  int drawn_revision_ = -1;           // the controls' revision drawn last
  std::string status_line_;
  host::Damage changed_;
  int drawn_marks_revision_ = -1;
  std::vector<render::PixelBox> drawn_marks_;  // the marks' frame boxes as drawn last
};

}  // namespace preview
