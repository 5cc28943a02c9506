// The window's token panel without a window: rows under the pointer, typed
// values held or refused, drags that hold a moved value, release.
#include <gtest/gtest.h>

#include "frame/token_table.h"
#include "host/token_names.h"
#include "previewer/token_panel.h"
#include "render/surface.h"

namespace {

using preview::TokenPanel;

TEST(TokenPanel, RowsLieUnderTheHeading) {
  TokenPanel panel;
  panel.set_tokens({TOKEN_AIRSPEED, TOKEN_ALTITUDE, TOKEN_ENGINE_RPM});
  const struct {
    double y;
    int row;
  } cases[] = {{-1, -1},
               {0, -1},
               {TokenPanel::kRowPx - 0.5, -1},
               {TokenPanel::kRowPx, 0},
               {2 * TokenPanel::kRowPx + 3, 1},
               {4 * TokenPanel::kRowPx - 1, 2},
               {4 * TokenPanel::kRowPx, -1}};
  for (const auto& c : cases) EXPECT_EQ(panel.row_at(c.y), c.row) << c.y;
}

TEST(TokenPanel, TypedValuesAreHeldOrRefused) {
  TokenPanel panel;
  panel.set_tokens({TOKEN_AIRSPEED, TOKEN_ALTITUDE});
  sim::SimVars vars;
  const struct {
    const char* keys;
    bool held;
    double value;
  } cases[] = {{"250", true, 250}, {"-1.5e3", true, -1500}, {"12a3", false, 0},  // a letter is named, not dropped
               {"abc", false, 0},  {"", false, 0},          {"1e999", false, 0}, {"--", false, 0}, {"1.2.3", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    vars.release(TOKEN_ALTITUDE);
    vars.set(TOKEN_ALTITUDE, 7);
    panel.select(1);
    for (const char* k = c.keys; *k; ++k) panel.type(*k);
    std::string error;
    EXPECT_EQ(panel.commit(vars, &error), c.held);
    EXPECT_EQ(vars.held(TOKEN_ALTITUDE), c.held);
    EXPECT_EQ(vars.get(TOKEN_ALTITUDE), c.held ? c.value : 7);
    if (!c.held) {
      EXPECT_EQ(error, std::string("ALTITUDE wants a number in feet, got \"") + c.keys + "\"");
    }
    EXPECT_FALSE(vars.held(TOKEN_AIRSPEED));
  }
  panel.select(0);
  panel.type('9');
  panel.type('9');
  panel.backspace();
  EXPECT_EQ(panel.typed(), "9");
  panel.cancel();
  std::string error;
  EXPECT_FALSE(panel.commit(vars, &error)) << "nothing selected";
}

// A drag moves a value by a share of its token's range, the same at any
// value: a lever at rest moves as readily as one at full travel.
TEST(TokenPanel, DragsHoldAValueMovedByItsRangeAndReleaseLetsGo) {
  TokenPanel panel;
  panel.set_tokens({TOKEN_AIRSPEED, TOKEN_ENGINE_RPM, TOKEN_THROTTLE_LEVER});
  sim::SimVars vars;
  // The span the token's gauges show, end to end.
  auto span = [](uint32_t token) {
    const host::TokenRange r = host::token_range(token);
    return r.high - r.low;
  };
  const double rpm_step = 20 * span(TOKEN_ENGINE_RPM) / TokenPanel::kDragRangePx;
  const struct {
    int row;
    uint32_t token;
    double from, dx, to;
  } cases[] = {
      {1, TOKEN_ENGINE_RPM, 2000, 20, 2000 + rpm_step},
      {1, TOKEN_ENGINE_RPM, 0, 20, rpm_step},
      {0, TOKEN_AIRSPEED, 0, -40, -40 * span(TOKEN_AIRSPEED) / TokenPanel::kDragRangePx},
      {2, TOKEN_THROTTLE_LEVER, 0, TokenPanel::kDragRangePx, kLeverTravel},
  };
  ASSERT_GT(rpm_step, 0.0);
  for (const auto& c : cases) {
    vars.release(c.token);
    vars.set(c.token, c.from);
    panel.drag(vars, c.row, c.dx);
    EXPECT_DOUBLE_EQ(vars.get(c.token), c.to) << host::token_label(c.token) << " from " << c.from;
    EXPECT_TRUE(vars.held(c.token));
  }
  vars.set(TOKEN_ENGINE_RPM, 100);
  EXPECT_NE(vars.get(TOKEN_ENGINE_RPM), 100) << "held against the flight";
  panel.release(vars, 1);
  vars.set(TOKEN_ENGINE_RPM, 100);
  EXPECT_EQ(vars.get(TOKEN_ENGINE_RPM), 100);
  panel.drag(vars, 5, 10);  // no such row
  panel.release(vars, -1);
}

// A list longer than its column scrolls; the rows under the pointer follow.
TEST(TokenPanel, ALongListScrollsAndKeepsTheSelectedRowInView) {
  TokenPanel panel;
  std::vector<uint32_t> tokens;
  for (const TokenEntry& n : kTokenTable) tokens.push_back(n.token);
  panel.set_tokens(tokens);
  const double height = 6 * TokenPanel::kRowPx;  // the heading and five rows
  EXPECT_EQ(panel.row_at(TokenPanel::kRowPx), 0);
  panel.scroll(3, height);
  EXPECT_EQ(panel.first_row(), 3);
  EXPECT_EQ(panel.row_at(TokenPanel::kRowPx), 3);
  panel.scroll(1000, height);
  EXPECT_EQ(panel.first_row(), static_cast<int>(tokens.size()) - 5) << "the last row at the foot";
  panel.scroll(-1000, height);
  EXPECT_EQ(panel.first_row(), 0);
  panel.select(4);
  panel.select_next(1, height);
  EXPECT_EQ(panel.selected(), 5);
  EXPECT_EQ(panel.first_row(), 1) << "scrolled to show it";
  panel.select_next(-3, height);
  EXPECT_EQ(panel.first_row(), 1);
  panel.select_next(-2, height);
  EXPECT_EQ(panel.first_row(), 0);
}

// Every token's name, the longest too, stops short of the value column
// (150 pixels in): a strip before it holds no text on any row.
TEST(TokenPanel, NamesNeverReachTheValues) {
  constexpr int kValueX = 150, kStripPx = 6;
  TokenPanel panel;
  std::vector<uint32_t> tokens;
  for (const TokenEntry& e : kTokenTable) tokens.push_back(e.token);
  panel.set_tokens(tokens);
  sim::SimVars vars;
  const int height = static_cast<int>(tokens.size() + 1) * TokenPanel::kRowPx;
  render::Surface s(TokenPanel::kWidthPx, height);
  panel.draw(s.target(), vars, 0, 0, height);
  for (int y = TokenPanel::kRowPx; y < height; ++y)
    for (int x = kValueX - kStripPx; x < kValueX; ++x)
      ASSERT_EQ(s.pixel(x, y), s.pixel(1, y))
          << "text at " << x << ", " << y << " (row " << y / TokenPanel::kRowPx - 1 << ")";
}

}  // namespace
