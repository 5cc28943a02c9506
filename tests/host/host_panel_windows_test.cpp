// The windows of a layout: each one chosen by number or ident, hidden ones
// included, and each window's background bitmap found beside the layout,
// stretched over the window's size behind its gauges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/bitmap.h"
#include "host/layout_file.h"
#include "host/panel.h"
#include "tests/host/host_test_support.h"

namespace {

namespace fs = std::filesystem;

void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
// Lowest byte first, as .bmp files store numbers. A colour such as 0x336699 goes out as 99 66 33
// 00, which is the blue, green, red, zero order of a palette entry.
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(v >> (8 * i) & 0xFF);
}

// A w x h .bmp of `bits` (8: a two-colour palette, index 1 = `rgb`; 24 or
// 32: `rgb` everywhere), bottom-up, with `gap` bytes before the pixels.
std::vector<uint8_t> bmp(int w, int h, int bits, uint32_t rgb, uint32_t gap = 0) {
  const uint32_t colours = bits == 8 ? 2 : 0;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16, and 5
  // of 8 bits take 8.
  const uint32_t stride = (w * (bits / 8) + 3) & ~3u;
  // 14 bytes of file header, 40 of bitmap header, 4 for each palette colour, then the gap. With 8
  // bits and a gap of 6 that is 14 + 40 + 8 + 6 = 68, so a reader must use this offset and not
  // assume that pixels follow the palette.
  const uint32_t pixels_at = 14 + 40 + colours * 4 + gap;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  put32(b, pixels_at + stride * h);
  put32(b, 0);
  put32(b, pixels_at);
  put32(b, 40);
  put32(b, w);
  // A positive height means that the bottom row is stored first.
  put32(b, h);
  put16(b, 1);
  put16(b, bits);
  // Six fields are left in the header; the fifth, i == 4, is the number of palette colours used.
  for (int i = 0; i < 6; ++i) put32(b, i == 4 ? colours : 0);  // compression .. important colours
  if (bits == 8) {
    put32(b, 0);
    put32(b, rgb);
  }
  b.resize(b.size() + gap);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (bits == 8) b.push_back(1);
      // Blue, green, red, and for 32 bits a fourth byte of 0, so a reader taking that byte as
      // alpha would get a transparent picture.
      for (int k = 0; k < bits / 8 && bits != 8; ++k) b.push_back(k < 3 ? rgb >> (8 * k) & 0xFF : 0);
    }
    b.resize(b.size() + stride - w * (bits / 8));
  }
  return b;
}

class PanelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("valdane-windows-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// Draws the whole panel afresh for each call, so the pixel shows the lighting and gauges as they
// are now.
uint32_t pixel_at(host::Panel& panel, int x, int y) {
  render::Surface s(panel.width(), panel.height());
  panel.draw(s.target(), {});
  return s.pixel(x, y);
}

TEST_F(PanelFolder, BackgroundsAreReadInEveryDepthTheToolsWrite) {
  struct Case {
    int bits;
    uint32_t gap;
  } cases[] = {{8, 0}, {8, 6}, {24, 0}, {32, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    write("b.bmp", bmp(5, 3, c.bits, 0x336699, c.gap));
    std::string error;
    auto b = host::Bitmap::load_file(path("b.bmp"), &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(b->width(), 5);
    EXPECT_EQ(b->height(), 3);
    // The last column and row: a wrong row length or padding would show here. Alpha must be full
    // at every depth.
    EXPECT_EQ(b->pixel(4, 2), 0xFF336699u);
  }
}

TEST_F(PanelFolder, BrokenBackgroundsAreRefusedWithAReason) {
  std::vector<uint8_t> sixteen = bmp(4, 4, 24, 0x102030);
  // Byte 28 is the low byte of the bits per pixel: 14 of file header plus 14 into the bitmap
  // header.
  sixteen[28] = 16;
  std::vector<uint8_t> truncated = bmp(64, 64, 24, 0x102030);
  // The whole file would be 54 + 192 * 64 = 12342 bytes, so the headers survive and only pixel
  // rows are missing.
  truncated.resize(200);
  std::vector<uint8_t> rle = bmp(4, 4, 8, 0x102030);
  // Byte 30 is the compression field, where 1 means run-length coding.
  rle[30] = 1;
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {{'P', 'N', 'G', 0}, "not a .bmp file"},
      {sixteen, "not 8, 24 or 32 bits per pixel"},
      {truncated, "pixel rows run past the end"},
      {rle, "compressed"},
  };
  for (const auto& [bytes, why] : cases) {
    write("x.bmp", bytes);
    std::string error;
    EXPECT_EQ(host::Bitmap::load_file(path("x.bmp"), &error), nullptr);
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(host::Bitmap::load_file(path("none.bmp"), &error), nullptr);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(PanelFolder, ABackgroundIsStretchedOverItsWindowBehindTheGauges) {
  // Written as Panel.BMP but named panel.bmp in the layout, so the search has to ignore case. 15 x
  // 10 has the shape of 600 x 400, so no stretch warning disturbs the empty message list below.
  write("Panel.BMP", bmp(15, 10, 24, 0x208040));
  write("panel.cfg", "[Window00]\nsize_mm=600,400\nfile=panel.bmp\ngauge00=Valdane!Clock, 100, 50\n");
  // Declared before the panel that is given it, so it is destroyed after it.
  sim::SimVars vars;
  host::Panel panel({host_test::module_dir()}, vars);
  panel.load(host::load_panel_config(path("panel.cfg")));
  panel.set_up();
  panel.update_gauges();
  ASSERT_TRUE(panel.messages().empty()) << panel.messages()[0];
  EXPECT_EQ(panel.width(), 600);
  // Right of the clock and near the last column, which only a bitmap stretched over the full width
  // reaches.
  EXPECT_EQ(pixel_at(panel, 599, 5), 0xFF208040u) << "the far corner of a 15 x 10 bitmap";
  EXPECT_EQ(pixel_at(panel, 5, 399), 0xFF208040u);
  const host::PlacedGauge& clock = panel.placements()[0];
  EXPECT_NE(pixel_at(panel, 100 + clock.width / 2, 50 + clock.height / 2), 0xFF208040u) << "the clock over it";
  // At night the background is lit as the rest of the panel: darker.
  panel.set_lighting(host::Lighting::Night);
  const uint32_t night = pixel_at(panel, 599, 5);
  EXPECT_EQ(night >> 24, 0xFFu);
  // Each channel may be at most its day value times the first spill factor, plus 1 for rounding.
  for (int shift : {16, 8, 0})
    EXPECT_LE(night >> shift & 0xFF, (0xFF208040u >> shift & 0xFF) * host::kNightSpill[0] + 1) << std::hex << night;
  EXPECT_NE(night, 0xFF208040u);
}

TEST_F(PanelFolder, AMissingBackgroundIsReportedAndThePanelStillDrawn) {
  write("panel.cfg", "[Window00]\nsize_mm=400,400\nfile=gone.bmp\ngauge00=Valdane!Clock, 0, 0\n");
  sim::SimVars vars;
  host::Panel panel({host_test::module_dir()}, vars);
  panel.load(host::load_panel_config(path("panel.cfg")));
  panel.set_up();
  ASSERT_EQ(panel.messages().size(), 1u);
  EXPECT_EQ(panel.messages()[0], "Window00: background gone.bmp not found beside the layout");
  EXPECT_EQ(panel.placements().size(), 1u);
}

TEST(PanelWindows, EachWindowIsChosenByNumberOrIdent) {
  const layout::PanelConfig config = layout::parse_panel_config(
      "[Window00]\nsize_mm=300,300\nident=MAIN_PANEL\ngauge00=Valdane!Clock, 0, 0\n"
      "[Window01]\nsize_mm=200,200\nvisible=0\nident=GUNSIGHT\ngauge00=Valdane!Airspeed, 0, 0\n"
      "[Window12]\nsize_mm=100,100\ngauge00=Valdane!VSI, 0, 0\n",
      "w.cfg");
  // Numbers are compared by value, so "0" and "00" are the same window; names and idents match in
  // any case but only whole, so "MAIN" finds nothing. A number too large for an int must match no
  // window.
  const struct {
    const char* choice;
    const char* window;  // nullptr: none
  } cases[] = {{"0", "Window00"},          {"00", "Window00"},       {"1", "Window01"},
               {"Window12", "Window12"},   {"window01", "Window01"}, {"gunsight", "Window01"},
               {"MAIN_PANEL", "Window00"}, {"2", nullptr},           {"", nullptr},
               {"MAIN", nullptr},          {"99999999999", nullptr}};
  for (const auto& c : cases) {
    const layout::PanelWindow* w = layout::find_window(config, c.choice);
    EXPECT_EQ(w ? w->name : "none", c.window ? c.window : "none") << c.choice;
  }

  sim::SimVars vars;
  host::Panel panel({host_test::module_dir()}, vars);
  panel.load(config);
  // Without a choice the hidden Window01 is left out, leaving Window00 and Window12.
  EXPECT_EQ(panel.placements().size(), 2u) << "the visible windows";
  // Empties the panel between loads, so the counts below are of the new choice alone.
  panel.clear();
  panel.load(config, "gunsight");
  ASSERT_EQ(panel.placements().size(), 1u) << "a hidden window, chosen";
  EXPECT_EQ(panel.placements()[0].label, "Valdane!Airspeed");
  EXPECT_EQ(panel.width(), 200);
  panel.clear();
  panel.load(config, "7");
  EXPECT_TRUE(panel.placements().empty());
  ASSERT_EQ(panel.messages().size(), 1u);
  EXPECT_EQ(panel.messages()[0],
            "no window \"7\" in the layout; it has Window00 (MAIN_PANEL), Window01 (GUNSIGHT), Window12");
}

}  // namespace

namespace {

// What a panel maker needs to hear before the simulator shows the panel:
// each a warning (a problem, so --strict fails on it), and none where the
// panel is as the simulator draws it.
TEST_F(PanelFolder, OverlapsStretchedGaugesAndAStretchedBackgroundAreWarnings) {
  // Panel art: one pixel in the palette's other colour.
  std::vector<uint8_t> wide = bmp(40, 10, 8, 0x808080);
  // Offset 62, just past the headers and the two palette entries, is the first pixel. Index 0 is
  // black, so the picture no longer has one colour and stretching it would show.
  wide[14 + 40 + 2 * 4] = 0;
  write("wide.bmp", wide);
  write("plain.bmp", bmp(40, 10, 8, 0x808080));
  // 306 x 310 is about 1 % off square and passes, while 300 x 150 does not. 800 x 200 is 4 to 1
  // like the 40 x 10 bitmap, and 400 x 400 is not. With a width alone there is no written shape to
  // compare.
  const struct {
    const char* what;
    std::string layout;
    const char* says;  // empty: no warning
  } cases[] = {
      {"two gauges that overlap",
       "[Window00]\nsize_mm=800,400\ngauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!VSI, 100, 50\n",
       "panel.cfg:4: warning: Valdane!VSI overlaps Valdane!Clock (line 3) by "},
      {"side by side", "[Window00]\nsize_mm=800,400\ngauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!VSI, 400, 0\n", ""},
      {"gauges of two windows", "[Window00]\ngauge00=Valdane!Clock, 0, 0\n[Window01]\ngauge00=Valdane!VSI, 0, 0\n", ""},
      {"a gauge squashed", "[Window00]\nsize_mm=800,400\ngauge00=Valdane!Clock, 0, 0, 300, 150\n",
       "panel.cfg:3: warning: Valdane!Clock drawn 300 x 150 is out of its design proportions"},
      {"a gauge within 5 %", "[Window00]\nsize_mm=800,400\ngauge00=Valdane!Clock, 0, 0, 306, 310\n", ""},
      {"a background stretched", "[Window00]\nsize_mm=400,400\nfile=wide.bmp\n",
       "panel.cfg:1: warning: [Window00] size_mm 400 x 400 is not the shape of its background's 40 x 10"},
      {"a background at its shape", "[Window00]\nsize_mm=800,200\nfile=wide.bmp\n", ""},
      {"a plain background stretched: the same at any shape", "[Window00]\nsize_mm=400,400\nfile=plain.bmp\n", ""},
      {"a background given a width only", "[Window00]\nsize_mm=800\nfile=wide.bmp\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("panel.cfg", c.layout);
    sim::SimVars vars;
    host::Panel panel({host_test::module_dir()}, vars);
    panel.load(host::load_panel_config(path("panel.cfg")));
    panel.set_up();
    std::string warnings;
    // All messages are joined, so in the rows that expect none, any message fails the test.
    for (const std::string& m : panel.messages()) warnings += m + "\n";
    if (*c.says == '\0') {
      EXPECT_EQ(warnings, "");
    } else {
      // path() puts the folder in front, because the messages begin with the full path the layout
      // was loaded from.
      EXPECT_NE(warnings.find(path(c.says)), std::string::npos) << warnings;
    }
  }
}

}  // namespace
