// Real aircraft's panel folders (tests/host/real_panels.h) through the
// previewer as a user runs it: what each draws, what it says, and where it
// finds modules when none is named.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/module_loader.h"
#include "tests/host/real_panels.h"

namespace {

namespace fs = std::filesystem;

// The exit status, or -1 when the program did not exit by itself, for example when a signal ended
// it. The err field holds both output streams in the order they arrived, so a test may look in it
// for notes, warnings and ordinary messages alike.
struct ProgramRun {
  int status;
  std::string err;
};

// Runs the previewer through the shell and waits for it to end. Each argument is put in single
// quotes, so window titles and paths with spaces such as "Radio Stack" stay one argument; an
// argument must therefore hold no single quote itself.
ProgramRun preview_run(const std::vector<std::string>& args) {
  std::string cmd = VALDANE_PREVIEW;
  for (const std::string& a : args) cmd += " '" + a + "'";
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The pipe is read to its end before this wait. Waiting first could hang, since a program with
  // much to say would block on a full pipe.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A drawn PNG's pixels as 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  // Row by row from the top left. There is no bounds check, so the point must lie inside the
  // picture; a picture that failed to load is 0 x 0 and has no valid point.
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Loads a PNG through cairo. A missing or unreadable file gives an empty 0 x 0 picture and no
// failure here, which is why tests assert the size before they look at pixels.
Picture read_png(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  Picture p;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const auto* data = cairo_image_surface_get_data(s);
    // Rows lie stride bytes apart, which can be more than four bytes per pixel times the width, so
    // each row's start is computed from the stride. The top byte of each pixel is masked off to
    // leave 0xRRGGBB.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.rgb.push_back(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x] & 0xFFFFFF);
  }
  // Needed on the failure path too: cairo returns an error surface there, not null.
  cairo_surface_destroy(s);
  return p;
}

// Compares red, green and blue separately, and each may differ by up to levels, inclusive. With 12
// levels 0x506070 is near 0x5C6070 (red differs by 12) but not 0x5D6070 (13).
bool near(uint32_t a, uint32_t b, int levels) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > levels) return false;
  return true;
}

class RealPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("valdane-real-panels-" + std::to_string(::getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes the panel's folders under its own root; the layout's path.
  std::string write(const real_panels::Panel& panel) {
    // Each panel gets a simulator root of its own, named after the panel, so folders written by
    // one loop over several panels do not mix.
    const fs::path sim = root_ / panel.name;
    fs::create_directories(sim / real_panels::kPanelFolder);
    fs::create_directories(sim / real_panels::kGaugesFolder);
    // Paths are relative to the simulator root. Opening a stream does not create folders, so a
    // file must lie in one that already exists by now. Binary mode keeps the bytes as given, and
    // the unnamed stream is closed at the end of the statement.
    for (const real_panels::File& f : panel.files) std::ofstream(sim / f.path, std::ios::binary) << f.bytes;
    // A built test module is copied to the place and name the panel asks for. The panel's path has
    // no file ending, so the ending is appended here. The copy throws if the source is missing or
    // the target already exists.
    for (const real_panels::ModuleCopy& m : panel.modules)
      fs::copy_file(fs::path(VALDANE_TWIN_MODULE_DIR) / host::module_file_name(m.built),
                    sim / (m.path + host::module_file_name("")));
    return (sim / real_panels::kPanelFolder / "panel.cfg").string();
  }
  std::string out(const std::string& name) const { return (root_ / (name + ".png")).string(); }

  fs::path root_;
};

// The result refers into the caller's vector, so callers keep that vector in a local for as long
// as they use the panel. An unknown name fails the test but does not stop it; the first panel is
// returned then, so the list must not be empty.
const real_panels::Panel& panel_named(const std::vector<real_panels::Panel>& panels, const std::string& name) {
  for (const real_panels::Panel& p : panels)
    if (p.name == name) return p;
  ADD_FAILURE() << "no panel " << name;
  return panels[0];
}

// Each folder opens as far as it can be drawn, found without --modules.
TEST_F(RealPanels, EachPanelOpensWithWhatItHas) {
  for (const real_panels::Panel& p : real_panels::panels()) {
    SCOPED_TRACE(p.name);
    const ProgramRun r = preview_run({"--panel", write(p), "--at", "0", "--out", out(p.name)});
    // The panel's draws flag settles three things together: exit 0 with a picture, or exit 1 with
    // no file left behind and a message that says why.
    EXPECT_EQ(r.status, p.draws ? 0 : 1) << r.err;
    EXPECT_EQ(fs::exists(out(p.name)), p.draws) << r.err;
    if (!p.draws) EXPECT_NE(r.err.find("nothing to draw"), std::string::npos) << r.err;
  }
}

// The aircraft with none of its modules: its background whole, each gauge
// an outline over it; each missing module said once with its gauges' lines
// and the folders tried; what this host leaves to the simulator as notes.
TEST_F(RealPanels, AnAircraftWithoutItsModulesShowsItsArtAndAnOutlinePerGauge) {
  const auto panels = real_panels::panels();
  const std::string layout = write(panel_named(panels, "real-missing-modules"));
  const ProgramRun r = preview_run({"--panel", layout, "--at", "0", "--out", out("missing")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The counts follow from the line ranges, both ends included: 22 to 33 is 12 gauges, 34 to 41 is
  // 8 and 42 to 47 is 6.
  const struct {
    const char* module;
    const char* says;
  } reports[] = {
      {"172Things", ": 12 gauges, lines 22-33"},
      {"AcmeRadios", ": 8 gauges, lines 34-41"},
      {"Annunciators", ": 6 gauges, lines 42-47"},
  };
  for (const auto& m : reports) {
    const std::string line = "module " + std::string(m.module) + " not found";
    const size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Searching again from one character past the first hit finds a second report of the same
    // module, if there is one.
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "said once: " << r.err;
    // Cut down to the one line, so that the folder names checked below must stand in this module's
    // own message and not in another's.
    const std::string said = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(said.find(m.says), std::string::npos) << said;
    EXPECT_NE(said.find(real_panels::kPanelFolder), std::string::npos) << "the layout's folder tried: " << said;
    EXPECT_NE(said.find("/Gauges/"), std::string::npos) << "the simulator's Gauges tried: " << said;
  }
  EXPECT_EQ(r.err.find("GPS_Plus"), std::string::npos) << "a hidden window's modules are not loaded: " << r.err;
  EXPECT_NE(r.err.find("note: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[Vcockpit01] is a virtual cockpit's panel: not drawn by this host"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("[Color]"), std::string::npos) << "left to the simulator quietly: " << r.err;

  const Picture png = read_png(out("missing"));
  ASSERT_EQ(png.width, real_panels::kBackgroundW);
  ASSERT_EQ(png.height, real_panels::kBackgroundH);
  // gauge00 lies at (40, 300), 180 x 180, over the first band 0x506070.
  EXPECT_TRUE(near(png.at(40 + 150, 300 + 150), 0x506070, 12)) << std::hex << png.at(190, 450);
  // The middle of the outline's top edge: x is 40 + 180 / 2 = 130 and y is the gauge's own top,
  // 300.
  EXPECT_TRUE(near(png.at(40 + 90, 300), 0xFF33E6, 40)) << "the outline: " << std::hex << png.at(130, 300);
  EXPECT_EQ(png.at(1270, 900), 0x8090A0u) << "the last band, untouched";

  // The same layout with the same gaps: --strict turns problems that were only listed above into
  // exit status 1.
  const ProgramRun strict = preview_run({"--panel", layout, "--strict", "--out", out("strict")});
  EXPECT_EQ(strict.status, 1) << strict.err;
  EXPECT_NE(strict.err.find("--strict"), std::string::npos) << strict.err;
}

TEST_F(RealPanels, TheHighResolutionBackgroundIsChosenAndSaidSo) {
  const auto panels = real_panels::panels();
  const std::string layout = write(panel_named(panels, "real-high-resolution"));
  const ProgramRun r = preview_run({"--panel", layout, "--at", "0", "--out", out("hires")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("note: Window00: background Main Panel_1024.bmp"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("chosen over Main Panel.bmp"), std::string::npos) << r.err;
  // The message only says which bitmap was chosen; a pixel of the picture shows that this one was
  // really drawn.
  EXPECT_EQ(read_png(out("hires")).at(1270, 900), 0xA08070u);
}

// Our gauges at the places of the aircraft's own: drawn there, the art
// between them as it was.
TEST_F(RealPanels, OurGaugesSwappedInDrawAtTheirPlaces) {
  const auto panels = real_panels::panels();
  const std::string layout = write(panel_named(panels, "real-ours-swapped-in"));
  const ProgramRun r = preview_run({"--panel", layout, "--at", "0", "--out", out("ours")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("module Valdane"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  const Picture png = read_png(out("ours"));
  ASSERT_EQ(png.width, real_panels::kBackgroundW);
  // The centre of the 180 x 180 place at (40, 300) is (130, 390). At least one colour channel
  // there must be more than 12 levels away from the bare background.
  EXPECT_FALSE(near(png.at(40 + 90, 300 + 90), 0x506070, 12)) << "the airspeed over the art";
  // This point is 20 pixels left of the gauge's corner and 20 above it, and must match the
  // background exactly.
  EXPECT_EQ(png.at(20, 280), 0x506070u) << "the art beside it";
}

// A window by number, ident or title, hidden ones too.
TEST_F(RealPanels, AnyWindowIsChosenByNumberIdentOrTitle) {
  const auto panels = real_panels::panels();
  const std::string layout = write(panel_named(panels, "real-missing-modules"));
  // The windows differ in size, so the size of the picture tells which one was drawn. Three
  // choices lead to the 600 x 240 window, and both "5" and "205" to the 320 x 200 one.
  const struct {
    const char* choice;
    int width, height;
  } cases[] = {{"Radio Stack", 600, 240}, {"RADIO_STACK_PANEL", 600, 240},
               {"2", 600, 240},           {"yoke", 400, 200},
               {"5", 320, 200},           {"205", 320, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const ProgramRun r = preview_run({"--panel", layout, "--panel-window", c.choice, "--out", out("window")});
    // The same file is written again for each choice. Stopping on a failed run keeps the picture
    // of the choice before from being read as this one's.
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture png = read_png(out("window"));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
  }
}

// The layout's folder comes before the simulator's Gauges folder: the two
// copies of one module draw in different colours, in any letter case.
TEST_F(RealPanels, TheLayoutsOwnFolderComesBeforeTheSimulatorsGauges) {
  const auto panels = real_panels::panels();
  const real_panels::Panel& twin = panel_named(panels, "real-panel-folder-first");
  const std::string layout = write(twin);
  // With --strict a module that could not be found would end the run with status 1, so success
  // also says that the layout had no problems.
  ProgramRun r = preview_run({"--panel", layout, "--strict", "--out", out("twin")});
  ASSERT_EQ(r.status, 0) << r.err;
  constexpr uint32_t kLight = 0xD0A020, kDark = 0x2040C0;
  EXPECT_EQ(read_png(out("twin")).at(25, 25), kLight);
  EXPECT_EQ(read_png(out("twin")).at(75, 25), kLight);
  // Without the layout's copy, the simulator's is found.
  fs::remove(root_ / twin.name / (twin.modules[0].path + host::module_file_name("")));
  // With one copy gone the dark one is drawn, so it could be found all along and the light one
  // above won by order alone.
  r = preview_run({"--panel", layout, "--strict", "--out", out("twin")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_png(out("twin")).at(25, 25), kDark);
  // --modules comes first of all.
  r = preview_run(
      {"--panel", layout, "--modules", (root_ / twin.name / "Gauges").string(), "--strict", "--out", out("twin")});
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
