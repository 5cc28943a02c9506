// The small form library under the canopy tool: an application object, forms
// that load their design and create their controls, a label and a push button,
// and the two file services the tool needs.
//
// Two implementations share this interface: vcl_win32.cpp builds real Win32
// windows; vcl_headless.cpp keeps the same state in memory for the native
// tests. The tool's form builds unchanged against either.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vcl {

using String = std::wstring;

// The library's exception class: the program entry shows any that escapes it.
class Exception {
 public:
  explicit Exception(String message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  const String& Message() const { return message_; }

 private:
  String message_;
};

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component belongs to its owner, which destroys it; the owner keeps its
// components in creation order.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  std::span<TComponent* const> Components() const { return components_; }

 protected:
  // Destroys the owned components, newest first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

// --- Designed properties

// Colours as the library stores them: system colours carry the high byte.
using TColor = uint32_t;
inline constexpr TColor clWindowText = 0xFF000008;  // the system's window-text colour

// The system's DEFAULT_CHARSET: the font's character set follows the locale.
inline constexpr uint8_t kDefaultCharset = 1;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle : uint8_t { bsSizeable, bsDialog };
enum TPosition : uint8_t { poDesigned, poScreenCenter };

struct TFontDesign {
  uint8_t Charset;
  TColor Color;
  int Height;  // negative: character height in pixels at the design's pixels per inch
  const wchar_t* Name;
  TFontStyles Style;
};

// The form's own designed properties.
struct TFormProperties {
  const wchar_t* ClassName;  // also the window class
  int Left;
  int Top;
  int ClientWidth;
  int ClientHeight;
  TFormBorderStyle BorderStyle;
  const wchar_t* Caption;
  TPosition Position;
  TFontDesign Font;
  int PixelsPerInch;  // sizes above are in pixels at this density
};

class TLabel;
class TButton;

// One control of a designed form. Exactly one of Label and Button names the
// form's field that receives the control; Alignment belongs to labels,
// TabOrder and OnClick to buttons.
template <class FormClass>
struct TControlDesign {
  TLabel* FormClass::*Label;
  TButton* FormClass::*Button;
  int Left;
  int Top;
  int Width;
  int Height;
  TAlignment Alignment;
  const wchar_t* Caption;
  int TabOrder;
  void (FormClass::*OnClick)(TObject* Sender);
};

template <class FormClass>
struct TFormDesign {
  TFormProperties Form;
  std::span<const TControlDesign<FormClass>> Controls;  // in the order the form declares them
};

struct TBounds {
  int Left;
  int Top;
  int Width;
  int Height;
};

// --- Forms and controls

class TForm;

// A child control of a form: a native child window on Win32.
class TControl : public TComponent {
 public:
  ~TControl() override;
  TForm* Parent() const { return parent_; }
  const TBounds& Bounds() const { return bounds_; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void* Handle() const { return handle_; }

 protected:
  TControl(TForm* parent, const TBounds& bounds, const wchar_t* caption);
  void* handle_ = nullptr;  // the native window, where there is one

 private:
  TForm* parent_;
  TBounds bounds_;
  String caption_;
  bool enabled_ = true;
};

// A line of static text (a STATIC control on Win32).
class TLabel : public TControl {
 public:
  TLabel(TForm* parent, const TBounds& bounds, const wchar_t* caption, TAlignment alignment);
  TAlignment Alignment() const { return alignment_; }

 private:
  TAlignment alignment_;
};

// A push button (a BUTTON control on Win32). A press of an enabled button calls
// OnClick with the button as sender.
class TButton : public TControl {
 public:
  TButton(TForm* parent, const TBounds& bounds, const wchar_t* caption, int tab_order);
  int TabOrder() const { return tab_order_; }
  TNotifyEvent OnClick;
  void Click();

 private:
  int tab_order_;
};

// A top-level window holding the controls of its design.
class TForm : public TComponent {
 public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  const TFormProperties& Design() const { return design_; }
  bool Visible() const { return visible_; }
  void Show();
  // Closing the application's main form ends the application.
  void Close();

  // Creates the native window from the form's designed properties; the
  // controls follow through LoadDesign.
  void ApplyDesign(const TFormProperties& design);
  // Called once every designed control exists: sets the tab order.
  void DesignLoaded();
  void* Handle() const { return handle_; }
  void* FontHandle() const { return font_; }

 private:
  TFormProperties design_{};
  bool visible_ = false;
  void* handle_ = nullptr;
  void* font_ = nullptr;
};

// Loads a form's design: its own properties, then each control, bound to the
// form's field and click handler that the design names.
template <class FormClass>
void LoadDesign(FormClass& form, const TFormDesign<FormClass>& design) {
  form.ApplyDesign(design.Form);
  for (const TControlDesign<FormClass>& control : design.Controls) {
    const TBounds bounds{control.Left, control.Top, control.Width, control.Height};
    if (control.Label) form.*control.Label = new TLabel(&form, bounds, control.Caption, control.Alignment);
    if (control.Button) {
      TButton* button = new TButton(&form, bounds, control.Caption, control.TabOrder);
      if (control.OnClick) {
        button->OnClick = [&form, handler = control.OnClick](TObject* sender) { (form.*handler)(sender); };
      }
      form.*control.Button = button;
    }
  }
  form.DesignLoaded();
}

// --- The application

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}

  void Initialize();
  // Creates a form owned by the application; the first becomes the main form.
  template <class FormClass>
  void CreateForm(FormClass** reference) {
    FormClass* form = new FormClass(this);
    *reference = form;
    if (!main_form_) main_form_ = form;
  }
  TForm* MainForm() const { return main_form_; }
  // Shows the main form and handles its messages until the application ends.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The standard display of an exception: a message box with its message.
  void ShowException(const Exception& exception);
  // Full path of the running program.
  String ExeName() const;
  // The program's file name without folder and extension.
  String Title() const;

 protected:
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* const Application;

// The text that the exception display shows: the message, ending in a full stop.
String ExceptionDisplayText(const String& message);

// --- Files

// The folder part of a file name: everything up to and including its last
// path delimiter (on Windows a backslash or a colon).
String ExtractFilePath(const String& file_name);

// A file opened for reading in binary mode, as the C library's "rb" opens it;
// closed when this goes out of scope.
class TInputFile {
 public:
  explicit TInputFile(const String& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_;
};

// Gives a file a new name. Never replaces an existing file: when the new name
// is taken, or the old one is missing, both stay as they were and this returns
// false.
bool RenameFile(const String& old_name, const String& new_name);

}  // namespace vcl
