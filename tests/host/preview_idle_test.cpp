// A paused window does nothing while nothing is due: it wakes only to look
// at the panel's files, and that wake draws, builds and allocates nothing,
// whatever the window shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "previewer/controls.h"
#include "previewer/window_frame.h"
#include "previewer/workbench.h"
#include "tests/host/heap_count.h"
#include "tests/host/host_test_support.h"

namespace {

struct IdleCase {
  const char* name;
  bool overlay, tokens;  // the workbench's views that follow every reading
};

class IdleWindow : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleWindow, APausedSecondWakesOnceAndAllocatesNothing) {
  const IdleCase& c = GetParam();
  preview::Setup setup;
  setup.module_dirs = {host_test::module_dir()};
  auto cockpit = preview::make_cockpit(setup);
  const host::PlacedGauge* vsi = cockpit->panel.find_placement("Valdane!VSI");
  if (vsi == nullptr) GTEST_SKIP() << "no modules";
  cockpit->sim.run_to(30.0);
  preview::Workbench bench(*cockpit, setup);
  preview::WindowControls controls(*cockpit, bench, 1.0);
  // The token panel's width is in the window from the start, in all four cases, since the widening
  // that the K key asks for in its result is not carried out here.
  controls.resize(cockpit->panel.width() + preview::kTokenPanelPx, cockpit->panel.height() + preview::kStatusBarPx);
  if (c.overlay) controls.key('o', false);
  if (c.tokens) controls.key('k', false);
  controls.key(preview::kKeySpace, false);
  // The pointer rests on the vertical speed indicator: its tooltip shows.
  controls.move(vsi->x + vsi->width / 2.0, vsi->y + vsi->height / 2.0);
  preview::WindowFrame frame;
  std::string error;
  ASSERT_TRUE(frame.make(controls, &error)) << error;
  // One turn of the window's loop without sleeping: the wait the controls ask for is handed
  // straight back to them as elapsed time, and returned so that the loops below can add it up.
  auto wake = [&] {
    const int ms = controls.wait_ms();
    controls.step(ms / 1000.0);
    frame.draw(*cockpit, bench, controls);
    return ms;
  };
  // Two seconds of window time let the tooltip come up and the first drawing do its allocating
  // before the count starts.
  for (int settled_ms = 0; settled_ms < 2000;) settled_ms += wake();
  ASSERT_TRUE(controls.paused());
  ASSERT_FALSE(controls.tooltip().text.empty()) << "the tooltip is up";
  ASSERT_TRUE(controls.idle());

  int wakes = 0;
  bool drew = false;
  heap_count::start();
  // A wait of 1000 ms ends the loop after one wake; two waits of 500 ms would count 2 and fail.
  for (int idle_ms = 0; idle_ms < 1000; ++wakes) {
    idle_ms += wake();
    drew = drew || !frame.changed().empty();
  }
  // Stopped before the checks, so that nothing they allocate is counted.
  const long allocations = heap_count::stop();
  EXPECT_EQ(allocations, 0) << "heap allocations in an idle second of the window";
  EXPECT_EQ(wakes, 1) << "a paused window wakes once a second, to look at its files";
  EXPECT_FALSE(drew) << "nothing changed, nothing drawn";
}

// The name becomes the end of the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Views, IdleWindow,
                         ::testing::Values(IdleCase{"panel", false, false}, IdleCase{"overlay", true, false},
                                           IdleCase{"token_panel", false, true}, IdleCase{"both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
