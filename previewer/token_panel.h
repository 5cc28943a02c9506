// The window's token panel: every variable the placed gauges read, with its
// current value. A row is held at a typed value (select it, type, Enter) or
// at a dragged one (drag across its value), and released back to the flight.
// Rows are laid out from the panel's top, kRowPx apart, under a heading row.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sim_vars.h"

namespace preview {

class TokenPanel {
 public:
  static constexpr int kRowPx = 16;
  static constexpr int kWidthPx = 250;

  void set_tokens(std::vector<uint32_t> tokens);
  const std::vector<uint32_t>& tokens() const { return tokens_; }
  // The row at `y` pixels below the panel's top, -1 for none.
  int row_at(double y) const;

  // Starts typing a value for a row (replacing any unfinished one).
  void select(int row);
  int selected() const { return selected_; }
  const std::string& typed() const { return typed_; }
  // A character of a number: digits, sign, point, exponent.
  void type(char c);
  void backspace();
  // Holds the selected row's variable at the typed value, read in the
  // token's unit as the row shows it (or raw, ending in "raw"); false with
  // `error` when the text is not such a value (the text stays for mending).
  bool commit(host::SimVars& vars, std::string* error);
  void cancel();

  // Holds a row's variable at its value moved by a drag of dx pixels; the
  // step grows with the value, so small and large readings both move well.
  void drag(host::SimVars& vars, int row, double dx_px) const;
  void release(host::SimVars& vars, int row) const;

  // Draws the panel at (x, y) in a column of `height` pixels.
  void draw(cairo_t* cr, const host::SimVars& vars, double x, double y, double height) const;

 private:
  std::vector<uint32_t> tokens_;
  int selected_ = -1;
  std::string typed_;
};

}  // namespace preview
