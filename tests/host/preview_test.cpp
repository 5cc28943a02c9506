// The previewer's own rules, without a display: its options, the files it
// writes, the exit rule for layouts with problems, moments between panel
// frames, and the window's arithmetic (pointer mapping, screenshot names).
#include "previewer/preview.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gauges/flight_basic.h"
#include "previewer/keys.h"
#include "previewer/options.h"
#include "previewer/screenshots.h"
#include "tests/host/host_test_support.h"
#include "tests/host/preview_bad_options.h"

namespace {

// A fresh folder under the build's temporary area, removed with its files.
class TempDir {
 public:
  // mkdtemp writes the folder's real name over the X's, so the template must be a writable array
  // and not a string literal.
  TempDir() {
    char name[] = "/tmp/valdane-preview-test-XXXXXX";
    path_ = mkdtemp(name);
  }
  // Deletes the whole tree, so paths handed out by file() and path() are good only while this
  // object lives.
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  // Writes a file and returns its full path. The name may lead into a subfolder that already
  // exists, and an existing file is replaced. Binary mode and the string's own length keep zero
  // bytes, which the binary layout below relies on.
  std::string file(const std::string& name, const std::string& text) const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// True for a folder as well as for a file.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text also
// fails when the file is gone.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the message for options that must be refused. If they are accepted the test is marked as
// failed but goes on, and the caller then searches whatever message there is.
std::string parse_error(const std::vector<std::string>& args) {
  preview::Options o;
  std::string error;
  EXPECT_FALSE(preview::parse_options(args, &o, &error)) << "accepted: " << ::testing::PrintToString(args);
  return error;
}

// Each case gives the arguments and the pieces of text its message must contain. All the pieces
// are searched for in the one message, in no particular order.
TEST(PreviewOptions, BadValuesAreRefusedWithTheOptionTheValueAndTheRange) {
  for (const preview_cases::BadOption& c : preview_cases::bad_options()) {
    const std::string error = parse_error(c.args);
    for (const std::string& s : c.says)
      EXPECT_NE(error.find(s), std::string::npos)
          << ::testing::PrintToString(c.args) << " says \"" << error << "\", not \"" << s << "\"";
  }
}

TEST(PreviewOptions, GoodValuesAreRead) {
  preview::Options o;
  std::string error;
  ASSERT_TRUE(
      preview::parse_options({"--at", "192.5", "--frames", "90", "--fps", "30", "--scale", "0.5", "--fail", "20,8",
                              "--out", "x.APNG", "--modules", "a", "--modules", "b", "--strict", "--free"},
                             &o, &error))
      << error;
  EXPECT_EQ(o.at_s, 192.5);
  EXPECT_EQ(o.frames, 90);
  EXPECT_EQ(o.fps, 30.0);
  EXPECT_EQ(o.scale, 0.5);
  // Kept in the order given, not sorted.
  EXPECT_EQ(o.failures, (std::vector<uint32_t>{20, 8}));
  // The format comes from the file's ending, whatever its letter case: x.APNG is read as PNG here,
  // and t.GIF as GIF further down.
  EXPECT_EQ(o.format, output::Format::Png);
  EXPECT_EQ(o.module_dirs, (std::vector<std::string>{"a", "b"})) << "--modules repeats";
  EXPECT_TRUE(o.strict);
  // Set by --free, which runs without the scenario.
  EXPECT_FALSE(o.scenario);

  // Each parse gets a fresh Options. A reused one could carry values over from the parse before
  // and hide a wrong default.
  preview::Options file, window;
  ASSERT_TRUE(preview::parse_options({"--out", "a.png"}, &file, &error)) << error;
  EXPECT_EQ(file.at_s, sim::kCruiseTimeS) << "a file shows cruise";
  EXPECT_EQ(file.frames, 1);
  ASSERT_TRUE(preview::parse_options({"--window"}, &window, &error)) << error;
  EXPECT_EQ(window.at_s, 0.0) << "the window starts at the scenario's start";
  preview::Options at;
  // The screenshots folder has to exist, since a missing one is refused as a bad option; /tmp
  // serves here. An explicit --at takes the place of the window's default start of 0.
  ASSERT_TRUE(preview::parse_options({"--window", "--at", "400", "--screenshots", "/tmp"}, &at, &error)) << error;
  EXPECT_EQ(at.at_s, 400.0);

  preview::Options bench;
  ASSERT_TRUE(preview::parse_options({"--set", "airspeed=120", "--set", "390=2650", "--gauge", "Valdane!Tachometer",
                                      "--overlay", "--night", "--out", "t.GIF"},
                                     &bench, &error))
      << error;
  ASSERT_EQ(bench.settings.size(), 2u);
  // A token can be named in lower case, as here, or given by its number, as in 390=2650. Settings
  // keep the order of the command line.
  EXPECT_EQ(bench.settings[0].token, TOKEN_AIRSPEED);
  EXPECT_EQ(bench.settings[1].value, 2650.0);
  EXPECT_EQ(bench.gauge, "Valdane!Tachometer");
  EXPECT_TRUE(bench.overlay && bench.night);
  EXPECT_EQ(bench.format, output::Format::Gif);

  preview::Options lapse;
  ASSERT_TRUE(preview::parse_options(
      {"--from", "100", "--to", "400", "--step", "30", "--fps", "10", "--out", "l.mp4", "--panel-window", "MAIN_PANEL"},
      &lapse, &error))
      << error;
  EXPECT_EQ(lapse.format, output::Format::Mp4);
  EXPECT_EQ(lapse.at_s, 100.0);
  // Both ends count: (400 - 100) / 30 + 1 = 11 frames.
  EXPECT_EQ(lapse.frames, 11) << "100, 130, ..., 400";
  // Each frame is 30 s of simulated time after the one before, although --fps 10 plays ten of them
  // a second.
  EXPECT_EQ(lapse.frame_interval_s(), 30.0) << "independent of the playback rate";
  EXPECT_EQ(lapse.panel_window, "MAIN_PANEL");
}

// --- The exit rule: a layout that can still be drawn is drawn with its
// problems listed; one with nothing to draw fails.

TEST(PreviewPanel, ALayoutWithNothingToDrawIsRefusedAndOneWithAGaugeIsDrawn) {
  TempDir dir;
  // One gauge in one window, the smallest layout here that can be drawn. The cases below reuse it
  // with its module missing and with a second, unknown gauge added.
  const std::string good = "[Window00]\nsize_mm=400,400\ngauge00=Valdane!Clock, 0, 0\n";
  struct Case {
    const char* name;
    std::string panel;
    std::vector<std::string> modules;
    std::string says;  // empty: drawn
  } const cases[] = {
      {"missing file", dir.path() + "/missing.cfg", {host_test::module_dir()}, "nothing to draw"},
      {"a folder", dir.path(), {host_test::module_dir()}, "nothing to draw"},
      {"empty file", dir.file("empty.cfg", ""), {host_test::module_dir()}, "nothing to draw"},
      {"binary file",
       dir.file("bin.cfg", std::string("\x7f"
                                       "ELF\0\0\x01\x02",
                                       8)),
       {host_test::module_dir()},
       "nothing to draw"},
      {"no window", dir.file("nowin.cfg", "[Views]\nx=1\n"), {host_test::module_dir()}, "nothing to draw"},
      {"a window without gauges",
       dir.file("bare.cfg", "[Window00]\nsize_mm=400,300\n"),
       {host_test::module_dir()},
       "nothing to draw"},
      {"every module missing", dir.file("good.cfg", good), {dir.path() + "/none"}, "none of the layout's 1 gauges"},
      {"one gauge of two unknown",
       dir.file("half.cfg", good + "gauge01=Valdane!NoSuchGauge, 200, 0\n"),
       {host_test::module_dir()},
       ""},
      {"the good layout", dir.file("good2.cfg", good), {host_test::module_dir()}, ""},
  };
  for (const Case& c : cases) {
    // Built from the same parts as the program's own run: a layout path and the folders to search
    // for modules. A layout that cannot be read still yields a cockpit, and its panel is then
    // asked for the reason.
    preview::Setup setup{c.panel, c.modules, false, {}};
    auto cockpit = preview::make_cockpit(setup);
    const std::string why = preview::nothing_to_draw(cockpit->panel);
    // Empty text needs its own check: searching for an empty string succeeds in any message, so
    // the other branch would pass even if a drawable layout were refused.
    if (c.says.empty()) {
      EXPECT_EQ(why, "") << c.name;
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": \"" << why << "\"";
    }
  }
}

TEST(PreviewPanel, ABrokenModuleInAnEarlierFolderDoesNotHideAGoodOneInALaterFolder) {
  TempDir dir;
  // Has the file name the loader looks for but plain text inside, so it is found and then fails to
  // load.
  dir.file("Valdane.so", "not a shared library");
  // The folder with the broken copy comes first. In the other order the good module could be found
  // at once and the broken one never tried.
  auto cockpit = preview::make_cockpit(preview::Setup{"", {dir.path(), host_test::module_dir()}, false, {}});
  EXPECT_NE(cockpit->panel.find_placement("Valdane!Clock"), nullptr) << "loaded from the second folder";
  // The report may stand anywhere among the panel's messages, so all of them are searched. The
  // full path is part of the text, which ties the report to the broken copy.
  bool reported = false;
  for (const std::string& m : cockpit->panel.messages())
    reported = reported || m.find(dir.path() + "/Valdane.so cannot be loaded") != std::string::npos;
  EXPECT_TRUE(reported) << "the broken copy is reported";
}

// A layout in an aircraft's panel folder finds the simulator's Gauges
// folder, every name in any letter case and either slash; a layout anywhere
// else, or a simulator without the folder, finds none.
TEST(PreviewPanel, TheSimulatorsGaugesFolderIsFoundFromTheLayoutsPlace) {
  TempDir dir;
  // create_directory makes one level at a time, so each parent stands in the list before its
  // children. The mixed letter case, GAUGES, aircraft and PANEL, is what the lookup has to cope
  // with.
  for (const char* f : {"/sim", "/sim/GAUGES", "/sim/aircraft", "/sim/aircraft/Plane", "/sim/aircraft/Plane/PANEL",
                        "/bare", "/bare/Aircraft", "/bare/Aircraft/Plane", "/bare/Aircraft/Plane/panel"})
    std::filesystem::create_directory(dir.path() + f);
  // Takes the name the lookup wants in the second simulator. A match by name alone would wrongly
  // return it.
  dir.file("bare/gauges", "a file, not the folder");
  struct Case {
    std::string layout, gauges;
  };
  // The first two cases are the same place written with either slash, and both must give the
  // folder's name as it is spelled on disk, with forward slashes. An empty second string means
  // that no folder is found.
  const Case cases[] = {
      {dir.path() + "/sim/aircraft/Plane/PANEL/panel.cfg", dir.path() + "/sim/GAUGES"},
      {dir.path() + "\\sim\\aircraft\\Plane\\PANEL\\panel.cfg", dir.path() + "/sim/GAUGES"},
      {dir.path() + "/sim/aircraft/Plane/panel.cfg", ""},         // not in a panel folder
      {dir.path() + "/sim/PANEL/panel.cfg", ""},                  // no aircraft folder
      {dir.path() + "/bare/Aircraft/Plane/panel/panel.cfg", ""},  // a file called gauges
      {"", ""},                                                   // the built-in layout
  };
  for (const Case& c : cases) EXPECT_EQ(preview::simulator_gauges_folder(c.layout), c.gauges) << c.layout;
}

TEST(PreviewPanel, AnImageBeyondTheLimitIsNamedWithTheLimit) {
  // Both a side and the whole area are limited. A side of 16384 still fits and 16385 does not,
  // however small the other. 10000 x 10000 has both sides within that limit but 100,000,000 pixels
  // and is refused, while 16384 x 4096, at 67,108,864, is accepted. A width of zero or below is
  // refused too; -2147483647 times 5 would not even fit in 32 bits.
  struct Case {
    preview::ImageSize size;
    bool fits;
  } const cases[] = {{{1100, 620}, true},     {{16384, 4096}, true}, {{16385, 10}, false},
                     {{10000, 10000}, false}, {{0, 10}, false},      {{-2147483647, 5}, false}};
  for (const Case& c : cases) {
    // An empty string means that the image fits; otherwise it is the message for the user.
    const std::string why = preview::image_too_big(c.size, 2.0);
    EXPECT_EQ(why.empty(), c.fits) << c.size.width << " x " << c.size.height << ": " << why;
    // The limit has to be named in every refusal, also where the size is zero or negative.
    if (!c.fits) {
      EXPECT_NE(why.find("16384"), std::string::npos) << why;
    }
  }
}

// Frames faster than the panel rate each show their own moment.
TEST(PreviewPanel, StepToReachesEachFramesMomentExactly) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 0, 0\n", true);
  cockpit->sim.run_to(100.0);
  // Read back after the run, so the frame times below are measured from where the simulation
  // really stands.
  const double start = cockpit->sim.time_s();
  double last_rpm = -1.0;
  int changed = 0;
  // Thirty frames over one second. Each target is computed from the start and not added to the
  // last one, so rounding errors do not pile up against the tolerance of 1e-9.
  for (int f = 1; f <= 30; ++f) {
    preview::step_to(cockpit->sim, start + f / 30.0);
    EXPECT_NEAR(cockpit->sim.time_s(), start + f / 30.0, 1e-9) << "frame " << f;
    const double rpm = cockpit->aircraft.vars.get(TOKEN_ENGINE_RPM);
    // Adds one for each frame whose engine speed differs from the last. The starting value of -1
    // lets the first frame count, so a single repeated value would leave the sum below 30.
    changed += rpm != last_rpm;
    last_rpm = rpm;
  }
  EXPECT_EQ(changed, 30) << "no frame repeats the one before";
}

// --- The window's screenshots

TEST(PreviewWindow, ScreenshotsTakeTheNextFreeNameAndNeverOverwrite) {
  // Numbers 1 and 3 are taken. Starting from 1 the first claim skips to 2, and the second skips 3
  // and gives 4.
  TempDir dir;
  dir.file("valdane-1.png", "earlier run");
  dir.file("valdane-3.png", "earlier run");
  int next = 1;
  std::string error;
  EXPECT_EQ(preview::claim_screenshot_path(dir.path(), &next, &error), dir.path() + "/valdane-2.png");
  EXPECT_EQ(preview::claim_screenshot_path(dir.path(), &next, &error), dir.path() + "/valdane-4.png");
  EXPECT_EQ(read_all(dir.path() + "/valdane-1.png"), "earlier run");
  EXPECT_EQ(read_all(dir.path() + "/valdane-3.png"), "earlier run");
  // A folder that does not exist gives an empty path and the system's own error text, and the
  // search for a free number ends.
  EXPECT_EQ(preview::claim_screenshot_path(dir.path() + "/missing", &next, &error), "");
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// --- The program: exit codes and messages, end to end.

struct ProgramRun {
  // The exit status, or -1 if the program was ended by a signal. The err field holds standard
  // output and standard error together, in the order they came.
  int status;
  std::string err;
};

// The arguments are one string that the shell splits, so a path in it must have no spaces. The env
// text goes in front of the program: either an assignment such as DISPLAY=:99 or an env -u command
// that removes variables for this run only.
ProgramRun preview_run(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + VALDANE_PREVIEW + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Reached only after the output has been read to its end, so the program cannot be stuck writing
  // to a full pipe while this waits for it.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(PreviewProgram, ExitCodesFollowTheRule) {
  TempDir dir;
  const std::string good = dir.file("good.cfg", "[Window00]\nsize_mm=400,400\ngauge00=Valdane!Clock, 0, 0\n");
  const std::string twice =
      dir.file("twice.cfg", "[Window00]\nsize_mm=400,400\ngauge00=Valdane!Clock, 0, 0\ngauge00=Valdane!VSI, 0, 0\n");
  // One gauge that can be drawn and one whose module does not exist. That is enough to be drawn
  // normally and refused with --strict.
  const std::string half =
      dir.file("half.cfg", "[Window00]\nsize_mm=400,300\ngauge00=Valdane!Clock, 0, 0\ngauge01=Nope!X, 200, 0\n");
  const std::string out = dir.path() + "/o.png";
  const std::string modules = std::string(" --modules ") + host_test::module_dir();
  // In these cases 0 means done, 1 that the layout, gauge, output or display could not be used or
  // that --strict found problems, and 2 that the options themselves were refused. The text in says
  // must appear in the output, and writes tells whether the picture must exist afterwards.
  struct Case {
    std::string args, env;
    int status;
    std::string says;
    bool writes;
  } const cases[] = {
      {"--at 0 --panel " + good + modules + " --out " + out, "", 0, "wrote", true},
      {"--at 0 --panel " + half + modules + " --out " + out, "", 0, "module Nope not found", true},
      {"--at 0 --strict --panel " + half + modules + " --out " + out, "", 1, "--strict", false},
      {"--panel " + dir.path() + "/missing.cfg" + modules + " --out " + out, "", 1, "nothing to draw", false},
      {"--panel " + dir.path() + modules + " --out " + out, "", 1, "folder", false},
      {"--panel " + good + " --modules " + dir.path() + " --out " + out, "", 1, "could be loaded", false},
      {"--at 0 --panel " + good + modules + " --frames 30 --out /nonexistent/a.png", "", 1, "No such file or directory",
       false},
      {"--at nan --out " + out, "", 2, "--at", false},
      {"--panel " + good + modules + " --window", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 1,
       "needs a display", false},
      {"--panel " + dir.path() + "/missing.cfg" + modules + " --window", "DISPLAY=:99", 1, "nothing to draw", false},
      // A display that is named but not there is named, not SDL's fallback.
      {"--panel " + good + modules + " --window", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987", 1,
       "cannot open display \":987\" (DISPLAY)", false},
      {"--window --screenshots " + dir.path() + "/none", "", 2, "--screenshots", false},
      {"--at 0 --free --panel " + good + modules + " --out " + out, "", 0, "running (no scenario)", true},
      {"--gauge Valdane!Nope" + modules + " --out " + out, "", 1, "no gauge named Nope", false},
      {"--gauge Valdane!clock" + modules + " --out " + out, "", 1,
       "valdane-preview: --gauge Valdane!clock: module Valdane has no gauge named clock; did you mean Clock?\n", false},
      {"--panel /dev/zero" + modules + " --out " + out, "", 1,
       "/dev/zero:0: cannot read the panel layout: it is a character device, not a file", false},
      {"--at 0 --panel " + twice + modules + " --out " + out, "", 0, "twice.cfg:4: gauge00= again", true},
      {"--at 0 --strict --panel " + twice + modules + " --out " + out, "", 1, "--strict", false},
      {"--at 0 --gauge Valdane!Clock --set OIL_TEMPERATURE=80C" + modules + " --out " + out, "", 0,
       "warning: --set OIL_TEMPERATURE: no placed gauge reads this token", true},
      {"--help", "", 0, "(window key F3): airspeed, altimeter and vertical speed", false},
      {"--list-tokens", "", 0, "416  C       degrees Celsius = (raw - 492) x 0.555556", false},
      {"--panel " + good + modules + " --panel-window 4 --out " + out, "", 1, "no window \"4\"", false},
      {"--panel " + good + modules + " --panel-window 0 --overlay --night --out " + out, "", 0, "wrote", true},
  };
  for (const Case& c : cases) {
    // The cases share one output file. It is removed before each run, so a picture left by an
    // earlier case cannot count as written by this one. If there is no such file the call does
    // nothing.
    unlink(out.c_str());
    const ProgramRun r = preview_run(c.args, c.env);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    // A line with the program's name and nothing after it would mean that an error was reported
    // without its reason.
    EXPECT_EQ(r.err.find("valdane-preview: \n"), std::string::npos) << "a blank message: " << r.err;
    EXPECT_EQ(r.err.find("offscreen"), std::string::npos) << "SDL's fallback is not the user's problem: " << r.err;
    // Checked in both directions: a run that fails must not leave a picture behind either.
    EXPECT_EQ(exists(out), c.writes) << c.args;
  }
}

// --help lists the window's keys as the key table writes them.
TEST(PreviewProgram, HelpListsTheWindowKeys) {
  const ProgramRun r = preview_run("--help");
  EXPECT_EQ(r.status, 0);
  // The whole block of text is compared, so the two arguments here have to match those the program
  // uses for its own help, or the line breaks and indents will differ.
  EXPECT_NE(r.err.find(preview::key_help_text(100, "  ")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Shift+arrows pan"), std::string::npos) << r.err;
}

// At night a window's background bitmap darkens with the rest of the panel.
TEST(PreviewProgram, TheBackgroundDarkensAtNight) {
  TempDir dir;
  // A 2 x 2 24-bit bitmap of one light grey, and a layout that stretches it.
  std::string bmp = "BM";
  // Appends the low bytes of a number, lowest first, which is the byte order of a BMP file. For
  // example put(54, 4) adds 36 00 00 00 in hexadecimal.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // The file header holds the file size (54 bytes of headers + 16 of pixels = 70), a reserved
  // field and the offset of the pixels, 54. The info header then begins with its own size, 40, the
  // width and height of 2, one plane and 24 bits per pixel.
  put(54 + 16, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2);
  // The remaining 24 bytes of the 40-byte info header. Zero is valid in each field, and in the
  // first of them means uncompressed.
  for (int i = 0; i < 6; ++i) put(0, 4);
  // Two pixels take 6 bytes, and BMP rows are padded to a multiple of 4, so 2 bytes follow. Two
  // rows of 8 make the 16 bytes counted in the header.
  for (int row = 0; row < 2; ++row) put(0xC0C0C0, 3), put(0xC0C0C0, 3), put(0, 2);
  dir.file("back.bmp", bmp);
  const std::string cfg =
      dir.file("p.cfg", "[Window00]\nsize_mm=400,300\nfile=back.bmp\ngauge00=Valdane!Clock, 200, 100\n");
  const std::string modules = std::string(" --modules ") + host_test::module_dir();
  // Draws the layout with the given extra option and returns one background pixel as 0xRRGGBB. The
  // option must begin with a space, because it is joined straight onto the module path.
  auto corner = [&](const char* night) {
    const std::string out = dir.path() + "/n.png";
    const ProgramRun r = preview_run("--at 0 --panel " + cfg + modules + night + " --out " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    cairo_surface_t* s = cairo_image_surface_create_from_png(out.c_str());
    // Index 5 is the pixel at x = 5 in the top row. The row's length does not matter there, and
    // the gauge, placed at (200, 100), does not reach it.
    const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s))[5];
    cairo_surface_destroy(s);
    return p & 0xFFFFFF;
  };
  EXPECT_EQ(corner(""), 0xC0C0C0u);
  const uint32_t night = corner(" --night");
  // Only the green channel is looked at: it must fall from 0xC0 (192) to below 0x30 (48), a
  // quarter of its daytime level.
  EXPECT_LT(night >> 8 & 0xFF, 0x30u) << std::hex << night;
}

// A picture the program wrote, read back.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  // Leaves the lookup to the shared helper, which is given the width to find the row. The point
  // must lie inside the picture.
  host_test::Rgb at(int x, int y) const { return host_test::rgb_at(pixels, width, x, y); }
};

// A file that cannot be read gives an empty picture and no failure here. The size checks in the
// callers catch that before a pixel is used.
Picture read_png(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  Picture picture;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(s);
    picture.height = cairo_image_surface_get_height(s);
    for (int y = 0; y < picture.height; ++y) {
      // Copies exactly width pixels from each row's start. Rows in the surface may be longer than
      // that, and the extra bytes must not get into the pixel list.
      const auto* row =
          reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
      picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
    }
  }
  cairo_surface_destroy(s);
  return picture;
}

// The airspeed at its design size: its needle turns about (139, 139), at
// airspeed_needle_deg clockwise from pointing right; the needle reaches 116
// pixels ahead of the pivot and its tail 56 behind.
constexpr int kAirspeedPivot = 139;

// How many of the points along a ray from the airspeed's pivot, 30 to 100
// pixels out, differ between two pictures by more than a renderer's shading.
int changed_along(const Picture& a, const Picture& b, double angle_deg) {
  // Differences of up to 48 levels count as shading at an edge, not as a needle that has moved.
  constexpr int kChangedLevels = 48;
  int changed = 0;
  for (int r = 30; r <= 100; r += 5) {
    const double rad = angle_deg * M_PI / 180.0;
    // y grows downwards in a picture, so adding the sine makes positive angles run clockwise. At r
    // = 30 an angle of 0 gives (169, 139), 90 gives (139, 169) and 180 gives (109, 139).
    const int x = kAirspeedPivot + static_cast<int>(std::lround(r * std::cos(rad)));
    const int y = kAirspeedPivot + static_cast<int>(std::lround(r * std::sin(rad)));
    changed += !host_test::same_colour(a.at(x, y), b.at(x, y), kChangedLevels);
  }
  return changed;
}
// The number of steps in the loop above, (100 - 30) / 5 + 1 = 15. It must change together with
// that loop's bounds or step.
constexpr int kPointsAlong = 15;

// Two pictures of the airspeed: where either needle lies they differ, along
// rays clear of both needles and tails they agree.
void expect_needles_moved(const Picture& a, const Picture& b, std::initializer_list<double> needles_deg,
                          std::initializer_list<double> clear_deg) {
  ASSERT_EQ(a.width, b.width);
  // A picture at least 278 wide holds the rays, which go no further than 139 + 100 = 239. It also
  // stops here on the empty picture of a failed load.
  ASSERT_GE(a.width, 2 * kAirspeedPivot);
  // At least 10 of the 15 points must differ. The angles must be those of a needle's point, not
  // its tail: the tail ends at 56 pixels and covers only the six points from 30 to 55. Some points
  // are allowed to agree, since the needle may cross markings of a similar colour.
  for (double deg : needles_deg) EXPECT_GE(changed_along(a, b, deg), kPointsAlong * 2 / 3) << "needle at " << deg;
  for (double deg : clear_deg) EXPECT_EQ(changed_along(a, b, deg), 0) << "no needle at " << deg;
  // The bezel's corners, beyond any needle's reach.
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{a.width - 6, 5}, std::pair{5, a.height - 6}}) {
    // These points must agree almost exactly, within 2 levels, so a change to the whole picture is
    // not mistaken for a moved needle.
    EXPECT_TRUE(host_test::colour_near(a.at(x, y), b.at(x, y), 2)) << x << ", " << y;
  }
}

// The workbench end to end: one gauge alone at a held reading, at its design
// size or scaled, and as GIF and MP4 time-lapses. The animations' frames are
// decoded and compared where the file writers are tested.
TEST(PreviewProgram, DrawsAnyReadingOfOneGaugeAndEveryKindOfFile) {
  TempDir dir;
  const std::string modules = std::string(" --modules ") + host_test::module_dir();
  const std::string a = dir.path() + "/a.png", b = dir.path() + "/b.png", c = dir.path() + "/c.png";
  // The same gauge three times: at 250 kt, at 120 kt, and at 120 kt in double size. Only the
  // reading differs between the first two, so any difference in the pictures comes from it.
  ProgramRun r = preview_run("--gauge Valdane!Airspeed --set AIRSPEED=250" + modules + " --out " + a);
  ASSERT_EQ(r.status, 0) << r.err;
  r = preview_run("--gauge Valdane!Airspeed --set AIRSPEED=120" + modules + " --out " + b);
  ASSERT_EQ(r.status, 0) << r.err;
  r = preview_run("--gauge Valdane!Airspeed --set AIRSPEED=120 --scale 2" + modules + " --out " + c);
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture at_250 = read_png(a), at_120 = read_png(b), at_120_scaled = read_png(c);
  EXPECT_GT(at_250.width, 100);
  // The width does not depend on the reading, so the scaled picture at 120 kt can be measured
  // against the plain one at 250 kt.
  EXPECT_EQ(at_120_scaled.width, 2 * at_250.width);
  // 250 kt points at 25 degrees (its tail at 205), 120 kt at 180 (tail at 0).
  static_assert(airspeed_needle_deg(250) == 385.0 && airspeed_needle_deg(120) == 180.0);
  // 385 degrees is one full turn plus 25, hence the ray at 25. The clear rays at 100 and 270 are
  // at least 65 degrees from both needles and both tails.
  expect_needles_moved(at_250, at_120, {25.0, 180.0}, {100.0, 270.0});

  for (const char* name : {"/l.gif", "/l.mp4"}) {
    const std::string path = dir.path() + name;
    // From 0 to 120 in steps of 30 gives the moments 0, 30, 60, 90 and 120, the five frames the
    // message must name.
    r = preview_run("--gauge Valdane!Clock --from 0 --to 120 --step 30 --fps 2" + modules + " --out " + path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("5 frames"), std::string::npos) << r.err;
    // A rough check that more than a bare header was written. It throws if the file does not
    // exist, which also fails the test.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
  }
}

// A reading held with --set is what the written picture shows: the needle
// stands at the held reading, not where the scenario puts it (0 kt on the
// ground at the start, 95 degrees), and nothing else of the gauge changes.
TEST(PreviewProgram, AHeldReadingMovesTheNeedleInTheWrittenPicture) {
  TempDir dir;
  const std::string modules = std::string(" --modules ") + host_test::module_dir();
  const std::string flown = dir.path() + "/flown.png", held = dir.path() + "/held.png";
  ProgramRun r = preview_run("--gauge Valdane!Airspeed --at 0" + modules + " --out " + flown);
  ASSERT_EQ(r.status, 0) << r.err;
  // Same gauge and same moment as the run before, with only the reading held, so whatever differs
  // between the pictures is due to --set.
  r = preview_run("--gauge Valdane!Airspeed --at 0 --set AIRSPEED=250" + modules + " --out " + held);
  ASSERT_EQ(r.status, 0) << r.err;
  static_assert(airspeed_needle_deg(0) == 95.0);
  // The held needle at 25 degrees (tail 205), the flown one at 95 (tail 275).
  expect_needles_moved(read_png(flown), read_png(held), {25.0, 95.0}, {150.0, 320.0});
}

}  // namespace
