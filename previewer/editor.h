// Edit mode: the panel's layout changed with the mouse and the keys while
// the scenario keeps flying. A click selects a gauge instead of working its
// knobs; a drag moves the selection, a handle sizes it, snapping to the
// window's edges and to other gauges' edges and centres; each change is an
// edit of the layout document with its undo. The window shells hand in the
// pointer in panel pixels and the key table's edit actions, and draw the
// marks listed here over the panel; nothing here knows a window system.
//
// A drag moves the placed gauges themselves, without loading the panel
// again, and allocates nothing per step; the drag is written to the
// document as one edit when the button is released. Edits that add, remove
// or reorder gauges, and undo and redo, ask the caller to build the panel
// again from the document.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/cockpit.h"
#include "layout/edits.h"
#include "layout/panel_config.h"
#include "previewer/keys.h"
#include "previewer/palette.h"
#include "previewer/panel_file.h"

namespace preview {

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

// What the editor draws over the panel, in panel pixels.
struct EditMark {
  enum class Kind : uint8_t {
    Selected,         // a selected gauge's box
    Handle,           // a sizing handle of the one gauge selected
    Guide,            // the line a drag snapped to
    Overlap,          // the part two gauges share
    OutOfProportion,  // a gauge drawn out of its design proportions
    Box,              // the box being dragged out on empty panel
    _COUNT
  };
  Kind kind;
  double x0, y0, x1, y1;
};

class Editor {
 public:
  explicit Editor(host::Cockpit& cockpit);

  // The layout to edit: a file, written through `store` (null: saving is
  // not possible here), or text without a file (the built-in sample).
  bool open_file(PanelStore* store, const std::string& path, std::string* why);
  void open_text(std::string_view text, const std::string& name);
  bool has_layout() const { return opened_; }
  // Where the palette looks for modules (module_search_folders).
  void set_module_folders(std::vector<std::string> folders) { module_folders_ = std::move(folders); }
  const PanelFile& file() const { return file_; }
  PanelFile& file() { return file_; }
  // The document read as a layout, for building the panel.
  layout::PanelConfig config() const;
  bool unsaved() const { return file_.unsaved(); }

  // The panel was built again: its placements are new.
  void panel_rebuilt();
  bool active() const { return active_; }
  // Edit mode on or off; what the status line says about it.
  std::string toggle();

  // What an action asks of the caller: build the panel again from config(),
  // and what to tell the user.
  struct Outcome {
    bool rebuild = false;
    std::string status;
  };
  // An edit action of the key table; `shift` for Tab's way back.
  Outcome act(EditAction action, int step_px, bool shift);
  // The palette's gauge dropped at a panel point (dragged from the palette).
  Outcome drop_at(double x, double y);
  // The file on the disk looked at again (a watch saw a change).
  Outcome disk_changed();
  // Whether Q may quit: with unsaved edits the first Q only warns.
  bool may_quit(std::string* status);

  // The pointer in panel pixels. `screen_px` is one pixel of the screen in
  // panel pixels, for handles and snapping that keep their size on screen.
  void press(double x, double y, Modifiers mods, double screen_px);
  // Moves or sizes what the press took hold of; allocates nothing.
  void drag(double x, double y, Modifiers mods);
  Outcome release();
  void hover(double x, double y);
  // One pixel of the screen in panel pixels (1 / the zoom): handles and
  // snapping keep their size on the screen.
  void set_screen_px(double screen_px);
  bool dragging() const { return drag_.kind != DragKind::None; }

  // The status line's part: the pointer's panel coordinates, the selection
  // as its line will be written and its size against the design size, or
  // the box measured.
  std::string status() const;
  // Changes whenever the marks or the status may have changed.
  int revision() const { return revision_; }
  std::span<const EditMark> marks() const { return marks_; }
  // The placements selected, by index in the panel.
  std::vector<int> selection() const;

  Palette& palette() { return palette_; }
  const Palette& palette() const { return palette_; }

 private:
  enum class DragKind : uint8_t { None, Move, Size, Select, Measure };
  // Where a gauge is as a layout line gives it.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Dragged {
    int placement;
    Box line;   // the numbers of its line when the drag began
    Box drawn;  // where it was drawn then
  };

  layout::GaugeRef ref_of(int placement) const;
  int placement_of_line(size_t line) const;
  Box box_of(int placement) const;
  Box drawn_box(int placement) const;
  void select_only(int placement);
  void select_line(size_t line);
  bool selected(int placement) const;
  Outcome apply(layout::Edit edit, bool rebuild, const std::string& done);
  Outcome move_selection(int dx, int dy);
  Outcome size_selection(EditAction action);
  Outcome reorder(layout::Order order);
  Outcome remove();
  Outcome duplicate();
  Outcome save();
  Outcome drop_gauge();
  int handle_at(double x, double y) const;
  double snap(double value, const double* targets, int count, double reach, double* guide) const;
  void snap_move(double* dx, double* dy);
  void size_step(double x, double y, bool snapping);
  void make_marks();
  void changed() { ++revision_; }

  host::Cockpit& cockpit_;
  PanelStore* store_ = nullptr;
  PanelFile file_;
  bool opened_ = false;
  bool active_ = false;
  bool quit_asked_ = false;
  bool save_over_asked_ = false;
  std::vector<size_t> selected_lines_;  // document lines of the gauges selected
  double pointer_x_ = -1.0, pointer_y_ = -1.0;
  struct DragState {
    DragKind kind = DragKind::None;
    double start_x = 0.0, start_y = 0.0, x = 0.0, y = 0.0;
    int handle = -1;  // Size: 0..7, corners first
    bool moved = false;
  } drag_;
  // Reserved when a drag starts, so that its steps allocate nothing.
  std::vector<Dragged> dragged_;
  std::vector<double> snap_x_, snap_y_;
  double guide_x_ = -1.0, guide_y_ = -1.0;
  bool measured_ = false;  // the last drag measured a box, still shown
  double screen_px_ = 1.0;
  std::vector<EditMark> marks_;
  int revision_ = 0;
  Palette palette_;
  std::vector<std::string> module_folders_;
};

}  // namespace preview
