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
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  // The name the form's design gives the component.
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }

 protected:
  // Destroys the owned components, newest first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  String name_;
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

// What a property left out of a design is: the library's defaults.
struct TFontDesign {
  uint8_t Charset = kDefaultCharset;
  TColor Color = clWindowText;
  int Height = -11;  // negative: character height in pixels at the design's pixels per inch
  String Name = L"MS Sans Serif";
  TFontStyles Style = 0;
};

// The form's own designed properties.
struct TFormProperties {
  String ClassName;  // also the window class
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TFormBorderStyle BorderStyle = bsSizeable;
  String Caption;
  TPosition Position = poDesigned;
  TFontDesign Font;
  int PixelsPerInch = 96;  // sizes above are in pixels at this density
  int TextHeight = 13;     // the font's line height at design time
};

struct TBounds {
  int Left;
  int Top;
  int Width;
  int Height;
};

// The designed properties of one control. Alignment and AutoSize belong to
// labels, TabOrder and OnClick to buttons; the form's description gives each
// class only its own.
struct TControlProperties {
  TBounds Bounds{};
  String Caption;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = true;
  int TabOrder = -1;
  TNotifyEvent OnClick;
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
  TControl(TForm* parent, const TControlProperties& properties);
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
  TLabel(TForm* parent, const TControlProperties& properties);
  TAlignment Alignment() const { return alignment_; }
  bool AutoSize() const { return auto_size_; }

 private:
  TAlignment alignment_;
  bool auto_size_;
};

// A push button (a BUTTON control on Win32). A press of an enabled button calls
// OnClick with the button as sender.
class TButton : public TControl {
 public:
  TButton(TForm* parent, const TControlProperties& properties);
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
  // controls follow as the form's description is read.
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

// --- The designed form
//
// A form's design lies in the program's resources as its text description
// (form_text.h), an RCDATA resource named after the form's class. Reading it
// creates the components it lists, assigns their properties, and binds them
// and their event handlers to the form's published fields and methods by name.

// The bytes of the RCDATA resource of that name (names compare without
// regard to case); none when the program carries no such resource.
std::optional<std::string_view> ProgramResource(const String& name);

template <class Member>
struct TPublishedMember;
template <class FormClass, class ComponentClass>
struct TPublishedMember<ComponentClass * FormClass::*> {
  using Form = FormClass;
  using Component = ComponentClass;
};

// A field that the design fills with the component of its name.
template <class FormClass>
struct TPublishedField {
  const wchar_t* Name;
  // Stores the component in the field; false when it is not of the field's class.
  bool (*Bind)(FormClass& form, TComponent* component);
};

template <auto Field>
bool BindPublished(typename TPublishedMember<decltype(Field)>::Form& form, TComponent* component) {
  auto* typed = dynamic_cast<typename TPublishedMember<decltype(Field)>::Component*>(component);
  if (!typed) return false;
  form.*Field = typed;
  return true;
}

// An event handler that the design may name.
template <class FormClass>
struct TPublishedMethod {
  const wchar_t* Name;
  void (FormClass::*Method)(TObject* Sender);
};

// What a form class shows its design: its name, which names its resource,
// and its published fields and methods.
template <class FormClass>
struct TFormClass {
  const wchar_t* ClassName;
  std::span<const TPublishedField<FormClass>> Fields;
  std::span<const TPublishedMethod<FormClass>> Methods;
};

// One form's published members, whatever its class.
struct TFormBinding {
  String ClassName;
  std::vector<String> FieldNames;
  std::function<bool(size_t field, TComponent* component)> BindField;
  std::function<TNotifyEvent(const String& method)> FindMethod;  // empty when there is none
};

// Reads the form's description from the resource named after its class:
// throws an Exception that names the resource and the line at the first
// fault (a malformed text, an unknown class or property, a component with no
// field, a field with no component, a handler the form does not have).
void ReadFormResource(TForm& form, const TFormBinding& binding);

// The inherited part of a designed form's construction: the form loads its
// design before its own constructor goes on.
template <class FormClass>
void InitInheritedComponent(FormClass& form, const TFormClass<FormClass>& form_class) {
  TFormBinding binding{.ClassName = form_class.ClassName};
  for (const TPublishedField<FormClass>& field : form_class.Fields) binding.FieldNames.emplace_back(field.Name);
  binding.BindField = [&form, &form_class](size_t field, TComponent* component) {
    return form_class.Fields[field].Bind(form, component);
  };
  binding.FindMethod = [&form, &form_class](const String& name) -> TNotifyEvent {
    for (const TPublishedMethod<FormClass>& method : form_class.Methods) {
      if (name == method.Name) {
        return [&form, handler = method.Method](TObject* sender) { (form.*handler)(sender); };
      }
    }
    return {};
  };
  ReadFormResource(form, binding);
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
