/*
 * Cuts the bytes of a panel file into lines, finds the parts of each line, and joins the lines
 * again. Document::parse passes each line's text to make_line, which stores the spans read_line
 * finds; serialize writes the text and line ends back without looking at the spans. find_section
 * and find_key search those stored readings from the top, so a line index they return holds only
 * until a line is inserted or erased before it.
 */
#include "layout/document.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "text/ascii.h"

namespace layout {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// `span` of `text` without blanks at either end.
Span trimmed(std::string_view text, Span span) {
  while (span.begin < span.end && text::is_blank(text[span.begin])) ++span.begin;
  while (span.end > span.begin && text::is_blank(text[span.end - 1])) --span.end;
  return span;
}

// A missing mark gives npos, the largest size_t, so the smaller position wins without a special
// case: in "a=1 ; b // c" 4 beats 8. With neither mark the result is npos, which read_line cuts to
// the text's size.
size_t comment_start(std::string_view text) {
  const size_t slashes = text.find("//");
  const size_t semicolon = text.find(';');
  return slashes < semicolon ? slashes : semicolon;
}

LineSyntax read_header(std::string_view text, LineSyntax line) {
  // read_line passes no empty content, so there is a last byte to look at. A lone "[" fails here
  // too, which leaves at least two bytes for the name's span below.
  if (text[line.content.end - 1] != ']') {
    line.kind = LineKind::UnclosedSection;
    return line;
  }
  line.kind = LineKind::Section;
  line.name = trimmed(text, {line.content.begin + 1, line.content.end - 1});
  return line;
}

LineSyntax read_entry(std::string_view text, LineSyntax line) {
  // The search stops where the content ends, so an '=' inside a comment does not make an entry,
  // yet the position found still counts from the line's start.
  const size_t equals = text.substr(0, line.content.end).find('=', line.content.begin);
  if (equals == std::string_view::npos) {
    line.kind = LineKind::NoEquals;
    return line;
  }
  line.kind = LineKind::Entry;
  line.name = trimmed(text, {line.content.begin, equals});
  line.value = trimmed(text, {equals + 1, line.content.end});
  line.separator = {line.name.end, line.value.begin};
  return line;
}

}  // namespace

LineSyntax read_line(std::string_view text) {
  const size_t cut = std::min(comment_start(text), text.size());
  LineSyntax line{.comment = {cut, text.size()}, .content = trimmed(text, {0, cut})};
  if (line.content.empty()) return line;
  return text[line.content.begin] == '[' ? read_header(text, line) : read_entry(text, line);
}

std::string_view line_end_bytes(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return "\n";
    case LineEnd::CrLf:
      return "\r\n";
    case LineEnd::None:
      break;
  }
  return "";
}

Line make_line(std::string text, LineEnd end) {
  // Read before the text is moved away; the spans are offsets, so they still fit the text in its
  // new place.
  const LineSyntax syntax = read_line(text);
  return {.text = std::move(text), .end = end, .syntax = syntax};
}

Document Document::parse(std::string_view bytes) {
  Document doc;
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    doc.byte_order_mark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  size_t crlf = 0, lf = 0;
  while (!bytes.empty()) {
    const size_t newline = bytes.find('\n');
    std::string_view text = bytes.substr(0, newline);
    LineEnd end = LineEnd::None;
    if (newline != std::string_view::npos) {
      end = !text.empty() && text.back() == '\r' ? LineEnd::CrLf : LineEnd::Lf;
      if (end == LineEnd::CrLf) text.remove_suffix(1);
      ++(end == LineEnd::CrLf ? crlf : lf);
    }
    doc.lines_.push_back(make_line(std::string(text), end));
    bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
  }
  doc.line_end_ = lf > crlf ? LineEnd::Lf : LineEnd::CrLf;
  return doc;
}

std::string Document::serialize() const {
  size_t size = byte_order_mark_ ? kByteOrderMark.size() : 0;
  for (const Line& line : lines_) size += line.text.size() + line_end_bytes(line.end).size();
  std::string bytes;
  bytes.reserve(size);
  if (byte_order_mark_) bytes += kByteOrderMark;
  for (const Line& line : lines_) {
    bytes += line.text;
    bytes += line_end_bytes(line.end);
  }
  return bytes;
}

void Document::replace(size_t index, const Line& line) {
  assert(index < lines_.size());
  lines_[index] = line;
}

void Document::insert(size_t index, Line line) {
  assert(index <= lines_.size());
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void Document::erase(size_t index) {
  assert(index < lines_.size());
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

SectionLines find_section(const Document& doc, std::string_view name) {
  SectionLines section;
  for (size_t i = 0; i < doc.size(); ++i) {
    // An unclosed header is not a Section, so it does not end one.
    if (doc.line(i).syntax.kind != LineKind::Section) continue;
    if (section.found()) {
      section.end = i;
      return section;
    }
    if (text::iequals(doc.line(i).name(), name)) section.header = i;
  }
  if (section.found()) section.end = doc.size();
  return section;
}

size_t find_key(const Document& doc, const SectionLines& section, std::string_view key) {
  // Without this check header + 1 would wrap from kNoLine to 0 and the search would start at the
  // file's first line.
  if (!section.found()) return kNoLine;
  for (size_t i = section.header + 1; i < section.end; ++i)
    if (doc.line(i).syntax.kind == LineKind::Entry && text::iequals(doc.line(i).key(), key)) return i;
  return kNoLine;
}

}  // namespace layout
