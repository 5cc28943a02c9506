// The text form description, as a form's design is written down: one object
// per component, nested as the components are owned, each with its
// properties in the order written.
//
//   object Form1: TForm1
//     Caption = 'Valdane Canopy Reflections'
//     Font.Style = []
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
//
// Values are integers, strings (quoted parts with '' for a quote, #nnn
// character codes, joined by + across lines), identifiers (enumerations,
// booleans, colours, event handlers) and sets of identifiers. The text is
// ASCII; other characters are written as #nnn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::form_text {

struct Value {
  enum class Kind { kInteger, kString, kIdentifier, kSet };
  Kind kind;
  int64_t integer = 0;
  std::wstring text;                   // a string's characters, or an identifier
  std::vector<std::wstring> elements;  // a set's identifiers, in the order written
};

struct Property {
  std::wstring name;  // dotted for a part of a property: Font.Name
  Value value;
  int line;
};

struct Object {
  std::wstring name;
  std::wstring class_name;
  int line;
  std::vector<Property> properties;
  std::vector<Object> children;
};

// Reads one description: exactly one object, nothing after it but blank
// lines. Throws vcl::Exception naming the source and the line of the fault.
Object Parse(std::string_view text, std::wstring_view source);

// "Kind of value" as an error message names it.
const wchar_t* KindName(Value::Kind kind);

}  // namespace vcl::form_text
