// Each edit's exact change to the file's bytes, undone back to the bytes it
// started from; and every edit its input does not allow refused with a
// message, the document left as it was.
#include <gtest/gtest.h>

#include <functional>

#include "layout/edits.h"
#include "layout/panel_config.h"

namespace {

using layout::Document;
using layout::Edit;
using layout::GaugeBox;
using layout::GaugeRef;
using Plan = std::function<bool(const Document&, Edit*, std::string*)>;

// These builders put off planning until the test has a document. The lambda copies the pointers,
// not the characters, so arguments must outlive the table; string literals do. The plan functions
// need no qualifier because their layout arguments bring that namespace into the lookup.
Plan move(const char* window, const char* gauge, int x, int y) {
  return [=](const Document& d, Edit* e, std::string* why) { return plan_move(d, {window, gauge}, x, y, e, why); };
}
// A zero stands for a number left out: width and height both zero return the gauge to its design
// size, and a zero height keeps only the width.
Plan size(const char* window, const char* gauge, int width, int height) {
  return [=](const Document& d, Edit* e, std::string* why) {
    return plan_size(d, {window, gauge}, width, height, e, why);
  };
}
// Position and size change in one edit, so a single revert takes back all four numbers.
Plan place(const char* window, const char* gauge, GaugeBox box) {
  return [=](const Document& d, Edit* e, std::string* why) { return plan_place(d, {window, gauge}, box, e, why); };
}
// Box fields a case leaves out keep their defaults, and with no width given the new line carries
// only x and y.
Plan add(const char* window, const char* module, const char* gauge, GaugeBox box) {
  return [=](const Document& d, Edit* e, std::string* why) {
    return plan_add_gauge(d, {.window = window, .module = module, .gauge = gauge, .box = box}, e, why);
  };
}
Plan remove(const char* window, const char* gauge) {
  return [=](const Document& d, Edit* e, std::string* why) { return plan_remove_gauge(d, {window, gauge}, e, why); };
}
Plan reorder(const char* window, const char* gauge, layout::Order order) {
  return [=](const Document& d, Edit* e, std::string* why) { return plan_reorder(d, {window, gauge}, order, e, why); };
}
// The section need not be a window; the cases below also set a key in [Window Titles].
Plan set(const char* section, const char* key, const char* value) {
  return [=](const Document& d, Edit* e, std::string* why) {
    return plan_set_key(d, section, {.key = key, .value = value}, e, why);
  };
}
// The lambda owns a copy of the vector, so a braced list in the table may go away once the case is
// built.
Plan add_window(std::vector<layout::KeyValue> keys) {
  return [=](const Document& d, Edit* e, std::string* why) { return plan_add_window(d, keys, e, why); };
}

// The name in what becomes the test's suffix and must be unique within its table. The plan runs on
// before, and after is the whole file expected, so bytes the edit should leave alone are compared
// too.
struct EditCase {
  const char* what;
  std::string before;
  Plan plan;
  std::string after;
};

class EditChanges : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditChanges, ExactlyTheseBytesAndUndoneBackToTheFile) {
  const EditCase& c = GetParam();
  Document doc = Document::parse(c.before);
  Edit edit;
  std::string why;
  // Planning takes the document as const and only fills in the edit; the document changes when the
  // edit is applied. A refusal ends the test here, with the reason printed.
  ASSERT_TRUE(c.plan(doc, &edit, &why)) << why;
  EXPECT_FALSE(edit.what.empty());
  edit.apply(doc);
  EXPECT_EQ(doc.serialize(), c.after);
  // The lines as applied read as the same file parsed afresh.
  const Document fresh = Document::parse(c.after);
  // Comparing bytes alone would miss an edit that writes the right text but leaves a line with the
  // kind, key or value of its old text, which later plans would then read. Equal sizes are
  // required first because both documents share the index.
  ASSERT_EQ(doc.size(), fresh.size());
  for (size_t i = 0; i < doc.size(); ++i) {
    EXPECT_EQ(doc.line(i).syntax.kind, fresh.line(i).syntax.kind) << i;
    EXPECT_EQ(doc.line(i).key(), fresh.line(i).key()) << i;
    EXPECT_EQ(doc.line(i).value(), fresh.line(i).value()) << i;
  }
  // The revert runs on the document just as apply left it, with no other change in between, so the
  // edit's line indexes still fit.
  edit.revert(doc);
  EXPECT_EQ(doc.serialize(), c.before);
}

using layout::Order;

// A move rewrites only the digits that differ. In "007\t,6" a move to 7, 8 keeps "007", which
// already means 7, and turns 6 into 8, with the tabs and the comment left in place. Window and key
// match in any case, 16384 is still inside the range, and of duplicate keys or sections the first
// is the one edited.
INSTANTIATE_TEST_SUITE_P(
    Move, EditChanges,
    ::testing::Values(
        EditCase{"numbers_only", "[Window00]\ngauge03=Valdane!Airspeed, 10,10,139,139\n",
                 move("Window00", "gauge03", 30, 40), "[Window00]\ngauge03=Valdane!Airspeed, 30,40,139,139\n"},
        EditCase{"spaced_with_comment_crlf", "[Window00]\r\ngauge03 = Valdane!Airspeed,10,10 ; asi\r\n",
                 move("window00", "GAUGE03", -5, 16384), "[Window00]\r\ngauge03 = Valdane!Airspeed,-5,16384 ; asi\r\n"},
        EditCase{"an_unchanged_number_keeps_its_bytes", "[Window00]\nGauge00=\tValdane!Clock ,\t007\t,6 ,70   // c\n",
                 move("Window00", "gauge00", 7, 8), "[Window00]\nGauge00=\tValdane!Clock ,\t007\t,8 ,70   // c\n"},
        EditCase{"no_final_line_end", "[Window00]\ngauge00=A!b,1,1\ngauge01=A!c,2,2", move("Window00", "gauge01", 3, 3),
                 "[Window00]\ngauge00=A!b,1,1\ngauge01=A!c,3,3"},
        EditCase{"first_of_duplicates", "[Window00]\ngauge00=A!b,1,1\ngauge00=A!c,2,2\n[window00]\ngauge00=A!d,0,0\n",
                 move("Window00", "gauge00", 9, 9),
                 "[Window00]\ngauge00=A!b,9,9\ngauge00=A!c,2,2\n[window00]\ngauge00=A!d,0,0\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// An added number copies the separator before the line's last number: after "5,\t6" a width of 70
// is written as ",\t70", not with the two blanks that stand before the 5. Going back to design
// size removes both numbers with their commas and keeps the blank before the comment. A width with
// zero height drops the old height, so 70, 70 becomes 100 alone.
INSTANTIATE_TEST_SUITE_P(
    Size, EditChanges,
    ::testing::Values(EditCase{"width_added_with_the_lines_commas", "[Window00]\ngauge00=Valdane!Clock,  5,\t6\n",
                               size("Window00", "gauge00", 70, 0), "[Window00]\ngauge00=Valdane!Clock,  5,\t6,\t70\n"},
                      EditCase{"both_changed", "[Window00]\ngauge00=Valdane!Clock,5,6,70\n",
                               size("Window00", "gauge00", 80, 90), "[Window00]\ngauge00=Valdane!Clock,5,6,80,90\n"},
                      EditCase{"back_to_design_size", "[Window00]\ngauge00=Valdane!Clock, 5, 6, 70, 70 // c\n",
                               size("Window00", "gauge00", 0, 0), "[Window00]\ngauge00=Valdane!Clock, 5, 6 // c\n"},
                      EditCase{"width_alone_keeps_proportions", "[Window00]\ngauge00=Valdane!Clock, 5, 6, 70, 70\n",
                               size("Window00", "gauge00", 100, 0), "[Window00]\ngauge00=Valdane!Clock, 5, 6, 100\n"},
                      EditCase{"placed_anew", "[Window00]\ngauge00 =Valdane!Clock , 5 , 6\n",
                               place("Window00", "gauge00", {.x = 1, .y = 2, .width = 3, .height = 4}),
                               "[Window00]\ngauge00 =Valdane!Clock , 1 , 2 , 3 , 4\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// A new gauge goes after the window's last gauge line, or after its last key if it has none, and
// ahead of comments that follow. Indent, key case, separator and commas come from that gauge line,
// else from another window's, else from a default. The number is one above the highest, not the
// first free: 07 and 03 give 08. At the end of a file without a final line end, the old last line
// gains an end and the new one has none.
INSTANTIATE_TEST_SUITE_P(
    Add, EditChanges,
    ::testing::Values(
        EditCase{"after_the_last_gauge_in_its_style",
                 "[Window00]\nsize_mm=640,480\n  gauge00 = Valdane!Clock,5, 6\n// spare\n\n[Window01]\n",
                 add("Window00", "Valdane", "VSI", {.x = 1, .y = 2, .width = 30}),
                 "[Window00]\nsize_mm=640,480\n  gauge00 = Valdane!Clock,5, 6\n  gauge01 = Valdane!VSI,1, 2, 30\n"
                 "// spare\n\n[Window01]\n"},
        EditCase{"first_gauge_after_the_keys_in_another_windows_style",
                 "[Window00]\ngauge00=A!b,1,1\n[Window01]\nsize_mm=640,480\n// comment\n",
                 add("Window01", "Valdane", "VSI", {.x = 1, .y = 2}),
                 "[Window00]\ngauge00=A!b,1,1\n[Window01]\nsize_mm=640,480\ngauge00=Valdane!VSI,1,2\n// comment\n"},
        EditCase{"first_gauge_of_a_file_with_none", "[Window00]\n", add("Window00", "Valdane", "VSI", {.x = 1, .y = 2}),
                 "[Window00]\ngauge00=Valdane!VSI, 1, 2\n"},
        EditCase{"end_of_a_file_without_a_final_line_end", "[Window00]\r\ngauge00=A!b, 1, 2",
                 add("Window00", "A", "c", {.x = 3, .y = 4, .width = 5, .height = 6}),
                 "[Window00]\r\ngauge00=A!b, 1, 2\r\ngauge01=A!c, 3, 4, 5, 6"},
        EditCase{"line_end_of_most_lines", "[Window00]\r\ngauge00=A!b,1,2\nx=1\ny=2\n",
                 add("Window00", "A", "c", {.x = 3, .y = 4}),
                 "[Window00]\r\ngauge00=A!b,1,2\ngauge01=A!c,3,4\nx=1\ny=2\n"},
        EditCase{"tabs_of_the_files_style", "[Window00]\r\n\tgauge00=A!b,\t1,\t2\r\n",
                 add("Window00", "A", "c", {.x = 3, .y = 4}),
                 "[Window00]\r\n\tgauge00=A!b,\t1,\t2\r\n\tgauge01=A!c,\t3,\t4\r\n"},
        EditCase{"key_case_and_next_number", "[Window00]\nGAUGE07=A!b,1,2\nGAUGE03=A!c,1,2\n",
                 add("Window00", "A", "d", {.x = 0, .y = 0}),
                 "[Window00]\nGAUGE07=A!b,1,2\nGAUGE03=A!c,1,2\nGAUGE08=A!d,0,0\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Removing a gauge lowers the number of those after it in the same window, and only the digits
// change: "\tGauge03 = " becomes "\tGauge02 = " with its tab, case and comment. 10 becomes 09, not
// 9. The blank line between gauges stays. If the removed line was last and had no line end, the
// line before it loses its own, so the file still ends without one.
INSTANTIATE_TEST_SUITE_P(
    Remove, EditChanges,
    ::testing::Values(
        EditCase{
            "followers_move_down_one",
            "[Window00]\ngauge00=A!a,0,0\ngauge01=A!b,0,0 // b\n\ngauge02=A!c,0,0\n\tGauge03 = A!d,0,0 ; d\n"
            "[Window01]\ngauge02=A!e,0,0\n",
            remove("Window00", "gauge01"),
            "[Window00]\ngauge00=A!a,0,0\n\ngauge01=A!c,0,0\n\tGauge02 = A!d,0,0 ; d\n[Window01]\ngauge02=A!e,0,0\n"},
        EditCase{"two_digits_kept", "[Window00]\ngauge09=A!a,0,0\ngauge10=A!b,0,0\n", remove("Window00", "gauge09"),
                 "[Window00]\ngauge09=A!b,0,0\n"},
        EditCase{"last_line_without_a_final_line_end", "[Window00]\r\ngauge00=A!a,0,0\r\ngauge01=A!b,0,0",
                 remove("Window00", "gauge01"), "[Window00]\r\ngauge00=A!a,0,0"},
        EditCase{"only_gauge_without_a_final_line_end", "[Window00]\ngauge00=A!a,0,0", remove("Window00", "gauge00"),
                 "[Window00]"}),
    [](const auto& info) { return std::string(info.param.what); });

// Two neighbouring gauges trade places, each taking its key's case, spacing and comment along. The
// numbers and the line ends belong to the places and stay: the first line is still gauge 00 ending
// in LF, the later one 01 ending in CR LF. A comment line between them does not move, and a last
// line without an end remains so.
INSTANTIATE_TEST_SUITE_P(
    Reorder, EditChanges,
    ::testing::Values(EditCase{"forward_past_a_comment",
                               "[Window00]\ngauge00=A!a,0,0 // a\n; between\nGauge01 = A!b,1,1\r\n",
                               reorder("Window00", "gauge00", Order::Forward),
                               "[Window00]\nGauge00 = A!b,1,1\n; between\ngauge01=A!a,0,0 // a\r\n"},
                      EditCase{"back", "[Window00]\ngauge00=A!a,0,0\ngauge01=A!b,1,1\ngauge02=A!c,2,2",
                               reorder("Window00", "gauge02", Order::Back),
                               "[Window00]\ngauge00=A!a,0,0\ngauge01=A!c,2,2\ngauge02=A!b,1,1"}),
    [](const auto& info) { return std::string(info.param.what); });

// An existing key has its whole value replaced, so "640 , 480" turns into "800,600" without the
// inner blanks, while the blanks around the value and the comment stay. A new key follows the
// section's last ordinary key and copies its indent and separator; with gauges alone it goes
// before the first of them as a plain "key=value". In [Window Titles], Window00 is an ordinary
// key.
INSTANTIATE_TEST_SUITE_P(
    SetKey, EditChanges,
    ::testing::Values(EditCase{"value_replaced_key_case_and_comment_kept", "[Window00]\nSize_MM = 640 , 480 ; px\n",
                               set("Window00", "size_mm", "800,600"), "[Window00]\nSize_MM = 800,600 ; px\n"},
                      EditCase{"empty_value_filled", "[Window00]\nfile=\ngauge00=A!a,0,0\n",
                               set("Window00", "file", "panel.bmp"), "[Window00]\nfile=panel.bmp\ngauge00=A!a,0,0\n"},
                      EditCase{"new_key_after_the_keys_as_they_are_written",
                               "[Window00]\n  size_mm = 640,480\ngauge00=A!a,0,0\n[Window01]\n",
                               set("Window00", "visible", "0"),
                               "[Window00]\n  size_mm = 640,480\n  visible = 0\ngauge00=A!a,0,0\n[Window01]\n"},
                      EditCase{"new_key_before_the_gauges", "[Window00]\ngauge00=A!a,0,0\n",
                               set("Window00", "ident", "MAIN"), "[Window00]\nident=MAIN\ngauge00=A!a,0,0\n"},
                      EditCase{"another_section", "[Window Titles]\nWindow00=Main\n",
                               set("window titles", "Window00", "Main Panel"),
                               "[Window Titles]\nWindow00=Main Panel\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// The window takes the lowest free number, unlike a gauge: 00 and 02 give 01, still written after
// 02. One blank line sets it off on either side; a blank already there is used, and one is added
// when a section follows at once. Without windows it goes at the end of the file as Window00,
// since the key of that name in the titles section is no header.
INSTANTIATE_TEST_SUITE_P(
    AddWindow, EditChanges,
    ::testing::Values(
        EditCase{"after_the_last_window_before_what_follows",
                 "[Window00]\nsize_mm=1,1\ngauge00=A!a,0,0\n\n// virtual cockpit\n[VCockpit01]\n",
                 add_window({{"size_mm", "640,480"}}),
                 "[Window00]\nsize_mm=1,1\ngauge00=A!a,0,0\n\n[Window01]\nsize_mm=640,480\n\n// virtual cockpit\n"
                 "[VCockpit01]\n"},
        EditCase{"lowest_free_number_in_the_files_case", "[WINDOW00]\n[WINDOW02]\n", add_window({}),
                 "[WINDOW00]\n[WINDOW02]\n\n[WINDOW01]\n"},
        EditCase{"a_file_without_windows", "[Window Titles]\nWindow00=Main", add_window({{"visible", "1"}}),
                 "[Window Titles]\nWindow00=Main\n\n[Window00]\nvisible=1"},
        EditCase{"before_a_section_that_follows_at_once", "[Window00]\r\n[Views]\r\n", add_window({}),
                 "[Window00]\r\n\r\n[Window01]\r\n\r\n[Views]\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// The says text is a part of the message, not all of it, so a case can pin down the reason without
// repeating every word.
struct Refusal {
  const char* what;
  std::string before;
  Plan plan;
  const char* says;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, SayWhyAndChangeNothing) {
  const Refusal& c = GetParam();
  const Document doc = Document::parse(c.before);
  // The edit starts with a mark in it, so a plan that wrote to its output before finding the fault
  // would show. On refusal a caller's edit must be as it was.
  Edit edit{.what = "untouched"};
  std::string why;
  EXPECT_FALSE(c.plan(doc, &edit, &why));
  EXPECT_NE(why.find(c.says), std::string::npos) << why;
  EXPECT_EQ(edit.what, "untouched");
  // An edit with a description can still be empty: emptiness goes by its changes, not by its text.
  EXPECT_TRUE(edit.empty());
  EXPECT_EQ(doc.serialize(), c.before);
}

// Keys are written without padding, gauge0, gauge1 and so on, each with a gauge named by the same
// number, so a test can follow a gauge after its key has changed. A count of zero gives the header
// alone.
std::string window_of(int gauges) {
  std::string text = "[Window00]\n";
  for (int i = 0; i < gauges; ++i) text += "gauge" + std::to_string(i) + "=A!g" + std::to_string(i) + ",0,0\n";
  return text;
}

// Headers only, which is enough to reach the window limit.
std::string windows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[Window" + std::to_string(i) + "]\n";
  return text;
}

const std::string kPanel = "[Window00]\ngauge00=A!a,0,0\ngauge01=A!b, 1, 1\ngauge02=broken\n[Views]\nx=1\n";

// Limits are inclusive, so -16385 and 16385 are the nearest values refused. Height needs a width
// because the numbers are told apart by position: a lone third number would be read as the width.
// Text that would change meaning when read again is refused too: "a;b" would read as "a" with a
// comment, "a " would lose its blank, and the key "a=b" would become key "a" with the value "b=c".
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        Refusal{"no_such_window", kPanel, move("Window05", "gauge00", 1, 1), "no [Window05] in the layout"},
        Refusal{"not_a_window", kPanel, move("Views", "gauge00", 1, 1), "\"Views\" is not a panel window"},
        Refusal{"no_such_gauge", kPanel, move("Window00", "gauge09", 1, 1), "no Window00/gauge09 in the layout"},
        Refusal{"not_a_gauge_key", kPanel, remove("Window00", "size_mm"), "\"size_mm\" is not a gauge key"},
        Refusal{"unreadable_gauge_line", kPanel, move("Window00", "gauge02", 1, 1),
                "Window00/gauge02 (line 4) cannot be edited: gauge line wants Module!Gauge"},
        Refusal{"x_beyond_the_panel", kPanel, move("Window00", "gauge00", 20000, 0),
                "gauge x 20000 is outside -16384..16384 pixels"},
        Refusal{"y_beyond_the_panel", kPanel, move("Window00", "gauge00", 0, -16385),
                "gauge y -16385 is outside -16384..16384 pixels"},
        Refusal{"width_beyond", kPanel, size("Window00", "gauge01", 16385, 0),
                "gauge width 16385 is outside 1..16384 pixels"},
        Refusal{"negative_height", kPanel, size("Window00", "gauge01", 10, -1),
                "gauge height -1 is outside 1..16384 pixels"},
        Refusal{"height_without_width", kPanel, size("Window00", "gauge01", 0, 10),
                "height is given only with its width"},
        Refusal{"add_to_no_window", kPanel, add("Window01", "A", "b", {}), "no [Window01] in the layout"},
        Refusal{"add_beyond_the_panel", kPanel, add("Window00", "A", "b", {.x = 99999}), "gauge x 99999 is outside"},
        Refusal{"add_a_name_with_a_comma", kPanel, add("Window00", "A", "b,c", {}),
                "cannot be written in a gauge line"},
        Refusal{"add_a_name_with_a_comment_mark", kPanel, add("Window00", "A", "b;c", {}),
                "cannot be written in a gauge line"},
        Refusal{"add_a_name_with_a_bang", kPanel, add("Window00", "A!x", "b", {}), "cannot be written in a gauge line"},
        Refusal{"add_an_empty_name", kPanel, add("Window00", "", "b", {}), "cannot be written in a gauge line"},
        Refusal{"add_a_name_with_a_line_end", kPanel, add("Window00", "A", "b\nc", {}),
                "cannot be written in a gauge line"},
        Refusal{"add_to_a_full_window", window_of(layout::kMaxGaugesPerWindow), add("Window00", "A", "b", {}),
                "already places 256 gauges"},
        Refusal{"remove_no_such_gauge", kPanel, remove("Window00", "gauge07"), "no Window00/gauge07"},
        Refusal{"first_sent_back", kPanel, reorder("Window00", "gauge00", Order::Back), "already drawn first"},
        Refusal{"last_brought_forward", "[Window00]\ngauge00=A!a,0,0\ngauge01=A!b,0,0 ; top\n// end\n",
                reorder("Window00", "gauge01", Order::Forward), "already drawn last"},
        Refusal{"set_a_gauge_line", kPanel, set("Window00", "Gauge01", "A!b,0,0"), "is a gauge line"},
        Refusal{"set_a_size_beyond", kPanel, set("Window00", "size_mm", "0,5"),
                "[Window00] size_mm: width 0 is outside 1..16384 pixels"},
        Refusal{"set_a_size_of_words", kPanel, set("Window00", "size_mm", "wide"), "size_mm wants a width"},
        Refusal{"set_a_comment_mark", kPanel, set("Window00", "ident", "a;b"), "would not read back"},
        Refusal{"set_blanks_at_the_end", kPanel, set("Window00", "ident", "a "), "would not read back"},
        Refusal{"set_an_equals_in_a_new_key", kPanel, set("Window00", "a=b", "c"), "would not read back"},
        Refusal{"set_a_line_end", kPanel, set("Window00", "ident", "a\r\nb"), "control characters"},
        Refusal{"set_an_empty_key", kPanel, set("Window00", "", "b"), "control characters"},
        Refusal{"set_in_no_section", kPanel, set("Window09", "ident", "b"), "no [Window09] in the layout"},
        Refusal{"window_beyond_the_limit", windows(layout::kMaxWindows), add_window({}), "already has 100 windows"},
        Refusal{"window_with_a_bad_key", kPanel, add_window({{"size_mm", "-1"}}), "size_mm: width -1 is outside"}),
    [](const auto& info) { return std::string(info.param.what); });

// The simulator reads gauge00, gauge01, ... and stops at the first gap: a
// window's numbers stay consecutive in its lines' order through adds,
// removes and reorders.
TEST(LayoutEdits, GaugeNumbersStayConsecutive) {
  // The second window has a gauge00 of its own, to show that renumbering stops at the section's
  // end.
  Document doc = Document::parse(window_of(12) + "[Window01]\ngauge00=A!z,0,0\n");
  // The list is read from the document anew on each call, through the host's parser, so it shows
  // what would be drawn and in which order. Every entry ends with a blank, hence the one at the
  // end of the expected text.
  auto keys = [&] {
    std::string out;
    const layout::PanelConfig config = layout::parse_panel_config(doc, "p.cfg");
    for (const layout::GaugePlacement& g : config.windows[0].gauges) out += g.key + "=" + g.gauge + " ";
    return out;
  };
  // The lambda must return void for ASSERT_TRUE to compile, and a failed assertion leaves only the
  // lambda: the edits after it still run. Each plan is made on the document as the last edit left
  // it.
  auto run = [&](const Plan& plan) {
    Edit edit;
    std::string why;
    ASSERT_TRUE(plan(doc, &edit, &why)) << why;
    edit.apply(doc);
  };
  // window_of writes gauge0 .. gauge11 as one or two digits; an edit writes
  // the numbers it changes as the simulator reads them.
  run(remove("Window00", "gauge3"));
  // Removing gauge3 has left g4 to g11 as gauge03 to gauge10, while gauge0 to gauge2 keep one
  // digit, so the key is still gauge0 here. This removal moves the others down again: g1 is
  // gauge00, g2 is gauge01 and g11 is gauge09.
  run(remove("Window00", "gauge0"));
  // The ten gauges left end at 09, so the new one becomes gauge10.
  run(add("Window00", "B", "new", {}));
  // g1 and g2 trade places, which puts g2 first as gauge00.
  run(reorder("Window00", "gauge00", Order::Forward));
  // This takes out the gauge just added; being last, it has no followers to renumber.
  run(remove("Window00", "gauge10"));
  EXPECT_EQ(keys(),
            "gauge00=g2 gauge01=g1 gauge02=g4 gauge03=g5 gauge04=g6 gauge05=g7 gauge06=g8 gauge07=g9 gauge08=g10 "
            "gauge09=g11 ");
  // The text itself is checked because g2 was first written as gauge2: the key now has two digits
  // and the rest of its line is unchanged.
  EXPECT_EQ(doc.line(1).text, "gauge00=A!g2,0,0");
  EXPECT_EQ(layout::parse_panel_config(doc, "p.cfg").windows[1].gauges[0].key, "gauge00")
      << "other windows keep theirs";
}

TEST(LayoutEdits, AnEditNamesTheLineItIsAbout) {
  // None of the plans below is applied, so each counts from these same four lines, at indexes 0 to
  // 3, and overwrites the edit of the one before.
  const Document doc = Document::parse("[Window00]\nsize_mm=1,1\ngauge00=A!a,0,0\ngauge01=A!b,0,0\n");
  const layout::PanelConfig config = layout::parse_panel_config(doc, "p.cfg");
  const layout::GaugePlacement& placed = config.windows[0].gauges[1];
  Edit edit;
  std::string why;
  // The window and key go back in exactly as the host's parser reported them, the way from a drawn
  // gauge to its line in the file.
  ASSERT_TRUE(plan_move(doc, {config.windows[0].name, placed.key}, 5, 5, &edit, &why)) << why;
  EXPECT_EQ(edit.line, static_cast<size_t>(placed.line - 1));
  ASSERT_TRUE(plan_add_gauge(doc, {.window = "Window00", .module = "A", .gauge = "c"}, &edit, &why)) << why;
  // One past the last line, where the new gauge would stand.
  EXPECT_EQ(edit.line, 4u);
  ASSERT_TRUE(plan_reorder(doc, {"Window00", "gauge00"}, Order::Forward, &edit, &why)) << why;
  EXPECT_EQ(edit.line, 3u) << "where the gauge is drawn now";
  ASSERT_TRUE(plan_add_window(doc, {}, &edit, &why)) << why;
  // Index 4 is the blank line put before the new section, so its header is at 5.
  EXPECT_EQ(edit.line, 5u);
  EXPECT_EQ(edit.what, "add [Window01]");
}

TEST(LayoutEdits, AMoveToWhereTheGaugeIsChangesNothing) {
  const Document doc = Document::parse("[Window00]\ngauge00=A!a, 1, 2, 3\n");
  Edit edit;
  std::string why;
  // A move with no effect is a success with an empty edit, not a refusal, so callers must tell the
  // two apart by the return value and not by whether there are changes.
  ASSERT_TRUE(plan_move(doc, {"Window00", "gauge00"}, 1, 2, &edit, &why)) << why;
  EXPECT_TRUE(edit.empty());
  // A gauge key needs a number after the word, so this is not refused as a gauge line. The value
  // is left empty, and the edit still has a change because the key is new to the section.
  ASSERT_TRUE(plan_set_key(doc, "Window00", {.key = "GAUGE"}, &edit, &why)) << why;
  EXPECT_FALSE(edit.empty()) << "\"gauge\" alone is a key like any other";
}

}  // namespace
