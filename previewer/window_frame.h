// The window's picture, drawn in memory: the panel's view at its zoom and
// pan (redrawn only where something changed), the overlays over it (the
// mouse overlay, a tooltip, the key list), the docked token panel and the
// status line. A window copies the boxes that changed to the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"
#include "host/panel_canvas.h"
#include "previewer/controls.h"
#include "previewer/workbench.h"
#include "render/surface.h"

namespace preview {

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
  double text_width(const std::string& text) const;
  // Where a tooltip's text starts and how wide it is: its box and its
  // drawing both follow from it.
  struct TooltipPlace {
    double x, y, width;
  };
  TooltipPlace tooltip_place(const WindowControls::Tooltip& t) const;
  host::DeviceBox tooltip_box(const WindowControls::Tooltip& t) const;
  host::DeviceBox keys_box() const;
  void draw_tooltip(const WindowControls::Tooltip& t);
  void draw_keys();
  void draw_status(const Rect& box, const std::string& line);

  int width_ = 0, height_ = 0;
  render::Surface frame_;                      // the panel's view, overlays, token panel, status line
  std::unique_ptr<host::PanelCanvas> canvas_;  // the panel's view
  std::vector<std::string> key_lines_;
  WindowControls::Tooltip shown_tooltip_;  // as drawn in the frame
  bool shown_keys_ = false;
  bool shown_overlay_ = false;  // the mouse overlay is drawn in the frame
  std::string status_line_;
  host::Damage changed_;
};

}  // namespace preview
