// Win32 side of the form library. A form is a top-level window that the
// system's dialog manager runs (tab order, Enter and Esc, focus on
// activation); labels and buttons are the system's STATIC and BUTTON
// controls, so screen readers and automation see and press real windows.
// Every file service goes through the wide-character calls, in the
// extended-length form where a path is too long for the plain one.
#include <windows.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "canopy/vcl/paths.h"
#include "canopy/vcl/vcl.h"

namespace vcl {

// Builds real windows from form designs and carries their messages back to the component objects.
// A form must take its design before its controls are created, since each control needs the form's
// window as parent and its font; the buttons can be put in tab order only after that. Each window
// holds its component's pointer in its user data, and the window procedure follows it to turn
// clicks and close requests into Click and Close. The single Application object pumps the messages
// until Terminate. Failing window creation throws, while the file and resource services report
// failure through what they return.
static_assert(kDefaultCharset == DEFAULT_CHARSET);

namespace {

// Control ids start clear of IDOK and IDCANCEL, which the dialog manager
// sends for Enter and Esc.
constexpr int kFirstControlId = 100;
constexpr int kDesignPixelsPerInch = 96;

HWND window_of(void* handle) { return static_cast<HWND>(handle); }

HINSTANCE program_instance() { return GetModuleHandleW(nullptr); }

// On failure the system leaves the text null and the length 0, which gives an empty string. The
// loop strips the ending so the text can close a longer message: "Access is denied.\r\n" becomes
// "Access is denied".
String system_error_text(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  String result(text ? text : L"", length);
  LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L'.')) {
    result.pop_back();
  }
  return result;
}

// Reads the thread's last error, so call it straight after the failing call, before another system
// call can overwrite the code.
[[noreturn]] void throw_system_error(const wchar_t* what) {
  throw Exception(String(what) + L": " + system_error_text(GetLastError()));
}

int screen_pixels_per_inch() {
  HDC screen = GetDC(nullptr);
  const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixels_per_inch > 0 ? pixels_per_inch : kDesignPixelsPerInch;
}

// Designed sizes follow the screen's density, as the design was made at its own.
int scaled(int design_px, const TForm& form) {
  const int design_pixels_per_inch = form.Design().PixelsPerInch;
  if (design_pixels_per_inch <= 0) return design_px;
  // MulDiv keeps a 64-bit product and rounds to nearest: 75 pixels designed at 96 per inch become
  // 113 on a 144 per inch screen (112.5 rounded up).
  return MulDiv(design_px, screen_pixels_per_inch(), design_pixels_per_inch);
}

COLORREF color_ref(TColor color) {
  constexpr TColor kSystemColor = 0xFF000000;
  // A top byte of FF marks an index into the system colours, held in the low byte: 0xFF000008 asks
  // for system colour 8, while 0x000000FF passes through as plain red.
  return (color & kSystemColor) == kSystemColor ? GetSysColor(static_cast<int>(color & 0xFF)) : color;
}

HICON application_icon() {
  static const HICON icon = [] {
    HICON loaded = LoadIconW(program_instance(), L"MAINICON");
    return loaded ? loaded : LoadIconW(nullptr, IDI_APPLICATION);
  }();
  return icon;
}

// The first call measures, counting the terminator because the input length is -1: "abc" gives 4,
// so the string is sized to 3 and the terminator lands on the string's own. A failed conversion
// gives 0 and an empty result.
String widen(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  String result(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, result.data(), length);
  return result;
}

// Exceptions must not unwind through the system's window code: the message
// loop shows any that a handler lets escape and carries on.
void show_escaped_exception() {
  try {
    // Rethrows the exception being handled so that its type can be sorted out here, so this may be
    // called only from inside a catch block; elsewhere the bare throw would end the program.
    throw;
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (const std::exception& exception) {
    Application->ShowException(Exception(widen(exception.what())));
  } catch (...) {
    Application->ShowException(Exception(L"Unknown exception"));
  }
}

TComponent* component_of(HWND window) {
  // The stored value was a TComponent pointer, so it must be read back as exactly that type;
  // callers then use dynamic_cast to reach the form or button. A window with nothing stored gives
  // null.
  return reinterpret_cast<TComponent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A press of a greyed button does nothing, whoever sends it.
void press(HWND form_window, HWND button_window) {
  auto* button = dynamic_cast<TButton*>(component_of(button_window));
  if (!button || !button->Enabled()) return;
  try {
    button->Click();
  } catch (...) {
    show_escaped_exception();
  }
  // A handler that greys the focused button leaves the keyboard nowhere:
  // give the focus to the first control in tab order that takes it.
  const HWND focus = GetFocus();
  // Focus moves only while this form is still the active window, so a handler that brought up
  // another window keeps the focus there.
  if (GetActiveWindow() == form_window && (!focus || !IsWindowEnabled(focus))) {
    if (HWND first = GetNextDlgTabItem(form_window, nullptr, FALSE)) {
      // WM_NEXTDLGCTL, unlike a bare SetFocus, lets the dialog manager update its default button
      // too.
      SendMessageW(form_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
  }
}

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages that arrive during window creation, before the pointer is stored, or after the
  // destructor clears it find no form here and get the default handling.
  auto* form = dynamic_cast<TForm*>(component_of(window));
  if (form) {
    switch (message) {
      case WM_COMMAND:
        // BN_CLICKED is 0, so the code alone does not prove a click. The Enter and Esc commands
        // carry no control window when no control has their id, and the lparam test leaves them to
        // the default handling.
        if (HIWORD(wparam) == BN_CLICKED && lparam) {
          press(window, reinterpret_cast<HWND>(lparam));
          return 0;
        }
        break;
      case WM_CLOSE:
        try {
          form->Close();
        } catch (...) {
          show_escaped_exception();
        }
        // Returning here keeps the dialog manager's own close handling, which would turn the
        // request into a cancel command, from running as well.
        return 0;
      case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, color_ref(form->Design().Font.Color));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The system owns this brush, so it must not be deleted. It matches the text background
        // set above, so a label blends into the form.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
    }
  }
  return DefDlgProcW(window, message, wparam, lparam);
}

void register_form_class(const wchar_t* class_name) {
  WNDCLASSEXW existing{.cbSize = sizeof existing};
  // Several forms may share a class name; registering it a second time would fail, so an existing
  // class is reused.
  if (GetClassInfoExW(program_instance(), class_name, &existing)) return;
  const WNDCLASSEXW form_class{
      .cbSize = sizeof form_class,
      .style = CS_DBLCLKS,
      .lpfnWndProc = form_procedure,
      .cbWndExtra = DLGWINDOWEXTRA,  // the dialog manager keeps its state here
      .hInstance = program_instance(),
      .hIcon = application_icon(),
      .hCursor = LoadCursorW(nullptr, IDC_ARROW),
      .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
      .lpszClassName = class_name,
  };
  if (!RegisterClassExW(&form_class)) throw_system_error(L"Cannot register the window class");
}

HWND create_control(TControl& control, const wchar_t* window_class, DWORD style) {
  TForm& form = *control.Parent();
  const TBounds& bounds = control.Bounds();
  // Counts on the control being in the form's component list already: with one component the id is
  // 100 + 1 - 1 = 100, with two it is 101.
  const auto id = static_cast<INT_PTR>(kFirstControlId + form.Components().size() - 1);
  HWND window = CreateWindowExW(0, window_class, control.Caption().c_str(), WS_CHILD | WS_VISIBLE | style,
                                scaled(bounds.Left, form), scaled(bounds.Top, form), scaled(bounds.Width, form),
                                scaled(bounds.Height, form), window_of(form.Handle()), reinterpret_cast<HMENU>(id),
                                program_instance(), nullptr);
  if (!window) throw_system_error(L"Cannot create a control");
  // The cast to TComponent comes before the pointer becomes an integer, because component_of reads
  // it back as that type and a derived pointer may hold a different address.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<TComponent*>(&control)));
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form.FontHandle()), FALSE);
  return window;
}

}  // namespace

// --- Controls

TControl::~TControl() {
  if (handle_) DestroyWindow(window_of(handle_));
}

void TControl::SetCaption(const String& caption) {
  caption_ = caption;
  if (handle_) SetWindowTextW(window_of(handle_), caption_.c_str());
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle_) EnableWindow(window_of(handle_), enabled);
}

TLabel::TLabel(TForm* parent, const TControlProperties& properties)
    : TControl(parent, properties), alignment_(properties.Alignment), auto_size_(properties.AutoSize) {
  const DWORD alignment_style = alignment_ == taCenter ? SS_CENTER : alignment_ == taRightJustify ? SS_RIGHT : SS_LEFT;
  // The base constructor has to finish first, since create_control reads the parent, bounds and
  // caption from it.
  handle_ = create_control(*this, L"STATIC", alignment_style);
}

TButton::TButton(TForm* parent, const TControlProperties& properties)
    : TControl(parent, properties), OnClick(properties.OnClick), tab_order_(properties.TabOrder) {
  handle_ = create_control(*this, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
}

// --- Forms

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}

TForm::~TForm() {
  // Controls go first, while their windows still exist: destroying the form's window would destroy
  // its child windows too and leave the controls with dead handles.
  DestroyComponents();
  if (handle_) {
    // DestroyWindow still sends messages to the window procedure; clearing the pointer keeps them
    // away from a form that is half destroyed.
    SetWindowLongPtrW(window_of(handle_), GWLP_USERDATA, 0);
    DestroyWindow(window_of(handle_));
  }
  // The font goes last because the windows were told to draw with it.
  if (font_) DeleteObject(static_cast<HFONT>(font_));
}

void TForm::ApplyDesign(const TFormProperties& design) {
  design_ = design;
  register_form_class(design_.ClassName.c_str());

  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD ex_style = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;
  if (design_.BorderStyle == bsDialog) {
    ex_style |= WS_EX_DLGMODALFRAME;
  } else {
    style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  }
  RECT frame{0, 0, scaled(design_.ClientWidth, *this), scaled(design_.ClientHeight, *this)};
  // The design gives the client area, so the frame and caption are added around it to get the
  // outer size that CreateWindowExW expects.
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = design_.Left;
  int top = design_.Top;
  if (design_.Position == poScreenCenter) {
    // A 400 pixel wide window on a 1920 pixel wide primary screen starts at (1920 - 400) / 2 =
    // 760.
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  HWND window = CreateWindowExW(ex_style, design_.ClassName.c_str(), design_.Caption.c_str(), style, left, top, width,
                                height, nullptr, nullptr, program_instance(), nullptr);
  if (!window) throw_system_error(L"Cannot create the window");
  handle_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<TComponent*>(this)));

  const TFontDesign& font = design_.Font;
  font_ = CreateFontW(scaled(font.Height, *this), 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                      (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                      font.Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
  if (!font_) throw_system_error(L"Cannot create the font");
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

// The dialog manager tabs through child windows in their stacking order.
void TForm::DesignLoaded() {
  std::vector<TButton*> buttons;
  for (TComponent* component : Components()) {
    if (auto* button = dynamic_cast<TButton*>(component)) buttons.push_back(button);
  }
  // Buttons with equal tab orders keep their order in the component list.
  std::ranges::stable_sort(buttons, {}, &TButton::TabOrder);
  for (TButton* button : buttons) {
    // Each button goes beneath those placed before it, so orders 2, 0, 1 end up stacked 0, 1, 2
    // from the top.
    SetWindowPos(static_cast<HWND>(button->Handle()), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TForm::Show() {
  ShowWindow(window_of(handle_), SW_SHOW);
  UpdateWindow(window_of(handle_));
  visible_ = true;
}

// Closing the main form ends the message loop; another form is only hidden, so its object and
// window live on and Show can bring it back.
void TForm::Close() {
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  ShowWindow(window_of(handle_), SW_HIDE);
  visible_ = false;
}

// --- The application

namespace {
TApplication application;
}  // namespace
TApplication* const Application = &application;

void TApplication::Initialize() { application_icon(); }

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 for an error, and both end the loop. The flag
  // also stops it at once when Terminate ran inside a handler.
  while (!terminated_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Messages that the dialog manager handles, such as Tab, are already dispatched and must not
    // be dispatched again.
    if (IsDialogMessageW(window_of(main_form_->Handle()), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::ShowException(const Exception& exception) {
  // A visible main form owns the box and is disabled while it is open; before the form is shown
  // the box stands alone.
  HWND owner = main_form_ && main_form_->Visible() ? window_of(main_form_->Handle()) : nullptr;
  MessageBoxW(owner, ExceptionDisplayText(exception.Message()).c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

String TApplication::ExeName() const {
  // The buffer grows until the whole path fits: a program may lie deeper than
  // the plain path limit.
  constexpr size_t kLongestPath = 32768;
  String path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return String();
    // A cut-off path reports the full buffer size, so only a smaller length proves it whole. A 300
    // character path fills 260, then fits in 520. Doubling ends at 33280, past the longest path,
    // where failure gives an empty string.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() > kLongestPath) return String();
    path.resize(path.size() * 2);
  }
}

// --- Resources

std::optional<std::string_view> ProgramResource(const String& name) {
  HRSRC resource = FindResourceW(program_instance(), name.c_str(), RT_RCDATA);
  if (!resource) return std::nullopt;
  HGLOBAL loaded = LoadResource(program_instance(), resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  // The view points into the loaded module's own memory, so nothing is copied or freed and it
  // stays valid while the program's module is loaded.
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(program_instance(), resource));
}

// --- Files

String ExtractFilePath(const String& file_name) { return FolderOf(file_name, kWindowsPathDelimiters); }

// A failed open leaves the file null rather than throwing, which is why the destructor tests it
// before closing.
TInputFile::TInputFile(const String& path) : file_(_wfopen(ExtendedLengthPath(path).c_str(), L"rb")) {}

TInputFile::~TInputFile() {
  if (file_) std::fclose(file_);
}

bool RenameFile(const String& old_name, const String& new_name) {
  // No MOVEFILE_REPLACE_EXISTING: an existing target makes the rename fail.
  return MoveFileExW(ExtendedLengthPath(old_name).c_str(), ExtendedLengthPath(new_name).c_str(), 0) != 0;
}

}  // namespace vcl
