// Panel folders shaped as real aircraft ship them, written by the tests (not
// our sample): another maker's panel.cfg with tabs, blanks, comments of both
// kinds, keys in any case, a byte order mark, CR LF and no final line end;
// backgrounds made here (a 1280 x 960 8-bit one with a space in its name);
// gauges of modules this machine does not have. The native tests and the
// Windows viewer's driver write the same folders and draw the same pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace real_panels {

// A folder of one simulator: the layout lies in <root>/kPanelFolder, the
// simulator's own modules in <root>/kGaugesFolder.
inline constexpr const char* kPanelFolder = "Aircraft/Trial Plane/panel";
inline constexpr const char* kGaugesFolder = "Gauges";
inline constexpr int kBackgroundW = 1280, kBackgroundH = 960;

struct File {
  std::string path;  // from the simulator's root, '/' between names
  std::string bytes;
};

// A test module's build copied in under another name ("Twin" + the
// platform's module suffix), to tell the folders apart.
struct ModuleCopy {
  std::string built;  // the build's module name: Twin_Light, Twin_Dark
  std::string path;   // from the root, without the suffix
};

struct Panel {
  std::string name;  // also the picture's file name
  std::vector<File> files;
  std::vector<ModuleCopy> modules;
  bool draws;  // false: nothing to draw
};

namespace detail {

inline void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
}

}  // namespace detail

// An 8-bit .bmp of vertical bands, one per palette colour (0xRRGGBB), so
// that a stretch or a shift shows in the picture.
inline std::string bmp8(int w, int h, const std::vector<uint32_t>& palette) {
  const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
  const uint32_t pixels_at = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  std::string b = "BM";
  detail::put(b, pixels_at + stride * h, 4);
  detail::put(b, 0, 4);
  detail::put(b, pixels_at, 4);
  detail::put(b, 40, 4);
  detail::put(b, w, 4);
  detail::put(b, h, 4);
  detail::put(b, 1, 2);
  detail::put(b, 8, 2);
  for (int i = 0; i < 6; ++i) detail::put(b, i == 4 ? static_cast<uint32_t>(palette.size()) : 0, 4);
  for (uint32_t rgb : palette) detail::put(b, rgb, 4);  // blue, green, red, 0
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b += static_cast<char>(x * static_cast<int>(palette.size()) / w);
    b.append(stride - w, '\0');
  }
  return b;
}

// The aircraft's panel.cfg: 19 windows, 30 gauges of four modules we do not
// have (or, with `ours`, of ours at the same places), as panel makers write
// them. Lines end in CR LF, the file in none.
inline std::string trial_layout(bool ours) {
  std::vector<std::string> l = {
      "\xEF\xBB\xBF// Trial Plane panel: written by hand and by three tools",
      "[Window Titles]",
      "Window00=Main Panel",
      "WINDOW01=Yoke",
      "window02 = Radio Stack   ",
      "Window03=GPS",
      "",
      "[VIEWS]",
      "VIEW_FORWARD_WINDOWS=MAIN_PANEL,YOKE",
      "",
      "[Window00]",
      "FILE=Main Panel.bmp   ",
      "file_1024=Main Panel_1024.bmp",
      "Size_Mm = 1280,\t960",
      "position=7",
      "VISIBLE=1",
      "ident=MAIN_PANEL",
      "window_size_ratio=1.000",
      "window_size= 1.000, 0.750",
      "window_pos= 0.000, 0.250",
      "; the steam gauges",
  };
  // 12 of one module in a row, then three more modules.
  const char* kFaces[] = {"Airspeed", "Attitude", "Altimeter", "Turn", "VSI", "Clock"};
  int n = 0;
  auto gauge = [&](const std::string& theirs, const std::string& mine, int x, int y, int size) {
    char line[160];
    // Ours at the width of the hole, their height from their own shape.
    const std::string height = ours ? "" : "," + std::to_string(size);
    std::snprintf(line, sizeof line, "gauge%02d=%s,\t%d, %d ,%d%s%s", n, (ours ? mine : theirs).c_str(), x, y, size,
                  height.c_str(), n % 3 == 0 ? "   // placed by eye" : "");
    l.push_back(line);
    ++n;
  };
  for (int i = 0; i < 12; ++i)
    gauge("172Things!" + std::string(kFaces[i % 6]) + std::to_string(i / 6), "Valdane!" + std::string(kFaces[i % 6]),
          40 + i % 6 * 200, 300 + i / 6 * 210, 180);
  for (int i = 0; i < 8; ++i) gauge("AcmeRadios!Com" + std::to_string(i), "Valdane!Tachometer", 40 + i * 150, 730, 140);
  for (int i = 0; i < 6; ++i) gauge("Annunciators!Lamp" + std::to_string(i), "Valdane!Boost", 40 + i * 110, 40, 100);
  l.push_back("");
  l.push_back("[Window01]");
  l.push_back("file=yoke.bmp");
  l.push_back("size_mm=400,200");
  l.push_back("ident=YOKE");
  l.push_back("zorder=2");
  l.push_back("");
  l.push_back("[Window02]");
  l.push_back("BACKGROUND_COLOR=20,20,30");
  l.push_back("size_mm=600,240");
  l.push_back("visible=0");
  l.push_back("ident=RADIO_STACK_PANEL");
  for (int i = 0; i < 4; ++i) {
    char line[120];
    std::snprintf(line, sizeof line, "gauge%02d=%s, 0, %d, 600, 60", i,
                  ours ? "Valdane!Ammeter" : ("GPS_Plus!Stack" + std::to_string(i)).c_str(), i * 60);
    l.push_back(line);
  }
  // Pop-up windows of the GPS and its friends: numbers as idents, only a colour.
  for (int w = 3; w < 19; ++w) {
    char line[80];
    l.push_back("");
    std::snprintf(line, sizeof line, "[Window%02d]", w);
    l.push_back(line);
    std::snprintf(line, sizeof line, "background_color=%d,%d,%d", 10 * w, 40, 200 - 5 * w);
    l.push_back(line);
    l.push_back("size_mm=320,200");
    l.push_back("visible=0");
    std::snprintf(line, sizeof line, "ident=%d", 200 + w);
    l.push_back(line);
  }
  for (const char* s : {"", "[Vcockpit01]", "file=$VC01", "size_mm=512,512", "texture=$VC01",
                        "gauge00=172Things!Airspeed0, 0, 0, 100, 100", "", "[Color]", "Day=255,255,255",
                        "Night=255,64,64", "", "[Default View]", "X=0", "Y=0", "SIZE_X=8192", "SIZE_Y=2137"})
    l.push_back(s);
  std::string text;
  for (size_t i = 0; i < l.size(); ++i) text += l[i] + (i + 1 < l.size() ? "\r\n" : "");
  return text;
}

inline std::string in_panel(const std::string& name) { return std::string(kPanelFolder) + "/" + name; }

// The background of the aircraft: light bands over the width; a
// high-resolution one in other colours, which the simulator draws instead.
inline File trial_background() {
  return {in_panel("Main Panel.bmp"), bmp8(kBackgroundW, kBackgroundH, {0x506070, 0x607080, 0x708090, 0x8090A0})};
}

inline std::vector<Panel> panels() {
  const File yoke{in_panel("yoke.bmp"), bmp8(64, 32, {0x202020, 0x404040})};
  const File hires{in_panel("Main Panel_1024.bmp"),
                   bmp8(kBackgroundW, kBackgroundH, {0x705040, 0x806050, 0x907060, 0xA08070})};
  return {
      {.name = "real-missing-modules",
       .files = {{in_panel("panel.cfg"), trial_layout(false)}, trial_background(), yoke},
       .draws = true},
      {.name = "real-high-resolution",
       .files = {{in_panel("panel.cfg"), trial_layout(false)}, trial_background(), hires, yoke},
       .draws = true},
      {.name = "real-ours-swapped-in",
       .files = {{in_panel("panel.cfg"), trial_layout(true)}, trial_background(), yoke},
       .draws = true},
      {.name = "real-only-a-bitmap",
       .files = {{in_panel("panel.cfg"), "[Window00]\n  file = yoke.bmp\t\nident=YOKE\n"}, yoke},
       .draws = true},
      {.name = "real-only-a-colour",
       .files = {{in_panel("panel.cfg"),
                  "[window00]\r\nBackground_Color = 90, 30, 60\r\nsize_mm=300\r\n"
                  "gauge00=Gone!Dial, 20, 20, 100, 100"}},
       .draws = true},
      {.name = "real-nothing-to-draw",
       .files = {{in_panel("panel.cfg"),
                  "[Window00]\nsize_mm=300,200\ngauge00=Gone!Dial, 0, 0\n"
                  "gauge01=Gone!Other, 100, 0\n"}},
       .draws = false},
      {.name = "real-panel-folder-first",
       .files = {{in_panel("panel.cfg"),
                  "[Window00]\nsize_mm=100,50\ngauge00=twin!Face, 0, 0, 50, 50\n"
                  "gauge01=Twin!Face, 50, 0, 50, 50\n"}},
       .modules = {{.built = "Twin_Light", .path = in_panel("Twin")}, {.built = "Twin_Dark", .path = "Gauges/TWIN"}},
       .draws = true},
  };
}

}  // namespace real_panels
