#include "previewer/token_panel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/token_names.h"

namespace preview {

void TokenPanel::set_tokens(std::vector<uint32_t> tokens) {
  tokens_ = std::move(tokens);
  cancel();
}

int TokenPanel::row_at(double y) const {
  const int row = static_cast<int>(std::floor(y / kRowPx)) - 1;  // under the heading
  return row >= 0 && row < static_cast<int>(tokens_.size()) ? row : -1;
}

void TokenPanel::select(int row) {
  selected_ = row >= 0 && row < static_cast<int>(tokens_.size()) ? row : -1;
  typed_.clear();
}

void TokenPanel::type(char c) {
  if (selected_ < 0 || typed_.size() >= 24) return;
  if (std::strchr("0123456789+-.eE", c) != nullptr && c != '\0') typed_ += c;
}

void TokenPanel::backspace() {
  if (!typed_.empty()) typed_.pop_back();
}

bool TokenPanel::commit(host::SimVars& vars, std::string* error) {
  if (selected_ < 0) return false;
  const uint32_t token = tokens_[selected_];
  std::string why;
  const std::optional<double> value = host::parse_token_value(token, typed_, &why);
  if (!value) {
    const host::TokenName* n = host::token_entry(token);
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

void TokenPanel::drag(host::SimVars& vars, int row, double dx_px) const {
  if (row < 0 || row >= static_cast<int>(tokens_.size())) return;
  const uint32_t token = tokens_[row];
  const double value = vars.get(token);
  const double step = std::fmax(std::fabs(value), 10.0) / 200.0;
  vars.hold(token, value + dx_px * step);
}

void TokenPanel::release(host::SimVars& vars, int row) const {
  if (row >= 0 && row < static_cast<int>(tokens_.size())) vars.release(tokens_[row]);
}

void TokenPanel::draw(cairo_t* cr, const host::SimVars& vars, double x, double y, double height) const {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, kWidthPx, height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.10, 0.11, 0.12);
  cairo_paint(cr);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  auto text = [&](double tx, int row, const std::string& s) {
    cairo_move_to(cr, x + tx, y + (row + 1) * kRowPx - 4);
    cairo_show_text(cr, s.c_str());
  };
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.7);
  text(6, 0, "token");
  text(150, 0, "value");
  for (int i = 0; i < static_cast<int>(tokens_.size()); ++i) {
    const uint32_t token = tokens_[i];
    const bool held = vars.held(token);
    if (i == selected_) {
      cairo_set_source_rgb(cr, 0.2, 0.3, 0.45);
      cairo_rectangle(cr, x, y + (i + 1) * kRowPx, kWidthPx, kRowPx);
      cairo_fill(cr);
    }
    const std::string shown = i == selected_ ? typed_ + "_" : host::token_value_text(token, vars.get(token));
    if (held) {
      cairo_set_source_rgb(cr, 1.0, 0.8, 0.3);
    } else {
      cairo_set_source_rgb(cr, 0.85, 0.88, 0.85);
    }
    text(6, i + 1, host::token_label(token));
    text(150, i + 1, shown + (held ? "  held" : ""));
  }
  cairo_restore(cr);
}

}  // namespace preview
