// The window's token panel without a window: rows under the pointer, typed
// values held or refused, drags that hold a moved value, release.
#include <gtest/gtest.h>

#include "previewer/token_panel.h"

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
  host::SimVars vars;
  const struct {
    const char* keys;
    bool held;
    double value;
  } cases[] = {{"250", true, 250}, {"-1.5e3", true, -1500}, {"12a3", true, 123},  // letters are not taken
               {"", false, 0},     {"1e999", false, 0},     {"--", false, 0},    {"1.2.3", false, 0}};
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
      EXPECT_EQ(error.rfind("ALTITUDE wants a number", 0), 0u) << error;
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

TEST(TokenPanel, DragsHoldAMovedValueAndReleaseLetsGo) {
  TokenPanel panel;
  panel.set_tokens({TOKEN_AIRSPEED, TOKEN_ENGINE_RPM});
  host::SimVars vars;
  vars.set(TOKEN_ENGINE_RPM, 2000);
  panel.drag(vars, 1, 20);  // 1 % of the value a pixel
  EXPECT_DOUBLE_EQ(vars.get(TOKEN_ENGINE_RPM), 2200);
  EXPECT_TRUE(vars.held(TOKEN_ENGINE_RPM));
  vars.set(TOKEN_ENGINE_RPM, 100);
  EXPECT_DOUBLE_EQ(vars.get(TOKEN_ENGINE_RPM), 2200) << "held against the flight";
  panel.drag(vars, 0, -40);  // small values move at least 0.05 a pixel
  EXPECT_DOUBLE_EQ(vars.get(TOKEN_AIRSPEED), -2);
  panel.release(vars, 1);
  vars.set(TOKEN_ENGINE_RPM, 100);
  EXPECT_EQ(vars.get(TOKEN_ENGINE_RPM), 100);
  panel.drag(vars, 5, 10);  // no such row
  panel.release(vars, -1);
}

}  // namespace
