/*
 * Plans changes to a panel file as lists of single-line changes, and applies, reverts and groups
 * them. A plan function finds its lines in a const Document, builds new text from the file's own
 * bytes, reads new values back to check their meaning, and fills `edit` only on success. The
 * document changes when Edit::apply runs the list in order; Edit::revert runs it backwards. Since
 * an index counts on the changes before it, plans put replacements first. History keeps applied
 * edits on one stack and undone ones on another, and can fold a run of edits into one step.
 */
#include "layout/edits.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "layout/panel_config.h"
#include "text/ascii.h"

namespace layout {

namespace {

// How a file writes its gauge lines, copied into the lines an edit adds;
// these are the sample panel's ways where the file has no gauge line.
struct GaugeStyle {
  std::string indent;
  std::string prefix = "gauge";  // the key's letters
  std::string separator = "=";
  std::string after_name = ", ";  // between Module!Gauge and x
  std::string between = ", ";     // between the numbers
};

constexpr size_t kNumberDigits = 2;  // gauge00, Window00: the simulator's spelling

// Pads to two digits but does not cut longer numbers: 7 gives "07", 12 gives "12" and 123 gives
// "123". An empty prefix gives the digits alone, as renumbered uses it.
std::string numbered(std::string_view prefix, int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kNumberDigits) digits.insert(0, kNumberDigits - digits.size(), '0');
  return std::string(prefix) + digits;
}

bool is_gauge_line(const Line& line) { return line.syntax.kind == LineKind::Entry && is_gauge_key(line.key()); }

// A key's or section name's letters before its number, and its number
// (-1 where the digits do not make one).
std::string_view key_prefix(std::string_view key) { return key.substr(0, key.find_first_of("0123456789")); }

// The digits must run to the end of the key: "gauge07" gives 7, while "gauge07b", a key without
// digits and a number too large for an int give -1. Callers use -1 to leave such keys out of the
// numbering.
int key_number(std::string_view key) {
  const std::string_view digits = key.substr(key_prefix(key).size());
  int number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

// `line` with its key's number written as `number` writes it, the key's
// letters and the rest of the line kept.
std::string renumbered(const Line& line, std::string_view number) {
  const Span key = line.syntax.name;
  const std::string_view prefix = key_prefix(line.key());
  return line.text.substr(0, key.begin) + std::string(prefix) + std::string(number) + line.text.substr(key.end);
}

std::string renumbered(const Line& line, int number) { return renumbered(line, numbered("", number)); }

// `line` with the number of the key of `place`, as `place` writes it.
std::string renumbered_as(const Line& line, const Line& place) {
  // Takes the digits as text, not as a number, so a place written "gauge7" stays 7 and does not
  // become 07.
  return renumbered(line, place.key().substr(key_prefix(place.key()).size()));
}

bool has_control_character(std::string_view s) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // control characters, refusing names with letters outside ASCII. A tab counts as one.
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The line at `index` as the changes planned so far leave it: a plan
// replaces lines before it inserts or erases any.
const Line& planned_line(const Document& doc, const Edit& edit, size_t index) {
  // The index is the document's own, so this holds only while the plan has no Insert or Erase in
  // it yet.
  for (auto c = edit.changes.rbegin(); c != edit.changes.rend(); ++c)
    if (c->kind == LineChange::Kind::Replace && c->index == index) return c->after;
  return doc.line(index);
}

// Plans line `index` to become `after`; a line planned twice keeps one
// change.
void replace(const Document& doc, size_t index, Line after, Edit* edit) {
  // The earlier change keeps its `before`, the line as the document has it, so revert still
  // restores the original when two steps of a plan touch the same line.
  for (LineChange& c : edit->changes)
    if (c.kind == LineChange::Kind::Replace && c.index == index) {
      c.after = std::move(after);
      return;
    }
  // Lines compare by text and line end, so setting what is already there plans nothing. The edit
  // then stays empty, and History::apply drops it without making an undo step.
  if (after == doc.line(index)) return;
  edit->changes.push_back(
      {.kind = LineChange::Kind::Replace, .index = index, .before = doc.line(index), .after = std::move(after)});
}

void replace_text(const Document& doc, size_t index, std::string text, Edit* edit) {
  replace(doc, index, make_line(std::move(text), doc.line(index).end), edit);
}

// Inserts `texts` as lines before line `index`; at the end of a file
// without a final line end, the last line takes one and the new last line
// goes without.
void insert_lines(const Document& doc, size_t index, const std::vector<std::string>& texts, Edit* edit) {
  // With "a" and an unended "b", inserting "c" at the end gives "b" the document's usual line end
  // and leaves "c" unended. Without this, "b" and "c" would run together into one line. The text
  // comes from planned_line so that a replacement already planned for that line is kept.
  const bool at_open_end = index == doc.size() && index > 0 && doc.line(index - 1).end == LineEnd::None;
  if (at_open_end) replace(doc, index - 1, make_line(planned_line(doc, *edit, index - 1).text, doc.line_end()), edit);
  for (size_t i = 0; i < texts.size(); ++i) {
    // The changes are applied in order, so text i goes in after the i lines already inserted, at
    // index + i; the same base index for each would write them in reverse.
    const LineEnd end = at_open_end && i + 1 == texts.size() ? LineEnd::None : doc.line_end();
    edit->changes.push_back({.kind = LineChange::Kind::Insert, .index = index + i, .after = make_line(texts[i], end)});
  }
}

// Erases line `index`; the last line of a file without a final line end
// leaves the line before it without one.
void erase_line(const Document& doc, size_t index, Edit* edit) {
  // The replacement has to be planned before the erase: revert then puts the erased line back
  // first and restores the line before it afterwards, and planned_line sees no shifted index. A
  // file of one line has no line before it to change.
  if (index + 1 == doc.size() && index > 0 && doc.line(index).end == LineEnd::None)
    replace(doc, index - 1, make_line(planned_line(doc, *edit, index - 1).text, LineEnd::None), edit);
  edit->changes.push_back({.kind = LineChange::Kind::Erase, .index = index, .before = doc.line(index)});
}

bool find_window_section(const Document& doc, std::string_view name, SectionLines* section, std::string* why) {
  if (!is_window_section(name)) {
    *why = quoted(name) + " is not a panel window: windows are [WindowNN] sections";
    return false;
  }
  *section = find_section(doc, name);
  if (!section->found()) *why = "no [" + std::string(name) + "] in the layout";
  return section->found();
}

// The gauge line a reference names, read.
struct FoundGauge {
  // Filled step by step by find_gauge, so its parts may be used only after that returned true. The
  // spans in `fields` count from the start of the line's value, not of the line, and belong to the
  // document as it was when read.
  SectionLines window;
  size_t line = kNoLine;
  GaugePlacement placement;
  GaugeFields fields;
};

bool find_gauge(const Document& doc, const GaugeRef& ref, FoundGauge* found, std::string* why) {
  if (!find_window_section(doc, ref.window, &found->window, why)) return false;
  // Messages name the window with the letters the file uses, but the gauge as the caller wrote it,
  // since its line may turn out not to exist.
  const std::string where = std::string(doc.line(found->window.header).name()) + "/" + ref.gauge;
  if (!is_gauge_key(ref.gauge)) {
    *why = quoted(ref.gauge) + " is not a gauge key: gauges are gaugeNN";
    return false;
  }
  found->line = find_key(doc, found->window, ref.gauge);
  if (found->line == kNoLine) {
    *why = "no " + where + " in the layout";
    return false;
  }
  std::string problem;
  // A line whose value does not read is refused as a whole, because the edits below cut it at the
  // spans in `fields`. The message counts lines from 1, the document from 0.
  if (!read_gauge_value(doc.line(found->line).value(), &found->placement, &found->fields, &problem)) {
    *why = where + " (line " + std::to_string(found->line + 1) + ") cannot be edited: " + problem;
    return false;
  }
  return true;
}

std::string gauge_name(const Document& doc, const FoundGauge& g) {
  return std::string(doc.line(g.window.header).name()) + "/" + std::string(doc.line(g.line).key());
}

// The gauge lines of a section, in the file's order.
std::vector<size_t> gauge_lines(const Document& doc, const SectionLines& section) {
  std::vector<size_t> lines;
  for (size_t i = section.header + 1; i < section.end; ++i)
    if (is_gauge_line(doc.line(i))) lines.push_back(i);
  return lines;
}

bool check_box(const GaugeBox& box, std::string* why) {
  // A width of 0 stands for a gauge written without a size, and a height of 0 beside a width for
  // one in proportion. A height alone has no place to be written, as the numbers are told apart by
  // their order.
  if (box.width == 0 && box.height != 0) {
    *why = "a gauge's height is given only with its width";
    return false;
  }
  std::string range;
  // The chain stops at the first number out of range, so the message tells about that one. Sizes
  // of 0 skip their range check, since they are not written.
  if (within(box.x, kGaugeX, &range) && within(box.y, kGaugeY, &range) &&
      (box.width == 0 || within(box.width, kWidth, &range)) && (box.height == 0 || within(box.height, kHeight, &range)))
    return true;
  *why = "gauge " + range + " pixels";
  return false;
}

// The numbers a box writes: x, y, then the width and height it gives.
int box_numbers(const GaugeBox& box, int numbers[4]) {
  numbers[0] = box.x;
  numbers[1] = box.y;
  numbers[2] = box.width;
  numbers[3] = box.height;
  // The count decides how much of `numbers` is written: a box of 10, 20 without a size gives 2,
  // with width 300 gives 3, and with height 200 as well gives 4.
  return box.width == 0 ? 2 : box.height == 0 ? 3 : 4;
}

// Whether a number as written is `number`.
bool writes(std::string_view written, int number) {
  int read = 0;
  // Compares by value, so "020" counts as 20 and keeps its zero. Text that from_chars does not
  // take whole, such as "+5", does not match and is written anew.
  const auto [end, ec] = std::from_chars(written.data(), written.data() + written.size(), read);
  return ec == std::errc() && end == written.data() + written.size() && read == number;
}

// A gauge line's value with its numbers set to `box`: numbers that stay
// keep their bytes, new ones follow the line's own commas.
std::string placed_value(std::string_view value, const GaugeFields& f, const GaugeBox& box) {
  int numbers[4];
  const int count = box_numbers(box, numbers);
  // Numbers present both in the line and in the box are replaced in place, and the rest are added
  // or dropped. "M!G, 10,020" set to 15, 20, 300, 200 keeps two numbers and adds two after the
  // comma found between x and y: "M!G, 15,020,300,200". With a box of fewer numbers the text ends
  // after the last one kept.
  const int kept = std::min(count, f.count);
  const std::string_view between = value.substr(f.numbers[0].end, f.numbers[1].begin - f.numbers[0].end);
  std::string out(value.substr(0, f.numbers[0].begin));
  for (int i = 0; i < kept; ++i) {
    const std::string_view written = f.numbers[i].of(value);
    out += writes(written, numbers[i]) ? std::string(written) : std::to_string(numbers[i]);
    if (i + 1 < kept) out += value.substr(f.numbers[i].end, f.numbers[i + 1].begin - f.numbers[i].end);
  }
  for (int i = kept; i < count; ++i) out += std::string(between) + std::to_string(numbers[i]);
  return out;
}

// Whether `line` reads as the gauge line meant, so that nothing written
// becomes a comment, a further field or another key.
bool reads_as(const Line& line, std::string_view key, const GaugePlacement& meant) {
  GaugePlacement read;
  std::string why;
  // The key is compared letter for letter, as the line was built from that very key; the numbers
  // are compared by value, so kept zeros do not matter.
  return line.syntax.kind == LineKind::Entry && line.key() == key &&
         read_gauge_value(line.value(), &read, nullptr, &why) && read.module == meant.module &&
         read.gauge == meant.gauge && read.x == meant.x && read.y == meant.y && read.width == meant.width &&
         read.height == meant.height;
}

// The window's last gauge line, else the file's first.
size_t style_sample(const Document& doc, const SectionLines& window) {
  const std::vector<size_t> own = gauge_lines(doc, window);
  if (!own.empty()) return own.back();
  for (size_t i = 0; i < doc.size(); ++i)
    if (is_gauge_line(doc.line(i))) return i;
  return kNoLine;
}

GaugeStyle style_of(const Document& doc, const SectionLines& window) {
  GaugeStyle style;
  const size_t sample = style_sample(doc, window);
  GaugeFields f;
  GaugePlacement g;
  std::string why;
  // One sample is tried. If its value does not read, there are no spans to copy from and the
  // built-in style is used whole, not mixed with parts of the line.
  if (sample == kNoLine || !read_gauge_value(doc.line(sample).value(), &g, &f, &why)) return style;
  const Line& line = doc.line(sample);
  const std::string_view value = line.value();
  style.indent = line.text.substr(0, line.syntax.name.begin);
  style.prefix = key_prefix(line.key());
  style.separator = line.syntax.separator.of(line.text);
  style.after_name = value.substr(f.name.end, f.numbers[0].begin - f.name.end);
  style.between = value.substr(f.numbers[0].end, f.numbers[1].begin - f.numbers[0].end);
  return style;
}

std::string gauge_text(const GaugeStyle& style, const std::string& key, const NewGauge& g) {
  int numbers[4];
  const int count = box_numbers(g.box, numbers);
  std::string text = style.indent + key + style.separator + g.module + "!" + g.gauge;
  for (int i = 0; i < count; ++i) text += (i == 0 ? style.after_name : style.between) + std::to_string(numbers[i]);
  return text;
}

// The gauge lines of every window, against the limit of a whole layout.
int gauges_in_panel(const Document& doc) {
  int count = 0;
  bool in_window = false;
  for (const Line& line : doc.lines()) {
    if (line.syntax.kind == LineKind::Section) in_window = is_window_section(line.name());
    // `in_window` carries on from header to header, so gauge lines before the first header or in
    // other sections are not counted. A second section with the same window name does count,
    // although find_section stops at the first.
    count += in_window && is_gauge_line(line);
  }
  return count;
}

bool room_for_a_gauge(const Document& doc, const SectionLines& window, size_t in_window, std::string* why) {
  // `in_window` is the number of gauges before the new one, so reaching the limit already refuses.
  // The window is tested first, which makes its message win when both limits are reached.
  if (static_cast<int>(in_window) >= kMaxGaugesPerWindow) {
    *why = "[" + std::string(doc.line(window.header).name()) + "] already places " +
           std::to_string(kMaxGaugesPerWindow) + " gauges, the most a window may place";
  } else if (gauges_in_panel(doc) >= kMaxGaugesPerPanel) {
    *why = "the layout already places " + std::to_string(kMaxGaugesPerPanel) + " gauges, the most it may place";
  } else {
    return true;
  }
  return false;
}

bool is_key_line(const Line& line) { return line.syntax.kind == LineKind::Entry && !is_gauge_line(line); }

// Where a key is added: after the section's last key that is not a gauge
// line, else right after its header.
size_t new_key_line(const Document& doc, const SectionLines& section) {
  // Starts right after the header and moves past each key line found, so gauge lines and comments
  // after the last key stay behind the new one. plan_add_gauge uses the same place for the first
  // gauge of a window.
  size_t at = section.header + 1;
  for (size_t i = section.header + 1; i < section.end; ++i)
    if (is_key_line(doc.line(i))) at = i + 1;
  return at;
}

// A new key line, indented and separated as the key line before it.
std::string key_text(const Document& doc, size_t at, const KeyValue& entry) {
  // new_key_line returns the line after a key line or after the header. After a header there is no
  // key to copy from, so the plain form is used. The sample's comment is not copied.
  if (at > 0 && is_key_line(doc.line(at - 1))) {
    const Line& sample = doc.line(at - 1);
    return sample.text.substr(0, sample.syntax.name.begin) + entry.key +
           std::string(sample.syntax.separator.of(sample.text)) + entry.value;
  }
  return entry.key + "=" + entry.value;
}

bool check_entry(std::string_view section, const KeyValue& entry, std::string* why) {
  // Receives what read_window_key parses and is then thrown away: the call is made for its verdict
  // on the value. Sections that are not windows skip it, so their keys are checked for form alone.
  PanelWindow scratch;
  std::string problem;
  if (entry.key.empty() || has_control_character(entry.key) || has_control_character(entry.value)) {
    *why = "a key is a name and its value one line of text, without control characters";
  } else if (is_gauge_key(entry.key)) {
    *why = entry.key + " is a gauge line: gauges are moved, sized, added and removed, not set";
  } else if (is_window_section(section) && !read_window_key(entry.key, entry.value, &scratch, &problem)) {
    *why = "[" + std::string(section) + "] " + problem;
  } else {
    return true;
  }
  return false;
}

// Whether a key line reads back as written: nothing in the key or value
// turned into a separator, a comment or blanks that reading drops.
bool reads_back(const Line& line, std::string_view key, std::string_view value, std::string_view comment,
                std::string* why) {
  // The reading comes from make_line, the same one a later parse would give. A value "1//2" reads
  // as "1" with the comment "//2" and is refused, as is "5 " because the blank is trimmed off. The
  // comment must match too, so a comment already on the line comes through unchanged.
  if (line.syntax.kind == LineKind::Entry && line.key() == key && line.value() == value &&
      line.syntax.comment.of(line.text) == comment)
    return true;
  *why = quoted(std::string(key) + "=" + std::string(value)) +
         " would not read back as that key and value: blanks at either end, '=' in the key and the comment marks "
         "';' and '//' cannot be written";
  return false;
}

bool is_blank_line(const Line& line) { return line.syntax.kind == LineKind::Blank; }

// Where a new window goes: after the last window's last line that is not
// blank or a comment (those before a header belong to the next section).
size_t new_window_line(const Document& doc) {
  // Stays at the end of the file when there is no window section. Otherwise it follows the last
  // line with content inside a window, so comments that stand just above the next header remain
  // with that header.
  size_t after = doc.size();
  bool in_window = false;
  for (size_t i = 0; i < doc.size(); ++i) {
    const Line& line = doc.line(i);
    if (line.syntax.kind == LineKind::Section) in_window = is_window_section(line.name());
    if (in_window && !is_blank_line(line)) after = i + 1;
  }
  return after;
}

// The lowest window number no section has, and the case the file writes
// "Window" in; false when the layout holds all the windows it may.
bool free_window(const Document& doc, std::string* name, std::string* why) {
  std::vector<bool> taken(kMaxWindows, false);
  std::string prefix = "Window";
  int windows = 0;
  for (const Line& line : doc.lines()) {
    if (line.syntax.kind != LineKind::Section || !is_window_section(line.name())) continue;
    if (windows++ == 0) prefix = key_prefix(line.name());
    const int number = key_number(line.name());
    // Numbers outside the table are not marked but still count in `windows`, which is why the
    // limit below tests both. With Window00 and Window02 the first free place is 1, giving
    // Window01.
    if (number >= 0 && number < kMaxWindows) taken[number] = true;
  }
  const auto free = std::find(taken.begin(), taken.end(), false);
  if (free == taken.end() || windows >= kMaxWindows) {
    *why = "the layout already has " + std::to_string(kMaxWindows) + " windows, the most it may hold";
    return false;
  }
  *name = numbered(prefix, static_cast<int>(free - taken.begin()));
  return true;
}

bool place(const Document& doc, const FoundGauge& g, const GaugeBox& box, Edit* edit, std::string* why) {
  if (!check_box(box, why)) return false;
  const Line& line = doc.line(g.line);
  const Span value = line.syntax.value;
  // The parts before and after the value are copied as they are, which keeps the key, the blanks
  // and a comment at the end of the line.
  const std::string text =
      line.text.substr(0, value.begin) + placed_value(line.value(), g.fields, box) + line.text.substr(value.end);
  GaugePlacement meant = g.placement;
  meant.x = box.x;
  meant.y = box.y;
  meant.width = box.width;
  meant.height = box.height;
  Edit planned{.line = g.line};
  replace_text(doc, g.line, text, &planned);
  // An empty plan means the numbers already stood there, so there is no new line to read back.
  // Otherwise replace_text has added a single change, and that is the one checked.
  if (!planned.empty() && !reads_as(planned.changes.back().after, line.key(), meant)) {
    *why = gauge_name(doc, g) + ": the new numbers would not read back as written";
    return false;
  }
  *edit = std::move(planned);
  return true;
}

std::string xy(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

}  // namespace

void Edit::apply(Document& doc) const {
  // Each index refers to the document as the changes before it left it. Reordering the list would
  // hit other lines once an Insert or Erase is in it.
  for (const LineChange& c : changes) {
    switch (c.kind) {
      case LineChange::Kind::Replace:
        doc.replace(c.index, c.after);
        break;
      case LineChange::Kind::Insert:
        doc.insert(c.index, c.after);
        break;
      case LineChange::Kind::Erase:
        doc.erase(c.index);
        break;
    }
  }
}

void Edit::revert(Document& doc) const {
  // Backwards, so that when a change is undone the document is as it was right after that change
  // and its index fits again. An Insert is undone by an erase at the same index, and an Erase by
  // putting `before` back there.
  for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
    switch (c->kind) {
      case LineChange::Kind::Replace:
        doc.replace(c->index, c->before);
        break;
      case LineChange::Kind::Insert:
        doc.erase(c->index);
        break;
      case LineChange::Kind::Erase:
        doc.insert(c->index, c->before);
        break;
    }
  }
}

bool plan_place(const Document& doc, const GaugeRef& ref, const GaugeBox& box, Edit* edit, std::string* why) {
  FoundGauge g;
  if (!find_gauge(doc, ref, &g, why) || !place(doc, g, box, edit, why)) return false;
  edit->what = "place " + gauge_name(doc, g) + " at " + xy(box.x, box.y) + " (" + std::to_string(box.width) + " x " +
               std::to_string(box.height) + ")";
  return true;
}

bool plan_move(const Document& doc, const GaugeRef& ref, int x, int y, Edit* edit, std::string* why) {
  FoundGauge g;
  if (!find_gauge(doc, ref, &g, why)) return false;
  // The size is passed through as read, zeros included, so a line with two numbers still has two
  // after the move.
  const GaugeBox box{.x = x, .y = y, .width = g.placement.width, .height = g.placement.height};
  if (!place(doc, g, box, edit, why)) return false;
  edit->what = "move " + gauge_name(doc, g) + " to " + xy(x, y);
  return true;
}

bool plan_size(const Document& doc, const GaugeRef& ref, int width, int height, Edit* edit, std::string* why) {
  FoundGauge g;
  if (!find_gauge(doc, ref, &g, why)) return false;
  // Width and height both 0 leave x and y alone on the line, which removes its size numbers;
  // plan_command does not let a typed width of 0 get this far.
  const GaugeBox box{.x = g.placement.x, .y = g.placement.y, .width = width, .height = height};
  if (!place(doc, g, box, edit, why)) return false;
  edit->what = "size " + gauge_name(doc, g) + " to " +
               (width == 0 ? std::string("its design size")
                           : std::to_string(width) + (height == 0 ? " wide" : " x " + std::to_string(height)));
  return true;
}

bool plan_add_gauge(const Document& doc, const NewGauge& gauge, Edit* edit, std::string* why) {
  SectionLines window;
  if (!find_window_section(doc, gauge.window, &window, why) || !check_box(gauge.box, why)) return false;
  const std::vector<size_t> lines = gauge_lines(doc, window);
  if (!room_for_a_gauge(doc, window, lines.size(), why)) return false;
  int number = 0;
  // One above the highest number in the window, so gaps are not filled: gauge00 and gauge05 give
  // gauge06. Keys without a readable number give -1 + 1 = 0 and change nothing, and a window
  // without gauges starts at gauge00.
  for (size_t i : lines) number = std::max(number, key_number(doc.line(i).key()) + 1);
  const GaugeStyle style = style_of(doc, window);
  const std::string key = numbered(style.prefix, number);
  const std::string text = gauge_text(style, key, gauge);
  const GaugePlacement meant{.module = gauge.module,
                             .gauge = gauge.gauge,
                             .x = gauge.box.x,
                             .y = gauge.box.y,
                             .width = gauge.box.width,
                             .height = gauge.box.height};
  // Built for the check alone, so its line end does not matter; insert_lines makes the real line
  // from the same text with the end its place needs.
  const Line line = make_line(text, LineEnd::None);
  // The file's own blanks (tabs too) are copied; the names must be text.
  if (has_control_character(gauge.module + gauge.gauge) || !reads_as(line, key, meant) ||
      !line.syntax.comment.empty()) {
    *why = quoted(gauge.module + "!" + gauge.gauge) +
           " cannot be written in a gauge line: module and gauge names hold no ',', '!', ';', '//', control "
           "characters or blanks at either end";
    return false;
  }
  // Right behind the last gauge line, even if other keys stand between the gauges. The first gauge
  // of a window goes where a new key would.
  const size_t at = lines.empty() ? new_key_line(doc, window) : lines.back() + 1;
  Edit planned{.what = "add " + std::string(doc.line(window.header).name()) + "/" + key + " " + gauge.module + "!" +
                       gauge.gauge + " at " + xy(gauge.box.x, gauge.box.y),
               .line = at};
  insert_lines(doc, at, {text}, &planned);
  *edit = std::move(planned);
  return true;
}

bool plan_remove_gauge(const Document& doc, const GaugeRef& ref, Edit* edit, std::string* why) {
  FoundGauge g;
  if (!find_gauge(doc, ref, &g, why)) return false;
  const int removed = key_number(doc.line(g.line).key());
  Edit planned{.what = "remove " + gauge_name(doc, g) + " " + g.placement.module + "!" + g.placement.gauge};
  for (size_t i : gauge_lines(doc, g.window)) {
    const int number = key_number(doc.line(i).key());
    // The numbers above the removed one move down by one, so removing gauge01 from 00, 01, 02
    // leaves 00 and 01. A gap elsewhere stays a gap. If the removed key has no readable number
    // nothing moves, and keys read as -1 are not above it.
    if (i != g.line && removed >= 0 && number > removed)
      replace_text(doc, i, renumbered(doc.line(i), number - 1), &planned);
  }
  // Comes after the renumbering because those replacements use indexes of the unchanged document,
  // which an erase before them would shift.
  erase_line(doc, g.line, &planned);
  *edit = std::move(planned);
  return true;
}

bool plan_reorder(const Document& doc, const GaugeRef& ref, Order order, Edit* edit, std::string* why) {
  FoundGauge g;
  if (!find_gauge(doc, ref, &g, why)) return false;
  const std::vector<size_t> lines = gauge_lines(doc, g.window);
  const auto at = std::find(lines.begin(), lines.end(), g.line);
  const bool forward = order == Order::Forward;
  if (forward ? at + 1 == lines.end() : at == lines.begin()) {
    *why = gauge_name(doc, g) + " is already drawn " + (forward ? "last, over the others" : "first, under the others");
    return false;
  }
  // The neighbour is the next or previous gauge line in the file, whatever its number; keys and
  // comments in between stay where they are. The test above makes sure that this neighbour exists.
  const size_t other = forward ? *(at + 1) : *(at - 1);
  const Line& mine = doc.line(g.line);
  const Line& theirs = doc.line(other);
  // The two lines change places; each place keeps its key's number and its
  // line end.
  Edit planned{
      .what = std::string(forward ? "bring " : "send ") + gauge_name(doc, g) + (forward ? " forward" : " back"),
      .line = other};
  // For gauge01=A and gauge02=B, bringing A forward writes gauge01=B and then gauge02=A. `mine`
  // and `theirs` refer to the document, which planning does not change, so the second line is
  // still built from the old text after the first was planned.
  replace_text(doc, g.line, renumbered_as(theirs, mine), &planned);
  replace_text(doc, other, renumbered_as(mine, theirs), &planned);
  *edit = std::move(planned);
  return true;
}

bool plan_set_key(const Document& doc, const std::string& section_name, const KeyValue& entry, Edit* edit,
                  std::string* why) {
  const SectionLines section = find_section(doc, section_name);
  if (!section.found()) {
    *why = "no [" + section_name + "] in the layout";
    return false;
  }
  const std::string name(doc.line(section.header).name());
  if (!check_entry(name, entry, why)) return false;
  Edit planned{.what = "set [" + name + "] " + entry.key + "=" + entry.value};
  // The first entry of that key is the one changed, and a later duplicate is left alone. If the
  // key is missing, a new line is made in the style of the section's last key line.
  if (const size_t existing = find_key(doc, section, entry.key); existing != kNoLine) {
    const Line& old = doc.line(existing);
    const Span value = old.syntax.value;
    // An empty value has an empty span right after the '=', so the new text lands there: "key= ;
    // c" set to 5 becomes "key=5 ; c".
    Line line = make_line(old.text.substr(0, value.begin) + entry.value + old.text.substr(value.end), old.end);
    // Checked against the key in the file, not the one asked for, because the line keeps its own
    // spelling and find_key matches in any letter case.
    if (!reads_back(line, old.key(), entry.value, old.syntax.comment.of(old.text), why)) return false;
    planned.line = existing;
    replace(doc, existing, std::move(line), &planned);
  } else {
    planned.line = new_key_line(doc, section);
    const std::string text = key_text(doc, planned.line, entry);
    if (!reads_back(make_line(text, LineEnd::None), entry.key, entry.value, "", why)) return false;
    insert_lines(doc, planned.line, {text}, &planned);
  }
  *edit = std::move(planned);
  return true;
}

bool plan_add_window(const Document& doc, const std::vector<KeyValue>& keys, Edit* edit, std::string* why) {
  std::string name;
  if (!free_window(doc, &name, why)) return false;
  const size_t after = new_window_line(doc);
  std::vector<std::string> lines;
  // Sets the new window off with an empty line. new_window_line puts `after` behind a line with
  // content when there is a window, so this mostly matters at the end of a file without one, where
  // a blank line may already stand.
  if (after > 0 && !is_blank_line(doc.line(after - 1))) lines.push_back("");
  // The header's index once the lines are in: with `after` at 5 and an empty line put first, the
  // header lands on 6. It must be taken before the header itself is added to `lines`.
  const size_t header = after + lines.size();
  lines.push_back("[" + name + "]");
  for (const KeyValue& k : keys) {
    const std::string text = k.key + "=" + k.value;
    if (!check_entry(name, k, why) || !reads_back(make_line(text, LineEnd::None), k.key, k.value, "", why))
      return false;
    lines.push_back(text);
  }
  // A comment line counts as blank here, so no empty line is added between the new window and a
  // comment that follows it.
  if (after < doc.size() && !is_blank_line(doc.line(after))) lines.push_back("");
  Edit planned{.what = "add [" + name + "]", .line = header};
  insert_lines(doc, after, lines, &planned);
  *edit = std::move(planned);
  return true;
}

void History::apply(Document& doc, Edit edit) {
  // Leaving before undone_ is cleared means that an edit which changes nothing does not cost the
  // user the redo steps.
  if (edit.empty()) return;
  edit.apply(doc);
  undone_.clear();
  // The first edit after begin_group makes a new entry like an edit outside a group; the ones
  // after it are folded into that entry below. `state` takes a fresh number either way, while undo
  // and redo carry an entry's old number along.
  if (!grouping_ || !group_open_) {
    done_.push_back({.edit = std::move(edit), .state = ++last_state_});
    group_open_ = grouping_;
    return;
  }
  Edit& group = done_.back().edit;
  for (LineChange& c : edit.changes) {
    // Looked up anew for each change, since the loop adds to and removes from the group. Only the
    // group's last change can absorb the next: an Insert or Erase in between may have shifted what
    // the same index means.
    LineChange* last = group.changes.empty() ? nullptr : &group.changes.back();
    if (last != nullptr && last->kind == LineChange::Kind::Replace && c.kind == LineChange::Kind::Replace &&
        last->index == c.index) {
      last->after = std::move(c.after);
      // Moving x from 10 to 11 and then to 12 leaves one change from 10 to 12, because the first
      // `before` is kept. Going back to 10 makes both sides equal and the change is taken out,
      // which can leave the group without changes.
      if (last->after == last->before) group.changes.pop_back();
    } else {
      group.changes.push_back(std::move(c));
    }
  }
  group.what = std::move(edit.what);
  group.line = edit.line;
  done_.back().state = ++last_state_;
}

void History::begin_group() {
  // No entry is made yet, so a group in which nothing is edited leaves no undo step. Calling this
  // during an open group makes the next edit start a step of its own.
  grouping_ = true;
  group_open_ = false;
}

void History::end_group() {
  // A group whose changes cancelled out is taken off, so that no undo step remains that would do
  // nothing. `group_open_` is set only after an entry was pushed, so there is a last one to look
  // at.
  if (group_open_ && done_.back().edit.empty()) done_.pop_back();
  grouping_ = false;
  group_open_ = false;
}

bool History::undo(Document& doc) {
  if (done_.empty()) return false;
  end_group();
  done_.back().edit.revert(doc);
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return true;
}

// Entries come back in the reverse order of their undoing, which is the order their line indexes
// need. A new edit with changes empties undone_, since those indexes would no longer fit the
// document.
bool History::redo(Document& doc) {
  if (undone_.empty()) return false;
  end_group();
  undone_.back().edit.apply(doc);
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return true;
}

}  // namespace layout
