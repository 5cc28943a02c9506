// A panel.cfg held as the user wrote it: its lines, each with its exact
// bytes and its own line end, and the byte order mark it started with.
// Written back unedited it is the same bytes, whatever they were (binary,
// NULs, lone CRs): nothing is normalised, only read.
//
// Beside each line's bytes the document keeps how the line reads, as byte
// spans of the line, so that an edit can replace a value and leave the key,
// the blanks around `=`, a comment after the value and the line end as
// they were. Every reader of panel.cfg syntax reads these spans.
//
// The syntax, as the simulator's profile reader and Windows editors take it:
// a comment runs from the first `//` or `;` to the end of the line; what is
// left, without blanks at either end, is nothing (a blank or comment line),
// a section header `[Name]`, or `key=value` split at the first `=`. Anything
// else is kept as a malformed line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// Bytes [begin, end) of one line's text.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  bool empty() const { return begin == end; }
  size_t size() const { return end - begin; }
  std::string_view of(std::string_view text) const { return text.substr(begin, end - begin); }
};

enum class LineKind : unsigned char {
  Blank,            // nothing but blanks and perhaps a comment
  Section,          // [name]
  Entry,            // key=value
  UnclosedSection,  // starts with '[' but does not end with ']'
  NoEquals,         // neither a section nor key=value
};

// How one line reads. Spans of parts the line does not have are empty.
struct LineSyntax {
  LineKind kind = LineKind::Blank;
  Span name;       // Section: the name within the brackets; Entry: the key; both without blanks
  Span separator;  // Entry: the blanks, '=' and blanks between key and value
  Span value;      // Entry: the value without blanks, before any comment
  Span comment;    // from the comment's mark to the end of the line
  Span content;    // the line without its comment and the blanks around
};

LineSyntax read_line(std::string_view text);

enum class LineEnd : unsigned char { None, Lf, CrLf };

std::string_view line_end_bytes(LineEnd end);

struct Line {
  std::string text;  // without its line end
  LineEnd end = LineEnd::None;
  LineSyntax syntax;

  std::string_view name() const { return syntax.name.of(text); }
  std::string_view key() const { return syntax.name.of(text); }
  std::string_view value() const { return syntax.value.of(text); }
  bool operator==(const Line& other) const { return text == other.text && end == other.end; }
};

// A line with its reading filled in.
Line make_line(std::string text, LineEnd end);

class Document {
 public:
  Document() = default;
  // Any bytes at all: the lines end at LF (CR LF when a CR comes before
  // it); only the last line may have no line end.
  static Document parse(std::string_view bytes);

  std::string serialize() const;

  bool has_byte_order_mark() const { return byte_order_mark_; }
  // The line end most lines have, for lines an edit adds: CR LF where as
  // many lines end in CR LF as in LF, as panel files are Windows files.
  LineEnd line_end() const { return line_end_; }
  const std::vector<Line>& lines() const { return lines_; }
  const Line& line(size_t index) const { return lines_[index]; }
  size_t size() const { return lines_.size(); }

  // The only changes a document takes, one line each, so that an edit
  // costs one line however long the file. A line replaced is copied into
  // the one it replaces, whose bytes are kept for it where they fit.
  void replace(size_t index, const Line& line);
  void insert(size_t index, Line line);
  void erase(size_t index);

 private:
  bool byte_order_mark_ = false;
  LineEnd line_end_ = LineEnd::CrLf;
  std::vector<Line> lines_;
};

// Sections as the simulator's profile reader finds them: the first section
// of a name, in any letter case, is the one read; its lines run from its
// header to the next header. npos when there is none.
inline constexpr size_t kNoLine = static_cast<size_t>(-1);

struct SectionLines {
  size_t header = kNoLine;
  size_t end = kNoLine;  // one past its last line
  bool found() const { return header != kNoLine; }
};

SectionLines find_section(const Document& doc, std::string_view name);
// The line of the first entry of `key` (any case) in the section, or kNoLine.
size_t find_key(const Document& doc, const SectionLines& section, std::string_view key);

}  // namespace layout
