// The layout document: every file comes back byte for byte, each line reads
// as the host reads it, and the host's placements name their lines.
#include <gtest/gtest.h>

#include <random>

#include "layout/document.h"
#include "layout/panel_config.h"
#include "tests/layout/panel_shapes.h"

namespace {

using layout::Document;
using layout::LineEnd;
using layout::LineKind;
using namespace std::string_literals;

// Each panel shape becomes one test case, so a shape that fails is reported under its own name and
// the rest still run.
class EveryShape : public ::testing::TestWithParam<layout_test::PanelShape> {};

TEST_P(EveryShape, ComesBackByteForByte) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(Document::parse(bytes).serialize(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, EveryShape, ::testing::ValuesIn(layout_test::panel_shapes()),
                         [](const ::testing::TestParamInfo<layout_test::PanelShape>& info) {
                           // GoogleTest wants suffixes that are unique and made of letters, digits
                           // and underscores, so a new shape's name must keep to that.
                           return std::string(info.param.name);
                         });

TEST(LayoutDocument, AnyBytesComeBackByteForByte) {
  // Heavy in the bytes that end lines, start comments and sections, and
  // split keys and fields.
  const std::string alphabet = "\r\n\r\n\0\xEF\xBB\xBF[]=;/,! \tgauge0Window1\x80\xFF"s;
  for (uint32_t seed = 0; seed < 500; ++seed) {
    // The generator's output for a seed is fixed by the standard, and plain modulo is used in
    // place of a distribution, whose results may differ between libraries. The seed in a failure
    // message therefore rebuilds the same bytes anywhere.
    std::mt19937 random(seed);
    std::string bytes(random() % 200, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(Document::parse(bytes).serialize(), bytes) << "seed " << seed;
  }
}

TEST(LayoutDocument, KeepsEachLineWithItsOwnEnd) {
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it: written together, the last byte would swallow the "a". Of "c\r\r\n" only the final
  // CR LF is the line's end, so the first CR stays in the text.
  const Document doc = Document::parse(
      "\xEF\xBB\xBF"
      "a\r\nb\nc\r\r\n\nd");
  EXPECT_TRUE(doc.has_byte_order_mark());
  const struct {
    const char* text;
    LineEnd end;
  } expected[] = {
      {"a", LineEnd::CrLf}, {"b", LineEnd::Lf}, {"c\r", LineEnd::CrLf}, {"", LineEnd::Lf}, {"d", LineEnd::None}};
  // This must stop the test on a mismatch, since the loop below indexes the expected table by the
  // document's size.
  ASSERT_EQ(doc.size(), std::size(expected));
  for (size_t i = 0; i < doc.size(); ++i) {
    EXPECT_EQ(doc.line(i).text, expected[i].text) << i;
    EXPECT_EQ(doc.line(i).end, expected[i].end) << i;
  }
}

// A tie goes to CR LF, as does a file with no line end at all. A lone CR is text: "a\rb\rc\n" is a
// single line ending in LF.
TEST(LayoutDocument, NewLinesTakeTheLineEndMostLinesHave) {
  const struct {
    const char* bytes;
    LineEnd end;
  } cases[] = {
      {"a\nb\r\nc\n", LineEnd::Lf}, {"a\r\nb\r\nc\n", LineEnd::CrLf},
      {"a\nb\r\n", LineEnd::CrLf},  {"one line", LineEnd::CrLf},
      {"", LineEnd::CrLf},          {"a\rb\rc\n", LineEnd::Lf},
  };
  for (const auto& c : cases) EXPECT_EQ(Document::parse(c.bytes).line_end(), c.end) << c.bytes;
}

// How a line reads, each part by its bytes.
struct Reading {
  const char* line;
  LineKind kind;
  const char* name;
  const char* separator;
  const char* value;
  const char* comment;
};

class LineReading : public ::testing::TestWithParam<Reading> {};

TEST_P(LineReading, SplitsTheLineIntoItsParts) {
  const Reading& r = GetParam();
  // The text is given without an end, and the parts are then cut from the line's own text, the one
  // they were measured on.
  const layout::Line line = layout::make_line(r.line, LineEnd::None);
  EXPECT_EQ(line.syntax.kind, r.kind);
  EXPECT_EQ(line.syntax.name.of(line.text), r.name);
  // The separator holds the equals sign with the blanks on both sides, so name, separator and
  // value joined give back the written bytes between them.
  EXPECT_EQ(line.syntax.separator.of(line.text), r.separator);
  EXPECT_EQ(line.syntax.value.of(line.text), r.value);
  EXPECT_EQ(line.syntax.comment.of(line.text), r.comment);
}

// The first equals sign splits the entry, so "a=b" can be a value. The last bracket closes a
// section, so "[a]b]" is named "a]b", while anything but blanks or a comment after it makes the
// header unclosed.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReading,
    ::testing::Values(
        Reading{"gauge03 = Valdane!Airspeed,10,10 // asi", LineKind::Entry, "gauge03", " = ", "Valdane!Airspeed,10,10",
                "// asi"},
        Reading{"\tsize_mm\t=\t640, 480\t ", LineKind::Entry, "size_mm", "\t=\t", "640, 480", ""},
        Reading{"size_mm=640,480;pixels", LineKind::Entry, "size_mm", "=", "640,480", ";pixels"},
        Reading{"ident=a=b", LineKind::Entry, "ident", "=", "a=b", ""},
        // Blanks at the end of a line are outside its parts.
        Reading{"file=  ", LineKind::Entry, "file", "=", "", ""}, Reading{"=5", LineKind::Entry, "", "=", "5", ""},
        // A comment mark ends the value wherever it stands, as the host reads it.
        Reading{"note=see http://example", LineKind::Entry, "note", "=", "see http:", "//example"},
        Reading{"  [ Window00 ]  ; main", LineKind::Section, "Window00", "", "", "; main"},
        Reading{"[a]b]", LineKind::Section, "a]b", "", "", ""}, Reading{"[]", LineKind::Section, "", "", "", ""},
        Reading{"", LineKind::Blank, "", "", "", ""}, Reading{" \t ", LineKind::Blank, "", "", "", ""},
        Reading{"; a note", LineKind::Blank, "", "", "", "; a note"},
        Reading{"  //gauge05=Valdane!VSI, 1, 1", LineKind::Blank, "", "", "", "//gauge05=Valdane!VSI, 1, 1"},
        Reading{"[Window01", LineKind::UnclosedSection, "", "", "", ""},
        Reading{"[Window02]x", LineKind::UnclosedSection, "", "", "", ""},
        Reading{"just some words", LineKind::NoEquals, "", "", "", ""}));

TEST(LayoutDocument, FindsTheFirstSectionOfANameInAnyCase) {
  const Document doc =
      Document::parse("[Window00]\na=1\n[Window01\nb=2\n[views]\n[WINDOW00]\nc=3\n[window01]\nd=4\nD=5");
  const layout::SectionLines first = layout::find_section(doc, "window00");
  EXPECT_EQ(first.header, 0u);
  // The end is one past the section's last line: "[Window01" at index 2 is passed over and
  // "[views]" at index 4 stops the search.
  EXPECT_EQ(first.end, 4u) << "a header without its ']' does not end the section";
  EXPECT_EQ(layout::find_key(doc, first, "B"), 3u);
  const layout::SectionLines last = layout::find_section(doc, "Window01");
  EXPECT_EQ(last.header, 7u);
  EXPECT_EQ(last.end, doc.size());
  EXPECT_EQ(layout::find_key(doc, last, "d"), 8u) << "the first of two equal keys";
  EXPECT_FALSE(layout::find_section(doc, "Window02").found());
  EXPECT_EQ(layout::find_key(doc, first, "c"), layout::kNoLine) << "a key of the later duplicate";
}

TEST(LayoutDocument, PlacementsNameTheirLinesAndKeysAsWritten) {
  const Document doc = Document::parse(
      "\xEF\xBB\xBF// top\r\n[WINDOW00]\r\n\r\nGauge00 = Valdane!Clock, 1, 2\r\n[Window01]\r\ngAuGe07=Valdane!VSI,3,4");
  const layout::PanelConfig config = layout::parse_panel_config(doc, "p.cfg");
  // The message is evaluated only when the check fails, so errors[0] is not read from an empty
  // list.
  ASSERT_TRUE(config.errors.empty()) << config.errors[0];
  ASSERT_EQ(config.windows.size(), 2u);
  const struct {
    const char* window;
    size_t header;
    const char* key;
    size_t line;
  } expected[] = {{"WINDOW00", 1, "Gauge00", 3}, {"Window01", 4, "gAuGe07", 5}};
  for (size_t i = 0; i < 2; ++i) {
    const layout::PanelWindow& w = config.windows[i];
    EXPECT_EQ(w.name, expected[i].window);
    // The host's line numbers count from one and the document's from zero, hence the minus one.
    // The byte order mark and the blank line do not shift them.
    EXPECT_EQ(doc.line(w.line - 1).name(), expected[i].window);
    ASSERT_EQ(w.gauges.size(), 1u);
    EXPECT_EQ(w.gauges[0].key, expected[i].key);
    EXPECT_EQ(static_cast<size_t>(w.gauges[0].line - 1), expected[i].line);
    EXPECT_EQ(doc.line(w.gauges[0].line - 1).key(), expected[i].key);
  }
}

TEST(LayoutDocument, EditsOneLineAtATime) {
  Document doc = Document::parse("[Window00]\r\nsize_mm=1,1\r\ngauge00=A!b,1,1");
  doc.replace(1, layout::make_line("size_mm = 2,2 ; new", LineEnd::CrLf));
  doc.insert(2, layout::make_line("visible=0", LineEnd::CrLf));
  doc.erase(0);
  EXPECT_EQ(doc.serialize(), "size_mm = 2,2 ; new\r\nvisible=0\r\ngauge00=A!b,1,1");
  EXPECT_EQ(doc.line(0).value(), "2,2");
  EXPECT_EQ(doc.line(1).key(), "visible");
}

}  // namespace
