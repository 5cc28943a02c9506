// Edit mode's logic on the sample panel without a window: the keys that act
// on the selection and their exact changes to the layout, undone to its
// bytes; a box dragged on empty panel selects or measures; a drag step
// allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/module_loader.h"
#include "host/panel_canvas.h"
#include "previewer/editor.h"
#include "previewer/preview.h"
#include "previewer/window_frame.h"
#include "previewer/workbench.h"
#include "tests/host/heap_count.h"
#include "tests/host/host_test_support.h"
#include "tests/output/temp_dir.h"

namespace {

using preview::EditAction;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_.module_dirs = {host_test::module_dir()};
    setup_.scenario = false;
    cockpit_ = preview::make_cockpit(setup_);
    if (cockpit_->panel.find_placement("Valdane!Airspeed") == nullptr) GTEST_SKIP() << "no modules";
    bench_ = std::make_unique<preview::Workbench>(*cockpit_, setup_);
    bench_->open_for_editing(nullptr);
    bench_->rebuild();
    editor().toggle();
    ASSERT_TRUE(editor().active());
  }
  preview::Editor& editor() { return bench_->editor(); }
  std::string text() const { return bench_->editor().file().document().serialize(); }
  void act(EditAction action, bool shift = false, int step = 1) { done(editor().act(action, step, shift)); }
  void done(const preview::Editor::Outcome& o) {
    if (o.rebuild) bench_->rebuild();
    status_ = o.status;
  }
  int index_of(const char* label) const {
    const auto& all = cockpit_->panel.placements();
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
      if (all[i].label == label) return i;
    return -1;
  }
  void click_on(const char* label, preview::Modifiers mods = {}) {
    const host::PlacedGauge& p = cockpit_->panel.placements()[index_of(label)];
    editor().press(p.x + p.width / 2, p.y + p.height / 2, mods, 1.0);
    done(editor().release());
  }
  // The sample layout with one line's text replaced.
  static std::string with(const std::string& original, const std::string& from, const std::string& to) {
    std::string out = original;
    const size_t at = out.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
  }

  preview::Setup setup_;
  std::unique_ptr<host::Cockpit> cockpit_;
  std::unique_ptr<preview::Workbench> bench_;
  std::string status_;
};

TEST_F(EditorTest, TheKeysChangeOnlyTheSelectionsLinesAndUndoToTheBytes) {
  const std::string original = preview::embedded_panel_config();
  ASSERT_EQ(text(), original);
  act(EditAction::NextGauge);
  EXPECT_EQ(editor().selection(), std::vector<int>{0}) << "Tab with nothing selected: the first gauge";
  act(EditAction::NextGauge, true);
  EXPECT_EQ(editor().selection(), std::vector<int>{index_of("Valdane!Voltmeter")}) << "Shift+Tab: the one before";

  click_on("Valdane!Airspeed");
  const struct {
    EditAction action;
    bool shift;
    int step;
    std::string from, to;
  } cases[] = {
      {EditAction::MoveRight, false, 1, "Airspeed, 262, 18,", "Airspeed, 263, 18,"},
      {EditAction::MoveUp, true, 10, "Airspeed, 262, 18,", "Airspeed, 262, 8,"},
      {EditAction::DesignSize, false, 0, "Airspeed, 262, 18, 150, 150", "Airspeed, 262, 18"},
      {EditAction::Forward, false, 0,
       "gauge10=Valdane!Airspeed, 262, 18, 150, 150\ngauge11=Valdane!Attitude, 424, 18, 150, 150",
       "gauge10=Valdane!Attitude, 424, 18, 150, 150\ngauge11=Valdane!Airspeed, 262, 18, 150, 150"},
      {EditAction::Duplicate, false, 0, "gauge29=Valdane!Voltmeter, 930, 318, 104, 104\n",
       "gauge29=Valdane!Voltmeter, 930, 318, 104, 104\ngauge30=Valdane!Airspeed, 272, 28, 150, 150\n"},
  };
  for (const auto& c : cases) {
    click_on("Valdane!Airspeed");
    act(c.action, c.shift, c.step);
    // Each removes or renumbers only the lines it names, the rest of the
    // file as it was.
    const std::string expected = with(original, c.from, c.to);
    EXPECT_EQ(text(), expected) << status_;
    EXPECT_TRUE(editor().unsaved());
    act(EditAction::Undo);
    EXPECT_EQ(text(), original) << status_;
    act(EditAction::Redo);
    EXPECT_EQ(text(), expected) << status_;
    act(EditAction::Undo);
    EXPECT_FALSE(editor().unsaved());
  }

  // Removed: the gauges after it move down one number, so that the
  // simulator still reads them all.
  click_on("Valdane!Airspeed");
  act(EditAction::Remove);
  std::string expected = with(original, "gauge10=Valdane!Airspeed, 262, 18, 150, 150\n", "");
  for (int n = 11; n <= 29; ++n) {
    char from[16], to[16];
    std::snprintf(from, sizeof from, "\ngauge%02d=", n);
    std::snprintf(to, sizeof to, "\ngauge%02d=", n - 1);
    expected = with(expected, from, to);
  }
  EXPECT_EQ(text(), expected);
  act(EditAction::Undo);
  EXPECT_EQ(text(), original);
}

TEST_F(EditorTest, ADragOnEmptyPanelSelectsABoxOrMeasuresOne) {
  // From the empty corner below the blind-flying panel's left over the
  // Airspeed and the Turn indicator.
  editor().press(255, 10, {}, 1.0);
  editor().drag(300, 200, {});
  done(editor().release());
  const std::vector<int> chosen = editor().selection();
  EXPECT_EQ(chosen, (std::vector<int>{index_of("Valdane!Airspeed"), index_of("Valdane!Turn")}));

  editor().press(1095, 600, {.ctrl = true}, 1.0);
  editor().drag(1040, 560, {.ctrl = true});
  done(editor().release());
  EXPECT_NE(editor().status().find("measured 1040, 560, 55, 40"), std::string::npos) << editor().status();
  EXPECT_TRUE(editor().selection().empty());
  EXPECT_EQ(text(), preview::embedded_panel_config()) << "measuring edits nothing";
}

TEST_F(EditorTest, TheStatusShowsTheLineAsWrittenAndTheShareOfTheDesignSize) {
  click_on("Valdane!Airspeed");
  const std::string status = editor().status();
  EXPECT_NE(status.find("gauge10=Valdane!Airspeed, 262, 18, 150, 150"), std::string::npos) << status;
  const host::PlacedGauge& p = cockpit_->panel.placements()[index_of("Valdane!Airspeed")];
  const std::string share = std::to_string(static_cast<int>(std::lround(100.0 * 150 / p.design_w))) + "%";
  EXPECT_NE(status.find(share + " of " + std::to_string(p.design_w)), std::string::npos) << status;
}

// A drag step moves the placed gauge and redraws what moved: no allocation,
// and a small share of the frame redrawn.
TEST_F(EditorTest, ADragStepAllocatesNothingAndRedrawsLittle) {
  host::Panel& panel = cockpit_->panel;
  render::Surface frame(panel.width(), panel.height());
  host::PanelCanvas canvas(frame.view(), 1.0, preview::kPanelPaint);
  const host::PlacedGauge& p = panel.placements()[index_of("Valdane!Airspeed")];
  const double x = p.x + p.width / 2, y = p.y + p.height / 2;
  editor().press(x, y, {.alt = true}, 1.0);
  for (int i = 0; i < 10; ++i) {  // the first steps size the canvas's marks
    editor().drag(x + i, y, {.alt = true});
    panel.update_gauges();
    canvas.frame(panel);
  }
  int64_t redrawn = 0;
  constexpr int kSteps = 100;
  heap_count::start();
  for (int i = 0; i < kSteps; ++i) {
    editor().drag(x + 10 + i % 20, y + i % 7, {.alt = true});
    panel.update_gauges();
    redrawn += canvas.frame(panel).area();
  }
  const long allocations = heap_count::stop();
  EXPECT_EQ(allocations, 0) << "heap allocations in " << kSteps << " drag steps";
  const double frame_px = static_cast<double>(panel.width()) * panel.height();
  EXPECT_LT(static_cast<double>(redrawn) / kSteps, 0.2 * frame_px) << "a step redraws what moved, not the panel";
  done(editor().release());

  // What the steps drew (the gauge's static picture moved, not drawn again)
  // is what a panel loaded afresh from the saved line draws.
  panel.update_gauges();
  canvas.frame(panel);
  bench_->rebuild();
  panel.update_gauges();
  const render::Surface expected = preview::render(panel, 1.0);
  ASSERT_EQ(expected.width(), frame.width());
  // Around the moved gauge: others (the gear indicator's lamps) may have
  // moved on since.
  const host::PlacedGauge& moved = panel.placements()[index_of("Valdane!Airspeed")];
  constexpr int kMarginPx = 4;
  int differing = 0;
  render::PixelBox where;
  for (int row = static_cast<int>(moved.y) - kMarginPx; row < moved.y + moved.height + kMarginPx; ++row)
    for (int col = static_cast<int>(moved.x) - kMarginPx; col < moved.x + moved.width + kMarginPx; ++col)
      if (frame.row(row)[col] != expected.row(row)[col]) {
        ++differing;
        where = where.united({col, row, col + 1, row + 1});
      }
  EXPECT_EQ(differing, 0) << "pixels differ from the panel drawn afresh, within " << where.x0 << ", " << where.y0
                          << " to " << where.x1 << ", " << where.y1;
}

}  // namespace

// The palette lists every module the search finds, not only those the panel
// places: here one in the panel's own folder that no line names, drawn by
// the host and dropped at its design size.
TEST(EditorPalette, ListsTheModulesInThePanelsFolderAndDropsAtTheDesignSize) {
  namespace fs = std::filesystem;
  const fs::path modules = host_test::module_dir();
  const std::string placed_module = host::module_file_name("Valdane");
  const std::string unplaced_module = host::module_file_name("PR_Valdane_WEP");
  if (!fs::exists(modules / placed_module) || !fs::exists(modules / unplaced_module)) GTEST_SKIP() << "no modules";
  output_test::TempDir folder;
  for (const std::string& m : {placed_module, unplaced_module}) fs::create_symlink(modules / m, folder / m);
  const std::string panel_path = folder / "panel.cfg";
  {
    std::ofstream out(panel_path, std::ios::binary);
    out << "[Window00]\r\nsize_mm=400,300\r\n\tgauge00=Valdane!Airspeed,  10, 10, 150, 150 ; the one placed\r\n";
  }
  preview::Setup setup{
      .panel_path = panel_path, .module_dirs = preview::module_search_folders({}, panel_path, {}), .scenario = false};
  auto cockpit = preview::make_cockpit(setup);
  preview::Workbench bench(*cockpit, setup);
  const std::unique_ptr<preview::PanelStore> store = preview::make_file_store();
  bench.open_for_editing(store.get());
  bench.rebuild();
  preview::Editor& editor = bench.editor();
  editor.toggle();
  ASSERT_TRUE(editor.active());
  ASSERT_TRUE(editor.act(EditAction::Palette, 1, false).rebuild) << "the panel lent to the palette is built again";
  bench.rebuild();
  ASSERT_TRUE(editor.palette().shown());

  const std::vector<preview::PaletteEntry>& entries = editor.palette().entries();
  int trim = -1;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (entries[i].label() == "PR_Valdane_WEP!Pitch_Trim") trim = i;
  ASSERT_GE(trim, 0) << "a gauge of the module no line places";
  const preview::PaletteEntry& entry = entries[trim];
  EXPECT_GT(entry.design_w, 0);
  EXPECT_GT(entry.design_h, 0);
  const std::string size = std::to_string(entry.design_w) + " x " + std::to_string(entry.design_h);
  EXPECT_NE(editor.palette().lines()[1 + trim].find("PR_Valdane_WEP!Pitch_Trim   " + size), std::string::npos)
      << editor.palette().lines()[1 + trim];
  // The host drew it: a picture no larger than a thumbnail, not only the
  // paint under it.
  ASSERT_NE(entry.thumbnail, nullptr);
  EXPECT_LE(std::max(entry.thumbnail->width(), entry.thumbnail->height()), preview::kThumbnailPx);
  int painted = 0;
  const uint32_t paint = entry.thumbnail->pixel(0, 0);
  for (int y = 0; y < entry.thumbnail->height(); ++y)
    for (int x = 0; x < entry.thumbnail->width(); ++x) painted += entry.thumbnail->pixel(x, y) != paint;
  EXPECT_GT(painted, 0) << "the thumbnail shows the gauge";
  // The window shows the chosen gauge's picture inside the palette's box,
  // which is redrawn whenever the choice changes.
  editor.palette().choose(trim);
  constexpr int kFramePx = 900;
  render::Surface frame(kFramePx, kFramePx);
  const preview::TextBoxLayout box = preview::palette_box(editor.palette(), kFramePx);
  preview::draw_palette_picture(frame.target(), box, editor.palette());
  int shown = 0;
  for (int y = 0; y < kFramePx; ++y)
    for (int x = 0; x < kFramePx; ++x)
      if (frame.pixel(x, y) != 0) {
        ++shown;
        EXPECT_TRUE(x >= box.box.x0 && x < box.box.x1 && y >= box.box.y0 && y < box.box.y1)
            << "picture drawn outside the box at " << x << ", " << y;
        if (HasFailure()) break;
      }
  EXPECT_EQ(shown, entry.thumbnail->width() * entry.thumbnail->height()) << "the picture whole, its paint opaque";
  bool airspeed = false;
  for (const preview::PaletteEntry& e : entries) airspeed |= e.label() == "Valdane!Airspeed";
  EXPECT_TRUE(airspeed) << "the placed module's gauges too";

  editor.palette().choose(trim);
  const preview::Editor::Outcome dropped = editor.drop_at(200, 120);
  ASSERT_TRUE(dropped.rebuild) << dropped.status;
  bench.rebuild();
  EXPECT_NE(cockpit->panel.find_placement("PR_Valdane_WEP!Pitch_Trim"), nullptr);
  EXPECT_EQ(editor.file().document().serialize(),
            "[Window00]\r\nsize_mm=400,300\r\n\tgauge00=Valdane!Airspeed,  10, 10, 150, 150 ; the one placed\r\n"
            "\tgauge01=PR_Valdane_WEP!Pitch_Trim,  200, 120, " +
                std::to_string(entry.design_w) + ", " + std::to_string(entry.design_h) + "\r\n");
}
