// Black-box checks of the shipped canopy tool, run under Wine or Windows.
// Copies the real valdanecanopy.exe into fresh folders, starts it from a
// working folder that holds a decoy bitmap of its own, finds its window and
// controls as automation would, reads the label and the buttons' states,
// presses buttons with BM_CLICK, and compares the files byte for byte after
// every step. Also checks the binary itself (GUI program, system DLLs only,
// icon, form resource, version), that a copy whose form resource names a
// handler the form lacks stops at start with the exception display and
// touches no file, and saves a screenshot of the window.
//
// Usage: canopy_driver <valdanecanopy.exe> <screenshot.png>
//        canopy_driver --in-place <installed valdanecanopy.exe>
// The second form runs an installed tool once where it lies, against the
// aircraft's own canopy_t.bmp beside it. Last line: "N passed, N failed".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "png_writer.h"
#include "tests/win32-common/files.h"
#include "tests/win32-common/report.h"

namespace {

// --- Checks

using files::long_form;
using files::remove_tree;
using report::check;
using report::note;

// Scenarios that this system cannot run, with the reason; not checks.
std::vector<std::wstring> not_applicable;

// --- Files, always through the extended-length form so depth does not matter

std::wstring full_path(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  std::wstring full(32768, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length);
  return full;
}

bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// The bytes of a file; none when no file of that name exists. A file that
// the test itself holds without sharing reads as "<held>".
std::optional<std::string> read_file(const std::wstring& path) {
  if (GetFileAttributesW(long_form(path).c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string("<held>");
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void make_folders(const std::wstring& path) {
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(long_form(path.substr(0, at)).c_str(), nullptr);
  }
  CreateDirectoryW(long_form(path).c_str(), nullptr);
}

// --- The tool's files

std::string sample_bytes(char seed) {
  std::string bytes = "BM";
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 7 + seed) % 256);
  return bytes + std::string("\r\n\x1a\0tail", 8);
}
const std::string kBitmapBytes = sample_bytes(1);
const std::string kDisabledBytes = sample_bytes(2);
const std::string kDecoyBytes = sample_bytes(3);

constexpr wchar_t kBitmapName[] = L"canopy_t.bmp";
constexpr wchar_t kDisabledName[] = L"canopy_t.bmpp";
constexpr wchar_t kToolName[] = L"valdanecanopy.exe";
constexpr wchar_t kTitle[] = L"Valdane Canopy Reflections";

// Which of the two original files lies under a name.
enum class Content { kNone, kBitmap, kDisabled };
struct Files {
  Content bitmap;
  Content disabled;
};
constexpr Content kNone = Content::kNone, kBitmap = Content::kBitmap, kDisabled = Content::kDisabled;

const std::string* bytes_of(Content content) {
  return content == kBitmap ? &kBitmapBytes : content == kDisabled ? &kDisabledBytes : nullptr;
}

// --- The running tool

struct Tool {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  HWND label = nullptr;
  HWND disable = nullptr;      // Button1
  HWND enable = nullptr;       // Button2
  HWND exit = nullptr;         // Button3
  std::vector<HWND> children;  // in stacking order, which is the tab order
};

std::wstring window_text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

std::wstring class_name(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

bool same_text(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

BOOL CALLBACK identify_control(HWND child, LPARAM context) {
  Tool& tool = *reinterpret_cast<Tool*>(context);
  const std::wstring text = window_text(child);
  if (same_text(class_name(child), L"Static")) tool.label = child;
  if (same_text(class_name(child), L"Button")) {
    if (text == L"Disable Valdane canopy reflections") tool.disable = child;
    if (text == L"Enable Valdane canopy reflections") tool.enable = child;
    if (text == L"Exit") tool.exit = child;
  }
  return TRUE;
}

// Generous: a program's first start under an emulated Wine takes long.
constexpr DWORD kStartTimeout_ms = 300000;
constexpr DWORD kExitTimeout_ms = 120000;

// Starts a program by the path given; the system's error when it does not start.
DWORD launch(const std::wstring& application, const std::wstring& working_folder, PROCESS_INFORMATION* process) {
  std::wstring command = L"\"" + application + L"\"";
  STARTUPINFOW startup{.cb = sizeof startup};
  if (CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, working_folder.c_str(),
                     &startup, process)) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

std::optional<Tool> attach_tool(const PROCESS_INFORMATION& process, const std::wstring& run);

std::optional<Tool> start_tool(const std::wstring& exe, const std::wstring& working_folder, const std::wstring& run) {
  PROCESS_INFORMATION process{};
  if (const DWORD error = launch(exe, working_folder, &process)) {
    check(false, run + L": start the tool (error " + std::to_wstring(error) + L")");
    return std::nullopt;
  }
  return attach_tool(process, run);
}

// The started tool's window and controls, found as automation finds them.
std::optional<Tool> attach_tool(const PROCESS_INFORMATION& process, const std::wstring& run) {
  Tool tool{.process = process};
  WaitForInputIdle(tool.process.hProcess, kStartTimeout_ms);
  const DWORD started = GetTickCount();
  while (!tool.window && GetTickCount() - started < kStartTimeout_ms) {
    if (WaitForSingleObject(tool.process.hProcess, 0) == WAIT_OBJECT_0) break;
    HWND found = FindWindowW(nullptr, kTitle);
    DWORD owner = 0;
    if (found) GetWindowThreadProcessId(found, &owner);
    if (found && owner == tool.process.dwProcessId && IsWindowVisible(found)) {
      tool.window = found;
    } else {
      Sleep(200);
    }
  }
  check(tool.window != nullptr, run + L": the window appears");
  if (!tool.window) {
    TerminateProcess(tool.process.hProcess, 1);
    CloseHandle(tool.process.hProcess);
    CloseHandle(tool.process.hThread);
    return std::nullopt;
  }
  for (HWND child = GetWindow(tool.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    tool.children.push_back(child);
  }
  EnumChildWindows(tool.window, identify_control, reinterpret_cast<LPARAM>(&tool));
  const bool complete = tool.label && tool.disable && tool.enable && tool.exit;
  check(complete, run + L": a label and the three buttons");
  if (!complete) {
    TerminateProcess(tool.process.hProcess, 1);
    return std::nullopt;
  }
  return tool;
}

void press(HWND button) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kExitTimeout_ms, &ignored);
}

bool wait_for_end(Tool& tool) {
  const bool ended = WaitForSingleObject(tool.process.hProcess, kExitTimeout_ms) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(tool.process.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(tool.process.hProcess, &code);
  CloseHandle(tool.process.hProcess);
  CloseHandle(tool.process.hThread);
  tool.process = {};
  return ended && code == 0;
}

// --- A tool deeper than 260 characters

// The ways a user starts a program whose path passes 260 characters: each
// names the same file by a path that the system may accept. What a way sets
// up (a drive letter, a junction) stays until undo().
enum class Way { kLongForm, kShortName, kDriveLetter, kJunction };

struct DeepStart {
  std::wstring how;
  std::wstring path;      // the program by this way; empty when the way gives none
  std::wstring why_not;   // when it gives none
  std::wstring drive;     // "V:", defined onto the program's folder
  std::wstring folder;    // the drive's target
  std::wstring junction;  // a folder made a junction onto the program's folder

  void undo() {
    if (!drive.empty())
      DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive.c_str(), folder.c_str());
    if (!junction.empty()) RemoveDirectoryW(junction.c_str());
    drive.clear();
    junction.clear();
  }
};

// A junction's reparse data: the folder it leads to in the system's form
// (\??\C:\...) and as shown to a user, both without terminators counted.
struct MountPointData {
  DWORD tag;
  WORD data_length;
  WORD reserved;
  WORD target_offset;
  WORD target_length;
  WORD shown_offset;
  WORD shown_length;
  wchar_t names[2048];
};

constexpr DWORD kMountPointHeaderBytes = 8;  // tag, data length, reserved

DWORD make_junction(const std::wstring& junction, const std::wstring& target) {
  if (!CreateDirectoryW(junction.c_str(), nullptr)) return GetLastError();
  const std::wstring system_target = L"\\??\\" + target;
  MountPointData data{.tag = IO_REPARSE_TAG_MOUNT_POINT};
  if (system_target.size() + target.size() + 2 > std::size(data.names)) return ERROR_FILENAME_EXCED_RANGE;
  std::copy(system_target.begin(), system_target.end(), data.names);
  std::copy(target.begin(), target.end(), data.names + system_target.size() + 1);
  data.target_length = static_cast<WORD>(system_target.size() * sizeof(wchar_t));
  data.shown_offset = static_cast<WORD>(data.target_length + sizeof(wchar_t));
  data.shown_length = static_cast<WORD>(target.size() * sizeof(wchar_t));
  data.data_length = static_cast<WORD>(8 + data.shown_offset + data.shown_length + sizeof(wchar_t));
  HANDLE handle = CreateFileW(junction.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD error = ERROR_SUCCESS;
  DWORD returned = 0;
  if (handle == INVALID_HANDLE_VALUE ||
      !DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, kMountPointHeaderBytes + data.data_length, nullptr, 0,
                       &returned, nullptr)) {
    error = GetLastError();
  }
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (error != ERROR_SUCCESS) RemoveDirectoryW(junction.c_str());
  return error;
}

// `scratch`: a short folder where a junction may be made.
DeepStart way_to(Way way, const std::wstring& exe, const std::wstring& scratch) {
  const std::wstring folder = exe.substr(0, exe.rfind(L'\\'));
  DeepStart start;
  switch (way) {
    case Way::kLongForm:
      start.how = L"the long form \\\\?\\";
      start.path = long_form(exe);
      break;
    case Way::kShortName: {
      start.how = L"its short (8.3) name";
      std::wstring short_path(32768, L'\0');
      const DWORD length =
          GetShortPathNameW(long_form(exe).c_str(), short_path.data(), static_cast<DWORD>(short_path.size()));
      short_path.resize(length < short_path.size() ? length : 0);
      if (short_path.starts_with(L"\\\\?\\")) short_path.erase(0, 4);
      if (short_path.empty()) {
        start.why_not = L"no short name (error " + std::to_wstring(GetLastError()) + L")";
      } else if (short_path.size() >= MAX_PATH) {
        start.why_not = L"the short name is still " + std::to_wstring(short_path.size()) + L" characters";
      } else {
        start.path = short_path;
      }
      break;
    }
    case Way::kDriveLetter: {
      start.how = L"a drive letter mapped onto its folder";
      const DWORD taken = GetLogicalDrives();
      for (wchar_t letter = L'V'; letter >= L'M' && start.drive.empty(); --letter) {
        if (taken & (1u << (letter - L'A'))) continue;
        const std::wstring drive = std::wstring(1, letter) + L":";
        if (DefineDosDeviceW(0, drive.c_str(), folder.c_str())) {
          start.drive = drive;
          start.folder = folder;
        }
      }
      if (start.drive.empty()) {
        start.why_not = L"no drive letter could be defined (error " + std::to_wstring(GetLastError()) + L")";
      } else {
        start.path = start.drive + L"\\" + kToolName;
      }
      break;
    }
    case Way::kJunction: {
      start.how = L"a junction onto its folder";
      const std::wstring junction = scratch + L"\\deep";
      if (const DWORD error = make_junction(junction, folder)) {
        start.why_not = L"no junction could be made (error " + std::to_wstring(error) + L")";
      } else {
        start.junction = junction;
        start.path = junction + L"\\" + kToolName;
      }
      break;
    }
  }
  return start;
}

// A program deeper than 260 characters, started by the first way that the
// system accepts; that way stays set up in `used` until the run ends. When
// none does, the scenario cannot be run on this system: not a failure of the
// tool, and not counted with the checks.
std::optional<Tool> start_deep_tool(const std::wstring& exe, const std::wstring& working_folder,
                                    const std::wstring& scratch, const std::wstring& run, DeepStart* used) {
  std::wstring tried;
  for (const Way way : {Way::kLongForm, Way::kShortName, Way::kDriveLetter, Way::kJunction}) {
    DeepStart start = way_to(way, exe, scratch);
    PROCESS_INFORMATION process{};
    const DWORD error = start.path.empty() ? ERROR_SUCCESS : launch(start.path, working_folder, &process);
    if (!start.path.empty() && error == ERROR_SUCCESS) {
      note(run + L": started through " + start.how + L" (" + start.path + L")");
      *used = start;
      return attach_tool(process, run);
    }
    tried += (tried.empty() ? L"" : L"; ") + start.how + L": " +
             (start.path.empty() ? start.why_not : L"error " + std::to_wstring(error) + L" for " + start.path);
    start.undo();
  }
  not_applicable.push_back(run + L": this system starts no program from a path of " + std::to_wstring(exe.size()) +
                           L" characters by any way a user has (" + tried + L")");
  note(L"NOT APPLICABLE: " + not_applicable.back());
  return std::nullopt;
}

// --- Scenarios

enum class Shown { kOn, kOff, kEnded };
constexpr Shown kOn = Shown::kOn, kOff = Shown::kOff, kEnded = Shown::kEnded;

enum class Action {
  kDisable,      // press Button1
  kEnable,       // press Button2
  kExit,         // press Button3
  kPlaceBitmap,  // the rest change the files behind the tool's back
  kPlaceDisabledFile,
  kRemoveDisabledFile,
  kRenameBitmapOutside,  // canopy_t.bmp to canopy_t.bmpp
  kHoldBitmap,           // open canopy_t.bmp without sharing: it exists but cannot be opened
  kReleaseBitmap,
};

struct Step {
  Action action;
  Shown shown;
  Files files;
};

// Every start of a program is slow under an emulated Wine, so each run goes
// through several cases: the display changes only at start and after a
// press, so files changed behind the tool's back set up the next case.
struct Scenario {
  const wchar_t* name;
  std::wstring folder;  // the tool's folder, below the run's own folder
  Files start;
  Shown shown_at_start;
  std::vector<Step> steps;
};

// Deep enough that the tool's own path and its bitmaps' paths pass 260
// characters, with names outside any code page on the way.
std::wstring deep_non_ascii_folder() {
  std::wstring folder;
  for (wchar_t part = L'a'; part < L'f'; ++part) folder += std::wstring(50, part) + L"\\";
  return folder + L"\u00DCberflug_\u03A9mega";
}

std::vector<Scenario> scenarios() {
  return {
      {.name = L"started with canopy_t.bmp",
       .folder = L"tool",
       .start = {kBitmap, kNone},
       .shown_at_start = kOn,
       .steps = {{Action::kDisable, kOff, {kNone, kBitmap}},
                 {Action::kEnable, kOn, {kBitmap, kNone}},
                 // Both files: the rename refuses to replace the other one.
                 {Action::kPlaceDisabledFile, kOn, {kBitmap, kDisabled}},
                 {Action::kDisable, kOn, {kBitmap, kDisabled}},
                 {Action::kRemoveDisabledFile, kOn, {kBitmap, kNone}},
                 // A change behind the tool's back shows only after the next press.
                 {Action::kRenameBitmapOutside, kOn, {kNone, kBitmap}},
                 {Action::kDisable, kOff, {kNone, kBitmap}},
                 {Action::kExit, kEnded, {kNone, kBitmap}}}},
      {.name = L"started with neither file",
       .folder = L"tool",
       .start = {kNone, kNone},
       .shown_at_start = kOff,
       .steps = {{Action::kEnable, kOff, {kNone, kNone}},   // enable without canopy_t.bmpp
                 {Action::kDisable, kOff, {kNone, kNone}},  // greyed: a press does nothing
                 {Action::kPlaceDisabledFile, kOff, {kNone, kDisabled}},
                 {Action::kEnable, kOn, {kDisabled, kNone}},
                 {Action::kDisable, kOff, {kNone, kDisabled}},
                 // canopy_t.bmp there but not to be opened: off, and enable cannot replace it.
                 {Action::kPlaceBitmap, kOff, {kBitmap, kDisabled}},
                 {Action::kHoldBitmap, kOff, {kBitmap, kDisabled}},
                 {Action::kEnable, kOff, {kBitmap, kDisabled}},
                 {Action::kReleaseBitmap, kOff, {kBitmap, kDisabled}},
                 {Action::kEnable, kOn, {kBitmap, kDisabled}},
                 {Action::kExit, kEnded, {kBitmap, kDisabled}}}},
      {.name = L"non-ASCII folder",
       .folder = L"\u00DCberflug_\u03A9mega",
       .start = {kBitmap, kNone},
       .shown_at_start = kOn,
       .steps = {{Action::kDisable, kOff, {kNone, kBitmap}},
                 {Action::kEnable, kOn, {kBitmap, kNone}},
                 {Action::kExit, kEnded, {kBitmap, kNone}}}},
      {.name = L"path longer than 260 characters",
       .folder = deep_non_ascii_folder(),
       .start = {kBitmap, kNone},
       .shown_at_start = kOn,
       .steps = {{Action::kDisable, kOff, {kNone, kBitmap}},
                 {Action::kEnable, kOn, {kBitmap, kNone}},
                 {Action::kExit, kEnded, {kBitmap, kNone}}}},
  };
}

struct Places {
  std::wstring tool_folder;
  std::wstring working_folder;
};

void expect_files(const Places& places, const Files& files, const std::wstring& when) {
  const auto expect_content = [&](const wchar_t* name, Content content) {
    const std::optional<std::string> actual = read_file(places.tool_folder + L"\\" + name);
    const std::string* expected = bytes_of(content);
    if (!expected) {
      check(!actual, when + L": no " + name);
    } else {
      check(actual.has_value(), when + L": " + name + L" present");
      if (actual && *actual != "<held>") check(*actual == *expected, when + L": " + name + L" unchanged bytes");
    }
  };
  expect_content(kBitmapName, files.bitmap);
  expect_content(kDisabledName, files.disabled);
  check(read_file(places.working_folder + L"\\" + kBitmapName) == kDecoyBytes,
        when + L": the working folder's bitmap untouched");
  check(!read_file(places.working_folder + L"\\" + kDisabledName), when + L": nothing new in the working folder");
}

void expect_shown(const Tool& tool, Shown shown, const std::wstring& when) {
  if (shown == kEnded) return;
  const bool on = shown == kOn;
  check(window_text(tool.label) == (on ? L"Reflections currently ON" : L"Reflections currently OFF"),
        when + L": label reads " + (on ? L"ON" : L"OFF") + L" (is \"" + window_text(tool.label) + L"\")");
  check(!IsWindowEnabled(tool.disable) == !on, when + L": disable button " + (on ? L"active" : L"greyed"));
  check(!IsWindowEnabled(tool.enable) == on, when + L": enable button " + (on ? L"greyed" : L"active"));
  check(IsWindowEnabled(tool.exit), when + L": exit button active");
}

// --- The window as designed

void check_layout(const Tool& tool) {
  RECT client{};
  GetClientRect(tool.window, &client);
  check(client.right == 343 && client.bottom == 156,
        L"client area 343 x 156 (is " + std::to_wstring(client.right) + L" x " + std::to_wstring(client.bottom) + L")");
  RECT frame{};
  GetWindowRect(tool.window, &frame);
  const int centre_x = (frame.left + frame.right) / 2, centre_y = (frame.top + frame.bottom) / 2;
  const int screen_x = GetSystemMetrics(SM_CXSCREEN) / 2, screen_y = GetSystemMetrics(SM_CYSCREEN) / 2;
  check(std::abs(centre_x - screen_x) <= 1 && std::abs(centre_y - screen_y) <= 1, L"window centred on the screen");

  const LONG style = GetWindowLongW(tool.window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(tool.window, GWL_EXSTYLE);
  check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU), L"caption and system menu");
  check(!(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)), L"fixed size: no sizing frame or size boxes");
  check((ex_style & WS_EX_DLGMODALFRAME) != 0, L"dialog frame");

  struct Expected {
    HWND window;
    RECT bounds;  // left, top, right, bottom in the form's client area
    LONG style_bits;
  };
  const Expected expected[] = {
      {tool.label, {16, 8, 16 + 313, 8 + 17}, SS_CENTER},
      {tool.disable, {16, 32, 16 + 313, 32 + 33}, WS_TABSTOP},
      {tool.enable, {16, 72, 16 + 313, 72 + 33}, WS_TABSTOP},
      {tool.exit, {120, 120, 120 + 113, 120 + 25}, WS_TABSTOP},
  };
  for (const Expected& e : expected) {
    RECT bounds{};
    GetWindowRect(e.window, &bounds);
    MapWindowPoints(nullptr, tool.window, reinterpret_cast<POINT*>(&bounds), 2);
    const std::wstring name = L"\"" + window_text(e.window) + L"\"";
    check(EqualRect(&bounds, &e.bounds), name + L" at its designed place and size");
    // Buttons are push buttons; the dialog manager makes the focused one the default.
    const LONG control_style = GetWindowLongW(e.window, GWL_STYLE);
    const bool button = e.style_bits & WS_TABSTOP;
    const bool kind = button ? (control_style & 0xF) <= BS_DEFPUSHBUTTON : (control_style & 0xF) == e.style_bits;
    check(kind && (control_style & WS_TABSTOP) == (e.style_bits & WS_TABSTOP), name + L" style");
  }
  const std::vector<HWND> order = {tool.label, tool.disable, tool.enable, tool.exit};
  check(tool.children == order, L"controls in order: label, disable, enable, exit (the tab order)");
}

// The window as the screen shows it, saved as PNG.
bool save_screenshot(HWND window, const std::wstring& path) {
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kExitTimeout_ms, &ignored);
  Sleep(1500);
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                    .biWidth = width,
                    .biHeight = -height,
                    .biPlanes = 1,
                    .biBitCount = 32,
                    .biCompression = BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const auto* bgra = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const std::string encoded = png::encode(width, height, rgb);
  HANDLE file = CreateFileW(full_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr);
  CloseHandle(file);
  return written == encoded.size();
}

// --- Runs

void run_scenario(const Scenario& scenario, const std::wstring& exe, const std::wstring& base,
                  const std::wstring& screenshot) {
  note(L"-- " + std::wstring(scenario.name));
  const std::wstring run_folder = base + L"\\run" + std::to_wstring(GetTickCount());
  const Places places{.tool_folder = run_folder + L"\\" + scenario.folder,
                      .working_folder = run_folder + L"\\elsewhere"};
  make_folders(places.tool_folder);
  make_folders(places.working_folder);
  const std::wstring tool_exe = places.tool_folder + L"\\" + kToolName;
  check(CopyFileW(long_form(exe).c_str(), long_form(tool_exe).c_str(), FALSE) != 0,
        std::wstring(scenario.name) + L": copy the tool");
  write_file(places.working_folder + L"\\" + kBitmapName, kDecoyBytes);
  if (const std::string* bytes = bytes_of(scenario.start.bitmap)) {
    write_file(places.tool_folder + L"\\" + kBitmapName, *bytes);
  }
  if (const std::string* bytes = bytes_of(scenario.start.disabled)) {
    write_file(places.tool_folder + L"\\" + kDisabledName, *bytes);
  }
  const std::wstring bitmap = places.tool_folder + L"\\" + kBitmapName;
  const std::wstring disabled = places.tool_folder + L"\\" + kDisabledName;
  HANDLE held = INVALID_HANDLE_VALUE;

  DeepStart way;
  std::optional<Tool> tool = tool_exe.size() < MAX_PATH
                                 ? start_tool(tool_exe, places.working_folder, scenario.name)
                                 : start_deep_tool(tool_exe, places.working_folder, run_folder, scenario.name, &way);
  if (tool) {
    const std::wstring at_start = std::wstring(scenario.name) + L", at start";
    expect_shown(*tool, scenario.shown_at_start, at_start);
    expect_files(places, scenario.start, at_start);
    if (!screenshot.empty()) {
      check_layout(*tool);
      check(save_screenshot(tool->window, screenshot), L"screenshot saved to " + screenshot);
    }
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      const std::wstring when = std::wstring(scenario.name) + L", step " + std::to_wstring(i + 1);
      switch (step.action) {
        case Action::kDisable:
          press(tool->disable);
          break;
        case Action::kEnable:
          press(tool->enable);
          break;
        case Action::kExit:
          press(tool->exit);
          check(wait_for_end(*tool), when + L": Exit ends the tool with code 0");
          break;
        case Action::kPlaceBitmap:
          write_file(bitmap, kBitmapBytes);
          break;
        case Action::kPlaceDisabledFile:
          write_file(disabled, kDisabledBytes);
          break;
        case Action::kRemoveDisabledFile:
          DeleteFileW(long_form(disabled).c_str());
          break;
        case Action::kRenameBitmapOutside:
          MoveFileW(long_form(bitmap).c_str(), long_form(disabled).c_str());
          break;
        case Action::kHoldBitmap:
          held = CreateFileW(long_form(bitmap).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
          check(held != INVALID_HANDLE_VALUE, when + L": hold canopy_t.bmp");
          break;
        case Action::kReleaseBitmap:
          CloseHandle(held);
          held = INVALID_HANDLE_VALUE;
          break;
      }
      expect_shown(*tool, step.shown, when);
      expect_files(places, step.files, when);
    }
    if (tool->process.hProcess) {
      TerminateProcess(tool->process.hProcess, 1);
      wait_for_end(*tool);
    }
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  way.undo();
  remove_tree(run_folder);
}

// --- The binary itself

std::optional<std::string> file_bytes(const std::wstring& path) { return read_file(path); }

// The form resource's bytes, as the system's loader finds them.
std::optional<std::string> form_resource(const std::wstring& exe) {
  HMODULE module = LoadLibraryExW(long_form(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return std::nullopt;
  std::optional<std::string> bytes;
  if (HRSRC resource = FindResourceW(module, L"TFORM1", RT_RCDATA)) {
    if (const void* data = LockResource(LoadResource(module, resource))) {
      bytes.emplace(static_cast<const char*>(data), SizeofResource(module, resource));
    }
  }
  FreeLibrary(module);
  return bytes;
}

// --- A faulty design

struct MessageBoxFound {
  DWORD process_id;
  HWND window = nullptr;
};

BOOL CALLBACK find_message_box(HWND window, LPARAM context) {
  auto& found = *reinterpret_cast<MessageBoxFound*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == found.process_id && class_name(window) == L"#32770" && IsWindowVisible(window)) {
    found.window = window;
    return FALSE;
  }
  return TRUE;
}

// A copy of the tool whose design names a handler that the form does not
// have: the tool shows why in its exception display (a message box with the
// program's name as title), shows no window of its own, renames nothing, and
// ends with code 0 once the message is dismissed.
void run_faulty_design(const std::wstring& exe, const std::wstring& base) {
  const std::wstring run = L"faulty design";
  note(L"-- " + run);
  const std::optional<std::string> design = form_resource(exe);
  constexpr std::string_view kBound = "OnClick = Button3Click";
  const size_t at = design ? design->find(kBound) : std::string::npos;
  check(at != std::string::npos, run + L": the design binds Button3Click");
  if (at == std::string::npos) return;
  std::string faulty = *design;
  faulty.insert(at + kBound.size(), "ed");
  const auto line = std::count(design->begin(), design->begin() + static_cast<ptrdiff_t>(at), '\n') + 1;
  const std::wstring expected = L"Form resource TForm1, line " + std::to_wstring(line) +
                                L": Button3.OnClick: TForm1 has no method Button3Clicked.";

  const std::wstring run_folder = base + L"\\faulty";
  const Places places{.tool_folder = run_folder + L"\\tool", .working_folder = run_folder + L"\\elsewhere"};
  make_folders(places.tool_folder);
  make_folders(places.working_folder);
  const std::wstring tool_exe = places.tool_folder + L"\\" + kToolName;
  check(CopyFileW(long_form(exe).c_str(), long_form(tool_exe).c_str(), FALSE) != 0, run + L": copy the tool");
  HANDLE update = BeginUpdateResourceW(tool_exe.c_str(), FALSE);
  const bool replaced = update &&
                        UpdateResourceW(update, RT_RCDATA, L"TFORM1", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                        faulty.data(), static_cast<DWORD>(faulty.size())) &&
                        EndUpdateResourceW(update, FALSE);
  check(replaced && form_resource(tool_exe) == faulty, run + L": the copy carries the faulty design");
  write_file(places.working_folder + L"\\" + kBitmapName, kDecoyBytes);
  write_file(places.tool_folder + L"\\" + kBitmapName, kBitmapBytes);
  write_file(places.tool_folder + L"\\" + kDisabledName, kDisabledBytes);

  std::wstring command = L"\"" + tool_exe + L"\"";
  STARTUPINFOW startup{.cb = sizeof startup};
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(tool_exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      places.working_folder.c_str(), &startup, &process)) {
    check(false, run + L": start the tool");
  } else {
    MessageBoxFound found{.process_id = process.dwProcessId};
    const DWORD started = GetTickCount();
    while (!found.window && GetTickCount() - started < kStartTimeout_ms &&
           WaitForSingleObject(process.hProcess, 200) == WAIT_TIMEOUT) {
      EnumWindows(find_message_box, reinterpret_cast<LPARAM>(&found));
    }
    check(found.window != nullptr, run + L": the exception display appears");
    if (found.window) {
      check(window_text(found.window) == L"valdanecanopy",
            run + L": titled with the program's name (is \"" + window_text(found.window) + L"\")");
      // The message box's text is its static control of id 0xFFFF.
      const std::wstring shown = window_text(GetDlgItem(found.window, 0xFFFF));
      check(shown == expected, run + L": shows \"" + expected + L"\" (is \"" + shown + L"\")");
      HWND main_window = FindWindowW(nullptr, kTitle);
      DWORD owner = 0;
      if (main_window) GetWindowThreadProcessId(main_window, &owner);
      check(owner != process.dwProcessId, run + L": no window of the tool's own");
      PostMessageW(found.window, WM_COMMAND, IDOK, 0);
    }
    Tool ended{.process = process};
    check(wait_for_end(ended), run + L": ends with code 0 once the message is dismissed");
  }
  expect_files(places, {kBitmap, kDisabled}, run);
  remove_tree(run_folder);
}

void check_binary(const std::wstring& exe) {
  note(L"-- the binary");
  const std::optional<std::string> image = file_bytes(exe);
  check(image && image->size() > 0x100, L"the tool's file reads");
  if (!image) return;
  const auto u16 = [&](size_t at) {
    return at + 2 <= image->size() ? *reinterpret_cast<const uint16_t*>(image->data() + at) : 0;
  };
  const auto u32 = [&](size_t at) {
    return at + 4 <= image->size() ? *reinterpret_cast<const uint32_t*>(image->data() + at) : 0u;
  };
  const uint32_t pe = u32(0x3C);
  check(u32(pe) == IMAGE_NT_SIGNATURE, L"a PE image");
  const size_t optional_header = pe + 24;
  check(u16(pe + 4) == IMAGE_FILE_MACHINE_I386, L"32-bit x86");
  check(u16(optional_header + 68) == IMAGE_SUBSYSTEM_WINDOWS_GUI, L"a GUI program");

  // Imports: only DLLs that every Windows has, no compiler runtime.
  const uint16_t sections = u16(pe + 6);
  const size_t section_table = optional_header + u16(pe + 20);
  const auto file_offset = [&](uint32_t rva) -> size_t {
    for (uint16_t s = 0; s < sections; ++s) {
      const size_t header = section_table + s * 40;
      const uint32_t virtual_address = u32(header + 12), raw_size = u32(header + 16), raw_at = u32(header + 20);
      if (rva >= virtual_address && rva < virtual_address + raw_size) return raw_at + (rva - virtual_address);
    }
    return 0;
  };
  const uint32_t import_rva = u32(optional_header + 96 + 8);
  std::vector<std::string> imports;
  for (size_t entry = file_offset(import_rva); entry && u32(entry + 12); entry += 20) {
    const size_t name = file_offset(u32(entry + 12));
    if (name) imports.emplace_back(image->c_str() + name);
  }
  check(!imports.empty(), L"imports found");
  for (const std::string& dll : imports) {
    const bool system = lstrcmpiA(dll.c_str(), "kernel32.dll") == 0 || lstrcmpiA(dll.c_str(), "user32.dll") == 0 ||
                        lstrcmpiA(dll.c_str(), "gdi32.dll") == 0 || lstrcmpiA(dll.c_str(), "msvcrt.dll") == 0;
    check(system, L"imports only system DLLs (" + std::wstring(dll.begin(), dll.end()) + L")");
  }

  // The icon: one 32 x 32 image in 16 colours under "MAINICON".
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  check(module != nullptr, L"the tool loads as data");
  if (module) {
    HRSRC group = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    check(group != nullptr, L"icon group MAINICON");
    if (group) {
      const auto* directory = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
      const uint16_t count = *reinterpret_cast<const uint16_t*>(directory + 4);
      const uint8_t* entry = directory + 6;
      const uint16_t bit_count = *reinterpret_cast<const uint16_t*>(entry + 6);
      check(count == 1 && entry[0] == 32 && entry[1] == 32 && (entry[2] == 16 || bit_count == 4),
            L"MAINICON is 32 x 32 in 16 colours");
    }
    FreeLibrary(module);
  }

  // The designed form: its text description under the form class's name.
  if (const std::optional<std::string> design = form_resource(exe)) {
    check(design->starts_with("object Form1: TForm1"), L"form resource TFORM1 describes Form1 of class TForm1");
    check(design->find("OnClick = Button3Click") != std::string::npos, L"form resource binds Button3Click");
  } else {
    check(false, L"RCDATA resource TFORM1");
  }

  // The version resource: an application with its own names.
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  std::vector<uint8_t> version(size);
  check(size && GetFileVersionInfoW(exe.c_str(), 0, size, version.data()), L"version resource");
  if (size) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    check(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
              fixed->dwFileType == VFT_APP,
          L"version resource marks an application");
    wchar_t* original = nullptr;
    check(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904E4\\OriginalFilename",
                         reinterpret_cast<void**>(&original), &length) &&
              original && std::wstring(original) == kToolName,
          L"version resource names valdanecanopy.exe");
  }
}

// --- An installed tool

std::vector<std::wstring> folder_names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(long_form(folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

// Started from its own folder, as a double click in the texture folder does:
// reflections off, back on, exit. The aircraft's bitmap ends as it began,
// under its own name, and the folder holds nothing new.
void run_in_place(const std::wstring& exe) {
  note(L"-- installed at " + exe);
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  const std::wstring bitmap = folder + L"\\" + kBitmapName;
  const std::wstring disabled = folder + L"\\" + kDisabledName;
  const std::optional<std::string> original = read_file(bitmap);
  const std::vector<std::wstring> names_before = folder_names(folder);
  check(original.has_value(), L"canopy_t.bmp beside the installed tool");
  check(!read_file(disabled), L"no canopy_t.bmpp beside the installed tool");
  if (!original) return;

  std::optional<Tool> tool = start_tool(exe, folder, L"installed tool");
  if (!tool) return;
  expect_shown(*tool, kOn, L"installed tool, at start");
  const std::pair<HWND, Shown> presses[] = {{tool->disable, kOff}, {tool->enable, kOn}};
  for (const auto& [button, shown] : presses) {
    press(button);
    const std::wstring when = L"installed tool, after \"" + window_text(button) + L"\"";
    expect_shown(*tool, shown, when);
    const bool on = shown == kOn;
    check(read_file(on ? bitmap : disabled) == original,
          when + L": the aircraft's bitmap lies as " + (on ? kBitmapName : kDisabledName));
    check(!read_file(on ? disabled : bitmap), when + L": no " + (on ? kDisabledName : kBitmapName));
  }
  press(tool->exit);
  check(wait_for_end(*tool), L"installed tool: Exit ends the tool with code 0");
  check(folder_names(folder) == names_before, L"installed tool: the texture folder holds the same files as before");
}

// Under Wine with no window manager nobody draws the tool's caption and
// frame: have Wine draw them itself for this one program, so the screenshot
// shows the whole window.
void draw_frames_under_wine() {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return;
  const std::wstring key_path = std::wstring(L"Software\\Wine\\AppDefaults\\") + kToolName + L"\\X11 Driver";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    constexpr wchar_t kNo[] = L"N";
    RegSetValueExW(key, L"Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof kNo);
    RegCloseKey(key);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::wprintf(
        L"usage: canopy_driver <valdanecanopy.exe> <screenshot.png>\n"
        L"       canopy_driver --in-place <installed valdanecanopy.exe>\n");
    return 2;
  }
  const bool in_place = std::wstring(argv[1]) == L"--in-place";
  const std::wstring exe = full_path(argv[in_place ? 2 : 1]);
  check(read_file(exe).has_value(), L"the tool exists at " + exe);

  check_binary(exe);
  if (in_place) {
    run_in_place(exe);
    return report::summary();
  }
  const std::wstring screenshot = argv[2];
  draw_frames_under_wine();

  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring base = full_path(temp) + L"valdane-canopy-" + std::to_wstring(GetCurrentProcessId());
  make_folders(base);
  bool first = true;
  for (const Scenario& scenario : scenarios()) {
    run_scenario(scenario, exe, base, first ? screenshot : std::wstring());
    first = false;
  }
  run_faulty_design(exe, base);
  remove_tree(base);

  for (const std::wstring& reason : not_applicable) note(L"not applicable here: " + reason);
  return report::summary();
}
