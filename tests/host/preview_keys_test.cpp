// The window's keys and controls without a window: one table, each key once,
// every action and failure reachable, the help written from it (the workbench page's
// table is that text), and the controls carrying keys out: zoom steps that
// keep the window's size, typed values, the status line in a narrow window.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "host/failure.h"
#include "host/token_names.h"
#include "previewer/controls.h"
#include "previewer/keys.h"
#include "previewer/options.h"
#include "previewer/preview.h"
#include "tests/host/host_test_support.h"

namespace {

TEST(KeyTable, EachKeyOnceAndEveryActionAndFailureReachable) {
  std::set<std::pair<int32_t, bool>> keys;
  std::set<int> actions;
  std::set<uint32_t> failures;
  for (const preview::KeyBinding& k : preview::key_bindings()) {
    EXPECT_TRUE(keys.insert({k.key, k.shift}).second) << "key " << k.key << " twice";
    EXPECT_NE(k.help, nullptr);
    actions.insert(static_cast<int>(k.action));
    if (k.action == preview::Action::Failure) failures.insert(k.failure);
    // An alias is listed under the named key before it.
    if (k.name == nullptr) {
      EXPECT_EQ((&k - 1)->group, k.group) << k.help;
    }
  }
  for (int a = static_cast<int>(preview::Action::Quit); a < static_cast<int>(preview::Action::_COUNT); ++a)
    EXPECT_TRUE(actions.count(a)) << "action " << a << " has no key";
  // The window's failure keys are the failure table's, named and told alike.
  for (const host::FailureName& f : host::kFailureNames) {
    EXPECT_TRUE(failures.count(f.key)) << "failure " << f.key << " has no key";
    for (const preview::KeyBinding& k : preview::key_bindings())
      if (k.action == preview::Action::Failure && k.failure == f.key) {
        EXPECT_STREQ(k.name, f.window_key) << f.key;
        EXPECT_STREQ(k.help, f.name) << f.key;
      }
  }
  EXPECT_EQ(preview::find_key('[', false)->action, preview::Action::ZoomOut);
  EXPECT_EQ(preview::find_key(preview::kKeyLeft, true)->action, preview::Action::PanLeft);
  EXPECT_EQ(preview::find_key(preview::kKeyLeft, false)->action, preview::Action::BankLeft);
  EXPECT_EQ(preview::find_key('x', false), nullptr);
  // Shift+"=" types "+" on a US keyboard; windows report the unshifted key.
  EXPECT_EQ(preview::find_key('=', true)->action, preview::Action::Faster);
  EXPECT_EQ(preview::find_key('g', true)->action, preview::Action::Gear);
  EXPECT_EQ(preview::find_key(preview::kKeyTab, true), nullptr);
  EXPECT_EQ(preview::find_key(preview::kKeyPageUp, true), nullptr);
}

TEST(KeyTable, TheHelpListsEveryNamedKeyWithinItsWidth) {
  const std::string text = preview::key_help_text(100, "  ");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
  const std::string markdown = preview::key_help_markdown();
  for (const preview::KeyBinding& k : preview::key_bindings()) {
    if (k.name == nullptr) continue;
    const std::string entry = std::string(k.name) + " " + k.help;
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
    const size_t row = markdown.find("| " + std::string(k.name) + " | ");
    ASSERT_NE(row, std::string::npos) << entry;
    EXPECT_NE(markdown.substr(row, markdown.find('\n', row) - row).find(k.help), std::string::npos) << entry;
  }
}

// The workbench page's key table is written from the table; a key added,
// changed or removed there shows here until the page is written again.
TEST(KeyTable, TheWorkbenchPageHoldsTheTableAsWritten) {
  std::ifstream in(VALDANE_KEYS_PAGE);
  std::stringstream s;
  s << in.rdbuf();
  const std::string page = s.str();
  ASSERT_FALSE(page.empty()) << VALDANE_KEYS_PAGE;
  EXPECT_NE(page.find(preview::key_help_markdown()), std::string::npos)
      << "docs/workbench.md's window key table should read:\n"
      << preview::key_help_markdown();
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_.module_dirs = {host_test::module_dir()};
    setup_.scenario = false;
    setup_.gauge = "Valdane!Clock";
    cockpit_ = preview::make_cockpit(setup_);
    if (cockpit_->panel.find_placement("Valdane!Clock") == nullptr) GTEST_SKIP() << "no modules";
    bench_ = std::make_unique<preview::Workbench>(*cockpit_, setup_);
    controls_ = std::make_unique<preview::WindowControls>(*cockpit_, *bench_, 1.0);
    controls_->resize(cockpit_->panel.width(), cockpit_->panel.height() + preview::kStatusBarPx);
  }
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) controls_->key(*k, false);
  }
  preview::Setup setup_;
  std::unique_ptr<host::Cockpit> cockpit_;
  std::unique_ptr<preview::Workbench> bench_;
  std::unique_ptr<preview::WindowControls> controls_;
};

// Ten zooms in stop at the top step, twenty out at the bottom one, and 1:1 is
// one key away from either; the window keeps its size all along.
TEST_F(Controls, ZoomKeysStepThroughTheTableAndReachOneToOne) {
  const int w = controls_->width(), h = controls_->height();
  for (int i = 0; i < 10; ++i) controls_->key(']', false);
  EXPECT_DOUBLE_EQ(controls_->view().zoom(), 8.0);
  EXPECT_EQ(controls_->width(), w);
  EXPECT_EQ(controls_->height(), h);
  for (int i = 0; i < 20; ++i) controls_->key('[', false);
  EXPECT_DOUBLE_EQ(controls_->view().zoom(), 0.25);
  controls_->key('1', false);
  EXPECT_EQ(controls_->view().zoom(), 1.0);
  EXPECT_EQ(controls_->status(), "zoom 100%");
  controls_->key(']', false);
  const int before = controls_->view().origin_x();
  controls_->key(preview::kKeyRight, true);
  EXPECT_GT(controls_->view().origin_x(), before) << "Shift+Right shows more of the right";
  controls_->key('f', false);
  EXPECT_LE(controls_->view().content_w(), controls_->layout().view.width);
  EXPECT_LE(controls_->view().content_h(), controls_->layout().view.height);
}

TEST_F(Controls, ATypedValueIsHeldOrRefusedNamingWhatWasTyped) {
  EXPECT_EQ(controls_->key('k', false).widen_px, preview::kTokenPanelPx);
  controls_->resize(controls_->width() + preview::kTokenPanelPx, controls_->height());
  const preview::Rect t = controls_->layout().tokens;
  controls_->press(t.x + 160, t.y + 1.5 * preview::TokenPanel::kRowPx, preview::MouseButton::Left, false);
  controls_->release(preview::MouseButton::Left);
  ASSERT_EQ(bench_->tokens().selected(), 0);
  const uint32_t token = bench_->tokens().tokens()[0];
  type("abc");
  controls_->key(preview::kKeyReturn, false);
  EXPECT_NE(controls_->status().find("\"abc\""), std::string::npos) << controls_->status();
  EXPECT_FALSE(cockpit_->aircraft.vars.held(token));
  controls_->key(preview::kKeyEscape, false);
  EXPECT_EQ(bench_->tokens().selected(), -1) << "Escape leaves the value, not the window";
  controls_->press(t.x + 160, t.y + 1.5 * preview::TokenPanel::kRowPx, preview::MouseButton::Left, false);
  controls_->release(preview::MouseButton::Left);
  type("12");
  controls_->key(preview::kKeyReturn, false);
  EXPECT_TRUE(cockpit_->aircraft.vars.held(token));
  EXPECT_EQ(cockpit_->aircraft.vars.get(token), 12.0);
  // Said in the token's unit, as the token panel shows it, not raw.
  EXPECT_EQ(controls_->status(), host::token_label(token) + " " + host::token_value_text(token, 12.0) + " held");
  EXPECT_EQ(controls_->key('k', false).widen_px, -preview::kTokenPanelPx);
}

// However narrow the window, the status line fits it and keeps the message.
TEST_F(Controls, TheStatusLineShortensToTheWindow) {
  controls_->set_status("zoom 125%");
  auto width = [](const std::string& text) { return 7.0 * text.size(); };
  const std::string whole = controls_->status_line(2000, width);
  EXPECT_NE(whole.find("(H: keys)"), std::string::npos) << whole;
  EXPECT_NE(whole.find("failures: none"), std::string::npos) << whole;
  for (double px : {600.0, 300.0, 150.0, 60.0}) {
    const std::string line = controls_->status_line(px, width);
    EXPECT_LE(width(line), px) << line;
    if (px >= 150) {
      EXPECT_NE(line.find("zoom 125%"), std::string::npos) << px << ": " << line;
    }
  }
}

}  // namespace
