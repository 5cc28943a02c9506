#include "previewer/token_panel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/placeholders.h"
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
  char* end = nullptr;
  const double value = std::strtod(typed_.c_str(), &end);
  if (typed_.empty() || *end != '\0' || !std::isfinite(value)) {
    *error = host::token_label(tokens_[selected_]) + " wants a number, got \"" + typed_ + "\"";
    return false;
  }
  vars.hold(tokens_[selected_], value);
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

void TokenPanel::draw(const render::Target& t, const host::SimVars& vars, int x, int y, int height) const {
  const render::Target column = t.clipped({x, y, x + kWidthPx, y + height});
  render::clear(column, {0.10, 0.11, 0.12});
  constexpr double kTextPx = 11, kValueX = 150, kNameX = 6;
  auto text = [&](double tx, int row, const render::Colour& c, std::string_view s) {
    host::draw_label(column, {}, render::FontFace::Regular, x + tx, y + (row + 1) * kRowPx - 4, kTextPx, c, s);
  };
  const render::Colour heading{0.75, 0.75, 0.7}, held_colour{1.0, 0.8, 0.3}, free_colour{0.85, 0.88, 0.85};
  text(kNameX, 0, heading, "token");
  text(kValueX, 0, heading, "value");
  for (int i = 0; i < static_cast<int>(tokens_.size()); ++i) {
    const uint32_t token = tokens_[i];
    const bool held = vars.held(token);
    if (i == selected_)
      render::fill_box(column, {x, y + (i + 1) * kRowPx, x + kWidthPx, y + (i + 2) * kRowPx}, {0.2, 0.3, 0.45});
    char value[48];
    std::snprintf(value, sizeof value, "%.6g", vars.get(token));
    const std::string shown = i == selected_ ? typed_ + "_" : value;
    const render::Colour& c = held ? held_colour : free_colour;
    text(kNameX, i + 1, c, host::token_label(token));
    text(kValueX, i + 1, c, shown + (held ? "  held" : ""));
  }
}

}  // namespace preview
