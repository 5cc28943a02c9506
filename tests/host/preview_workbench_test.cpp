// The window's workbench without a window: a change to the layout rebuilds
// the panel at the same moment, a layout broken past reading keeps the last
// good panel with the error, Tab walks the layout's windows, and the keys
// switch the overlay, night and the token panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "previewer/workbench.h"
#include "tests/host/host_test_support.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own holding a two-window layout: Window00 shows the clock,
// Window01 is hidden and holds the airspeed gauge. A test builds a cockpit and a Workbench from
// the same setup(), replaces the layout with write(), and calls poll() to have the change taken up
// in that same cockpit.
class WorkbenchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once apart. Tests within one process share
    // the path, so each relies on the TearDown before it having removed the folder.
    dir_ = fs::temp_directory_path() / ("valdane-workbench-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    write(
        "[Window00]\nsize_mm=400,400\nident=MAIN\ngauge00=Valdane!Clock, 0, 0\n"
        "[Window01]\nsize_mm=300,300\nvisible=0\ngauge00=Valdane!Airspeed, 0, 0\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) {
    const fs::path tmp = dir_ / "panel.cfg.new";
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // rename puts it in place of the old layout.
    std::ofstream(tmp) << text;
    fs::rename(tmp, dir_ / "panel.cfg");  // as editors save
  }
  preview::Setup setup() const {
    preview::Setup s;
    s.panel_path = (dir_ / "panel.cfg").string();
    s.module_dirs = {host_test::module_dir()};
    s.scenario = false;
    return s;
  }
  fs::path dir_;
};

TEST_F(WorkbenchFolder, AnEditedLayoutIsBuiltAgainAtTheSameMoment) {
  auto cockpit = preview::make_cockpit(setup());
  if (!cockpit->panel.find_placement("Valdane!Clock")) GTEST_SKIP() << "no modules";
  // The bench changes this cockpit in place, so the cockpit is declared first and outlives it.
  preview::Workbench bench(*cockpit, setup());
  // Moves the clock well off zero, so that a rebuild which started the simulation over would miss
  // the time check below by 30 seconds.
  cockpit->sim.run_to(30.0);
  EXPECT_FALSE(bench.poll());

  write("[Window00]\nsize_mm=650,400\ngauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!VSI, 320, 0\n");
  EXPECT_TRUE(bench.poll());
  EXPECT_EQ(cockpit->panel.placements().size(), 2u);
  EXPECT_NEAR(cockpit->sim.time_s(), 30.0, 0.06) << "the same simulated moment";
  EXPECT_TRUE(cockpit->panel.gauges_updated()) << "drawn as they read now";
  EXPECT_EQ(bench.problem(), "");

  // One gauge exists and one does not. poll() still returns true: it reports that a change was
  // taken up, and problem() tells whether it went well.
  write("[Window00]\ngauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!Nope, 150, 0\n");
  EXPECT_TRUE(bench.poll());
  EXPECT_NE(bench.problem().find("no gauge named Nope"), std::string::npos) << bench.problem();

  // The length is given because the text starts with a NUL: without it the string would end there
  // and the file would be empty. Two control bytes and six letters make 8.
  write(std::string("\0\1binary", 8));
  EXPECT_TRUE(bench.poll());
  EXPECT_EQ(cockpit->panel.placements().size(), 2u) << "the last good panel stays";
  EXPECT_NE(bench.problem().find("binary data"), std::string::npos) << bench.problem();
  EXPECT_NE(bench.problem().find("last good panel"), std::string::npos) << bench.problem();
}

// Edits that leave nothing to draw keep the last good panel, whole and at
// its size, with the reason.
TEST_F(WorkbenchFolder, AnEditThatLeavesNothingToDrawKeepsTheLastGoodPanel) {
  auto cockpit = preview::make_cockpit(setup());
  if (!cockpit->panel.find_placement("Valdane!Clock")) GTEST_SKIP() << "no modules";
  preview::Workbench bench(*cockpit, setup());
  // The first layout is 400 by 400 and two of the failing ones below ask for 400 by 300, so the
  // height is what betrays a panel resized to a refused layout.
  const int w = cockpit->panel.width(), h = cockpit->panel.height();
  const struct {
    const char* what;
    const char* layout;
    const char* says;
  } cases[] = {
      {"only hidden windows", "[Window00]\nsize_mm=400,300\nvisible=0\ngauge00=Valdane!Clock, 0, 0\n",
       "no gauge in a visible window"},
      {"a window without gauges", "[Window00]\nsize_mm=400,300\n", "no gauge in a visible window"},
      {"no module that loads", "[Window00]\nsize_mm=400,300\ngauge00=Nope!Clock, 0, 0\n", "could be loaded"},
  };
  // The cases share one bench with no good edit between them, so the clock panel has to outlast
  // three failures in a row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.layout);
    ASSERT_TRUE(bench.poll());
    EXPECT_NE(bench.problem().find(c.says), std::string::npos) << bench.problem();
    EXPECT_NE(bench.problem().find("last good panel"), std::string::npos) << bench.problem();
    EXPECT_EQ(cockpit->panel.width(), w);
    EXPECT_EQ(cockpit->panel.height(), h);
    ASSERT_NE(cockpit->panel.find_placement("Valdane!Clock"), nullptr) << "the clock still drawn";
  }
  // A width of 500 differs from the first layout's 400, so the check cannot pass on the kept
  // panel.
  write("[Window00]\nsize_mm=500,300\ngauge00=Valdane!VSI, 0, 0\n");
  ASSERT_TRUE(bench.poll());
  EXPECT_EQ(bench.problem(), "");
  EXPECT_EQ(cockpit->panel.width(), 500) << "a good edit is taken again";
}

TEST_F(WorkbenchFolder, TabWalksTheLayoutsWindowsAndKeysSwitchTheViews) {
  auto cockpit = preview::make_cockpit(setup());
  if (!cockpit->panel.find_placement("Valdane!Clock")) GTEST_SKIP() << "no modules";
  preview::Workbench bench(*cockpit, setup());
  EXPECT_EQ(bench.window_label(), "all visible windows");
  // With two windows the walk has three stops: Window00, Window01, then all visible windows again.
  EXPECT_EQ(bench.act(preview::Action::NextWindow), "showing Window00");
  EXPECT_EQ(cockpit->panel.placements().size(), 1u);
  EXPECT_EQ(bench.act(preview::Action::NextWindow), "showing Window01");
  // Asserted, not just expected, since the next line indexes the first placement.
  ASSERT_EQ(cockpit->panel.placements().size(), 1u);
  EXPECT_EQ(cockpit->panel.placements()[0].label, "Valdane!Airspeed") << "a hidden window, shown";
  EXPECT_EQ(bench.act(preview::Action::NextWindow), "showing all visible windows");
  EXPECT_EQ(cockpit->panel.placements()[0].label, "Valdane!Clock");

  EXPECT_FALSE(bench.view().overlay);
  EXPECT_EQ(bench.act(preview::Action::Overlay), "mouse overlay on");
  EXPECT_TRUE(bench.view().overlay);
  bench.act(preview::Action::Night);
  EXPECT_TRUE(bench.view().night);
  bench.act(preview::Action::TokenPanel);
  EXPECT_TRUE(bench.tokens_shown());
  EXPECT_FALSE(bench.tokens().tokens().empty()) << "the tokens the clock reads";
  EXPECT_EQ(bench.act(preview::Action::Pause), "");
}

}  // namespace
