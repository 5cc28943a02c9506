// Edits of a panel.cfg from the command line: each operation's change to
// the file, saved as another file or in place with its backup; an
// operation refused exits 2 and writes nothing; no operation writes the
// file's own bytes, whatever shape the file has.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "previewer/run.h"
#include "tests/layout/panel_shapes.h"
#include "tests/output/temp_dir.h"

namespace {

// A file that cannot be opened reads as an empty string, so the comparison with the expected bytes
// is what fails. Binary mode keeps each \r\n from being translated.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are written before the previewer opens the file.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Edits as the command line gives them: --edit before each.
std::vector<std::string> command(const std::string& panel, const std::vector<std::string>& ops,
                                 std::vector<std::string> saving) {
  std::vector<std::string> args{"--panel", panel};
  for (const std::string& op : ops) args.insert(args.end(), {"--edit", op});
  args.insert(args.end(), saving.begin(), saving.end());
  return args;
}

// A Notepad file with a tab, blanks, a comment after a value, a title
// section, and no final line end.
const std::string kHead = "\xEF\xBB\xBF[Window Titles]\r\nWindow00=Main\r\n\r\n[Window00]\r\nsize_mm=640,480\r\n";
// kHead must stay defined above this string in the same file, so that it is initialised first. The
// gauge lines carry four, three and two numbers, so edits meet each length.
const std::string kPanel = kHead +
                           "gauge00=Valdane!Airspeed, 10, 20, 139, 139 ; ASI\r\n"
                           "gauge01=Valdane!Clock,\t5, 6, 70\r\n"
                           "gauge02=Valdane!VSI, 300, 6\r\n\r\n[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0";

// Each result is compared as a whole file, so a lost byte order mark, tab, comment or blank line
// fails as much as a wrong number. Removing gauge00 renumbers gauge01 and gauge02 to 00 and 01; an
// added gauge takes the next number, 03, after the window's last gauge; a size of "150," drops the
// height field; a key the window lacks goes in before its gauges.
TEST(PreviewEditCommand, EachOperationChangesOnlyItsLines) {
  struct Case {
    std::vector<std::string> ops;
    std::string after;
  } const cases[] = {
      {{"move window00/GAUGE00 11,-22"},
       kHead + "gauge00=Valdane!Airspeed, 11, -22, 139, 139 ; ASI\r\ngauge01=Valdane!Clock,\t5, 6, 70\r\n"
               "gauge02=Valdane!VSI, 300, 6\r\n\r\n[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
      {{"size Window00/gauge00 150,160"},
       kHead + "gauge00=Valdane!Airspeed, 10, 20, 150, 160 ; ASI\r\ngauge01=Valdane!Clock,\t5, 6, 70\r\n"
               "gauge02=Valdane!VSI, 300, 6\r\n\r\n[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
      {{"size Window00/gauge00 150,"},
       kHead + "gauge00=Valdane!Airspeed, 10, 20, 150 ; ASI\r\ngauge01=Valdane!Clock,\t5, 6, 70\r\n"
               "gauge02=Valdane!VSI, 300, 6\r\n\r\n[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
      {{"add Window00 PR_Valdane_WEP!WEP_Gauge 400, 10, 90, 90"},
       kHead + "gauge00=Valdane!Airspeed, 10, 20, 139, 139 ; ASI\r\ngauge01=Valdane!Clock,\t5, 6, 70\r\n"
               "gauge02=Valdane!VSI, 300, 6\r\ngauge03=PR_Valdane_WEP!WEP_Gauge, 400, 10, 90, 90\r\n\r\n"
               "[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
      {{"remove Window00/gauge00"},
       kHead + "gauge00=Valdane!Clock,\t5, 6, 70\r\ngauge01=Valdane!VSI, 300, 6\r\n\r\n"
               "[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
      {{"set Window01 visible=1", "set window01 ident=RADIO"},
       kHead +
           "gauge00=Valdane!Airspeed, 10, 20, 139, 139 ; ASI\r\ngauge01=Valdane!Clock,\t5, 6, 70\r\n"
           "gauge02=Valdane!VSI, 300, 6\r\n\r\n[Window01]\r\nvisible=1\r\nident=RADIO\r\ngauge00=Valdane!Boost,0,0"},
      // In order: the second names the gauge as the first left it.
      {{"remove Window00/gauge00", "move Window00/gauge00 1,2"},
       kHead + "gauge00=Valdane!Clock,\t1, 2, 70\r\ngauge01=Valdane!VSI, 300, 6\r\n\r\n"
               "[Window01]\r\nvisible=0\r\ngauge00=Valdane!Boost,0,0"},
  };
  output_test::TempDir dir;
  const std::string panel = dir / "panel.cfg", out = dir / "out.cfg";
  write_file(panel, kPanel);
  for (const Case& c : cases) {
    // Every case starts from the untouched panel.cfg and writes the same out.cfg, so from the
    // second case on --save-as also has to replace an existing file.
    EXPECT_EQ(preview::run(command(panel, c.ops, {"--save-as", out})), 0) << testing::PrintToString(c.ops);
    EXPECT_EQ(read_file(out), c.after) << testing::PrintToString(c.ops);
    EXPECT_EQ(read_file(panel), kPanel) << "--save-as leaves the panel as it was";
  }
}

TEST(PreviewEditCommand, ARefusedOperationExits2AndWritesNothing) {
  // Window00 ends at gauge02, so the last entry fails at its second operation; its valid move must
  // be dropped too, as operations are saved together or not at all.
  const std::vector<std::string> refused[] = {
      {"move Window00/gauge07 1,2"},                             // no such gauge
      {"move Window05/gauge00 1,2"},                             // no such window
      {"move Window00/gauge00 1,99999"},                         // out of the panel's range
      {"size Window00/gauge00 0,10"},                            // no width
      {"size Window00/gauge00 -5,10"},                           // a width below 1
      {"set Window00 size_mm=640,99999"},                        // a window larger than a panel may be
      {"set Window00 gauge09=Valdane!VSI,1,1"},                  // gauges are not set
      {"add Window09 Valdane!VSI 1,1"},                          // no such window
      {"add Window00 Valdane!V,SI 1,1"},                         // a name a gauge line cannot hold
      {"move Window00/gauge00 1,2", "remove Window00/gauge03"},  // the first was fine
  };
  output_test::TempDir dir;
  const std::string panel = dir / "panel.cfg", out = dir / "out.cfg";
  write_file(panel, kPanel);
  for (const std::vector<std::string>& ops : refused) {
    // Both ways of saving are tried, as each could leave something different behind: an out.cfg,
    // or a changed panel.cfg with its backup.
    for (const std::vector<std::string>& saving : {std::vector<std::string>{"--save-as", out}, {"--save"}}) {
      EXPECT_EQ(preview::run(command(panel, ops, saving)), 2) << testing::PrintToString(ops);
      // The folder listing shows a stray output or backup; a change made in place shows only in
      // the bytes.
      EXPECT_EQ(dir.names(), std::vector<std::string>{"panel.cfg"}) << testing::PrintToString(ops);
      EXPECT_EQ(read_file(panel), kPanel);
    }
  }
}

TEST(PreviewEditCommand, SaveAsWithNoOperationWritesTheSameBytes) {
  output_test::TempDir dir;
  const std::string panel = dir / "panel.cfg", out = dir / "out.cfg";
  for (const layout_test::PanelShape& shape : layout_test::panel_shapes()) {
    write_file(panel, shape.bytes);
    // Stops at the first failure, because out.cfg could still hold the previous shape's bytes.
    ASSERT_EQ(preview::run({"--panel", panel, "--save-as", out}), 0) << shape.name;
    EXPECT_EQ(read_file(out), shape.bytes) << shape.name;
  }
}

TEST(PreviewEditCommand, SaveInPlaceKeepsEachEarlierVersionAsABackup) {
  output_test::TempDir dir;
  const std::string panel = dir / "panel.cfg";
  write_file(panel, kPanel);
  ASSERT_EQ(preview::run(command(panel, {"move Window00/gauge02 301,6"}, {"--save"})), 0);
  // Kept to compare with the second backup: the first save turns 300 into 301 and puts the
  // original in .bak, the second writes 302 and puts the 301 version in .bak2.
  const std::string once = read_file(panel);
  EXPECT_NE(once.find("gauge02=Valdane!VSI, 301, 6\r\n"), std::string::npos);
  EXPECT_EQ(read_file(panel + ".bak"), kPanel);
  ASSERT_EQ(preview::run(command(panel, {"move Window00/gauge02 302,6"}, {"--save"})), 0);
  EXPECT_EQ(read_file(panel + ".bak"), kPanel) << "an earlier backup is never overwritten";
  EXPECT_EQ(read_file(panel + ".bak2"), once);
  // No other file, such as a temporary one, may stay in the folder. The extra parentheses keep the
  // macro from splitting the list at its commas.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"panel.cfg", "panel.cfg.bak", "panel.cfg.bak2"}));
}

// Trouble with a file exits 1, apart from the 2 of a refused operation. The first run lacks its
// source; the second can read it but has no folder to write into, and must leave nothing new
// behind.
TEST(PreviewEditCommand, AFileThatCannotBeReadOrWrittenFails) {
  output_test::TempDir dir;
  const std::string panel = dir / "panel.cfg";
  write_file(panel, kPanel);
  EXPECT_EQ(preview::run({"--panel", dir / "missing.cfg", "--save-as", dir / "o.cfg"}), 1);
  EXPECT_EQ(preview::run({"--panel", panel, "--save-as", dir / "no/such/folder.cfg"}), 1);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"panel.cfg"});
}

}  // namespace
