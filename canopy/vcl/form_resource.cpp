// Reading a form's design from its resource: the classes a design may create,
// the properties each of them takes, and the binding of components and event
// handlers to the form's published members. The same on every platform; only
// where the resource's bytes lie differs.
#include <algorithm>
#include <span>

#include "canopy/vcl/form_text.h"
#include "canopy/vcl/vcl.h"

namespace vcl {

namespace {

using form_text::Object;
using form_text::Property;
using form_text::Value;

// Where a fault lies, for its message: "Form resource TForm1, line 12: ...".
struct Context {
  String source;
  // Borrowed, not copied: the binding has to outlive the Context, which holds because both last
  // for one ReadFormResource call.
  const TFormBinding& binding;

  // Throws and never returns, so the checks below carry on without an else or a return after a
  // failed test.
  [[noreturn]] void Fail(int line, const String& what) const {
    throw Exception(source + L", line " + std::to_wstring(line) + L": " + what);
  }
  // For faults that belong to no single line: a resource that is not there, or a field no
  // component was given for.
  [[noreturn]] void Fail(const String& what) const { throw Exception(source + L": " + what); }
};

// One property as the rules below see it: the object it belongs to and its value.
struct Assignment {
  // All three are references into the caller's data, so an Assignment is good only for the one
  // rule call it is built for.
  const Context& context;
  const Object& object;
  const Property& property;

  String Where() const { return object.name + L"." + property.name; }
  [[noreturn]] void Fail(const String& what) const { context.Fail(property.line, Where() + L": " + what); }

  // The accessors below call this before they read the value, so a property of the wrong kind ends
  // in a message naming both kinds.
  void ExpectKind(Value::Kind kind) const {
    if (property.value.kind != kind) {
      Fail(String(L"expected ") + form_text::KindName(kind) + L", found " + form_text::KindName(property.value.kind));
    }
  }

  int Integer() const {
    ExpectKind(Value::Kind::kInteger);
    const int64_t value = property.value.integer;
    // The parsed number has 64 bits; 2147483648 is refused here, where the cast alone would change
    // its value.
    if (value < INT32_MIN || value > INT32_MAX) Fail(L"number out of range");
    return static_cast<int>(value);
  }

  String Text() const {
    ExpectKind(Value::Kind::kString);
    return property.value.text;
  }

  template <class T>
  struct Named {
    const wchar_t* name;
    T value;
  };

  // An identifier from a fixed list; the message lists what is accepted.
  template <class T>
  T OneOf(std::span<const Named<T>> names) const {
    ExpectKind(Value::Kind::kIdentifier);
    for (const Named<T>& named : names) {
      if (property.value.text == named.name) return named.value;
    }
    // Reached only when no name matched. For a Boolean given as Maybe the message ends "'Maybe' is
    // not one of False, True".
    String accepted;
    for (const Named<T>& named : names) accepted += (accepted.empty() ? L"" : L", ") + String(named.name);
    Fail(L"'" + property.value.text + L"' is not one of " + accepted);
  }

  bool Boolean() const {
    static constexpr Named<bool> kBooleans[] = {{L"False", false}, {L"True", true}};
    // The type is spelled out because a template argument cannot be deduced from an array that
    // still has to convert to a span.
    return OneOf<bool>(kBooleans);
  }

  // A number, or a name for one.
  template <class T>
  int64_t NumberOrName(std::span<const Named<T>> names) const {
    // The number comes back as 64 bits and unchecked, so each caller must test its own range
    // before narrowing it. A value that is neither a number nor an identifier fails in OneOf.
    if (property.value.kind == Value::Kind::kInteger) return property.value.integer;
    return OneOf<T>(names);
  }
};

// --- The properties of each class

template <class Record>
struct Rule {
  const wchar_t* name;
  // A plain function pointer: the rules' lambdas capture nothing, which lets the tables be
  // constexpr. The function both checks the value and stores it, and reports a bad one through the
  // assignment.
  void (*assign)(Record& record, const Assignment& assignment);
};

constexpr Assignment::Named<TFormBorderStyle> kBorderStyles[] = {{L"bsSizeable", bsSizeable}, {L"bsDialog", bsDialog}};
constexpr Assignment::Named<TPosition> kPositions[] = {{L"poDesigned", poDesigned},
                                                       {L"poScreenCenter", poScreenCenter}};
constexpr Assignment::Named<TAlignment> kAlignments[] = {
    {L"taLeftJustify", taLeftJustify}, {L"taRightJustify", taRightJustify}, {L"taCenter", taCenter}};
// Only these two can be written by name; any other character set has to be given as its number.
constexpr Assignment::Named<uint8_t> kCharsets[] = {{L"ANSI_CHARSET", 0}, {L"DEFAULT_CHARSET", kDefaultCharset}};
constexpr Assignment::Named<TColor> kColors[] = {{L"clWindowText", clWindowText}};
constexpr Assignment::Named<TFontStyle> kFontStyles[] = {
    {L"fsBold", fsBold}, {L"fsItalic", fsItalic}, {L"fsUnderline", fsUnderline}, {L"fsStrikeOut", fsStrikeOut}};

uint8_t charset_of(const Assignment& a) {
  const int64_t charset = a.NumberOrName<uint8_t>(kCharsets);
  // Tested before the cast, since 256 would otherwise wrap round to 0.
  if (charset < 0 || charset > 255) a.Fail(L"a character set is 0 to 255");
  return static_cast<uint8_t>(charset);
}

TColor color_of(const Assignment& a) {
  const int64_t color = a.NumberOrName<TColor>(kColors);
  // The range joins signed and unsigned 32-bit numbers, so a colour may be written either way: -1
  // and 4294967295 both pass, 4294967296 does not.
  if (color < INT32_MIN || color > UINT32_MAX) a.Fail(L"colour out of range");
  return static_cast<TColor>(color);
}

TFontStyles font_style_of(const Assignment& a) {
  a.ExpectKind(Value::Kind::kSet);
  // An empty set leaves this 0, no style at all; an element written twice changes nothing, as its
  // bits are merely or-ed in again.
  TFontStyles styles = 0;
  for (const String& element : a.property.value.elements) {
    const auto* style = std::ranges::find_if(kFontStyles, [&](const auto& named) { return element == named.name; });
    if (style == std::end(kFontStyles)) {
      a.Fail(L"'" + element + L"' is not a font style (fsBold, fsItalic, fsUnderline, fsStrikeOut)");
    }
    styles |= style->value;
  }
  return styles;
}

// Names are matched whole, dot included, so Font.Name is one entry and not a nested object. A
// property missing from the design keeps the default that TFormProperties gives it.
constexpr Rule<TFormProperties> kFormRules[] = {
    {L"Left", [](TFormProperties& f, const Assignment& a) { f.Left = a.Integer(); }},
    {L"Top", [](TFormProperties& f, const Assignment& a) { f.Top = a.Integer(); }},
    {L"ClientWidth", [](TFormProperties& f, const Assignment& a) { f.ClientWidth = a.Integer(); }},
    {L"ClientHeight", [](TFormProperties& f, const Assignment& a) { f.ClientHeight = a.Integer(); }},
    {L"BorderStyle",
     [](TFormProperties& f, const Assignment& a) { f.BorderStyle = a.OneOf<TFormBorderStyle>(kBorderStyles); }},
    {L"Caption", [](TFormProperties& f, const Assignment& a) { f.Caption = a.Text(); }},
    {L"Position", [](TFormProperties& f, const Assignment& a) { f.Position = a.OneOf<TPosition>(kPositions); }},
    {L"Font.Charset", [](TFormProperties& f, const Assignment& a) { f.Font.Charset = charset_of(a); }},
    {L"Font.Color", [](TFormProperties& f, const Assignment& a) { f.Font.Color = color_of(a); }},
    {L"Font.Height", [](TFormProperties& f, const Assignment& a) { f.Font.Height = a.Integer(); }},
    {L"Font.Name", [](TFormProperties& f, const Assignment& a) { f.Font.Name = a.Text(); }},
    {L"Font.Style", [](TFormProperties& f, const Assignment& a) { f.Font.Style = font_style_of(a); }},
    {L"PixelsPerInch", [](TFormProperties& f, const Assignment& a) { f.PixelsPerInch = a.Integer(); }},
    {L"TextHeight", [](TFormProperties& f, const Assignment& a) { f.TextHeight = a.Integer(); }},
};

using ControlRule = Rule<TControlProperties>;

// The rules labels and buttons share are defined once here and copied into both tables.
constexpr ControlRule kLeft = {L"Left",
                               [](TControlProperties& c, const Assignment& a) { c.Bounds.Left = a.Integer(); }};
constexpr ControlRule kTop = {L"Top", [](TControlProperties& c, const Assignment& a) { c.Bounds.Top = a.Integer(); }};
constexpr ControlRule kWidth = {L"Width",
                                [](TControlProperties& c, const Assignment& a) { c.Bounds.Width = a.Integer(); }};
constexpr ControlRule kHeight = {L"Height",
                                 [](TControlProperties& c, const Assignment& a) { c.Bounds.Height = a.Integer(); }};
constexpr ControlRule kCaption = {L"Caption", [](TControlProperties& c, const Assignment& a) { c.Caption = a.Text(); }};

// TabOrder and OnClick are absent, so either of them on a label is reported as a property the
// class does not have.
constexpr ControlRule kLabelRules[] = {
    kLeft,
    kTop,
    kWidth,
    kHeight,
    {L"Alignment", [](TControlProperties& c, const Assignment& a) { c.Alignment = a.OneOf<TAlignment>(kAlignments); }},
    // Labels keep their designed bounds: none sizes itself to its text.
    {L"AutoSize",
     [](TControlProperties& c, const Assignment& a) {
       c.AutoSize = a.Boolean();
       if (c.AutoSize) a.Fail(L"labels that size themselves to their text are not supported; write False");
     }},
    kCaption,
};

constexpr ControlRule kButtonRules[] = {
    kLeft,
    kTop,
    kWidth,
    kHeight,
    kCaption,
    {L"TabOrder",
     [](TControlProperties& c, const Assignment& a) {
       c.TabOrder = a.Integer();
       if (c.TabOrder < 0) a.Fail(L"a tab order is 0 or more");
     }},
    {L"OnClick",
     [](TControlProperties& c, const Assignment& a) {
       // The handler is looked up by name among the form's published methods while loading, so a
       // misspelt one stops the load instead of leaving a button that does nothing.
       a.ExpectKind(Value::Kind::kIdentifier);
       c.OnClick = a.context.binding.FindMethod(a.property.value.text);
       if (!c.OnClick) a.Fail(a.context.binding.ClassName + L" has no method " + a.property.value.text);
     }},
};

// The classes a design may create.
struct ControlClass {
  const wchar_t* name;
  std::span<const ControlRule> rules;
  // Hands back a bare pointer that the caller must not delete: the new control belongs to the form
  // passed in.
  TControl* (*create)(TForm& form, const TControlProperties& properties);
};

// A new component class needs a row here and a rule table of its own; ReadFormResource finds both
// by the class name in the design.
const ControlClass kControlClasses[] = {
    {L"TLabel", kLabelRules,
     [](TForm& form, const TControlProperties& properties) -> TControl* { return new TLabel(&form, properties); }},
    {L"TButton", kButtonRules,
     [](TForm& form, const TControlProperties& properties) -> TControl* { return new TButton(&form, properties); }},
};

// Assigns each property in the order written; a name the class does not
// know, or one given twice, is a fault.
template <class Record>
void assign_properties(Record& record, std::span<const Rule<Record>> rules, const Object& object,
                       const String& class_name, const Context& context) {
  for (size_t i = 0; i < object.properties.size(); ++i) {
    const Property& property = object.properties[i];
    const auto rule = std::ranges::find_if(rules, [&](const Rule<Record>& r) { return property.name == r.name; });
    if (rule == rules.end()) {
      context.Fail(property.line, object.name + L": " + class_name + L" has no property " + property.name);
    }
    // Looks back over the properties already assigned. With Left, Top, Left the third one matches
    // the first, and the message carries the third's line. This comes before the assignment, so
    // the second value is never stored.
    for (size_t k = 0; k < i; ++k) {
      if (object.properties[k].name == property.name) {
        context.Fail(property.line, object.name + L"." + property.name + L" given twice");
      }
    }
    rule->assign(record, Assignment{context, object, property});
  }
}

}  // namespace

// Works in one pass: parse the text, apply the form's own properties, create and bind each
// component, then check that no field was left out. A fault at any step throws, and what was
// applied or created before it stays with the form, so a form whose load failed must be discarded,
// not used.
void ReadFormResource(TForm& form, const TFormBinding& binding) {
  const Context context{.source = L"Form resource " + binding.ClassName, .binding = binding};
  const std::optional<std::string_view> text = ProgramResource(binding.ClassName);
  if (!text) context.Fail(L"not found in the program");
  const Object root = form_text::Parse(*text, context.source);

  // The resource is found by class name, but its text names a class too; the two must agree, or
  // the rules and fields would be those of another form.
  if (root.class_name != binding.ClassName) {
    context.Fail(root.line, L"describes a " + root.class_name + L", not a " + binding.ClassName);
  }
  // Filled completely before the form is touched, so a fault in one of the form's properties
  // leaves the form without a name or design.
  TFormProperties design;
  design.ClassName = binding.ClassName;
  assign_properties<TFormProperties>(design, kFormRules, root, root.class_name, context);
  form.SetName(root.name);
  form.ApplyDesign(design);

  // One flag per published field, in the order of FieldNames; the same index goes to BindField.
  std::vector<bool> bound(binding.FieldNames.size(), false);
  for (const Object& object : root.children) {
    const auto* control_class =
        std::ranges::find_if(kControlClasses, [&](const ControlClass& c) { return object.class_name == c.name; });
    if (control_class == std::end(kControlClasses)) {
      context.Fail(object.line, object.name + L": class " + object.class_name + L" not found");
    }
    // Only the form itself holds components, so the design is one level deep; the message points
    // at the first nested one.
    if (!object.children.empty()) {
      context.Fail(object.children.front().line, object.name + L" (" + object.class_name + L") holds no components");
    }
    const auto field = std::ranges::find(binding.FieldNames, object.name);
    if (field == binding.FieldNames.end()) {
      context.Fail(object.line, object.name + L": " + binding.ClassName + L" has no field of that name");
    }
    const auto field_index = static_cast<size_t>(field - binding.FieldNames.begin());
    // Tested before anything is created, so a repeated name never makes a second control or
    // rebinds the field.
    if (bound[field_index]) context.Fail(object.line, L"a second component named " + object.name);

    // Fresh for each component, so no value carries over from the one before. Its faults show
    // before the control exists.
    TControlProperties properties;
    assign_properties<TControlProperties>(properties, control_class->rules, object, object.class_name, context);
    // Owned by the form from here on, so a fault further down destroys it with the form.
    TControl* control = control_class->create(form, properties);
    control->SetName(object.name);
    // Fails when the field is of another class, such as a TLabel in the design under the name of a
    // TButton field.
    if (!binding.BindField(field_index, control)) {
      context.Fail(object.line,
                   object.name + L": " + binding.ClassName + L"'s field of that name holds no " + object.class_name);
    }
    bound[field_index] = true;
  }
  // The loop above catches components without a field; this catches fields without a component.
  // Once it passes, each published field has been bound, which is why form code such as
  // TForm1::RefreshStatus can use its pointers without a null test.
  for (size_t i = 0; i < bound.size(); ++i) {
    if (!bound[i]) context.Fail(L"no component " + binding.FieldNames[i] + L" for " + binding.ClassName + L"'s field");
  }
  // Comes last, so the form hears that its design is loaded only when all of it has been applied
  // and bound.
  form.DesignLoaded();
}

}  // namespace vcl
