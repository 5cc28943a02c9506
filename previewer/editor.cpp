/*
 * Turns keys and pointer drags in edit mode into edits of a layout document, and shows their
 * effect on the running panel. The selection is kept as zero-based document lines, not placement
 * numbers, and the placements are looked up from those lines when needed. A drag runs from press
 * through drag to release: its steps only place the gauges again, and release writes their new
 * numbers to the document as one group. Moves and sizes show at once through place_again, while
 * adding, removing and reordering ask the caller, through the Outcome, to build the panel again;
 * panel_rebuilt then drops what the old panel left behind.
 */
#include "previewer/editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/panel.h"

namespace preview {

namespace {

// Sizes on the screen, whatever the zoom: a handle's half side and how near
// an edge or centre a drag snaps to it.
constexpr double kHandleScreenPx = 4.0;
constexpr double kSnapScreenPx = 6.0;
// A gauge is out of its design proportions past this share.
constexpr double kProportionTolerance = 0.01;
// Where a duplicate lands from its original.
constexpr int kDuplicateOffsetPx = 10;
// The most handles a gauge has: four corners, then four edges.
constexpr int kHandles = 8;
// Handle numbers below this are corners. The order is shared by handle_at, size_step and
// make_marks, so a change to it has to be made in all three.
constexpr int kCorners = 4;

// Rounds to a whole percent: a share of 1.234 gives "123%".
std::string percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
  return text;
}

// The comparisons are strict, so boxes that only touch do not intersect: one from 0 to 100 and one
// from 100 to 200 share an edge but no area, and gauges set side by side are not marked as
// overlapping.
bool intersect(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1, double by1) {
  return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

}  // namespace

Editor::Editor(host::Cockpit& cockpit) : cockpit_(cockpit) {}

// The selection is cleared even when the open fails, since its lines were counted in the text
// before. With no store nothing is opened, and opened_ and the selection stay as they were.
bool Editor::open_file(PanelStore* store, const std::string& path, std::string* why) {
  store_ = store;
  if (store == nullptr) {
    *why = "no files can be read here";
    return false;
  }
  opened_ = file_.open(*store, path, why);
  selected_lines_.clear();
  return opened_;
}

void Editor::open_text(std::string_view text, const std::string& name) {
  // No store: edited in memory, not saved.
  store_ = nullptr;
  file_.open_text(text, name);
  opened_ = true;
  selected_lines_.clear();
}

// Parsed from the document in memory at each call, so edits not yet saved are part of the result.
// The folder is not in the text and is filled in from the file.
layout::PanelConfig Editor::config() const {
  layout::PanelConfig config = layout::parse_panel_config(file_.document(), file_.path());
  config.folder = file_.folder();
  return config;
}

std::string Editor::toggle() {
  active_ = !active_;
  drag_ = {};
  make_marks();
  changed();
  if (!active_) return "edit mode off";
  if (!opened_) {
    active_ = false;
    return "edit mode needs a layout (--panel FILE)";
  }
  return "edit mode: click a gauge to select it, drag to move it, Ctrl+S saves (E again: fly)";
}

// A drag holds placement numbers of the panel that was just replaced, so it is dropped here rather
// than carried on. The selection needs no such care: it is held as document lines.
void Editor::panel_rebuilt() {
  drag_ = {};
  make_marks();
  changed();
}

// --- Gauges and the lines that place them

layout::GaugeRef Editor::ref_of(int placement) const {
  const layout::GaugePlacement& where = cockpit_.panel.placements()[placement].where;
  const layout::Document& doc = file_.document();
  std::string window;
  // Starts at the gauge's own line and goes up to the nearest section header, whose name is the
  // window. With where.line at 5 the first index tried is 4, then 3, down to 0. The size check
  // covers a document shorter than the one the panel was built from.
  for (size_t i = static_cast<size_t>(where.line - 1) + 1; i-- > 0;)
    if (i < doc.size() && doc.line(i).syntax.kind == layout::LineKind::Section) {
      window = std::string(doc.line(i).name());
      break;
    }
  return {.window = window, .gauge = where.key};
}

// Document lines count from 0 and where.line from 1, hence the + 1. Gives -1 when no placed gauge
// came from the line.
int Editor::placement_of_line(size_t line) const {
  const std::vector<host::PlacedGauge>& all = cockpit_.panel.placements();
  for (int i = 0; i < static_cast<int>(all.size()); ++i)
    if (all[i].where.line == static_cast<int>(line) + 1) return i;
  return -1;
}

// The box as the placement's line has it, where a width or height may be 0 for a size left to the
// design. Use drawn_box for the size on the panel.
Editor::Box Editor::box_of(int placement) const {
  const layout::GaugePlacement& w = cockpit_.panel.placements()[placement].where;
  return {.x = w.x, .y = w.y, .width = w.width, .height = w.height};
}

Editor::Box Editor::drawn_box(int placement) const {
  const host::PlacedGauge& p = cockpit_.panel.placements()[placement];
  return {.x = static_cast<int>(p.x),
          .y = static_cast<int>(p.y),
          .width = static_cast<int>(std::lround(p.width)),
          .height = static_cast<int>(std::lround(p.height))};
}

// Lines that place no gauge on the present panel are passed over, so the result can be shorter
// than selected_lines_. The order is the order of selecting, which makes back() the gauge chosen
// last.
std::vector<int> Editor::selection() const {
  std::vector<int> out;
  for (size_t line : selected_lines_)
    if (const int p = placement_of_line(line); p >= 0) out.push_back(p);
  return out;
}

bool Editor::selected(int placement) const {
  const int line = cockpit_.panel.placements()[placement].where.line - 1;
  return std::find(selected_lines_.begin(), selected_lines_.end(), static_cast<size_t>(line)) != selected_lines_.end();
}

// A negative placement clears the selection and selects nothing.
void Editor::select_only(int placement) {
  selected_lines_.clear();
  if (placement >= 0) selected_lines_.push_back(cockpit_.panel.placements()[placement].where.line - 1);
}

void Editor::select_line(size_t line) {
  selected_lines_.clear();
  if (line != layout::kNoLine) selected_lines_.push_back(line);
}

// --- Actions

Editor::Outcome Editor::apply(layout::Edit edit, bool rebuild, const std::string& done) {
  // Copied before the edit is moved into the file, as the text may still be wanted for the status
  // below.
  const std::string what = edit.what;
  file_.apply(std::move(edit));
  // A new edit withdraws an earlier answer to the quit question, so may_quit asks again before
  // this one is lost.
  quit_asked_ = false;
  make_marks();
  changed();
  return {.rebuild = rebuild, .status = done.empty() ? what : done};
}

Editor::Outcome Editor::act(EditAction action, int step_px, bool shift) {
  const std::vector<int> chosen = selection();
  // The actions named here work without a selection. The others may take chosen to be non-empty,
  // as reorder does when it calls back().
  const bool needs_selection = action != EditAction::NextGauge && action != EditAction::Undo &&
                               action != EditAction::Redo && action != EditAction::Save &&
                               action != EditAction::Palette && action != EditAction::DropGauge;
  if (needs_selection && chosen.empty()) return {.status = "select a gauge first (click it, or Tab)"};
  Outcome out;
  switch (action) {
    case EditAction::NextGauge: {
      const int n = static_cast<int>(cockpit_.panel.placements().size());
      if (n == 0) return {.status = "no gauge on the panel"};
      // With nothing selected, the start is picked so that one step lands on the first gauge, or
      // with shift on the last: of 3 gauges, from is 2 and goes to 0, or from is 0 and goes back
      // to 2.
      const int from = chosen.empty() ? (shift ? 0 : n - 1) : chosen.back();
      // The remainder of a negative number is negative in C++, so n is added before the second
      // one. For 3 gauges, going back from 0 gives -1, then 2, then 2.
      select_only(((from + (shift ? -1 : 1)) % n + n) % n);
      break;
    }
    case EditAction::MoveLeft:
      out = move_selection(-step_px, 0);
      break;
    case EditAction::MoveRight:
      out = move_selection(step_px, 0);
      break;
    case EditAction::MoveUp:
      out = move_selection(0, -step_px);
      break;
    case EditAction::MoveDown:
      out = move_selection(0, step_px);
      break;
    case EditAction::DesignSize:
    case EditAction::DesignProportions:
      out = size_selection(action);
      break;
    case EditAction::Forward:
      out = reorder(layout::Order::Forward);
      break;
    case EditAction::Back:
      out = reorder(layout::Order::Back);
      break;
    case EditAction::Remove:
      out = remove();
      break;
    case EditAction::Duplicate:
      out = duplicate();
      break;
    case EditAction::Undo:
    case EditAction::Redo: {
      const bool undo = action == EditAction::Undo;
      const layout::Edit* next = undo ? file_.history().next_undo() : file_.history().next_redo();
      if (next == nullptr) return {.status = undo ? "nothing to undo" : "nothing to redo"};
      // Text and line are copied out first, because next points into the history that the undo or
      // redo is about to change.
      const std::string what = next->what;
      const size_t line = next->line;
      undo ? file_.undo() : file_.redo();
      // An undo leaves nothing selected, while a redo selects the line its edit names.
      select_line(undo ? layout::kNoLine : line);
      out = {.rebuild = true, .status = (undo ? "undone: " : "redone: ") + what};
      break;
    }
    case EditAction::Save:
      out = save();
      break;
    case EditAction::Palette:
      // Listed and drawn once as it opens, on the panel, which is then
      // built again: the modules do not change with the layout's edits.
      if (!palette_.shown()) {
        // Has to come before fill_from, which uses the live panel to list and draw the modules.
        cockpit_.input.mouse_up();  // a held area belongs to the panel's gauges
        palette_.fill_from(cockpit_.panel, module_folders_);
        out.rebuild = true;
      }
      palette_.toggle();
      out.status = palette_.shown() ? "palette: Enter drops " +
                                          (palette_.chosen() ? palette_.chosen()->label() : std::string("(empty)")) +
                                          " at the pointer; A hides it"
                                    : "palette hidden";
      break;
    case EditAction::DropGauge:
      out = drop_gauge();
      break;
    case EditAction::None:
    case EditAction::_COUNT:
      break;
  }
  // Done once here for the actions above. The early returns skip it, as they leave the selection
  // and the panel as they were.
  make_marks();
  changed();
  return out;
}

// The selection moved by whole pixels: one edit for all of it, and the
// placed gauges moved at once.
Editor::Outcome Editor::move_selection(int dx, int dy) {
  const std::vector<int> chosen = selection();
  // The group makes the moves of all the chosen gauges one step to undo. Each way out of the loop
  // has to end it, or later edits would join the same step.
  file_.begin_group();
  std::string why;
  for (int p : chosen) {
    const Box b = box_of(p);
    layout::Edit edit;
    if (!layout::plan_move(file_.document(), ref_of(p), b.x + dx, b.y + dy, &edit, &why)) {
      file_.end_group();
      return {.status = why};
    }
    file_.apply(std::move(edit));
    // The written width and height are passed on as they are, so a gauge whose size is left to the
    // design, with 0 in its line, keeps that when moved. As the placed gauge moves here, no
    // rebuild is asked for.
    cockpit_.panel.place_again(p, b.x + dx, b.y + dy, b.width, b.height);
  }
  file_.end_group();
  quit_asked_ = false;
  return {.status = chosen.size() == 1 ? "moved" : "moved " + std::to_string(chosen.size()) + " gauges"};
}

Editor::Outcome Editor::size_selection(EditAction action) {
  file_.begin_group();
  std::string why;
  for (int p : selection()) {
    const Box b = box_of(p);
    // A width and height of 0 leave both to the design. For the design proportions the width is
    // kept and only the height is left as 0; the width comes from drawn_box because the line's own
    // may already be 0.
    const int width = action == EditAction::DesignSize ? 0 : drawn_box(p).width;
    layout::Edit edit;
    if (!layout::plan_size(file_.document(), ref_of(p), width, 0, &edit, &why)) {
      file_.end_group();
      return {.status = why};
    }
    file_.apply(std::move(edit));
    cockpit_.panel.place_again(p, b.x, b.y, width, 0);
  }
  file_.end_group();
  quit_asked_ = false;
  return {.status = action == EditAction::DesignSize ? "at the design size" : "in the design proportions"};
}

Editor::Outcome Editor::reorder(layout::Order order) {
  const std::vector<int> chosen = selection();
  layout::Edit edit;
  std::string why;
  // Only the gauge selected last is reordered, even when several are selected.
  if (!layout::plan_reorder(file_.document(), ref_of(chosen.back()), order, &edit, &why)) return {.status = why};
  // Read before the edit is moved away. The gauge's line changes place in the document, so the
  // selection has to follow it to the new one.
  const size_t line = edit.line;
  Outcome out = apply(std::move(edit), true, "");
  select_line(line);
  return out;
}

// Gauge numbers close up behind a removed gauge: removing the last lines
// first leaves the keys of the others as they were when chosen.
Editor::Outcome Editor::remove() {
  std::vector<std::pair<int, layout::GaugeRef>> chosen;
  for (int p : selection()) chosen.push_back({cockpit_.panel.placements()[p].where.line, ref_of(p)});
  std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  file_.begin_group();
  std::string why;
  for (const auto& [line, ref] : chosen) {
    layout::Edit edit;
    if (!layout::plan_remove_gauge(file_.document(), ref, &edit, &why)) {
      file_.end_group();
      // Removals before the refused one are already in the document, so the panel has to be built
      // again here too.
      return {.rebuild = true, .status = why};
    }
    file_.apply(std::move(edit));
  }
  file_.end_group();
  selected_lines_.clear();
  quit_asked_ = false;
  return {.rebuild = true,
          .status = "removed " + std::to_string(chosen.size()) + (chosen.size() == 1 ? " gauge" : " gauges")};
}

Editor::Outcome Editor::duplicate() {
  const std::vector<int> chosen = selection();
  file_.begin_group();
  std::string why;
  size_t last = layout::kNoLine;
  for (int p : chosen) {
    const layout::GaugePlacement& w = cockpit_.panel.placements()[p].where;
    // The copy takes the written size, not the drawn one, so an original that leaves its size to
    // the design has a copy that does the same.
    const layout::NewGauge copy{
        .window = ref_of(p).window,
        .module = w.module,
        .gauge = w.gauge,
        .box = {.x = w.x + kDuplicateOffsetPx, .y = w.y + kDuplicateOffsetPx, .width = w.width, .height = w.height}};
    layout::Edit edit;
    if (!layout::plan_add_gauge(file_.document(), copy, &edit, &why)) {
      file_.end_group();
      return {.rebuild = true, .status = why};
    }
    last = edit.line;
    file_.apply(std::move(edit));
  }
  file_.end_group();
  // Only the copy added last ends up selected, however many gauges were duplicated.
  select_line(last);
  quit_asked_ = false;
  return {.rebuild = true, .status = "duplicated"};
}

Editor::Outcome Editor::drop_gauge() {
  const PaletteEntry* entry = palette_.chosen();
  if (entry == nullptr) return {.status = "the palette is empty: no module was found"};
  // A negative x stands for no pointer over the panel.
  if (pointer_x_ < 0) return {.status = "point where the gauge goes"};
  // The window under the pointer (windows lie over one another from the
  // panel's corner), else the first.
  const layout::PanelConfig layout = config();
  std::string window;
  for (const layout::PanelWindow& w : layout.windows) {
    if (window.empty()) window = w.name;
    // A later window replaces an earlier match, so the last visible one under the pointer wins. A
    // width or height of 0 sets no bound on that side. With A at 0 x 0 and then B at 300 x 200, a
    // drop at (100, 50) goes to B and one at (400, 50) to A.
    if (w.visible && (w.width == 0 || pointer_x_ < w.width) && (w.height == 0 || pointer_y_ < w.height))
      window = w.name;
  }
  if (window.empty()) return {.status = "the layout has no window to drop a gauge in"};
  layout::Edit edit;
  std::string why;
  // Written at its design size where it is known, so that the line says
  // what is drawn.
  const layout::NewGauge gauge{.window = window,
                               .module = entry->module,
                               .gauge = entry->gauge,
                               .box = {.x = static_cast<int>(pointer_x_),
                                       .y = static_cast<int>(pointer_y_),
                                       .width = entry->design_w,
                                       .height = entry->design_h}};
  if (!layout::plan_add_gauge(file_.document(), gauge, &edit, &why)) return {.status = why};
  const size_t line = edit.line;
  Outcome out = apply(std::move(edit), true, "");
  select_line(line);
  return out;
}

// Sets the pointer first, as drop_gauge takes the place from it. The marks are made again here
// because this path does not pass through act, which does so for the key.
Editor::Outcome Editor::drop_at(double x, double y) {
  pointer_x_ = x;
  pointer_y_ = y;
  Outcome out = drop_gauge();
  make_marks();
  changed();
  return out;
}

Editor::Outcome Editor::save() {
  if (store_ == nullptr) return {.status = "this layout has no file to save to: open one with --panel FILE"};
  std::string message;
  // Passing save_over_asked_ is what lets a second Ctrl+S through: the first save over a file
  // changed on disk is refused and sets the flag, the next one is made with it set. A successful
  // save clears it, so a later change on disk is asked about afresh.
  if (file_.save(*store_, save_over_asked_, &message)) {
    save_over_asked_ = false;
    quit_asked_ = false;
    return {.status = message};
  }
  if (file_.changed_on_disk()) {
    save_over_asked_ = true;
    message += "; Ctrl+S again saves over it, keeping the other version as a backup";
  }
  return {.status = message};
}

Editor::Outcome Editor::disk_changed() {
  if (store_ == nullptr) return {.rebuild = true};
  std::string message;
  const PanelFile::Disk disk = file_.check_disk(*store_, &message);
  // The selected lines were counted in the text that has just been replaced, and could now point
  // at other gauges.
  if (disk == PanelFile::Disk::Reloaded) selected_lines_.clear();
  make_marks();
  changed();
  return {.rebuild = true, .status = disk == PanelFile::Disk::Unchanged ? "" : message};
}

// Asks once: the first call with unsaved edits sets the flag and returns false, a second returns
// true. Saving, or a further edit such as a move or a removal, clears the flag and the question
// comes back.
bool Editor::may_quit(std::string* status) {
  if (!opened_ || !file_.unsaved() || quit_asked_) return true;
  quit_asked_ = true;
  *status = "the layout has unsaved edits: Q again quits without saving them, Ctrl+S saves";
  return false;
}

// --- The pointer

void Editor::set_screen_px(double screen_px) {
  if (screen_px == screen_px_) return;
  screen_px_ = screen_px;
  make_marks();
  changed();
}

void Editor::hover(double x, double y) {
  pointer_x_ = x;
  pointer_y_ = y;
  changed();
}

// The handle of the one gauge selected under the point: corners 0..3 (top
// left, top right, bottom right, bottom left), edges 4..7 (top, right,
// bottom, left); -1 for none.
int Editor::handle_at(double x, double y) const {
  const std::vector<int> chosen = selection();
  if (chosen.size() != 1) return -1;
  const host::PlacedGauge& p = cockpit_.panel.placements()[chosen[0]];
  const double xs[kHandles] = {
      p.x, p.x + p.width, p.x + p.width, p.x, p.x + p.width / 2, p.x + p.width, p.x + p.width / 2, p.x};
  const double ys[kHandles] = {
      p.y, p.y, p.y + p.height, p.y + p.height, p.y, p.y + p.height / 2, p.y + p.height, p.y + p.height / 2};
  const double reach = kHandleScreenPx * screen_px_;
  // Corners come first in the arrays and so win where handles overlap. On a gauge 6 wide with a
  // reach of 4, a point at the middle of the top edge is also within reach of the top left corner
  // and takes that.
  for (int h = 0; h < kHandles; ++h)
    if (std::fabs(x - xs[h]) <= reach && std::fabs(y - ys[h]) <= reach) return h;
  return -1;
}

void Editor::press(double x, double y, Modifiers mods, double screen_px) {
  // Has to come before handle_at, whose reach depends on it.
  set_screen_px(screen_px);
  pointer_x_ = x;
  pointer_y_ = y;
  drag_ = {.start_x = x, .start_y = y, .x = x, .y = y};
  guide_x_ = guide_y_ = -1.0;
  measured_ = false;
  // Handles are tried before gauges because they stick out past the selected gauge's edge and may
  // lie over a neighbour, which would otherwise take the press.
  const int handle = handle_at(x, y);
  const int under = host::placement_at(cockpit_.panel, x, y);
  if (handle >= 0) {
    drag_.kind = DragKind::Size;
    drag_.handle = handle;
  } else if (under >= 0) {
    // Shift adds a gauge to the selection or takes it out. Without shift, pressing a gauge that is
    // already selected leaves the selection alone, so that several gauges can be dragged by one of
    // them.
    if (mods.shift && selected(under)) {
      const size_t line = cockpit_.panel.placements()[under].where.line - 1;
      selected_lines_.erase(std::find(selected_lines_.begin(), selected_lines_.end(), line));
    } else if (mods.shift) {
      selected_lines_.push_back(cockpit_.panel.placements()[under].where.line - 1);
    } else if (!selected(under)) {
      select_only(under);
    }
    // A gauge just taken out of the selection by shift starts no drag.
    drag_.kind = selected(under) ? DragKind::Move : DragKind::None;
  } else {
    if (!mods.shift) selected_lines_.clear();
    drag_.kind = mods.ctrl ? DragKind::Measure : DragKind::Select;
  }
  // Everything a drag's steps use is sized now.
  const std::vector<host::PlacedGauge>& all = cockpit_.panel.placements();
  dragged_.clear();
  snap_x_.clear();
  snap_y_.clear();
  if (drag_.kind == DragKind::Move || drag_.kind == DragKind::Size)
    for (int p : selection()) dragged_.push_back({.placement = p, .line = box_of(p), .drawn = drawn_box(p)});
  if (!dragged_.empty()) {
    const host::PlacedGauge& first = all[dragged_[0].placement];
    // A window without a size of its own gives the panel's size as its bounds.
    const double window_w = first.window_w > 0 ? first.window_w : cockpit_.panel.width();
    const double window_h = first.window_h > 0 ? first.window_h : cockpit_.panel.height();
    snap_x_ = {0.0, window_w / 2, window_w};
    snap_y_ = {0.0, window_h / 2, window_h};
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
      // Gauges being dragged are no targets: they move with the pointer and would hold the drag at
      // their own old places. Each of the others gives its two edges and its centre on both axes.
      if (selected(i)) continue;
      const host::PlacedGauge& g = all[i];
      snap_x_.insert(snap_x_.end(), {g.x, g.x + g.width / 2, g.x + g.width});
      snap_y_.insert(snap_y_.end(), {g.y, g.y + g.height / 2, g.y + g.height});
    }
  }
  // Room for the marks make_marks can add, so that drag steps need not grow the vector. For 10
  // gauges that is at most 45 overlaps, 20 marks of selection and proportion, 8 handles, 2 guides
  // and a box, 76 in all, against 208 reserved.
  marks_.reserve(all.size() * all.size() + (kHandles + 2) * all.size() + 8);
  make_marks();
  changed();
}

// The target nearest `value` within `reach`, as the offset to it; 0 and no
// guide when none is that near.
double Editor::snap(double value, const double* targets, int count, double reach, double* guide) const {
  // Starts beyond the reach so that the first target within it is taken; of two equally near, the
  // earlier stays. A value of 98 with targets 95 and 100 and a reach of 6 gives an offset of 2 and
  // the guide at 100.
  double best = reach + 1.0, offset = 0.0;
  for (int i = 0; i < count; ++i) {
    const double d = targets[i] - value;
    if (std::fabs(d) <= reach && std::fabs(d) < best) {
      best = std::fabs(d);
      offset = d;
      *guide = targets[i];
    }
  }
  return offset;
}

// The selection's box at the drag's offset snapped by its nearest edge or
// centre on each axis.
void Editor::snap_move(double* dx, double* dy) {
  // The box is built from the places at the press plus the whole offset, so steps do not add up
  // rounding or earlier snaps. Width and height come from the placed gauge, as the line's may be
  // 0.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const Dragged& d : dragged_) {
    const host::PlacedGauge& p = cockpit_.panel.placements()[d.placement];
    x0 = std::min(x0, d.line.x + *dx);
    y0 = std::min(y0, d.line.y + *dy);
    x1 = std::max(x1, d.line.x + *dx + p.width);
    y1 = std::max(y1, d.line.y + *dy + p.height);
  }
  const double reach = kSnapScreenPx * screen_px_;
  guide_x_ = guide_y_ = -1.0;
  double best_x = 0.0, best_y = 0.0;
  // Each axis keeps the smallest offset of its three candidates. A box from 97 to 197 with targets
  // at 101 and 199 could shift by 4 at its left edge or by 2 at its right; it shifts by 2 and
  // shows the guide at 199.
  for (double edge : {x0, (x0 + x1) / 2, x1}) {
    double guide = -1.0;
    const double off = snap(edge, snap_x_.data(), static_cast<int>(snap_x_.size()), reach, &guide);
    if (guide >= 0 && (guide_x_ < 0 || std::fabs(off) < std::fabs(best_x))) {
      best_x = off;
      guide_x_ = guide;
    }
  }
  for (double edge : {y0, (y0 + y1) / 2, y1}) {
    double guide = -1.0;
    const double off = snap(edge, snap_y_.data(), static_cast<int>(snap_y_.size()), reach, &guide);
    if (guide >= 0 && (guide_y_ < 0 || std::fabs(off) < std::fabs(best_y))) {
      best_y = off;
      guide_y_ = guide;
    }
  }
  *dx += best_x;
  *dy += best_y;
}

// The one gauge selected sized by its handle: a corner keeps the gauge's
// proportions, an edge stretches one way; the opposite side stays.
void Editor::size_step(double x, double y, bool snapping) {
  if (dragged_.empty()) return;
  // The box as drawn at the press, used for every step of the drag, so the proportions do not
  // drift as sizes are rounded.
  const Box from = dragged_[0].drawn;
  double x0 = from.x, y0 = from.y, x1 = from.x + from.width, y1 = from.y + from.height;
  const int h = drag_.handle;
  // Follows the numbering of handle_at: 0, 3 and 7 lie on the left side, 1, 2 and 5 on the right.
  // A corner sets one flag on each axis, an edge just one flag.
  const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
  const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
  const double reach = kSnapScreenPx * screen_px_;
  guide_x_ = guide_y_ = -1.0;
  auto snapped_x = [&](double v) {
    double guide = -1.0;
    const double off = snapping ? snap(v, snap_x_.data(), static_cast<int>(snap_x_.size()), reach, &guide) : 0.0;
    if (guide >= 0) guide_x_ = guide;
    return v + off;
  };
  auto snapped_y = [&](double v) {
    double guide = -1.0;
    const double off = snapping ? snap(v, snap_y_.data(), static_cast<int>(snap_y_.size()), reach, &guide) : 0.0;
    if (guide >= 0) guide_y_ = guide;
    return v + off;
  };
  // The dragged side stops one pixel short of the opposite one, so a gauge cannot be turned inside
  // out or shrunk to nothing.
  if (left) x0 = std::min(snapped_x(x), x1 - 1);
  if (right) x1 = std::max(snapped_x(x), x0 + 1);
  if (top) y0 = std::min(snapped_y(y), y1 - 1);
  if (bottom) y1 = std::max(snapped_y(y), y0 + 1);
  if (h < kCorners) {
    // The height follows the width in the gauge's proportions as it was.
    guide_y_ = -1.0;
    // For a corner the pointer's x alone decides the size, and the height worked out here replaces
    // the one from y, which is why the horizontal guide is dropped. A 200 x 100 gauge pulled to a
    // width of 300 becomes 150 high. The top or bottom side moves to fit, whichever the handle is
    // on.
    const double height = std::max(1.0, std::round((x1 - x0) * from.height / std::max(1, from.width)));
    if (top) y0 = y1 - height;
    if (bottom) y1 = y0 + height;
  }
  const int nx = static_cast<int>(std::lround(x0)), ny = static_cast<int>(std::lround(y0));
  // Kept at 1 or more after rounding, since 0 would leave the size to the design.
  const int nw = std::max(1, static_cast<int>(std::lround(x1 - x0)));
  const int nh = std::max(1, static_cast<int>(std::lround(y1 - y0)));
  cockpit_.panel.place_again(dragged_[0].placement, nx, ny, nw, nh);
}

void Editor::drag(double x, double y, Modifiers mods) {
  pointer_x_ = x;
  pointer_y_ = y;
  drag_.x = x;
  drag_.y = y;
  switch (drag_.kind) {
    case DragKind::Move: {
      double dx = x - drag_.start_x, dy = y - drag_.start_y;
      // Alt turns snapping off. Guides from an earlier step have to be cleared here, as snap_move,
      // which does it otherwise, is not called.
      if (mods.alt) {
        guide_x_ = guide_y_ = -1.0;
      } else {
        snap_move(&dx, &dy);
      }
      // The offset is rounded once and shared by the dragged gauges, so their distances from one
      // another stay the same.
      const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
      for (const Dragged& d : dragged_)
        cockpit_.panel.place_again(d.placement, d.line.x + ix, d.line.y + iy, d.line.width, d.line.height);
      // Stays set once the gauges have moved by a whole pixel. A click that moves nothing leaves
      // it false, and release then writes no edit.
      drag_.moved = drag_.moved || ix != 0 || iy != 0;
      break;
    }
    case DragKind::Size:
      size_step(x, y, !mods.alt);
      drag_.moved = true;
      break;
    default:
      break;
  }
  make_marks();
  changed();
}

Editor::Outcome Editor::release() {
  Outcome out;
  const DragKind kind = drag_.kind;
  if ((kind == DragKind::Move || kind == DragKind::Size) && drag_.moved) {
    // The drag is one edit: each gauge's line gets its new numbers.
    file_.begin_group();
    std::string why;
    bool ok = true;
    for (const Dragged& d : dragged_) {
      // Read back from the placement, where the steps of the drag left the new numbers; the
      // document still has the old ones until now.
      const Box now = box_of(d.placement);
      layout::Edit edit;
      ok = layout::plan_place(file_.document(), ref_of(d.placement),
                              {.x = now.x, .y = now.y, .width = now.width, .height = now.height}, &edit, &why);
      if (!ok) break;
      file_.apply(std::move(edit));
    }
    file_.end_group();
    if (!ok) {
      // Refused (out of the panel's limits): the gauges go back and the
      // document is as before.
      file_.undo();
      for (const Dragged& d : dragged_)
        cockpit_.panel.place_again(d.placement, d.line.x, d.line.y, d.line.width, d.line.height);
      out.status = why;
    } else {
      quit_asked_ = false;
      out.status = kind == DragKind::Move ? "moved" : "sized";
    }
  } else if (kind == DragKind::Select) {
    const double x0 = std::min(drag_.start_x, drag_.x), x1 = std::max(drag_.start_x, drag_.x);
    const double y0 = std::min(drag_.start_y, drag_.y), y1 = std::max(drag_.start_y, drag_.y);
    const std::vector<host::PlacedGauge>& all = cockpit_.panel.placements();
    // Gauges that the box touches even in part are added to what is selected already. After a
    // press with shift that is the earlier selection, otherwise press has cleared it.
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
      if (!selected(i) &&
          intersect(x0, y0, x1, y1, all[i].x, all[i].y, all[i].x + all[i].width, all[i].y + all[i].height))
        selected_lines_.push_back(all[i].where.line - 1);
  }
  drag_.kind = DragKind::None;
  // Keeps the measured box and its numbers on show after the button is up, from the start and end
  // points still in drag_. The next press clears it.
  measured_ = kind == DragKind::Measure;
  guide_x_ = guide_y_ = -1.0;
  make_marks();
  changed();
  return out;
}

// --- What is shown

std::string Editor::status() const {
  std::string out;
  if (pointer_x_ >= 0) {
    char at[48];
    std::snprintf(at, sizeof at, "x %d y %d", static_cast<int>(std::floor(pointer_x_)),
                  static_cast<int>(std::floor(pointer_y_)));
    out = at;
  }
  // A measurement takes the place of the selection's text while it is shown.
  if (drag_.kind == DragKind::Measure || measured_) {
    const int x0 = static_cast<int>(std::lround(std::min(drag_.start_x, drag_.x)));
    const int y0 = static_cast<int>(std::lround(std::min(drag_.start_y, drag_.y)));
    const int w = static_cast<int>(std::lround(std::fabs(drag_.x - drag_.start_x)));
    const int h = static_cast<int>(std::lround(std::fabs(drag_.y - drag_.start_y)));
    char box[96];
    std::snprintf(box, sizeof box, "   measured %d, %d, %d, %d", x0, y0, w, h);
    return out + box;
  }
  const std::vector<int> chosen = selection();
  if (chosen.size() > 1) return out + "   " + std::to_string(chosen.size()) + " gauges selected";
  if (chosen.empty()) return out;
  // The line as it will be written: the document's, or the drag's plan.
  const int p = chosen[0];
  const host::PlacedGauge& g = cockpit_.panel.placements()[p];
  std::string value(file_.document().line(g.where.line - 1).value());
  const Box now = box_of(p);
  layout::Edit edit;
  std::string why;
  // The edit is planned for its text alone and never applied, so the status can show a line in the
  // middle of a drag. If the plan is refused, the line as it stands in the document is shown.
  if (layout::plan_place(file_.document(), ref_of(p),
                         {.x = now.x, .y = now.y, .width = now.width, .height = now.height}, &edit, &why))
    for (const layout::LineChange& c : edit.changes)
      if (c.kind == layout::LineChange::Kind::Replace) value = std::string(c.after.value());
  out += "   " + g.where.key + "=" + value;
  if (g.design_w > 0 && g.design_h > 0) {
    out += "   " + percent(g.width / g.design_w);
    // Compared by cross-multiplying, and the height's share is added only when it differs. With a
    // design of 100 x 50, a gauge of 200 x 100 reads "200%" and one of 200 x 120 reads "200% x
    // 240%".
    if (std::lround(g.width * g.design_h) != std::lround(g.height * g.design_w))
      out += " x " + percent(g.height / g.design_h);
    out += " of " + std::to_string(g.design_w) + " x " + std::to_string(g.design_h);
  }
  return out;
}

// Builds the marks anew from the selection, the placed gauges, the guides and the drag, so it has
// to run after a change to one of these. Outside edit mode the list is left empty.
void Editor::make_marks() {
  marks_.clear();
  if (!active_) return;
  const std::vector<host::PlacedGauge>& all = cockpit_.panel.placements();
  using Kind = EditMark::Kind;
  int one = -1, count = 0;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    const host::PlacedGauge& a = all[i];
    if (!a.set_up) continue;
    if (selected(i)) {
      marks_.push_back({Kind::Selected, a.x, a.y, a.x + a.width, a.y + a.height});
      one = i;
      ++count;
    }
    // The same test as the ratio of the sides, without dividing. With a design of 100 x 50, a
    // gauge of 200 x 103 differs by 300 against an allowance of 100 and is marked. A gauge with no
    // known design size is not judged.
    if (a.design_w > 0 && a.design_h > 0 &&
        std::fabs(a.width * a.design_h - a.height * a.design_w) > kProportionTolerance * a.width * a.design_h)
      marks_.push_back({Kind::OutOfProportion, a.x, a.y, a.x + a.width, a.y + a.height});
    // Starting at i + 1 visits each pair once. The mark is the shared part alone: gauges from 0 to
    // 100 and from 80 to 150 give 80 to 100.
    for (int j = i + 1; j < static_cast<int>(all.size()); ++j) {
      const host::PlacedGauge& b = all[j];
      if (b.set_up && intersect(a.x, a.y, a.x + a.width, a.y + a.height, b.x, b.y, b.x + b.width, b.y + b.height))
        marks_.push_back({Kind::Overlap, std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.x + a.width, b.x + b.width),
                          std::min(a.y + a.height, b.y + b.height)});
    }
  }
  // The points and the half side are those handle_at tests, so the squares drawn are the places
  // that can be grabbed. Keep the two in step.
  if (count == 1) {
    const host::PlacedGauge& p = all[one];
    const double r = kHandleScreenPx * screen_px_;
    const double xs[kHandles] = {
        p.x, p.x + p.width, p.x + p.width, p.x, p.x + p.width / 2, p.x + p.width, p.x + p.width / 2, p.x};
    const double ys[kHandles] = {
        p.y, p.y, p.y + p.height, p.y + p.height, p.y, p.y + p.height / 2, p.y + p.height, p.y + p.height / 2};
    for (int h = 0; h < kHandles; ++h) marks_.push_back({Kind::Handle, xs[h] - r, ys[h] - r, xs[h] + r, ys[h] + r});
  }
  if (guide_x_ >= 0) marks_.push_back({Kind::Guide, guide_x_, 0.0, guide_x_, double(cockpit_.panel.height())});
  if (guide_y_ >= 0) marks_.push_back({Kind::Guide, 0.0, guide_y_, double(cockpit_.panel.width()), guide_y_});
  if (drag_.kind == DragKind::Select || drag_.kind == DragKind::Measure || measured_)
    marks_.push_back({Kind::Box, std::min(drag_.start_x, drag_.x), std::min(drag_.start_y, drag_.y),
                      std::max(drag_.start_x, drag_.x), std::max(drag_.start_y, drag_.y)});
}

}  // namespace preview
