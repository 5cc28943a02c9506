// The interactive previewer window on Windows: a plain Win32 window showing
// the window's frame (window_frame.h) and handing its messages to the
// window's controls (controls.h), which do on Windows what they do under SDL
// on Linux. Sleeps in MsgWaitForMultipleObjects until a message arrives or
// the controls' next step is due. Wide-character calls at the system's edge,
// UTF-8 inside. This file is all that knows Win32.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the system's wide-character names (IDC_ARROW and the like)
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "output/png_writer.h"
#include "previewer/controls.h"
#include "previewer/preview.h"
#include "previewer/screenshots.h"
#include "previewer/window_frame.h"
#include "previewer/workbench.h"
#include "text/ascii.h"
#include "text/wide.h"

namespace preview {

namespace {

constexpr wchar_t kClassName[] = L"ValdanePanelWindow";
constexpr wchar_t kTitle[] = L"Valdane panel";
constexpr wchar_t kUnsavedTitle[] = L"Valdane panel (unsaved edits)";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

// Room left around a window opened as large as the screen allows.
constexpr int kScreenMarginPx = 60;

// What MinGW's headers leave out or hide behind a newer Windows version:
// the per-monitor DPI awareness contexts (user32 from Windows 10 1607 on,
// looked up at run time) and the message that a window moved to a monitor
// of another DPI.
using SetDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
constexpr intptr_t kDpiContextPerMonitorV2 = -4, kDpiContextPerMonitor = -3;
constexpr UINT kWmDpiChanged = 0x02E0;

// Sizes stay in device pixels, the panel drawn 1:1 on any monitor: the
// system must neither stretch the window nor report scaled coordinates.
void become_dpi_aware() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Through a plain function pointer: FARPROC takes no arguments.
  const auto set_context = reinterpret_cast<SetDpiAwarenessContextFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (set_context != nullptr)
    for (intptr_t context : {kDpiContextPerMonitorV2, kDpiContextPerMonitor})
      if (set_context(reinterpret_cast<HANDLE>(context))) return;
  SetProcessDPIAware();  // system-wide awareness, on older systems
}

// The keys that type no character, as the key table names them. The keypad
// counts as the main keys, as on Linux.
struct VirtualKey {
  UINT vk;
  int32_t key;
};
constexpr VirtualKey kVirtualKeys[] = {
    {VK_UP, kKeyUp},         {VK_DOWN, kKeyDown},     {VK_LEFT, kKeyLeft},      {VK_RIGHT, kKeyRight},
    {VK_PRIOR, kKeyPageUp},  {VK_NEXT, kKeyPageDown}, {VK_HOME, kKeyHome},      {VK_END, kKeyEnd},
    {VK_ESCAPE, kKeyEscape}, {VK_TAB, kKeyTab},       {VK_BACK, kKeyBackspace}, {VK_RETURN, kKeyReturn},
    {VK_SPACE, kKeySpace},   {VK_ADD, '+'},           {VK_SUBTRACT, '-'},       {VK_DECIMAL, '.'},
    {VK_DELETE, kKeyDelete},
};

// A key as the key table names it: the keys above by the table, F1 to F12
// and the keypad's digits by their order, any other by the character it
// types without Shift in the keyboard's layout (as SDL names a key).
int32_t table_key(WPARAM vk) {
  for (const VirtualKey& k : kVirtualKeys)
    if (k.vk == vk) return k.key;
  if (vk >= VK_F1 && vk <= VK_F12) return function_key(static_cast<int>(vk - VK_F1) + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + static_cast<int32_t>(vk - VK_NUMPAD0);
  const UINT typed = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR);
  constexpr UINT kDeadKey = 0x80000000u;  // an accent waiting for its letter
  if (typed == 0 || (typed & kDeadKey) || typed >= 128) return kKeyNone;
  return text::ascii_lower(static_cast<char>(typed));
}

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool shift_held() { return held(VK_SHIFT); }

Modifiers modifiers() { return {.shift = held(VK_SHIFT), .ctrl = held(VK_CONTROL), .alt = held(VK_MENU)}; }

// The window's cursors: the arrow, the knob's two halves (an arrow up or
// down) and the hand.
enum CursorKind { kCursorArrow, kCursorUp, kCursorDown, kCursorHand, kCursorKinds };

// A 16 x 16 arrow pointing up or down, black with a white edge, in a cursor
// of the system's size.
HCURSOR arrow_cursor(bool up) {
  const int w = GetSystemMetrics(SM_CXCURSOR), h = GetSystemMetrics(SM_CYCURSOR);
  if (w < 16 || h < 16) return LoadCursorW(nullptr, IDC_ARROW);
  const int row_bytes = (w + 15) / 16 * 2;  // rows are whole 16-bit words
  std::vector<BYTE> keep(static_cast<size_t>(row_bytes) * h, 0xFF), invert(static_cast<size_t>(row_bytes) * h, 0);
  for (int row = 0; row < 16; ++row) {
    const int r = up ? row : 15 - row;
    const int half = row < 8 ? row : 2;  // the head widens, then a stem
    for (int x = 7 - half; x <= 8 + half; ++x) {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      keep[r * row_bytes + x / 8] &= static_cast<BYTE>(~bit);
      const bool edge = x == 7 - half || x == 8 + half;
      if (edge) invert[r * row_bytes + x / 8] |= bit;  // white; black inside
    }
  }
  return CreateCursor(GetModuleHandleW(nullptr), 7, up ? 0 : 15, w, h, keep.data(), invert.data());
}

class Win32Window {
 public:
  Win32Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir, Workbench& bench)
      : cockpit_(cockpit),
        bench_(bench),
        controls_(cockpit, bench, scale),
        screenshot_dir_(std::move(screenshot_dir)) {}
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  bool open(std::string* error);
  // Handles every queued message; false once the window has closed.
  bool handle_messages();
  void step(double real_dt);
  int wait_ms() const { return controls_.wait_ms(); }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void key_down(WPARAM vk);
  void press(LPARAM at, MouseButton button, WPARAM state);
  void release(MouseButton button, WPARAM state);
  void pointer_moved(LPARAM at);
  void wheel(WPARAM wparam, LPARAM at);
  void follow_window_size();
  bool make_frame(std::string* error);
  void remake_if_moved();
  void present();
  void paint();
  void take_screenshot();
  bool save_screenshot(const std::string& path, std::string* error);
  HCURSOR cursor_for(int id) const;

  host::Cockpit& cockpit_;
  Workbench& bench_;
  WindowControls controls_;
  WindowFrame frame_;
  std::string screenshot_dir_;
  HWND hwnd_ = nullptr;
  bool registered_ = false;
  HCURSOR cursors_[kCursorKinds] = {};
  int geometry_ = -1;        // the controls' geometry the frame was made for
  bool present_all_ = true;  // the window needs the whole picture again
  bool tracking_leave_ = false;
  bool captured_ = false;  // the mouse is ours while a button is held
  int wheel_rest_ = 0;     // wheel movement short of a whole step
  int next_screenshot_ = 1;
  bool title_unsaved_ = false;
  int grown_px_ = 0;  // for the docked token panel
};

Win32Window::~Win32Window() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (cursors_[kCursorUp]) DestroyCursor(cursors_[kCursorUp]);
  if (cursors_[kCursorDown]) DestroyCursor(cursors_[kCursorDown]);
  if (registered_) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

bool Win32Window::open(std::string* error) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  cursors_[kCursorArrow] = LoadCursorW(nullptr, IDC_ARROW);
  cursors_[kCursorUp] = arrow_cursor(true);
  cursors_[kCursorDown] = arrow_cursor(false);
  cursors_[kCursorHand] = LoadCursorW(nullptr, IDC_HAND);
  const WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                                 .style = 0,
                                 .lpfnWndProc = procedure,
                                 .cbClsExtra = 0,
                                 .cbWndExtra = 0,
                                 .hInstance = instance,
                                 .hIcon = nullptr,
                                 .hCursor = nullptr,  // set by the pointer's place
                                 .hbrBackground = nullptr,
                                 .lpszMenuName = nullptr,
                                 .lpszClassName = kClassName,
                                 .hIconSm = nullptr};
  if (RegisterClassExW(&window_class) == 0) {
    *error = "cannot open a window: " + text::error_text(GetLastError());
    return false;
  }
  registered_ = true;
  // The panel at its zoom, or as much of it as the monitor's work area holds.
  const ZoomView& view = controls_.view();
  int width = std::max(1, view.content_w()), height = std::max(1, view.content_h()) + kStatusBarPx;
  POINT pointer{};
  GetCursorPos(&pointer);
  MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
  GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const int work_x = monitor.rcWork.left, work_y = monitor.rcWork.top;
  const int work_w = monitor.rcWork.right - work_x, work_h = monitor.rcWork.bottom - work_y;
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
  const int frame_w = (outer.right - outer.left) - width, frame_h = (outer.bottom - outer.top) - height;
  const int room_w = work_w - kScreenMarginPx - frame_w, room_h = work_h - kScreenMarginPx - frame_h;
  const bool clipped = width > room_w || height > room_h;
  if (clipped) {
    width = std::max(1, std::min(width, room_w));
    height = std::max(1, std::min(height, room_h));
  }
  const int outer_w = width + frame_w, outer_h = height + frame_h;
  hwnd_ =
      CreateWindowExW(0, kClassName, kTitle, kStyle, work_x + std::max(0, (work_w - outer_w) / 2),
                      work_y + std::max(0, (work_h - outer_h) / 2), outer_w, outer_h, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) {
    *error = "cannot open a window: " + text::error_text(GetLastError());
    return false;
  }
  follow_window_size();
  if (clipped) {
    controls_.fit();
    controls_.set_status("the panel is larger than the screen: fitted (1 for actual size)");
  }
  if (!make_frame(error)) return false;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  present();
  return true;
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      key_down(wparam);
      return 0;
    case WM_SYSKEYDOWN:
      // F10 arrives here; with Alt held the system's own keys (Alt+F4) stay the system's.
      if ((lparam & (1 << 29)) == 0) {
        key_down(wparam);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      press(lparam, MouseButton::Left, wparam);
      return 0;
    case WM_MBUTTONDOWN:
      press(lparam, MouseButton::Middle, wparam);
      return 0;
    case WM_LBUTTONUP:
      release(MouseButton::Left, wparam);
      return 0;
    case WM_MBUTTONUP:
      release(MouseButton::Middle, wparam);
      return 0;
    case WM_CAPTURECHANGED:
      // The mouse taken away mid-press (another window, a system dialog):
      // nothing stays held.
      if (captured_ && reinterpret_cast<HWND>(lparam) != hwnd_) {
        captured_ = false;
        controls_.release(MouseButton::Left);
        controls_.release(MouseButton::Middle);
      }
      return 0;
    case WM_MOUSEMOVE:
      pointer_moved(lparam);
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      controls_.leave();
      return 0;
    case WM_MOUSEWHEEL:
      wheel(wparam, lparam);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(cursor_for(controls_.cursor()));
        return TRUE;
      }
      break;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) {
        follow_window_size();
        remake_if_moved();
        present();
      }
      return 0;
    case kWmDpiChanged: {
      // Moved to a monitor of another DPI: the system's suggested size and
      // place; the picture stays in device pixels.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the frame covers the whole client area
    case WM_PAINT:
      paint();
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void Win32Window::key_down(WPARAM vk) {
  const KeyOutcome out = controls_.key(table_key(vk), shift_held(), held(VK_CONTROL));
  if (out.screenshot) take_screenshot();
  if (out.widen_px != 0) {
    // The token panel docks beside the panel: the window grows by its width
    // as far as the screen allows (and shrinks back by as much), the
    // panel's view keeping its size.
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int outer_w = outer.right - outer.left;
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int room = monitor.rcWork.right - monitor.rcWork.left - kScreenMarginPx;
    const int change = out.widen_px > 0 ? token_panel_growth(out.widen_px, outer_w, room) : -grown_px_;
    grown_px_ += change;
    SetWindowPos(hwnd_, nullptr, 0, 0, std::max(1, outer_w + change), outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    follow_window_size();
  }
  if (out.quit) DestroyWindow(hwnd_);
}

// Client coordinates, signed: a captured drag reports places left of and
// above the window as negative.
double x_of(LPARAM at) { return static_cast<short>(LOWORD(at)); }
double y_of(LPARAM at) { return static_cast<short>(HIWORD(at)); }

void Win32Window::press(LPARAM at, MouseButton button, WPARAM state) {
  captured_ = true;
  SetCapture(hwnd_);  // a drag goes on outside the window
  controls_.press(x_of(at), y_of(at), button,
                  Modifiers{.shift = (state & MK_SHIFT) != 0, .ctrl = (state & MK_CONTROL) != 0, .alt = held(VK_MENU)});
}

void Win32Window::release(MouseButton button, WPARAM state) {
  controls_.release(button);
  if ((state & (MK_LBUTTON | MK_MBUTTON)) == 0 && captured_) {
    captured_ = false;
    ReleaseCapture();
  }
}

void Win32Window::pointer_moved(LPARAM at) {
  if (!tracking_leave_) {
    TRACKMOUSEEVENT leave{.cbSize = sizeof(TRACKMOUSEEVENT), .dwFlags = TME_LEAVE, .hwndTrack = hwnd_};
    tracking_leave_ = TrackMouseEvent(&leave) != FALSE;
  }
  controls_.move(x_of(at), y_of(at), modifiers());
  SetCursor(cursor_for(controls_.cursor()));
}

void Win32Window::wheel(WPARAM wparam, LPARAM at) {
  // Fine-grained wheels send parts of a step: whole steps are handed on.
  wheel_rest_ += GET_WHEEL_DELTA_WPARAM(wparam);
  const int steps = wheel_rest_ / WHEEL_DELTA;
  wheel_rest_ -= steps * WHEEL_DELTA;
  POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};  // on the screen
  ScreenToClient(hwnd_, &p);
  controls_.wheel(p.x, p.y, steps);
}

HCURSOR Win32Window::cursor_for(int id) const {
  if (id == CURSOR_UP) return cursors_[kCursorUp];
  if (id == CURSOR_DOWN) return cursors_[kCursorDown];
  if (id == CURSOR_HAND || id == CURSOR_GRAB) return cursors_[kCursorHand];
  return cursors_[kCursorArrow];
}

void Win32Window::follow_window_size() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  controls_.resize(client.right - client.left, client.bottom - client.top);
}

bool Win32Window::make_frame(std::string* error) {
  geometry_ = controls_.geometry();
  present_all_ = true;
  return frame_.make(controls_, error);
}

void Win32Window::remake_if_moved() {
  if (controls_.geometry() == geometry_) return;
  std::string error;
  if (!make_frame(&error)) controls_.set_status(error);
}

bool Win32Window::handle_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    DispatchMessageW(&message);
  }
  return hwnd_ != nullptr;
}

void Win32Window::step(double real_dt) {
  controls_.step(real_dt);
  // The title tells of unsaved edits of the layout.
  const bool unsaved = bench_.editor().unsaved();
  if (unsaved != title_unsaved_) {
    title_unsaved_ = unsaved;
    SetWindowTextW(hwnd_, unsaved ? kUnsavedTitle : kTitle);
  }
  remake_if_moved();
  present();
}

// Copies the rows y0 to y1 of the frame, columns x0 to x1, to the same place
// in the window: the rows handed over as a top-down picture of their own.
void copy_to_window(HDC dc, const WindowFrame& frame, const render::PixelBox& box) {
  const render::PixelBox b = box.clipped({0, 0, frame.width(), frame.height()});
  if (b.empty()) return;
  const int rows = b.y1 - b.y0;
  BITMAPINFO picture{};
  picture.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                       .biWidth = frame.width(),
                       .biHeight = -rows,
                       .biPlanes = 1,
                       .biBitCount = 32,
                       .biCompression = BI_RGB};
  SetDIBitsToDevice(dc, b.x0, b.y0, b.x1 - b.x0, rows, b.x0, 0, 0, rows, frame.pixels() + b.y0 * frame.stride(),
                    &picture, DIB_RGB_COLORS);
}

// Draws what changed and copies the changed boxes to the window. Nothing
// changed, nothing copied.
void Win32Window::present() {
  if (hwnd_ == nullptr) return;
  frame_.draw(cockpit_, bench_, controls_);
  const host::Damage& changed = frame_.changed();
  if (changed.empty() && !present_all_) return;
  HDC dc = GetDC(hwnd_);
  if (present_all_) {
    copy_to_window(dc, frame_, {0, 0, frame_.width(), frame_.height()});
  } else {
    for (const render::PixelBox& box : changed) copy_to_window(dc, frame_, box);
  }
  ReleaseDC(hwnd_, dc);
  present_all_ = false;
}

// Uncovered, restored, or shown for the first time: the frame as drawn last.
void Win32Window::paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd_, &paint);
  const RECT& r = paint.rcPaint;
  copy_to_window(dc, frame_, {r.left, r.top, r.right, r.bottom});
  EndPaint(hwnd_, &paint);
}

void Win32Window::take_screenshot() {
  // What the keys before it asked for (the overlay, a zoom) is shown first:
  // the screenshot is the window as it stands after them.
  remake_if_moved();
  present();
  std::string error;
  const std::string path = claim_screenshot_path(screenshot_dir_, &next_screenshot_, &error);
  const bool saved = !path.empty() && save_screenshot(path, &error);
  if (!saved && !path.empty()) DeleteFileW(text::wide_text(path).c_str());  // the name claimed for it, still empty
  controls_.set_status(saved ? "saved " + path : error);
}

// The panel's view as the window shows it (the frame holds exactly what was
// copied to the window), without the token panel and the status line.
bool Win32Window::save_screenshot(const std::string& path, std::string* error) {
  const Rect view = controls_.layout().view;
  const int w = std::clamp(view.width, 1, frame_.width() - view.x);
  const int h = std::clamp(view.height, 1, frame_.height() - view.y);
  std::vector<uint32_t> shot(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(frame_.pixels() + (view.y + y) * frame_.stride()) + view.x;
    // The window is opaque: written as such.
    for (int x = 0; x < w; ++x) shot[static_cast<size_t>(y) * w + x] = row[x] | 0xFF000000u;
  }
  const render::PixelView picture{.data = shot.data(), .width = w, .height = h, .stride_px = w};
  return output::write_png(path, picture, error);
}

}  // namespace

// A Windows session always has a desktop to open the window on.
std::string display_problem() { return ""; }

int run_window(host::Cockpit& cockpit, const Setup& setup, const layout::PanelConfig& layout, View view, double scale,
               const std::string& screenshot_dir) {
  become_dpi_aware();
  Workbench bench(cockpit, setup, layout);
  bench.set_view(view);
  const std::unique_ptr<PanelStore> files = make_file_store();
  bench.open_for_editing(files.get());
  Win32Window window(cockpit, scale, screenshot_dir, bench);
  std::string error;
  if (!window.open(&error)) {
    std::fprintf(stderr, "valdane-preview: %s\n", error.c_str());
    return 1;
  }
  LARGE_INTEGER frequency{}, last{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&last);
  // Sleeps until a message arrives or the next step is due: a still or
  // paused panel costs nothing between messages.
  while (true) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(window.wait_ms()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (!window.handle_messages()) break;
    QueryPerformanceCounter(&now);
    window.step(static_cast<double>(now.QuadPart - last.QuadPart) / static_cast<double>(frequency.QuadPart));
    last = now;
  }
  return 0;
}

}  // namespace preview
