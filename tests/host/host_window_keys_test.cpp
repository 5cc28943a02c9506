// The window keys and sections of real panels, as other makers write them:
// each read into the window or refused with what it accepts, and the
// documentation's table of what each does here as the code writes it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "layout/panel_config.h"

namespace {

// One key line in a window holding one gauge; `check` reads the window,
// `refused` names what the message says (empty: read without a problem).
struct KeyCase {
  std::string line;
  std::string refused;
  bool (*check)(const layout::PanelWindow&);
};

TEST(WindowKeys, EachKeyIsReadOrRefusedWithWhatItAccepts) {
  const KeyCase cases[] = {
      {"FILE=  Main Panel.bmp   ", "", [](const layout::PanelWindow& w) { return w.background == "Main Panel.bmp"; }},
      {"file_1024 =\thi res.bmp", "", [](const layout::PanelWindow& w) { return w.background_1024 == "hi res.bmp"; }},
      {"Background_Color = 10, 20,\t30", "",
       [](const layout::PanelWindow& w) {
         return w.has_colour && w.colour == layout::Rgb{10, 20, 30};
       }},
      {"background_color=300,0,0", "background_color wants red, green, blue from 0 to 255",
       [](const layout::PanelWindow& w) { return !w.has_colour; }},
      {"background_color=1,2", "background_color", [](const layout::PanelWindow& w) { return !w.has_colour; }},
      {"size_mm=640", "", [](const layout::PanelWindow& w) { return w.width == 640 && w.height == 0; }},
      {"ZORDER=3", "", [](const layout::PanelWindow& w) { return w.zorder == 3; }},
      {"zorder=top", "zorder wants a whole number", [](const layout::PanelWindow& w) { return w.zorder == 0; }},
      {"Visible=0", "", [](const layout::PanelWindow& w) { return !w.visible; }},
      {"visible=no", "visible wants 0 or 1", [](const layout::PanelWindow& w) { return w.visible; }},
      {"ident=GUNSIGHT", "", [](const layout::PanelWindow& w) { return w.ident == "GUNSIGHT"; }},
      {"IDENT=10", "", [](const layout::PanelWindow& w) { return w.ident == "10"; }},
      {"ident=", "ident wants a number or a name", [](const layout::PanelWindow& w) { return w.ident.empty(); }},
      {"position=8", "", nullptr},
      {"position=9", "position wants a screen anchor from 0 to 8", nullptr},
      {"window_size= 1.000, 0.750", "", nullptr},
      {"window_size=2,0.5", "window_size wants two fractions of the screen", nullptr},
      {"Window_Pos=0.000,\t0.250", "", nullptr},
      {"window_pos=0.5", "window_pos wants two fractions", nullptr},
      {"window_size_ratio=1.000", "", nullptr},
      {"window_size_ratio=0", "window_size_ratio wants a number above 0", nullptr},
      {"texture=$VC01", "", nullptr},  // another key: accepted as it is
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.line);
    const layout::PanelConfig config =
        layout::parse_panel_config("[Window00]\r\n" + c.line + "\r\ngauge00=Valdane!Clock, 0, 0", "keys.cfg");
    ASSERT_EQ(config.windows.size(), 1u);
    EXPECT_EQ(config.windows[0].gauges.size(), 1u);
    if (c.refused.empty()) {
      EXPECT_TRUE(config.errors.empty()) << config.errors[0];
    } else {
      ASSERT_EQ(config.errors.size(), 1u);
      EXPECT_EQ(config.errors[0].rfind("keys.cfg:2: ", 0), 0u) << config.errors[0];
      EXPECT_NE(config.errors[0].find(c.refused), std::string::npos) << config.errors[0];
    }
    if (c.check) EXPECT_TRUE(c.check(config.windows[0]));
  }
}

// [Window Titles] names windows, which --panel-window then takes with the
// numbers and idents; the virtual cockpit and the simulator's own sections
// are no error, the cockpit a note; two windows of one ident are reported.
TEST(WindowKeys, TitlesNameTheWindowsAndTheSimulatorsOwnSectionsAreNoError) {
  const layout::PanelConfig c = layout::parse_panel_config(
      "\xEF\xBB\xBF; another maker's panel\r\n[Window Titles]\r\nwindow00=Main Panel\r\nWINDOW01 = Radio Stack   \r\n"
      "Window07=Nothing\r\n\r\n[Window00]\r\nident=MAIN_PANEL\r\nfile=main.bmp\r\n"
      "[WINDOW01]\r\nvisible=0\r\nident=200\r\nbackground_color=0,0,0\r\n"
      "[Window02]\r\nident=main_panel\r\nfile=x.bmp\r\n"
      "[VCockpit01]\r\nsize_mm=512,512\r\ntexture=$VC01\r\ngauge00=Gone!Dial, 0, 0\r\n"
      "[Color]\r\nDay=255,255,255\r\n[Default View]\r\nX=0\r\nSIZE_X=8192",
      "titles.cfg");
  ASSERT_EQ(c.windows.size(), 3u) << "the virtual cockpit is not a window of this host";
  EXPECT_EQ(c.windows[0].title, "Main Panel");
  EXPECT_EQ(c.windows[1].title, "Radio Stack");
  ASSERT_EQ(c.errors.size(), 1u);
  EXPECT_EQ(c.errors[0],
            "titles.cfg:14: [Window02] ident main_panel again (first in [Window00]): --panel-window takes the "
            "first by this ident");
  const auto noted = [&](const std::string& text) {
    for (const std::string& n : c.notes)
      if (n.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(noted("titles.cfg:17: [VCockpit01] is a virtual cockpit's panel: not drawn by this host"));
  EXPECT_TRUE(noted("title \"Nothing\" names window 7"));
  const struct {
    const char* choice;
    int number;
  } choices[] = {{"radio stack", 1}, {"200", 1}, {"1", 1}, {"Window01", 1}, {"MAIN_PANEL", 0}, {"main panel", 0}};
  for (const auto& ch : choices) {
    const layout::PanelWindow* w = layout::find_window(c, ch.choice);
    ASSERT_NE(w, nullptr) << ch.choice;
    EXPECT_EQ(w->number, ch.number) << ch.choice;
  }
}

// The documentation's key table is the code's, row for row.
TEST(WindowKeys, TheHostPageHoldsTheKeyTableAsWritten) {
  std::ifstream in(VALDANE_HOST_PAGE);
  std::stringstream s;
  s << in.rdbuf();
  ASSERT_FALSE(s.str().empty()) << VALDANE_HOST_PAGE;
  EXPECT_NE(s.str().find(layout::layout_key_table_markdown()), std::string::npos)
      << "docs/host.md's table of panel.cfg keys should read:\n"
      << layout::layout_key_table_markdown();
}

}  // namespace
