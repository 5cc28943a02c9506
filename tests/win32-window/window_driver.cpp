// Black-box checks of the viewer's window, run under Wine or Windows: starts
// valdane-preview.exe --window once on a copy of a layout, finds its window,
// and drives it with the window messages a user's mouse and keys send. Every
// picture checked is a screenshot the viewer saves itself (its S key),
// compared in the places the layout gives:
//   - the altimeter's pressure drum turns after a click on its knob, and
//     stays put without one;
//   - a wheel step and the zoom key zoom the view, the 1 key back to 1:1;
//   - the overlay key draws over every gauge, and again takes it away;
//   - the layout edited on disk (the altimeter's line taken out) is drawn
//     again without the altimeter;
//   - in edit mode (E) a gauge dragged with the mouse and the layout saved
//     (Ctrl+S) changes only that gauge's line, its line ends as found, and
//     keeps the file as it was beside it as panel.cfg.bak;
//   - closing the window ends the viewer with exit code 0.
// The knob's and the drum's places come from the layout's box for the
// gauge and the module's face size (its bitmap resource), with the design
// pixels of the altimeter's mouse list and drum elements.
//
// Usage: window_driver <valdane-preview.exe> <panel.cfg> <modules folder> [<artifacts folder>]
// After a failed check the screenshots are kept in the artifacts folder. Last line: "N passed, N failed".
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32-common/files.h"
#include "tests/win32-common/report.h"

namespace {

// --- Checks

using files::remove_tree;
using report::check;
using report::note;

// --- Files

std::wstring full_path(const std::wstring& path) {
  std::wstring full(32768, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return full;
}

std::optional<std::string> read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Written as an editor saves: a new file renamed over the old one.
bool replace_file(const std::wstring& path, const std::string& bytes) {
  const std::wstring fresh = path + L".new";
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size() && MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Copies the files of a folder into another, made if need be.
void copy_files(const std::wstring& from, const std::wstring& to) {
  for (size_t at = to.find(L'\\', 3); at != std::wstring::npos; at = to.find(L'\\', at + 1))
    CreateDirectoryW(to.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileW((from + L"\\" + entry.cFileName).c_str(), (to + L"\\" + entry.cFileName).c_str(), FALSE);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// --- PNG files as the viewer writes them: 8-bit RGBA or RGB, not
// interlaced, the pixel data inflated by zlib and its rows unfiltered.

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top down
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

uint32_t be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

std::optional<Image> decode_png(const std::string& file) {
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  if (file.size() < 33 || file.compare(0, 8, kSignature) != 0 || file.compare(12, 4, "IHDR") != 0) return std::nullopt;
  Image image{.width = static_cast<int>(be32(file, 16)), .height = static_cast<int>(be32(file, 20))};
  const int depth = static_cast<uint8_t>(file[24]), colour = static_cast<uint8_t>(file[25]);
  const int channels = colour == 6 ? 4 : colour == 2 ? 3 : 0;
  if (depth != 8 || channels == 0 || file[28] != 0 || image.width <= 0 || image.height <= 0) return std::nullopt;
  std::string packed;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = be32(file, at);
    if (at + 12 + length > file.size()) return std::nullopt;
    if (file.compare(at + 4, 4, "IDAT") == 0) packed.append(file, at + 8, length);
    at += 12 + length;
  }
  const size_t row_bytes = static_cast<size_t>(image.width) * channels;
  std::vector<uint8_t> raw((row_bytes + 1) * image.height);
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      size != raw.size())
    return std::nullopt;
  std::vector<uint8_t> previous(row_bytes, 0), row(row_bytes);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = &raw[y * (row_bytes + 1)];
    for (size_t i = 0; i < row_bytes; ++i) {
      const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0, b = previous[i];
      const int c = i >= static_cast<size_t>(channels) ? previous[i - channels] : 0;
      const int predicted = in[0] == 1   ? a
                            : in[0] == 2 ? b
                            : in[0] == 3 ? (a + b) / 2
                            : in[0] == 4 ? paeth(a, b, c)
                                         : 0;
      row[i] = static_cast<uint8_t>(in[1 + i] + predicted);
    }
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &row[static_cast<size_t>(x) * channels];
      image.rgb[static_cast<size_t>(y) * image.width + x] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    previous = row;
  }
  return image;
}

// --- The layout and the module

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Placed {
  std::string name;  // Module!Gauge
  Box box;
};

// The gauges of the layout's lines "gaugeNN=Module!Gauge, x, y, w, h".
std::vector<Placed> gauges_of(const std::string& layout) {
  std::vector<Placed> gauges;
  size_t start = 0;
  while (start < layout.size()) {
    size_t end = layout.find('\n', start);
    if (end == std::string::npos) end = layout.size();
    const std::string line = layout.substr(start, end - start);
    start = end + 1;
    if (line.rfind("gauge", 0) != 0) continue;
    const size_t equals = line.find('='), comma = line.find(',');
    if (equals == std::string::npos || comma == std::string::npos) continue;
    Placed g{.name = line.substr(equals + 1, comma - equals - 1)};
    if (std::sscanf(line.c_str() + comma, ", %lf, %lf, %lf, %lf", &g.box.x, &g.box.y, &g.box.width, &g.box.height) == 4)
      gauges.push_back(g);
  }
  return gauges;
}

// The panel's size in pixels: the layout's size_mm.
bool panel_size(const std::string& layout, int* width, int* height) {
  const size_t at = layout.find("size_mm=");
  return at != std::string::npos && std::sscanf(layout.c_str() + at, "size_mm=%d,%d", width, height) == 2;
}

// The design size of a gauge: its face bitmap in the module's resources.
bool face_size(const std::wstring& module, int bitmap_id, int* width, int* height) {
  HMODULE m = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (m == nullptr) return false;
  bool found = false;
  if (HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(bitmap_id), MAKEINTRESOURCEW(2 /* RT_BITMAP */))) {
    HGLOBAL data = LoadResource(m, r);
    const auto* header = data ? static_cast<const BITMAPINFOHEADER*>(LockResource(data)) : nullptr;
    if (header != nullptr && SizeofResource(m, r) >= sizeof(BITMAPINFOHEADER)) {
      *width = header->biWidth;
      *height = std::abs(header->biHeight);
      found = true;
    }
  }
  FreeLibrary(m);
  return found;
}

// The altimeter in its design pixels: the face (bitmap 100), the right half
// of the knob (one millibar up a click) and the units drum's window.
constexpr wchar_t kModuleFile[] = L"Valdane.gau";
constexpr char kAltimeter[] = "Valdane!Altimeter";
constexpr int kAltimeterFace = 100;
constexpr double kKnobUpX = 148, kKnobUpY = 296;
constexpr Box kUnitsDrum{159, 214, 18, 27};

// Where a design box of a gauge lies on the panel.
Box on_panel(const Box& gauge, int design_w, int design_h, const Box& design) {
  const double sx = gauge.width / design_w, sy = gauge.height / design_h;
  return {gauge.x + design.x * sx, gauge.y + design.y * sy, design.width * sx, design.height * sy};
}

// Pixels that differ between two pictures inside a box.
int differing(const Image& a, const Image& b, const Box& box) {
  const int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
  const int x1 = std::min({a.width, b.width, static_cast<int>(box.x + box.width)});
  const int y1 = std::min({a.height, b.height, static_cast<int>(box.y + box.height)});
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// --- The running viewer

// Generous: a program's first start under an emulated Wine takes minutes.
constexpr DWORD kStartTimeout_ms = 600000;
constexpr DWORD kShotTimeout_ms = 120000;
constexpr DWORD kRebuildTimeout_ms = 120000;
constexpr DWORD kShotRepeat_ms = 20000;  // a screenshot takes a second or two under qemu
constexpr DWORD kExitTimeout_ms = 120000;
constexpr wchar_t kWindowClass[] = L"ValdanePanelWindow";

struct Viewer {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  std::wstring shots;  // its --screenshots folder
  int next_shot = 1;
};

BOOL CALLBACK find_viewer_window(HWND window, LPARAM context) {
  Viewer& viewer = *reinterpret_cast<Viewer*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (owner == viewer.process.dwProcessId && std::wstring(name) == kWindowClass && IsWindowVisible(window)) {
    viewer.window = window;
    return FALSE;
  }
  return TRUE;
}

bool start_viewer(const std::wstring& exe, const std::wstring& arguments, Viewer* viewer) {
  std::wstring command = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{.cb = sizeof startup};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &viewer->process)) {
    note(L"cannot start " + exe + L" (error " + std::to_wstring(GetLastError()) + L")");
    return false;
  }
  const DWORD started = GetTickCount();
  while (viewer->window == nullptr && GetTickCount() - started < kStartTimeout_ms) {
    if (WaitForSingleObject(viewer->process.hProcess, 0) == WAIT_OBJECT_0) break;
    EnumWindows(find_viewer_window, reinterpret_cast<LPARAM>(viewer));
    if (viewer->window == nullptr) Sleep(250);
  }
  return viewer->window != nullptr;
}

LPARAM client_point(double x, double y) { return MAKELPARAM(static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)); }

void key(const Viewer& viewer, WPARAM vk) {
  PostMessageW(viewer.window, WM_KEYDOWN, vk, 1);
  PostMessageW(viewer.window, WM_KEYUP, vk, 1 | 3u << 30);
}

void click(const Viewer& viewer, double x, double y) {
  const LPARAM at = client_point(x, y);
  PostMessageW(viewer.window, WM_MOUSEMOVE, 0, at);
  PostMessageW(viewer.window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(viewer.window, WM_LBUTTONUP, 0, at);
}

// A drag with the left button held, in a few steps.
void drag(const Viewer& viewer, double x0, double y0, double x1, double y1) {
  constexpr int kSteps = 5;
  PostMessageW(viewer.window, WM_MOUSEMOVE, 0, client_point(x0, y0));
  PostMessageW(viewer.window, WM_LBUTTONDOWN, MK_LBUTTON, client_point(x0, y0));
  for (int i = 1; i <= kSteps; ++i)
    PostMessageW(viewer.window, WM_MOUSEMOVE, MK_LBUTTON,
                 client_point(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps));
  PostMessageW(viewer.window, WM_LBUTTONUP, 0, client_point(x1, y1));
}

// Ctrl and a key as the keyboard sends them, to the window in front: a
// posted message carries no Ctrl.
void ctrl_key(const Viewer& viewer, WORD vk) {
  SetForegroundWindow(viewer.window);
  INPUT keys[4] = {};
  const WORD order[4] = {VK_CONTROL, vk, vk, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = order[i];
    keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// The lines of a file, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The highest N of the valdane-N.png files in the viewer's folder, 0 if none.
int last_shot(const Viewer& viewer) {
  int last = 0;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((viewer.shots + L"\\valdane-*.png").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    last = std::max(last, _wtoi(entry.cFileName + 8));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return last;
}

// Presses S and reads the screenshot the viewer saves: the next
// valdane-N.png in its folder, once it holds a whole picture. A key the
// viewer never had (seen once under a busy emulator) is pressed again, to the
// viewer's window as it is now; a late picture of an earlier press is passed
// over by the next shot, which starts after the last one in the folder.
std::optional<Image> screenshot(Viewer& viewer) {
  viewer.next_shot = std::max(viewer.next_shot, last_shot(viewer) + 1);
  const int first = viewer.next_shot;
  key(viewer, 'S');
  const DWORD asked = GetTickCount();
  DWORD pressed = asked;
  while (GetTickCount() - asked < kShotTimeout_ms) {
    for (int n = first; n <= std::max(first, last_shot(viewer)); ++n) {
      const std::wstring path = viewer.shots + L"\\valdane-" + std::to_wstring(n) + L".png";
      if (const std::optional<std::string> bytes = read_file(path); bytes && !bytes->empty())
        if (std::optional<Image> image = decode_png(*bytes)) {
          viewer.next_shot = n + 1;
          return image;
        }
    }
    if (WaitForSingleObject(viewer.process.hProcess, 200) == WAIT_OBJECT_0) break;
    if (GetTickCount() - pressed > kShotRepeat_ms && last_shot(viewer) < first) {
      note(L"no screenshot " + std::to_wstring(first) + L" yet: S pressed again");
      viewer.window = nullptr;
      EnumWindows(find_viewer_window, reinterpret_cast<LPARAM>(&viewer));
      key(viewer, 'S');
      pressed = GetTickCount();
    }
  }
  check(false, L"a screenshot saved as " + viewer.shots + L"\\valdane-" + std::to_wstring(first) + L".png");
  return std::nullopt;
}

// Screenshots until `changed` holds for one, or the time is out.
template <typename Changed>
std::optional<Image> screenshot_until(Viewer& viewer, DWORD timeout_ms, Changed changed) {
  const DWORD from = GetTickCount();
  std::optional<Image> shot;
  do {
    shot = screenshot(viewer);
    if (!shot || changed(*shot)) return shot;
    Sleep(500);
  } while (GetTickCount() - from < timeout_ms);
  return shot;
}

// Screenshots until `box` shows the same picture twice running: the panel
// has come to rest there.
std::optional<Image> settled(Viewer& viewer, const Image& from, const Box& box) {
  Image last = from;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kShotTimeout_ms) {
    std::optional<Image> next = screenshot(viewer);
    if (!next) return next;
    if (differing(last, *next, box) == 0) return next;
    last = std::move(*next);
  }
  check(false, L"the panel comes to rest after a click");
  return std::nullopt;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) {
    std::wprintf(L"usage: window_driver <valdane-preview.exe> <panel.cfg> <modules folder> [<artifacts folder>]\n");
    return 2;
  }
  const std::wstring exe = full_path(argv[1]), modules = full_path(argv[3]);
  const std::optional<std::string> layout = read_file(full_path(argv[2]));
  int design_w = 0, design_h = 0, panel_w = 0, panel_h = 0;
  const std::vector<Placed> gauges = layout ? gauges_of(*layout) : std::vector<Placed>{};
  const auto altimeter =
      std::find_if(gauges.begin(), gauges.end(), [](const Placed& g) { return g.name == kAltimeter; });
  if (!check(layout && altimeter != gauges.end() && panel_size(*layout, &panel_w, &panel_h),
             L"the layout places the altimeter and gives the panel's size") ||
      !check(face_size(modules + L"\\" + kModuleFile, kAltimeterFace, &design_w, &design_h),
             L"the altimeter's face size from the module's bitmap")) {
    return report::summary();
  }
  const Box knob = on_panel(altimeter->box, design_w, design_h, {kKnobUpX, kKnobUpY, 0, 0});
  const Box drum = on_panel(altimeter->box, design_w, design_h, kUnitsDrum);

  // The layout is copied, so the test can edit it under the running viewer.
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring base = full_path(temp) + L"valdane-window-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring panel = base + L"\\panel.cfg";
  Viewer viewer{.shots = base + L"\\shots"};
  CreateDirectoryW(base.c_str(), nullptr);
  CreateDirectoryW(viewer.shots.c_str(), nullptr);
  check(replace_file(panel, *layout), L"the layout copied to " + panel);

  // A still panel (no scenario): what changes is what the test did.
  const std::wstring arguments = L"--window --free --panel \"" + panel + L"\" --modules \"" + modules +
                                 L"\" --screenshots \"" + viewer.shots + L"\"";
  if (check(start_viewer(exe, arguments, &viewer), L"the viewer's window appears")) {
    std::optional<Image> first = screenshot(viewer);
    if (first) {
      check(first->width == panel_w && first->height == panel_h, L"a screenshot holds the panel's view at its size: " +
                                                                     std::to_wstring(first->width) + L" x " +
                                                                     std::to_wstring(first->height));
    }
    std::optional<Image> still = screenshot(viewer);
    if (first && still) check(differing(*first, *still, drum) == 0, L"the drum stays put without a click");

    click(viewer, knob.x, knob.y);
    PostMessageW(viewer.window, WM_MOUSEMOVE, 0, client_point(2, 2));  // away, so no tooltip hangs there
    std::optional<Image> turned;
    if (still) {
      turned = screenshot_until(viewer, kShotTimeout_ms,
                                [&](const Image& shot) { return differing(*still, shot, drum) > 0; });
      check(turned && differing(*still, *turned, drum) > 0, L"a click on the altimeter's knob turns the units drum");
      // The pointers follow the new setting over a few frames.
      if (turned) turned = settled(viewer, *turned, altimeter->box);
    }

    // Zoomed in by the wheel over the altimeter and by the "]" key (wherever
    // the keyboard's layout puts it), each time back to 1:1 by the "1" key.
    if (turned) {
      POINT centre{static_cast<LONG>(altimeter->box.x + altimeter->box.width / 2),
                   static_cast<LONG>(altimeter->box.y + altimeter->box.height / 2)};
      ClientToScreen(viewer.window, &centre);  // where a wheel message says the pointer is
      const WPARAM zoom_key = LOBYTE(VkKeyScanW(L']'));
      for (const bool wheel : {true, false}) {
        const std::wstring how = wheel ? L"a wheel step over the altimeter" : L"the ] key";
        if (wheel) {
          PostMessageW(viewer.window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
        } else {
          key(viewer, zoom_key);
        }
        std::optional<Image> zoomed = screenshot_until(
            viewer, kShotTimeout_ms, [&](const Image& shot) { return differing(*turned, shot, altimeter->box) > 0; });
        check(zoomed && differing(*turned, *zoomed, altimeter->box) > 0, how + L" zooms the view");
        key(viewer, '1');
        std::optional<Image> actual = screenshot_until(
            viewer, kShotTimeout_ms, [&](const Image& shot) { return differing(*turned, shot, altimeter->box) == 0; });
        check(actual && differing(*turned, *actual, altimeter->box) == 0,
              L"the 1 key brings the view back to actual size after " + how);
      }
    }

    key(viewer, 'O');
    std::optional<Image> overlay;
    if (turned) {
      overlay = screenshot_until(viewer, kShotTimeout_ms,
                                 [&](const Image& shot) { return differing(*turned, shot, altimeter->box) > 0; });
    }
    if (turned && overlay) {
      for (const Placed& g : gauges)
        check(differing(*turned, *overlay, g.box) > 0, L"the overlay key draws over " + widen(g.name));
    }
    key(viewer, 'O');
    std::optional<Image> plain;
    if (turned) {
      plain = screenshot_until(viewer, kShotTimeout_ms,
                               [&](const Image& shot) { return differing(*turned, shot, altimeter->box) == 0; });
    }
    if (turned && plain)
      check(differing(*turned, *plain, altimeter->box) == 0, L"the overlay key again takes the overlay away");

    // The altimeter's line taken out of the layout on disk.
    std::string edited = *layout;
    const size_t line = edited.find(std::string("=") + kAltimeter);
    const size_t line_start = edited.rfind('\n', line) + 1, line_end = edited.find('\n', line);
    edited.erase(line_start, line_end == std::string::npos ? std::string::npos : line_end + 1 - line_start);
    check(replace_file(panel, edited), L"the layout edited");
    if (plain) {
      std::optional<Image> rebuilt = screenshot_until(
          viewer, kRebuildTimeout_ms, [&](const Image& shot) { return differing(*plain, shot, drum) > 0; });
      check(rebuilt && differing(*plain, *rebuilt, altimeter->box) > 0,
            L"the edited layout is drawn again, without the altimeter");
    }

    // Edit mode: one gauge dragged by 23, 11 pixels (perhaps snapped to an
    // edge nearby) and the layout saved.
    const auto dragged =
        std::find_if(gauges.begin(), gauges.end(), [](const Placed& g) { return g.name != kAltimeter; });
    if (plain && dragged != gauges.end()) {
      key(viewer, 'E');
      const double x = dragged->box.x + dragged->box.width / 2, y = dragged->box.y + dragged->box.height / 2;
      drag(viewer, x, y, x + 23, y + 11);
      ctrl_key(viewer, 'S');
      std::optional<std::string> saved;
      const DWORD asked = GetTickCount();
      do {
        Sleep(250);
        saved = read_file(panel);
      } while ((!saved || *saved == edited) && GetTickCount() - asked < kRebuildTimeout_ms);
      const std::vector<std::string> before = lines_of(edited), after = saved ? lines_of(*saved) : before;
      int changed = 0;
      bool only_the_gauge = before.size() == after.size();
      for (size_t i = 0; only_the_gauge && i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++changed;
        const std::string line_end = before[i].substr(before[i].find_last_not_of("\r\n") + 1);
        only_the_gauge = after[i].find("=" + dragged->name + ",") != std::string::npos &&
                         after[i].substr(after[i].find_last_not_of("\r\n") + 1) == line_end;
      }
      check(saved && *saved != edited, L"Ctrl+S in edit mode saves the layout after a drag");
      check(only_the_gauge && changed == 1,
            L"the saved layout differs only in the line of " + widen(dragged->name) + L", its line end as found");
      check(read_file(panel + L".bak") == edited, L"the layout as it was is kept as panel.cfg.bak");
    }

    PostMessageW(viewer.window, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(viewer.process.hProcess, kExitTimeout_ms) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (!ended) TerminateProcess(viewer.process.hProcess, 1);
    GetExitCodeProcess(viewer.process.hProcess, &code);
    check(ended && code == 0, L"closing the window ends the viewer with exit code 0 (" + std::to_wstring(code) + L")");
  }
  if (viewer.process.hProcess) {
    if (WaitForSingleObject(viewer.process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(viewer.process.hProcess, 1);
    CloseHandle(viewer.process.hProcess);
    CloseHandle(viewer.process.hThread);
  }
  if (report::failed > 0 && argc == 5) {
    copy_files(viewer.shots, full_path(argv[4]));
    note(L"the screenshots are kept in " + full_path(argv[4]));
  }
  remove_tree(base);
  return report::summary();
}
