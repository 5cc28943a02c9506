// What a panel maker hands the host, read as the simulator reads it and with
// stated limits: special files refused by their type and large files by
// their size before they are read, runaway layouts cut at the gauge limits
// with the count, duplicates read as the profile reader does, gauges cut at
// their window's edge, module names in any case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/input_file.h"
#include "host/layout_file.h"
#include "host/module_loader.h"
#include "host/panel.h"
#include "render/surface.h"
#include "tests/host/host_test_support.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own under the system's temp folder. The process id in
// its name keeps test programs running at the same time apart; tests within one process reuse the
// name, one after another.
class InputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("valdane-inputs-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind, so the mkfifo and
    // create_symlink calls, which fail on an existing name, start from nothing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, so it is flushed and closed when the statement ends, and the bytes
  // can be read back at once. Binary mode keeps line ends as given.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // A file of `size` bytes that starts with `head` and holds no data blocks
  // past it: large on paper, nothing on disk.
  void sparse(const std::string& name, const std::string& head, off_t size) {
    // The file must exist first, because truncate sets the length of an existing file and does not
    // create one. Growing it leaves a hole that reads as zero bytes; a size below the head's
    // length would cut the head.
    write(name, head);
    ASSERT_EQ(::truncate(path(name).c_str(), size), 0);
  }
  fs::path dir_;
};

// The header of a .bmp of `width` x `height` at `bits`, pixels right after it.
std::string bmp_header(int32_t width, int32_t height, uint16_t bits) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields not set below stay
  // zero, which for the compression field means plain, uncompressed rows.
  std::string h(54, '\0');
  // Writes the low bytes of v in little-endian order, as the format wants: put(10, 54, 4) stores
  // 36 00 00 00 in hex.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  h[0] = 'B';
  h[1] = 'M';
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, bits, 2);
  return h;
}

// Reading /dev/zero never reaches an end, and opening a FIFO for reading normally waits for a
// writer. A loader that did not look at the file's type first would hang here instead of failing
// an expectation.
TEST_F(InputFolder, SpecialAndOversizedFilesAreRefusedBeforeTheyAreRead) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.cfg");
  fs::create_symlink("/dev/zero", dir_ / "zero.bmp");
  sparse("big.cfg", "[Window00]\n", 300LL * 1024 * 1024);
  // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
  // and the E of ELF is one.
  sparse("big.bin",
         "\x7f"
         "ELF",
         300LL * 1024 * 1024);
  const struct {
    std::string file;
    const char* says;
  } layouts[] = {
      {"/dev/zero", "it is a character device, not a file"},
      {path("zero.cfg"), "it is a character device, not a file"},
      {path("fifo"), "it is a FIFO (named pipe), not a file"},
      {path("big.cfg"), "the file holds 300 MB; at most 4 MB is read"},
      {path("big.bin"), "the file holds 300 MB; at most 4 MB is read"},
  };
  for (const auto& c : layouts) {
    // A file that cannot be read still yields a config, with a single error. Its line number is 0,
    // since the failure belongs to no line of the text.
    const layout::PanelConfig config = host::load_panel_config(c.file);
    ASSERT_EQ(config.errors.size(), 1u) << c.file;
    EXPECT_EQ(config.errors[0], c.file + ":0: cannot read the panel layout: " + c.says);
  }

  // Backgrounds: read by their header's size, which is checked first.
  sparse("huge.bmp", bmp_header(100000, 100000, 24), 300LL * 1024 * 1024);
  // The header promises 4000 x 4000 x 4 = 64,000,000 bytes of pixels, but the file ends at byte
  // 1000.
  sparse("short.bmp", bmp_header(4000, 4000, 32), 1000);
  // Four rows of 4 x 3 = 12 bytes need only 54 + 48 = 102 bytes of the file. It must load, so the
  // 4 MB limit on layouts does not apply to a bitmap's file size.
  sparse("tail.bmp", bmp_header(4, 4, 24), 300LL * 1024 * 1024);  // a small picture, a long tail
  const struct {
    std::string file;
    const char* says;  // nullptr: read
  } bitmaps[] = {
      {path("zero.bmp"), "cannot be read: it is a character device, not a file"},
      {path("fifo"), "cannot be read: it is a FIFO (named pipe), not a file"},
      {path("big.bin"), "not a .bmp file"},
      {path("huge.bmp"), "bad dimensions"},
      {path("short.bmp"), "pixel rows run past the end"},
      {path("tail.bmp"), nullptr},
  };
  for (const auto& c : bitmaps) {
    std::string error;
    const std::unique_ptr<host::Bitmap> b = host::Bitmap::load_file(c.file, &error);
    if (c.says == nullptr) {
      EXPECT_NE(b, nullptr) << error;
      continue;
    }
    EXPECT_EQ(b, nullptr) << c.file;
    EXPECT_EQ(error, c.file + ": " + c.says);
  }
}

// A background that fails to load costs one message and nothing else: the clock on the same window
// is still placed.
TEST_F(InputFolder, ABackgroundLinkedToADeviceIsReportedAndThePanelDrawn) {
  fs::create_symlink("/dev/zero", dir_ / "panel.bmp");
  write("panel.cfg", "[Window00]\nsize_mm=400,400\nfile=panel.bmp\ngauge00=Valdane!Clock, 0, 0\n");
  sim::SimVars vars;
  host::Panel panel({host_test::module_dir()}, vars);
  panel.load(host::load_panel_config(path("panel.cfg")));
  panel.set_up();
  ASSERT_EQ(panel.messages().size(), 1u);
  EXPECT_EQ(panel.messages()[0],
            "Window00: background " + path("panel.bmp") + ": cannot be read: it is a character device, not a file");
  EXPECT_EQ(panel.placements().size(), 1u);
}

// Numbers run from 0 without padding, so each key is different and none is dropped as a duplicate
// before the limits are reached.
std::string gauge_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "gauge" + std::to_string(i) + "=Valdane!Clock, 0, 0\n";
  return lines;
}

TEST(LayoutLimits, GaugesPastTheLimitsAreLeftOutWithTheCount) {
  const struct {
    std::string text;
    std::vector<size_t> kept;  // gauges per window
    std::vector<std::string> errors;
  } cases[] = {
      {"[Window00]\n" + gauge_lines(layout::kMaxGaugesPerWindow), {256}, {}},
      {"[Window00]\n" + gauge_lines(100000),
       {256},
       {"big.cfg:258: [Window00] places more than 256 gauges: 99744 left out from here on, past the gauges a "
        "window may place"}},
      {"[Window00]\n" + gauge_lines(250) + "[Window01]\n" + gauge_lines(250) + "[Window02]\n" + gauge_lines(250) +
           "[Window03]\n" + gauge_lines(250) + "[Window04]\n" + gauge_lines(250),
       {250, 250, 250, 250, 24},
       {"big.cfg:1030: the layout places more than 1024 gauges: 226 left out from here on, past the gauges a "
        "layout may place"}},
  };
  for (const auto& c : cases) {
    const layout::PanelConfig config = layout::parse_panel_config(c.text, "big.cfg");
    EXPECT_EQ(config.errors, c.errors);
    ASSERT_EQ(config.windows.size(), c.kept.size());
    for (size_t w = 0; w < c.kept.size(); ++w) EXPECT_EQ(config.windows[w].gauges.size(), c.kept[w]) << w;
  }
  std::string many_windows;
  for (int w = 0; w < layout::kMaxWindows + 5; ++w) many_windows += "[Window" + std::to_string(w) + "]\nsize_mm=10\n";
  const layout::PanelConfig config = layout::parse_panel_config(many_windows, "w.cfg");
  EXPECT_EQ(config.windows.size(), static_cast<size_t>(layout::kMaxWindows));
  ASSERT_EQ(config.errors.size(), 1u);
  EXPECT_EQ(config.errors[0],
            "w.cfg:201: more than 100 [WindowNN] sections: 5 left out from here on, past the windows a layout may "
            "hold");
}

// Keys and section names match in any case, and the message quotes the later line's own spelling.
// The gauge01 under the repeated [WINDOW00] is a new key, yet it goes with its section and gets no
// message.
TEST(LayoutDuplicates, TheFirstCountsAndEachLaterOneIsReported) {
  const layout::PanelConfig c = layout::parse_panel_config(
      "[Window00]\nsize_mm=300,200\ngauge00=Valdane!Clock, 0, 0\ngauge00=Valdane!VSI, 50, 50\n"
      "Size_MM=900,900\n[Window01]\ngauge00=Valdane!Airspeed, 0, 0\n[WINDOW00]\ngauge01=Valdane!Compass, 0, 0\n",
      "dup.cfg");
  EXPECT_EQ(c.errors,
            (std::vector<std::string>{
                "dup.cfg:4: gauge00= again in [Window00] (first at line 3): the simulator reads only the first; this "
                "line is left out",
                "dup.cfg:5: Size_MM= again in [Window00] (first at line 2): the simulator reads only the first; this "
                "line is left out",
                "dup.cfg:8: [WINDOW00] again (first at line 1): the simulator reads only the first; this section is "
                "left out"}));
  ASSERT_EQ(c.windows.size(), 2u);
  ASSERT_EQ(c.windows[0].gauges.size(), 1u);
  EXPECT_EQ(c.windows[0].gauges[0].gauge, "Clock");
  EXPECT_EQ(c.windows[0].width, 300);
  EXPECT_EQ(c.windows[1].gauges.size(), 1u) << "a gauge00 of another window is its own";
}

// The window keeps the 300 x 200 of its size_mm; gauges reaching past it do not enlarge it. The
// airspeed lies inside and gives no message.
TEST(LayoutAsTheSimulatorReadsIt, AGaugePastTheWindowIsCutAtItsEdgeAndReported) {
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.panel.load(layout::parse_panel_config(
      "[Window00]\nsize_mm=300,200\ngauge00=Valdane!VSI, 5000, 5000\ngauge01=Valdane!Clock, 250, 0, 100, 100\n"
      "gauge02=Valdane!Airspeed, 0, 0, 100, 100\n",
      "out.cfg"));
  cockpit.panel.set_up();
  EXPECT_EQ(cockpit.panel.width(), 300);
  EXPECT_EQ(cockpit.panel.height(), 200);
  ASSERT_EQ(cockpit.panel.messages().size(), 2u);
  // rfind with position 0 can match only at the start, making this a prefix test. The VSI's line
  // gives no size, so the size the message prints in the brackets is left unchecked.
  EXPECT_EQ(cockpit.panel.messages()[0].rfind("out.cfg:3: Valdane!VSI at 5000, 5000 (", 0), 0u)
      << cockpit.panel.messages()[0];
  EXPECT_NE(cockpit.panel.messages()[0].find("reaches outside its window's 300 x 200; cut at the window's edge"),
            std::string::npos)
      << cockpit.panel.messages()[0];
  EXPECT_EQ(cockpit.panel.messages()[1],
            "out.cfg:4: Valdane!Clock at 250, 0 (100 x 100) reaches outside its window's 300 x 200; cut at the "
            "window's edge");
  // Drawn on a larger frame, the clock stops at the window's right edge.
  cockpit.panel.update_gauges();
  // The frame is wider than the window so that there are pixels past x = 300 to look at. The
  // clock's box runs from x = 250 to 350, so without the cut it would cover x = 320 too.
  render::Surface frame(400, 300);
  cockpit.panel.draw(frame.target(), {});
  // The top byte of a pixel is its alpha: 0xFF is fully opaque, and a whole pixel of 0 was never
  // drawn on.
  EXPECT_EQ(frame.pixel(290, 50) >> 24, 0xFFu) << "the clock inside the window";
  EXPECT_EQ(frame.pixel(300, 50), 0u) << "nothing past the window's edge";
  EXPECT_EQ(frame.pixel(320, 50), 0u) << "nothing past the window's edge";
}

// Case is forgiven for the module but not for the gauge: "clock" finds no gauge and only brings a
// suggestion. The message keeps the module's spelling from the layout, VALDANE.
TEST(LayoutAsTheSimulatorReadsIt, ModulesAreFoundInAnyCaseAndAWrongCaseGaugeGetsItsName) {
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.panel.load(layout::parse_panel_config(
      "[Window00]\ngauge00=valdane!Clock, 0, 0\ngauge01=VALDANE!clock, 300, 0\ngauge02=Valdane!Airsped, 0, 300\n",
      "case.cfg"));
  cockpit.panel.set_up();
  // Lines whose gauge is not found still hold a placement, so all three are counted. The assertion
  // also guards the indexing below.
  ASSERT_EQ(cockpit.panel.placements().size(), 3u);
  EXPECT_NE(cockpit.panel.placements()[0].gauge, nullptr) << "valdane loads Valdane.so";
  EXPECT_EQ(cockpit.panel.placements()[0].module, cockpit.panel.placements()[1].module) << "loaded once";
  EXPECT_EQ(
      cockpit.panel.messages(),
      (std::vector<std::string>{"case.cfg:3: module VALDANE has no gauge named clock; did you mean Clock?",
                                "case.cfg:4: module Valdane has no gauge named Airsped; did you mean Airspeed?"}));
}

TEST(ModuleLoader, OpensALibraryFindsItsExportsAndSaysWhyOneCannotLoad) {
  std::string error;
  const std::string valdane = std::string(host_test::module_dir()) + "/" + host::module_file_name("Valdane");
  std::unique_ptr<host::LoadedLibrary> library = host::load_library(valdane, &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_NE(library->symbol("Linkage"), nullptr);
  EXPECT_NE(library->symbol("ImportTable"), nullptr);
  EXPECT_EQ(library->symbol("NoSuchExport"), nullptr);
  // Drops the loaded library before the failing loads are tried; pointers obtained from symbol()
  // must not be used after this.
  library.reset();

  const std::string text_file = ::testing::TempDir() + "/valdane-not-a-library.so";
  std::ofstream(text_file) << "not a library";
  EXPECT_EQ(host::load_library(text_file, &error), nullptr);
  EXPECT_NE(error.find("valdane-not-a-library.so"), std::string::npos) << error;
  EXPECT_EQ(host::load_library("/nonexistent/Valdane.so", &error), nullptr);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // Reached even when a check above fails, because EXPECT records the failure and goes on.
  fs::remove(text_file);
}

// Uses a separate module directory, which holds a module with a damaged bitmap. The message leads
// from the layout line to the gauge, the bitmap's number and the decoder's reason.
TEST(ModuleLoader, ABitmapThatCannotBeDecodedIsReportedWithTheDecodersReason) {
  host::Cockpit cockpit({VALDANE_TEST_MODULE_DIR});
  cockpit.panel.load(layout::parse_panel_config("[Window00]\ngauge00=Broken_Bitmap!Face, 0, 0\n", "broken.cfg"));
  cockpit.panel.set_up();
  EXPECT_EQ(cockpit.panel.messages(),
            (std::vector<std::string>{
                "broken.cfg:2: Broken_Bitmap!Face: bitmap 1 cannot be decoded: shorter than a bitmap header"}));
  EXPECT_NE(cockpit.panel.module("broken_bitmap"), nullptr) << "found in any case";
  // Bitmaps a module does not carry at all (the variant's) are drawn as
  // placeholders without a word.
  host::Cockpit variant({host_test::module_dir()});
  // A second cockpit keeps this layout's messages apart from those of the broken module, so an
  // empty list proves the silence.
  variant.panel.load(layout::parse_panel_config("[Window00]\ngauge00=PR_Valdane_WEP!TailGear_Lamp, 0, 0\n", "v.cfg"));
  variant.panel.set_up();
  EXPECT_EQ(variant.panel.messages(), std::vector<std::string>{});
}

}  // namespace
