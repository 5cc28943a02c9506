// panel.cfg parsing: what is read, what is tolerated, and every malformed
// line reported with its file and line; missing modules and gauges likewise.
#include <gtest/gtest.h>

#include "host/layout_file.h"
#include "layout/panel_config.h"
#include "tests/host/host_test_support.h"

namespace {

using namespace std::string_literals;

// Feeds layout text to the panel.cfg parser and checks the windows, gauges and error strings that
// come back. Most tests work from tables: a good layout written many ways must give one result,
// and a bad line must give one message with its file and line while its neighbours are kept. The
// file name passed beside the text serves only to head the messages, so no file is needed. The
// last tests go through the loader for unreadable paths, and through a whole cockpit to see that
// missing modules and gauges are reported and still drawn.
TEST(PanelConfig, ReadsWindowsAndGaugeLines) {
  const layout::PanelConfig c = layout::parse_panel_config(
      "// comment\n[Window Titles]\nWindow00=Main\n\n[Window00]\nfile=panel.bmp\nsize_mm=1100,620\nposition=7\n"
      "visible=1\nident=MAIN_PANEL\ngauge00=Valdane!Airspeed, 10, 20, 139, 139\n"
      "gauge01=Valdane!Altimeter,290,10,139\ngauge02 = PR_Valdane_WEP!Pitch_Trim , -5 , 7  // trailing\n",
      "panel.cfg");
  // The message after << is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(c.errors.empty()) << c.errors[0];
  // [Window Titles] holds a key called Window00 and starts with the same word, yet must not count
  // as a window.
  ASSERT_EQ(c.windows.size(), 1u);
  const layout::PanelWindow& w = c.windows[0];
  EXPECT_EQ(w.width, 1100);
  EXPECT_EQ(w.height, 620);
  ASSERT_EQ(w.gauges.size(), 3u);
  EXPECT_EQ(w.gauges[0].module, "Valdane");
  EXPECT_EQ(w.gauges[0].gauge, "Airspeed");
  EXPECT_EQ(w.gauges[0].x, 10);
  EXPECT_EQ(w.gauges[0].y, 20);
  EXPECT_EQ(w.gauges[0].width, 139);
  EXPECT_EQ(w.gauges[0].height, 139);
  EXPECT_EQ(w.gauges[0].where(), "panel.cfg:11");
  EXPECT_EQ(w.gauges[1].width, 139);
  // A height that was not written reads as 0, which no written height can be, since those start at
  // 1.
  EXPECT_EQ(w.gauges[1].height, 0);
  // This line has spaces round the equals sign and commas and a comment at its end; none of that
  // may stay in the names or numbers.
  EXPECT_EQ(w.gauges[2].module, "PR_Valdane_WEP");
  EXPECT_EQ(w.gauges[2].gauge, "Pitch_Trim");
  // Positions may be negative, placing a gauge partly off the window's edge.
  EXPECT_EQ(w.gauges[2].x, -5);
  EXPECT_EQ(w.gauges[2].width, 0);
}

TEST(PanelConfig, SizeMayBeAWidthAlone) {
  // The section name is in capitals and still opens a window.
  const layout::PanelConfig c = layout::parse_panel_config("[WINDOW01]\nsize_mm=640\nvisible=0\n", "p.cfg");
  EXPECT_TRUE(c.errors.empty());
  ASSERT_EQ(c.windows.size(), 1u);
  EXPECT_EQ(c.windows[0].width, 640);
  EXPECT_EQ(c.windows[0].height, 0);
  // A hidden window is read like any other and only marked, so that it can still be chosen later.
  EXPECT_FALSE(c.windows[0].visible);
}

// One faulty line and a piece of the message it must cause. Only a piece is compared, so the rest
// of the wording may change freely.
struct BadLine {
  const char* line;
  const char* says;
};

class MalformedLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLines, AreReportedWithFileAndLineAndLeftOut) {
  const BadLine& c = GetParam();
  const layout::PanelConfig config = layout::parse_panel_config(
      std::string("[Window00]\ngauge00=Valdane!Airspeed, 0, 0\n") + c.line + "\ngauge02=Valdane!VSI, 1, 1\n",
      "cockpit/panel.cfg");
  // Exactly one error: a bad line must not cause further ones on the lines after it.
  ASSERT_EQ(config.errors.size(), 1u) << c.line;
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(config.errors[0].rfind("cockpit/panel.cfg:3: ", 0), 0u) << config.errors[0];
  EXPECT_NE(config.errors[0].find(c.says), std::string::npos) << config.errors[0];
  // Holds for the row "[Window01" too: a section without its bracket opens no window, and gauge02
  // still goes to Window00.
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(config.windows[0].gauges.size(), 2u) << "the lines around it are kept";
}

// A gauge needs both names and two to four numbers: one number or five fail on the form, while
// words and fractions fail as numbers. An empty field, as in "0, 0, , 5", is an error and does not
// mean "not given". A written size of 0 is refused as well, though 0 is what a missing size reads
// as.
INSTANTIATE_TEST_SUITE_P(Table, MalformedLines,
                         ::testing::Values(BadLine{"gauge01=Valdane Airspeed, 0, 0", "Module!Gauge"},
                                           BadLine{"gauge01=!Airspeed, 0, 0", "Module!Gauge"},
                                           BadLine{"gauge01=Valdane!, 0, 0", "Module!Gauge"},
                                           BadLine{"gauge01=Valdane!Airspeed", "Module!Gauge"},
                                           BadLine{"gauge01=Valdane!Airspeed, 10", "Module!Gauge"},
                                           BadLine{"gauge01=Valdane!Airspeed, 1, 2, 3, 4, 5", "Module!Gauge"},
                                           BadLine{"gauge01=Valdane!Airspeed, ten, 0", "whole numbers"},
                                           BadLine{"gauge01=Valdane!Airspeed, 1.5, 0", "whole numbers"},
                                           BadLine{"gauge01=Valdane!Airspeed, 0, 0, 0", "width 0 is outside 1..16384"},
                                           BadLine{"gauge01=Valdane!Airspeed, 0, 0, 100, -1",
                                                   "height -1 is outside 1..16384"},
                                           BadLine{"gauge01=Valdane!Airspeed, 0, 0, , 5", "whole numbers"},
                                           BadLine{"size_mm=wide", "size_mm"}, BadLine{"size_mm=0,100", "size_mm"},
                                           BadLine{"just some words", "key=value"}, BadLine{"[Window01", "']'"}));

TEST(PanelConfig, WindowsLineEndsAndByteOrderMarkReadAsWritten) {
  // The three bytes before the bracket are the UTF-8 byte order mark. If it stayed on the line,
  // [Window00] would not be seen as a section and everything below would have no window.
  const layout::PanelConfig c = layout::parse_panel_config(
      "\xEF\xBB\xBF[Window00]\r\nsize_mm=640,480\r\ngauge00=Valdane!Clock, 5, 6, 70\r\n", "bom_crlf.cfg");
  EXPECT_TRUE(c.errors.empty()) << c.errors[0];
  ASSERT_EQ(c.windows.size(), 1u);
  // A carriage return left on the line would show in the name here or in the numbers below.
  EXPECT_EQ(c.windows[0].name, "Window00");
  EXPECT_EQ(c.windows[0].height, 480);
  ASSERT_EQ(c.windows[0].gauges.size(), 1u);
  EXPECT_EQ(c.windows[0].gauges[0].gauge, "Clock");
  EXPECT_EQ(c.windows[0].gauges[0].width, 70);
}

// The many ways a hand-edited or Windows-saved panel.cfg writes the same
// layout: every text below must read as one window 640 x 480 holding the
// airspeed at (10, 20) drawn 139 x 139 and the clock at (5, 6) drawn 70 wide.
// Both comment marks are read: `;` as in any .ini file, `//` as the
// simulator's own panel files and our sample write them, on a line of their
// own or after a value.
struct SameLayout {
  // Becomes the test's name through the function at the table's end, so it may hold only letters,
  // digits and underscores and must be unique.
  const char* what;
  std::string text;
};

class LayoutSyntax : public ::testing::TestWithParam<SameLayout> {};

TEST_P(LayoutSyntax, ReadsAsTheSameLayout) {
  const layout::PanelConfig c = layout::parse_panel_config(GetParam().text, "syntax.cfg");
  EXPECT_TRUE(c.errors.empty()) << c.errors[0];
  ASSERT_EQ(c.windows.size(), 1u);
  const layout::PanelWindow& w = c.windows[0];
  // The number is compared and not the name, since the table writes the section in several cases.
  EXPECT_EQ(w.number, 0);
  EXPECT_EQ(w.width, 640);
  EXPECT_EQ(w.height, 480);
  // Counts out gauges that must not get in: the commented gauge05 lines and the VSI of
  // [VCockpit01].
  ASSERT_EQ(w.gauges.size(), 2u);
  // The clock's line gives only a width, so its height must read as 0.
  const struct {
    const char* gauge;
    int x, y, width, height;
  } expected[] = {{"Airspeed", 10, 20, 139, 139}, {"Clock", 5, 6, 70, 0}};
  for (size_t i = 0; i < 2; ++i) {
    const layout::GaugePlacement& g = w.gauges[i];
    EXPECT_EQ(g.module, "Valdane") << i;
    EXPECT_EQ(g.gauge, expected[i].gauge);
    EXPECT_EQ(g.x, expected[i].x) << g.gauge;
    EXPECT_EQ(g.y, expected[i].y) << g.gauge;
    EXPECT_EQ(g.width, expected[i].width) << g.gauge;
    EXPECT_EQ(g.height, expected[i].height) << g.gauge;
  }
}

// Several rows hold traps. Commented lines carry valid keys, such as size_mm=1,1, that would
// change the result if read. The comment ";clock, 1, 1" has commas, so it must be cut off before
// the line is split, or the clock would get too many fields. [VCockpit01] has its own size_mm and
// gauge00, which must not leak into Window00. The size may also come after the gauges, so no gauge
// line may depend on it.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutSyntax,
    ::testing::Values(
        SameLayout{
            "plain",
            "[Window00]\nsize_mm=640,480\ngauge00=Valdane!Airspeed,10,20,139,139\ngauge01=Valdane!Clock,5,6,70\n"},
        SameLayout{"semicolon_lines",
                   "; the main panel\n[Window00]\n;size_mm=1,1\nsize_mm=640,480\n; gauge05=Valdane!VSI, 1, 1\n"
                   "gauge00=Valdane!Airspeed,10,20,139,139\n;[Window01]\n;   a note, without an equals sign\n"
                   "gauge01=Valdane!Clock,5,6,70\n"},
        SameLayout{"semicolon_after_values",
                   "[Window00] ; main\nsize_mm=640,480;pixels\ngauge00=Valdane!Airspeed, 10, 20, 139, 139 ; ASI\n"
                   "gauge01=Valdane!Clock, 5, 6, 70;clock, 1, 1\n"},
        SameLayout{"slash_lines",
                   "//----------------------\n[Window00]\n// size_mm=1,1\nsize_mm=640,480\n"
                   "//gauge05=Valdane!VSI, 1, 1\ngauge00=Valdane!Airspeed,10,20,139,139\n// [Window01]\n"
                   "gauge01=Valdane!Clock,5,6,70\n"},
        SameLayout{"slash_after_values",
                   "[Window00] // main\nsize_mm=640,480 // pixels\ngauge00=Valdane!Airspeed,10,20,139,139// ASI\n"
                   "gauge01=Valdane!Clock, 5, 6, 70 // clock, 1, 1\n"},
        SameLayout{
            "keys_and_sections_in_any_case",
            "[WINDOW00]\nSIZE_MM=640,480\nGauge00=Valdane!Airspeed,10,20,139,139\nGAUGE01=Valdane!Clock,5,6,70\n"},
        SameLayout{"lower_case_section",
                   "[window00]\nSize_Mm=640,480\ngauge00=Valdane!Airspeed,10,20,139,139\n"
                   "gAuGe01=Valdane!Clock,5,6,70\n"},
        SameLayout{
            "spaces_and_tabs_around_equals_and_commas",
            "  [ Window00 ]  \n size_mm \t=\t 640 , 480 \ngauge00   =   Valdane!Airspeed ,10 ,  20,\t139 , 139\t\n"
            "\tgauge01= Valdane!Clock ,\t5\t,6 ,70   \n"},
        SameLayout{"blank_lines",
                   "\n\n[Window00]\n\nsize_mm=640,480\n   \n\t\n\ngauge00=Valdane!Airspeed,10,20,139,139\n"
                   "\n\ngauge01=Valdane!Clock,5,6,70\n\n\n"},
        SameLayout{"other_sections_before_and_after",
                   "[Window Titles]\nWindow00=Main\nWindow01=Radio\n[Views]\nVIEW_FORWARD_DIR=0,0,0\n[Window00]\n"
                   "size_mm=640,480\ngauge00=Valdane!Airspeed,10,20,139,139\ngauge01=Valdane!Clock,5,6,70\n"
                   "[VCockpit01]\nsize_mm=512,512\ngauge00=Valdane!VSI, 0, 0, 100, 100\n[Default View]\nX=0\n"},
        SameLayout{"size_and_other_keys_after_the_gauges",
                   "[Window00]\ngauge00=Valdane!Airspeed,10,20,139,139\nvisible=1\ngauge01=Valdane!Clock,5,6,70\n"
                   "position=7\nsize_mm=640,480\nident=MAIN_PANEL\n"},
        SameLayout{"windows_line_ends",
                   "[Window00]\r\nsize_mm=640,480\r\n; note\r\n\r\ngauge00=Valdane!Airspeed,10,20,139,139\r\n"
                   "gauge01=Valdane!Clock, 5, 6, 70 // clock\r\n"},
        SameLayout{"byte_order_mark",
                   "\xEF\xBB\xBF[Window00]\nsize_mm=640,480\ngauge00=Valdane!Airspeed,10,20,139,139\n"
                   "gauge01=Valdane!Clock,5,6,70\n"},
        SameLayout{"byte_order_mark_before_a_comment_and_windows_line_ends",
                   "\xEF\xBB\xBF// saved by Notepad\r\n[Window00]\r\nsize_mm=640,480\r\n"
                   "gauge00=Valdane!Airspeed,10,20,139,139\r\ngauge01=Valdane!Clock,5,6,70\r\n"},
        SameLayout{
            "no_line_end_at_the_end",
            "[Window00]\nsize_mm=640,480\ngauge00=Valdane!Airspeed,10,20,139,139\ngauge01=Valdane!Clock,5,6,70"}),
    [](const ::testing::TestParamInfo<SameLayout>& info) { return std::string(info.param.what); });

// Files that lay out nothing at all: one error for the whole file.
struct BadFile {
  // A std::string and not a char pointer, because some rows contain zero bytes, at which a plain C
  // string would end.
  std::string text;
  const char* says;
};

class FilesWithNoPanel : public ::testing::TestWithParam<BadFile> {};

TEST_P(FilesWithNoPanel, AreOneErrorForTheWholeFile) {
  const layout::PanelConfig c = layout::parse_panel_config(GetParam().text, "odd.cfg");
  ASSERT_FALSE(c.errors.empty());
  EXPECT_EQ(c.errors.back().rfind("odd.cfg:0: ", 0), 0u) << c.errors.back();
  EXPECT_NE(c.errors.back().find(GetParam().says), std::string::npos) << c.errors.back();
  // A zero byte rejects the whole file: the last row has a proper [Window00] before it, and even
  // that window is dropped.
  EXPECT_TRUE(c.windows.empty());
}

// The s suffix keeps the literal's full length. Without it the row starting with BM would stop
// after three characters, lose its [Window00] and no longer test binary data.
INSTANTIATE_TEST_SUITE_P(Table, FilesWithNoPanel,
                         ::testing::Values(BadFile{"", "no [WindowNN]"}, BadFile{"\xEF\xBB\xBF", "no [WindowNN]"},
                                           BadFile{"[Window Titles]\nWindow00=Main\n[Views]\nVIEW_FORWARD_DIR=0\n",
                                                   "no [WindowNN]"},
                                           BadFile{"BM\x36\0\0\0\0\0[Window00]\n"s, "binary data"},
                                           BadFile{"[Window00]\ngauge00=Valdane!VSI, 0, 0\0\n"s, "binary data"}));

TEST(PanelConfig, SizesBeyondTheLimitSayWhatAndTheLimit) {
  // Here the text is the full message after the file and line, as it is compared for equality. The
  // x of 2147483600 still fits a 32-bit int, but adding a width of 70 would pass 2147483647, so it
  // has to be refused before any sum is made. 99999999999 does not fit at all and must be quoted
  // as written, not wrapped or clipped.
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"size_mm=100000,100000", "size_mm: width 100000 is outside 1..16384 pixels"},
      {"size_mm=800,20000", "size_mm: height 20000 is outside 1..16384 pixels"},
      {"gauge01=Valdane!Clock, 2147483600, 0", "gauge x 2147483600 is outside -16384..16384 pixels"},
      {"gauge01=Valdane!Clock, 0, -20000", "gauge y -20000 is outside -16384..16384 pixels"},
      {"gauge01=Valdane!Clock, 0, 0, 16385", "gauge width 16385 is outside 1..16384 pixels"},
      {"gauge01=Valdane!Clock, 0, 0, 70, 99999", "gauge height 99999 is outside 1..16384 pixels"},
      {"gauge01=Valdane!Clock, 99999999999, 0", "gauge x 99999999999 is outside -16384..16384 pixels"},
  };
  for (const auto& c : cases) {
    const layout::PanelConfig config =
        layout::parse_panel_config(std::string("[Window00]\n") + c.line + "\n", "big.cfg");
    ASSERT_EQ(config.errors.size(), 1u) << c.line;
    EXPECT_EQ(config.errors[0], std::string("big.cfg:2: ") + c.says) << c.line;
  }
  // Both ends of each range are allowed: -16384 and 16384 for a position, 1 and 16384 for a size.
  const layout::PanelConfig edge = layout::parse_panel_config(
      "[Window00]\nsize_mm=16384,16384\ngauge00=Valdane!Clock, -16384, 16384, 16384, 1\n", "edge.cfg");
  EXPECT_TRUE(edge.errors.empty()) << edge.errors[0];
}

TEST(PanelConfig, AnUnreadablePathIsOneErrorThatSaysWhy) {
  // The path is a std::string because TempDir() returns one by value; a pointer into it would
  // dangle once the table is built.
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {"/nonexistent/panel.cfg", "No such file or directory"},
      {::testing::TempDir(), "it is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const layout::PanelConfig config = host::load_panel_config(c.path);
    ASSERT_EQ(config.errors.size(), 1u) << c.path;
    EXPECT_EQ(config.errors[0].rfind(c.path + ":0: cannot read the panel layout: ", 0), 0u) << config.errors[0];
    EXPECT_NE(config.errors[0].find(c.says), std::string::npos) << config.errors[0];
  }
}

TEST(PanelConfig, MissingModulesAndGaugesAreReportedAndDrawnAsPlaceholders) {
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.sim.scenario_enabled = false;
  cockpit.panel.load(layout::parse_panel_config(
      "[Window00]\ngauge00=Nowhere!Airspeed, 0, 0, 80, 80\ngauge01=Valdane!No_Such_Gauge, 100, 0\n"
      "gauge02=Valdane!Airspeed, 200, 0\ngauge03=Nowhere!VSI, 0, 100\nbackground_color=90,90,90\n",
      "my.cfg"));
  cockpit.panel.set_up();
  // A missing module once, with the count and the lines of its gauges.
  ASSERT_EQ(cockpit.panel.messages().size(), 2u);
  // Here the module exists and only the gauge is missing, so the message belongs to that gauge's
  // own line. It comes before the module's message although its line is later.
  EXPECT_EQ(cockpit.panel.messages()[0], "my.cfg:3: module Valdane has no gauge named No_Such_Gauge");
  EXPECT_EQ(cockpit.panel.messages()[1].rfind("my.cfg:2: module Nowhere not found", 0), 0u)
      << cockpit.panel.messages()[1];
  // Both gauges of Nowhere share one message, so a module that is absent does not flood the list.
  EXPECT_NE(cockpit.panel.messages()[1].find(": 2 gauges, lines 2, 5"), std::string::npos)
      << cockpit.panel.messages()[1];
  // The rest of the panel still runs and draws; each gauge that could not be
  // placed is a magenta outline with the window's colour showing through,
  // the airspeed its dial.
  cockpit.sim.run_to(1.0);
  const std::vector<uint32_t> pixels = host_test::drawn_pixels(cockpit.panel);
  const int w = cockpit.panel.width();
  // The fill is the layout's background_color of 90,90,90, which has to show through inside the
  // outlines.
  constexpr host_test::Rgb kOutline{.r = 255, .g = 51, .b = 230}, kFill{.r = 90, .g = 90, .b = 90};
  const struct { int line, x, y, size; } missing[] = {{2, 0, 0, 80}, {3, 100, 0, 100}, {5, 0, 100, 100}};
  for (const auto& m : missing) {
    SCOPED_TRACE("my.cfg:" + std::to_string(m.line));
    // Samples the middle of the bottom and right edges, then a point three quarters in. For the
    // first gauge these are (40, 79), (79, 40) and (60, 60).
    EXPECT_TRUE(host_test::colour_near(host_test::rgb_at(pixels, w, m.x + m.size / 2, m.y + m.size - 1), kOutline));
    EXPECT_TRUE(host_test::colour_near(host_test::rgb_at(pixels, w, m.x + m.size - 1, m.y + m.size / 2), kOutline));
    EXPECT_TRUE(
        host_test::colour_near(host_test::rgb_at(pixels, w, m.x + m.size * 3 / 4, m.y + m.size * 3 / 4), kFill));
  }
  const host::PlacedGauge* airspeed = cockpit.panel.find_placement("Valdane!Airspeed");
  ASSERT_NE(airspeed, nullptr);
  // A quarter in from the left at half height, away from the gauge's centre and its edges.
  const int dial_x = static_cast<int>(airspeed->x + airspeed->width / 4);
  const int dial_y = static_cast<int>(airspeed->y + airspeed->height / 2);
  EXPECT_EQ(pixels[static_cast<size_t>(dial_y) * w + dial_x] >> 24, 0xFFu) << "the airspeed's dial is drawn";
  EXPECT_FALSE(host_test::same_colour(host_test::rgb_at(pixels, w, dial_x, dial_y), kFill)) << "not a stand-in";
  // The layout has no size_mm, so the width must follow from the gauges: the airspeed starts at
  // 200 and has to add at least 80.
  EXPECT_GE(cockpit.panel.width(), 280);
}

}  // namespace
