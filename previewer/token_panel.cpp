/*
 * Keeps a scrolling list of tokens with at most one row selected for typing, and draws it as two
 * columns. Typed text gathers in typed_ until commit parses it and holds the token's value in
 * SimVars; drag and release go there directly and leave the selection alone. Rows are indices into
 * tokens_, not screen lines: first_ converts between the two, in row_at for the pointer and in
 * draw for the picture.
 */
#include "previewer/token_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/placeholders.h"
#include "host/token_names.h"

namespace preview {

// Both the scroll position and the selection index the old list, so neither may outlive it.
void TokenPanel::set_tokens(std::vector<uint32_t> tokens) {
  tokens_ = std::move(tokens);
  first_ = 0;
  cancel();
}

int TokenPanel::row_at(double y) const {
  if (y < kRowPx) return -1;  // the heading
  const int row = static_cast<int>(std::floor(y / kRowPx)) - 1 + first_;
  return row >= 0 && row < static_cast<int>(tokens_.size()) ? row : -1;
}

// Counts whole rows under the heading: 200 px gives 12 - 1 = 11. At least 1, so that scroll and
// show_row still work in a tiny column.
int TokenPanel::rows_shown(double height) const { return std::max(1, static_cast<int>(height / kRowPx) - 1); }

void TokenPanel::scroll(int rows, double height) {
  const int last_first = std::max(0, static_cast<int>(tokens_.size()) - rows_shown(height));
  first_ = std::clamp(first_ + rows, 0, last_first);
}

// Moves only as far as needed: a row above the view becomes the top one, a row below it the bottom
// one. The closing scroll by 0 just applies the limits.
void TokenPanel::show_row(int row, double height) {
  if (row < 0) return;
  if (row < first_) first_ = row;
  if (row >= first_ + rows_shown(height)) first_ = row - rows_shown(height) + 1;
  scroll(0, height);
}

void TokenPanel::select_next(int by, double height) {
  if (tokens_.empty()) return;
  const int row = std::clamp((selected_ < 0 ? first_ : selected_) + by, 0, static_cast<int>(tokens_.size()) - 1);
  select(row);
  show_row(row, height);
}

void TokenPanel::select(int row) {
  selected_ = row >= 0 && row < static_cast<int>(tokens_.size()) ? row : -1;
  typed_.clear();
}

void TokenPanel::type(char c) {
  if (selected_ < 0 || typed_.size() >= 24) return;
  // The cast matters: std::isprint is undefined for a negative char, as a UTF-8 byte may be.
  if (std::isprint(static_cast<unsigned char>(c))) typed_ += c;
}

void TokenPanel::backspace() {
  if (!typed_.empty()) typed_.pop_back();
}

// With no row selected it returns false and leaves `error` untouched. Success ends the selection.
bool TokenPanel::commit(sim::SimVars& vars, std::string* error) {
  if (selected_ < 0) return false;
  const uint32_t token = tokens_[selected_];
  std::string why;
  const std::optional<double> value = host::parse_token_value(token, typed_, &why);
  if (!value) {
    const TokenEntry* n = token_entry(token);
    *error = host::token_label(token) + " wants a number" +
             (n && *n->unit.symbol ? std::string(" in ") + n->unit.name : std::string()) + ", got \"" + typed_ + "\"";
    return false;
  }
  vars.hold(token, *value);
  cancel();
  return true;
}

void TokenPanel::cancel() {
  selected_ = -1;
  typed_.clear();
}

void TokenPanel::drag(sim::SimVars& vars, int row, double dx_px) const {
  if (row < 0 || row >= static_cast<int>(tokens_.size())) return;
  const uint32_t token = tokens_[row];
  const host::TokenRange range = host::token_range(token);
  // A range of 0 to 100 dragged by 40 px moves the value by 40 * 100 / 400 = 10, counted from the
  // value read at this call.
  vars.hold(token, vars.get(token) + dx_px * (range.high - range.low) / kDragRangePx);
}

void TokenPanel::release(sim::SimVars& vars, int row) const {
  if (row >= 0 && row < static_cast<int>(tokens_.size())) vars.release(tokens_[row]);
}

void TokenPanel::draw(const render::Target& t, const sim::SimVars& vars, int x, int y, int height) const {
  const render::Target column = t.clipped({x, y, x + kWidthPx, y + height});
  render::clear(column, {0.10, 0.11, 0.12});
  constexpr double kTextPx = 11, kValueX = 150, kNameX = 6, kGapPx = 6;
  // A long name is cut short of the value's column: the two never overlap.
  const render::Target names = column.clipped({x, y, x + static_cast<int>(kValueX - kGapPx), y + height});
  auto text = [&](double tx, int row, const render::Colour& c, std::string_view s) {
    host::draw_label(tx < kValueX ? names : column, {}, render::FontFace::Regular, x + tx, y + (row + 1) * kRowPx - 4,
                     kTextPx, c, s);
  };
  const render::Colour heading{0.75, 0.75, 0.7}, held_colour{1.0, 0.8, 0.3}, free_colour{0.85, 0.88, 0.85};
  text(kNameX, 0, heading, "token");
  text(kValueX, 0, heading, "value");
  for (int i = first_; i < static_cast<int>(tokens_.size()); ++i) {
    const int line = i - first_;
    // A row that starts inside the column is still drawn, cut at the foot, though rows_shown
    // doesn't count it.
    if ((line + 1) * kRowPx >= height) break;
    const uint32_t token = tokens_[i];
    const bool held = vars.held(token);
    if (i == selected_)
      render::fill_box(column, {x, y + (line + 1) * kRowPx, x + kWidthPx, y + (line + 2) * kRowPx}, {0.2, 0.3, 0.45});
    // The selected row shows the text being typed, with "_" as its caret, in place of the live
    // value.
    const std::string shown = i == selected_ ? typed_ + "_" : host::token_value_text(token, vars.get(token));
    const render::Colour& c = held ? held_colour : free_colour;
    text(kNameX, line + 1, c, host::token_label(token));
    text(kValueX, line + 1, c, shown + (held ? "  held" : ""));
  }
}

}  // namespace preview
