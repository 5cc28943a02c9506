// Reader of the text form description: a tokenizer that counts lines for the
// error messages, and a recursive reader of objects and their properties.
#include "canopy/vcl/form_text.h"

#include <limits>
#include <optional>

#include "canopy/vcl/vcl.h"

namespace vcl::form_text {

namespace {

// Turns the text of a design into a tree of Object values in one pass, looking one token ahead.
// Parse builds a Reader, whose constructor loads the first token, and ReadRoot then descends
// through ReadObject and ReadValue. These decide by token_ alone and call Advance once they have
// used it, so its line and text must be taken before that call. The scanning methods below them
// share at_ and line_, which stand just past token_. The first fault throws out of the whole
// descent, so a caller gets a complete tree or none.
struct Token {
  enum class Kind { kEnd, kIdentifier, kInteger, kString, kSymbol };
  Kind kind = Kind::kEnd;
  std::wstring text;  // identifier, string characters, or the symbol
  int64_t integer = 0;
  int line = 1;
};

constexpr wchar_t kNotAscii[] = L"a character outside ASCII; write it as #nnn";

// Plain comparisons instead of the C library's character tests, so the answer does not depend on
// the locale and a negative char does no harm.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Needs a character that passed is_hex_digit. Setting bit 0x20 makes a letter lower case: 'B'
// (0x42) becomes 'b' (0x62), and 'b' - 'a' + 10 is 11.
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Ignores case, so End and END close an object too. The size check comes first because the loop
// indexes both views by the length of a.
bool same_word(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (towlower(a[i]) != towlower(b[i])) return false;
  }
  return true;
}

class Reader {
 public:
  Reader(std::string_view text, std::wstring_view source) : text_(text), source_(source) { Advance(); }

  Object ReadRoot() {
    Object root = ReadObject();
    if (token_.kind != Token::Kind::kEnd) Fail(token_.line, L"text after the end of " + root.name);
    return root;
  }

 private:
  [[noreturn]] void Fail(int line, const std::wstring& what) const {
    throw Exception(std::wstring(source_) + L", line " + std::to_wstring(line) + L": " + what);
  }

  // What the current token is, for "expected X, found Y".
  std::wstring Found() const {
    switch (token_.kind) {
      case Token::Kind::kEnd:
        return L"the end of the text";
      case Token::Kind::kIdentifier:
        return L"'" + token_.text + L"'";
      case Token::Kind::kInteger:
        // The value is shown in decimal however it was written: $FF is reported as 255.
        return L"the number " + std::to_wstring(token_.integer);
      case Token::Kind::kString:
        return L"a string";
      case Token::Kind::kSymbol:
        return L"'" + token_.text + L"'";
    }
    return L"";
  }

  [[noreturn]] void Expected(const std::wstring& what) const {
    Fail(token_.line, L"expected " + what + L", found " + Found());
  }

  // Reading text[0] needs no length check, since Advance gives a symbol token exactly one
  // character.
  bool AtSymbol(wchar_t symbol) const { return token_.kind == Token::Kind::kSymbol && token_.text[0] == symbol; }
  bool AtWord(std::wstring_view word) const {
    return token_.kind == Token::Kind::kIdentifier && same_word(token_.text, word);
  }

  void ExpectSymbol(wchar_t symbol) {
    if (!AtSymbol(symbol)) Expected(L"'" + std::wstring(1, symbol) + L"'");
    Advance();
  }

  std::wstring ExpectIdentifier(const wchar_t* what) {
    if (token_.kind != Token::Kind::kIdentifier) Expected(what);
    // The text may be moved out only after the kind check, because Expected quotes it in its
    // message, and before Advance, which overwrites the token.
    std::wstring name = std::move(token_.text);
    Advance();
    return name;
  }

  Object ReadObject() {
    Object object;
    object.line = token_.line;
    if (AtWord(L"inherited") || AtWord(L"inline")) {
      Fail(token_.line, L"'" + token_.text + L"' objects are not supported; write 'object'");
    }
    if (!AtWord(L"object")) Expected(L"'object'");
    Advance();
    object.name = ExpectIdentifier(L"the object's name");
    ExpectSymbol(L':');
    object.class_name = ExpectIdentifier(L"the object's class");
    while (!AtWord(L"end")) {
      // Names the innermost object still open, at the line where the text stops. If a child's
      // 'end' was forgotten, the parent's 'end' closes the child and the message names the parent.
      if (token_.kind == Token::Kind::kEnd) Fail(token_.line, L"'end' of " + object.name + L" missing");
      // The two unsupported words are included so that a nested one reaches ReadObject's own
      // message instead of being taken for a property name.
      if (AtWord(L"object") || AtWord(L"inherited") || AtWord(L"inline")) {
        object.children.push_back(ReadObject());
        continue;
      }
      Property property;
      property.line = token_.line;
      property.name = ExpectIdentifier(L"a property name, 'object' or 'end'");
      ExpectSymbol(L'=');
      property.value = ReadValue();
      object.properties.push_back(std::move(property));
    }
    Advance();
    return object;
  }

  // Reads one value and leaves token_ on whatever follows it. Line breaks count as blanks, so a
  // value may start on the line after its '='.
  Value ReadValue() {
    Value value{};
    if (AtSymbol(L'-') || AtSymbol(L'+')) {
      const bool negative = AtSymbol(L'-');
      Advance();
      if (token_.kind != Token::Kind::kInteger) Expected(L"a number after the sign");
      value.kind = Value::Kind::kInteger;
      // ReadNumber returns at most 4294967295, so the negated value fits int64_t easily.
      value.integer = negative ? -token_.integer : token_.integer;
      Advance();
      return value;
    }
    switch (token_.kind) {
      case Token::Kind::kInteger:
        value.kind = Value::Kind::kInteger;
        value.integer = token_.integer;
        Advance();
        return value;
      case Token::Kind::kIdentifier:
        // A value left out before the next line's keyword.
        if (AtWord(L"end") || AtWord(L"object")) break;
        // Any other word is taken as the value. If Caption's value is left out before "Left = 5",
        // Left becomes the value and the fault is reported at the '=' after it.
        value.kind = Value::Kind::kIdentifier;
        value.text = std::move(token_.text);
        Advance();
        return value;
      case Token::Kind::kString:
        value.kind = Value::Kind::kString;
        value.text = std::move(token_.text);
        Advance();
        // Only '+' joins separate string tokens: 'ab' + 'cd' gives abcd, while a second string
        // without it fails in ReadObject, which expects a property name there.
        while (AtSymbol(L'+')) {
          Advance();
          if (token_.kind != Token::Kind::kString) Expected(L"a string after '+'");
          value.text += token_.text;
          Advance();
        }
        return value;
      case Token::Kind::kSymbol:
        if (AtSymbol(L'[')) {
          value.kind = Value::Kind::kSet;
          Advance();
          while (!AtSymbol(L']')) {
            // A comma is required before every element but the first, and an identifier must
            // follow it. So [] is an empty set, while [a b] and [a,] are faults; the end of the
            // text fails here too, which keeps the loop finite.
            if (!value.elements.empty()) ExpectSymbol(L',');
            value.elements.push_back(ExpectIdentifier(L"a set element or ']'"));
          }
          Advance();
          return value;
        }
        break;
      case Token::Kind::kEnd:
        break;
    }
    // The cases that break out of the switch end here. Expected does not return, so no value is
    // needed after it.
    Expected(L"a value (number, string, identifier or set)");
  }

  // --- Tokens

  std::optional<char> Peek(size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? std::optional<char>(text_[at_ + ahead]) : std::nullopt;
  }

  // The one place that counts lines, which is enough because no token may contain a line break. In
  // a "\r\n" pair only the '\n' counts.
  void SkipBlanks() {
    while (const std::optional<char> c = Peek()) {
      if (*c == '\n') {
        ++line_;
      } else if (*c != ' ' && *c != '\t' && *c != '\r') {
        return;
      }
      ++at_;
    }
  }

  // Digits in the given base; the caller has seen at least one.
  int64_t ReadNumber(int base) {
    int64_t number = 0;
    while (Peek() && (base == 16 ? is_hex_digit(*Peek()) : is_digit(*Peek()))) {
      number = number * base + hex_value(*Peek());
      // Wide enough for any 32-bit value, signed or not (colours).
      if (number > std::numeric_limits<uint32_t>::max()) Fail(line_, L"number too large");
      ++at_;
    }
    return number;
  }

  // Quoted parts and #nnn codes that follow one another form one string.
  std::wstring ReadString() {
    std::wstring text;
    for (;;) {
      if (Peek() == '\'') {
        ++at_;
        for (;;) {
          const std::optional<char> c = Peek();
          if (!c || *c == '\n' || *c == '\r') Fail(line_, L"string not closed on its line");
          if (static_cast<unsigned char>(*c) >= 0x80) Fail(line_, kNotAscii);
          ++at_;
          if (*c == '\'') {
            // A doubled quote stands for one: in 'it''s' the second quote is skipped and the first
            // is added to the text. A single quote ends this part, and the outer loop then looks
            // for a code right behind it, so 'caf'#233 yields four characters.
            if (Peek() != '\'') break;
            ++at_;
          }
          text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
        }
      } else if (Peek() == '#') {
        ++at_;
        const bool hex = Peek() == '$';
        if (hex) ++at_;
        if (!Peek() || !(hex ? is_hex_digit(*Peek()) : is_digit(*Peek()))) Fail(line_, L"'#' without a character code");
        const int64_t code = ReadNumber(hex ? 16 : 10);
        if (code > 0xFFFF) Fail(line_, L"character code #" + std::to_wstring(code) + L" above 65535");
        text += static_cast<wchar_t>(code);
      } else {
        return text;
      }
    }
  }

  void Advance() {
    SkipBlanks();
    // A fresh token clears the old text and number, and takes its line after the blanks are
    // skipped, so messages name the line the token stands on. Its default kind is kEnd, so at the
    // end of the text every further call gives kEnd again.
    token_ = Token{.line = line_};
    const std::optional<char> c = Peek();
    if (!c) return;
    if (static_cast<unsigned char>(*c) >= 0x80) Fail(line_, kNotAscii);
    if (is_letter(*c)) {
      token_.kind = Token::Kind::kIdentifier;
      // Dots belong to the identifier, so Font.Name arrives as one token.
      while (Peek() && (is_letter(*Peek()) || is_digit(*Peek()) || *Peek() == '.')) {
        token_.text += static_cast<wchar_t>(*Peek());
        ++at_;
      }
    } else if (is_digit(*c) || (*c == '$' && Peek(1) && is_hex_digit(*Peek(1)))) {
      const bool hex = *c == '$';
      if (hex) ++at_;
      token_.kind = Token::Kind::kInteger;
      token_.integer = ReadNumber(hex ? 16 : 10);
      // Stops 12.5 or 12px here with a clear message, before the rest is read as a separate token.
      if (Peek() == '.' || (Peek() && is_letter(*Peek()))) Fail(line_, L"only whole numbers are read");
    } else if (*c == '\'' || *c == '#') {
      token_.kind = Token::Kind::kString;
      token_.text = ReadString();
    } else if (std::wstring_view(L"=:[],+-").find(static_cast<wchar_t>(*c)) != std::wstring_view::npos) {
      token_.kind = Token::Kind::kSymbol;
      token_.text = std::wstring(1, static_cast<wchar_t>(*c));
      ++at_;
    } else {
      Fail(line_, L"unexpected character '" + std::wstring(1, static_cast<wchar_t>(*c)) + L"'");
    }
  }

  std::string_view text_;
  std::wstring_view source_;
  size_t at_ = 0;
  int line_ = 1;
  Token token_;
};

}  // namespace

// The tree holds its own strings, so neither view has to outlive the call.
Object Parse(std::string_view text, std::wstring_view source) { return Reader(text, source).ReadRoot(); }

const wchar_t* KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::kInteger:
      return L"a number";
    case Value::Kind::kString:
      return L"a string";
    case Value::Kind::kIdentifier:
      return L"an identifier";
    case Value::Kind::kSet:
      return L"a set";
  }
  return L"a value";
}

}  // namespace vcl::form_text
