// The window's token panel: every variable the placed gauges read, with its
// current value. A row is held at a typed value (select it, type, Enter) or
// at a dragged one (drag across its value), and released back to the flight.
// Rows are laid out from the panel's top, kRowPx apart, under a heading row,
// from the first row scrolled to on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "previewer/view.h"
#include "render/surface.h"
#include "sim/sim_vars.h"

namespace preview {

class TokenPanel {
 public:
  static constexpr int kRowPx = 16;
  static constexpr int kWidthPx = kTokenPanelPx;

  void set_tokens(std::vector<uint32_t> tokens);
  const std::vector<uint32_t>& tokens() const { return tokens_; }
  // The row at `y` pixels below the panel's top, -1 for none.
  int row_at(double y) const;

  // Scrolls by `rows` (down for more than 0) in a column of `height` pixels;
  // the last row stops at the column's foot.
  void scroll(int rows, double height);
  int first_row() const { return first_; }
  // Scrolls so that a row shows in a column of `height` pixels.
  void show_row(int row, double height);
  // Selects the row `by` rows from the selected one, keeping it in view.
  void select_next(int by, double height);

  // Starts typing a value for a row (replacing any unfinished one).
  void select(int row);
  int selected() const { return selected_; }
  const std::string& typed() const { return typed_; }
  // A typed character; any printable one is taken, so that a wrong one is
  // named when the value is refused.
  void type(char c);
  void backspace();
  // Holds the selected row's variable at the typed value, read in the
  // token's unit as the row shows it (or raw, ending in "raw"); false with
  // `error` when the text is not such a value (the text stays for mending).
  bool commit(sim::SimVars& vars, std::string* error);
  void cancel();

  // Holds a row's variable at its value moved by a drag of dx pixels: the
  // whole of the token's range in kDragRangePx, whatever its value now.
  static constexpr double kDragRangePx = 400.0;
  void drag(sim::SimVars& vars, int row, double dx_px) const;
  void release(sim::SimVars& vars, int row) const;

  // Draws the panel at device pixel (x, y) in a column of `height` pixels.
  void draw(const render::Target& t, const sim::SimVars& vars, int x, int y, int height) const;

 private:
  std::vector<uint32_t> tokens_;
  int rows_shown(double height) const;

  int selected_ = -1;
  int first_ = 0;  // the first row shown
  std::string typed_;
};

}  // namespace preview
