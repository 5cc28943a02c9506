// The reader of the text form description: every kind of value, nesting and
// line numbers, and the message of each malformed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canopy/vcl/form_text.h"
#include "canopy/vcl/vcl.h"

namespace {

using vcl::form_text::Object;
using vcl::form_text::Parse;
using vcl::form_text::Value;

// The value of the one property of an object that holds nothing else.
Value value_of(const std::string& property) {
  const Object object = Parse("object A: TA\n" + property + "\nend\n", L"test");
  // An ASSERT macro returns without a value, so it can't stand in a function that returns one.
  // EXPECT records the fault, and the check for an empty list below keeps the index from reading
  // past the end.
  EXPECT_EQ(object.properties.size(), 1u);
  return object.properties.empty() ? Value{} : object.properties[0].value;
}

TEST(CanopyFormText, Values) {
  // All four fields of a Value are compared for each row, so a row also states what its kind
  // leaves unused: integer 0, empty text, no elements.
  struct Case {
    const char* property;
    Value::Kind kind;
    int64_t integer;
    std::wstring text;
    std::vector<std::wstring> elements;
  };
  // Character codes and quoted pieces that touch form one string: #$41 is hexadecimal 65, 'A', and
  // #937 is 0x3A9, the omega. $FF gives 15 * 16 + 15 = 255. A doubled quote inside a string stands
  // for one quote.
  const Case cases[] = {
      {"Left = 397", Value::Kind::kInteger, 397, L"", {}},
      {"Font.Height = -11", Value::Kind::kInteger, -11, L"", {}},
      {"Tag = +7", Value::Kind::kInteger, 7, L"", {}},
      {"Color = $FF", Value::Kind::kInteger, 255, L"", {}},
      {"Tag = -2147483648", Value::Kind::kInteger, -2147483648LL, L"", {}},
      {"Caption = 'Exit'", Value::Kind::kString, 0, L"Exit", {}},
      {"Caption = ''", Value::Kind::kString, 0, L"", {}},
      {"Caption = 'It''s'", Value::Kind::kString, 0, L"It's", {}},
      {"Caption = 'a'#13#10'b'", Value::Kind::kString, 0, L"a\r\nb", {}},
      {"Caption = #$41#937", Value::Kind::kString, 0, L"A\u03A9", {}},
      {"Caption = 'one ' +\n  'two'", Value::Kind::kString, 0, L"one two", {}},
      {"Position = poScreenCenter", Value::Kind::kIdentifier, 0, L"poScreenCenter", {}},
      {"OnClick = Button1Click", Value::Kind::kIdentifier, 0, L"Button1Click", {}},
      {"Font.Style = []", Value::Kind::kSet, 0, L"", {}},
      {"Font.Style = [fsBold, fsItalic]", Value::Kind::kSet, 0, L"", {L"fsBold", L"fsItalic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const Value value = value_of(c.property);
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.integer, c.integer);
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.elements, c.elements);
  }
}

TEST(CanopyFormText, ObjectsNestInOrderWithTheirLines) {
  // Top follows a nested object on purpose: it must join the root's properties, not those of
  // Label1. The text also shows that CR LF counts as one line end, that END closes an object in
  // capitals, and that a blank line may follow.
  const Object root = Parse(
      "object Form1: TForm1\r\n"
      "  Left = 1\r\n"
      "  object Label1: TLabel\r\n"
      "    Caption = 'x'\r\n"
      "  end\r\n"
      "  Top = 2\r\n"
      "  object Button1: TButton\r\n"
      "  end\r\n"
      "END\r\n"
      "\r\n",
      L"test");
  EXPECT_EQ(root.name, L"Form1");
  EXPECT_EQ(root.class_name, L"TForm1");
  EXPECT_EQ(root.line, 1);
  // The sizes are asserted before the elements are indexed, so a short list ends the test instead
  // of reading out of bounds.
  ASSERT_EQ(root.properties.size(), 2u);
  EXPECT_EQ(root.properties[0].name, L"Left");
  EXPECT_EQ(root.properties[0].line, 2);
  EXPECT_EQ(root.properties[1].name, L"Top");
  EXPECT_EQ(root.properties[1].line, 6);
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].name, L"Label1");
  EXPECT_EQ(root.children[0].line, 3);
  ASSERT_EQ(root.children[0].properties.size(), 1u);
  EXPECT_EQ(root.children[0].properties[0].line, 4);
  EXPECT_EQ(root.children[1].class_name, L"TButton");
  EXPECT_TRUE(root.children[1].properties.empty());
}

TEST(CanopyFormText, MalformedTextNamesItsLine) {
  struct Case {
    const char* text;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"", L"test, line 1: expected 'object', found the end of the text"},
      {"object A: TA\n  Left = 1\n", L"test, line 3: 'end' of A missing"},
      {"object A: TA\nend\nobject B: TB\nend\n", L"test, line 3: text after the end of A"},
      {"inherited A: TA\nend\n", L"test, line 1: 'inherited' objects are not supported; write 'object'"},
      {"object A TA\nend\n", L"test, line 1: expected ':', found 'TA'"},
      {"object A: TA\n  Left 1\nend\n", L"test, line 2: expected '=', found the number 1"},
      {"object A: TA\n  Left =\nend\n",
       L"test, line 3: expected a value (number, string, identifier or set), found 'end'"},
      {"object A: TA\n  Left = -x\nend\n", L"test, line 2: expected a number after the sign, found 'x'"},
      {"object A: TA\n  Width = 1.5\nend\n", L"test, line 2: only whole numbers are read"},
      {"object A: TA\n  Width = 4294967296\nend\n", L"test, line 2: number too large"},
      {"object A: TA\n  Caption = 'open\nend\n", L"test, line 2: string not closed on its line"},
      {"object A: TA\n  Caption = 'a' +\nend\n", L"test, line 3: expected a string after '+', found 'end'"},
      {"object A: TA\n  Caption = #x\nend\n", L"test, line 2: '#' without a character code"},
      {"object A: TA\n  Caption = #65536\nend\n", L"test, line 2: character code #65536 above 65535"},
      {"object A: TA\n  Caption = '\xC3\x9C'\nend\n", L"test, line 2: a character outside ASCII; write it as #nnn"},
      {"object A: TA\n  Style = [a b]\nend\n", L"test, line 2: expected ',', found 'b'"},
      {"object A: TA\n  Style = [a,]\nend\n", L"test, line 2: expected a set element or ']', found ']'"},
      {"object A: TA\n  Items = (1)\nend\n", L"test, line 2: unexpected character '('"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // Parse must leave by the exception, so the next line is reached only when malformed text
      // was accepted.
      Parse(c.text, L"test");
      ADD_FAILURE() << "read without a fault";
    } catch (const vcl::Exception& exception) {
      EXPECT_EQ(exception.Message(), c.message);
    }
  }
}

}  // namespace
