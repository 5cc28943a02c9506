/*
 * Turns a line of text into an EditCommand and hands that to the matching planner.
 * read_edit_command takes the verb off the front, finds it in kVerbs, and splits the rest by the
 * verb's own form without needing a document; whether the window or gauge exists shows only in
 * plan_command, which passes the fields to the plan functions of layout/edits.h. Both return false
 * with a message in `why` when the text or the plan is refused, and the command is written only
 * when the whole text was read.
 */
#include "layout/edit_command.h"

#include <charconv>
#include <vector>

#include "text/ascii.h"

namespace layout {

namespace {

// Repeats the forms of kVerbs with the verbs in front: a new or changed verb needs both, since
// this text answers an unknown verb and kVerbs a known one with wrong arguments.
constexpr const char* kForms =
    "move WindowNN/gaugeMM X,Y\n"
    "size WindowNN/gaugeMM W,H   (W, keeps the gauge's proportions)\n"
    "add WindowNN Module!Gauge X,Y[,W,H]\n"
    "remove WindowNN/gaugeMM\n"
    "set WindowNN KEY=VALUE";

struct VerbForm {
  const char* name;
  EditCommand::Verb verb;
  const char* form;  // what follows the verb
};

constexpr VerbForm kVerbs[] = {
    {"move", EditCommand::Verb::Move, "WindowNN/gaugeMM X,Y"},
    {"size", EditCommand::Verb::Size, "WindowNN/gaugeMM W,H or W,"},
    {"add", EditCommand::Verb::Add, "WindowNN Module!Gauge X,Y[,W,H]"},
    {"remove", EditCommand::Verb::Remove, "WindowNN/gaugeMM"},
    {"set", EditCommand::Verb::Set, "WindowNN KEY=VALUE"},
};

constexpr std::string_view trimmed(std::string_view s) { return text::trim(s); }

// The first word of `*rest`, which then holds what follows it.
std::string_view next_word(std::string_view* rest) {
  *rest = trimmed(*rest);
  // At the end of the text the word comes out empty, which the callers refuse as a missing part.
  size_t end = 0;
  while (end < rest->size() && !text::is_blank((*rest)[end])) ++end;
  const std::string_view word = rest->substr(0, end);
  *rest = rest->substr(end);
  return word;
}

bool read_int(std::string_view s, int* out) {
  s = trimmed(s);
  // from_chars takes a minus but no plus sign, so a plus is dropped first; the test of `end` below
  // then refuses trailing text such as "12px".
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// "X,Y" (blanks allowed) as `count_low` to `count_high` whole numbers;
// an empty last field (a trailing comma) reads as 0 when `empty_last`.
bool read_numbers(std::string_view s, int low, int high, bool empty_last, int* numbers, int* count) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t comma = s.find(',', start);
    fields.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Checked before a number is stored, so `numbers` needs room for `high` values and no more.
  if (static_cast<int>(fields.size()) < low || static_cast<int>(fields.size()) > high) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool last = i + 1 == fields.size();
    // "300," splits into "300" and an empty field and gives 300 and 0, which Size takes as a width
    // with the height in proportion. The first field may not be empty, so "," alone fails.
    if (last && empty_last && i > 0 && trimmed(fields[i]).empty()) {
      numbers[i] = 0;
    } else if (!read_int(fields[i], &numbers[i])) {
      return false;
    }
  }
  *count = static_cast<int>(fields.size());
  return true;
}

bool read_gauge_ref(std::string_view word, GaugeRef* ref) {
  const size_t slash = word.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == word.size()) return false;
  *ref = {.window = std::string(word.substr(0, slash)), .gauge = std::string(word.substr(slash + 1))};
  return true;
}

}  // namespace

const char* edit_command_forms() { return kForms; }

bool read_edit_command(std::string_view text, EditCommand* command, std::string* why) {
  std::string_view rest = text;
  const std::string_view verb = next_word(&rest);
  const VerbForm* form = nullptr;
  for (const VerbForm& v : kVerbs)
    if (text::iequals(verb, v.name)) form = &v;
  if (form == nullptr) {
    *why = "\"" + std::string(text) + "\" is not an edit; an edit is one of:\n" + kForms;
    return false;
  }
  EditCommand c{.verb = form->verb};
  bool ok = true;
  int numbers[4] = {};
  int count = 0;
  switch (form->verb) {
    case EditCommand::Verb::Move:
    case EditCommand::Verb::Size: {
      const bool size = form->verb == EditCommand::Verb::Size;
      ok = read_gauge_ref(next_word(&rest), &c.gauge) && read_numbers(trimmed(rest), 2, 2, size, numbers, &count);
      c.numbers[0] = numbers[0];
      c.numbers[1] = numbers[1];
      break;
    }
    case EditCommand::Verb::Add: {
      c.added.window = std::string(next_word(&rest));
      const std::string_view name = next_word(&rest);
      const size_t bang = name.find('!');
      // Two numbers or four, not three. The count is checked before numbers are stored, so with
      // X,Y alone the width and height stay 0 from the array's start values, and the box is
      // written without a size.
      ok = !c.added.window.empty() && bang != std::string_view::npos && bang > 0 && bang + 1 < name.size() &&
           (read_numbers(trimmed(rest), 2, 2, false, numbers, &count) ||
            read_numbers(trimmed(rest), 4, 4, false, numbers, &count));
      c.added.module = std::string(name.substr(0, bang == std::string_view::npos ? 0 : bang));
      c.added.gauge = std::string(name.substr(bang == std::string_view::npos ? 0 : bang + 1));
      c.added.box = {.x = numbers[0], .y = numbers[1], .width = numbers[2], .height = numbers[3]};
      break;
    }
    case EditCommand::Verb::Remove:
      ok = read_gauge_ref(next_word(&rest), &c.gauge) && trimmed(rest).empty();
      break;
    case EditCommand::Verb::Set: {
      c.section = std::string(next_word(&rest));
      const std::string_view entry = trimmed(rest);
      // Split at the first '=', so the value may hold more of them: "KEY=a=b" sets KEY to "a=b".
      const size_t equals = entry.find('=');
      ok = !c.section.empty() && equals != std::string_view::npos && equals > 0;
      if (ok)
        c.entry = {.key = std::string(trimmed(entry.substr(0, equals))),
                   .value = std::string(trimmed(entry.substr(equals + 1)))};
      break;
    }
  }
  if (!ok) {
    *why = "\"" + std::string(text) + "\": " + form->name + " takes " + form->form;
    return false;
  }
  *command = std::move(c);
  return true;
}

bool plan_command(const Document& doc, const EditCommand& c, Edit* edit, std::string* why) {
  switch (c.verb) {
    case EditCommand::Verb::Move:
      return plan_move(doc, c.gauge, c.numbers[0], c.numbers[1], edit, why);
    case EditCommand::Verb::Size:
      // plan_size takes a width of 0 as a return to the design size, so a typed 0 is stopped here
      // before it can drop the gauge's size.
      if (c.numbers[0] == 0) {
        *why = "a width of 0 is no size; \"W,\" keeps the gauge's proportions";
        return false;
      }
      return plan_size(doc, c.gauge, c.numbers[0], c.numbers[1], edit, why);
    case EditCommand::Verb::Add:
      return plan_add_gauge(doc, c.added, edit, why);
    case EditCommand::Verb::Remove:
      return plan_remove_gauge(doc, c.gauge, edit, why);
    case EditCommand::Verb::Set:
      return plan_set_key(doc, c.section, c.entry, edit, why);
  }
  return false;
}

}  // namespace layout
