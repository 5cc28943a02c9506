// Saving an edited panel.cfg on the disk: the backup kept beside it under a
// name no earlier backup has, the bytes written, and a file that another
// program changed while the editor held it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "layout/edits.h"
#include "previewer/panel_file.h"
#include "tests/output/temp_dir.h"

namespace {

using preview::PanelFile;

// A Notepad file: byte order mark, CR LF, a comment after a value, no final
// line end.
const std::string kPanel =
    "\xEF\xBB\xBF// cockpit\r\n[Window00]\r\nsize_mm=640,480\r\n"
    "gauge00=Valdane!Airspeed,10,20,139,139 ; ASI\r\ngauge01=Valdane!Clock, 5, 6, 70";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PanelFileTest : public testing::Test {
 protected:
  void SetUp() override {
    write_file(path, kPanel);
    std::string why;
    ASSERT_TRUE(file.open(*store, path, &why)) << why;
  }
  void move_airspeed(int x, int y) {
    layout::Edit edit;
    std::string why;
    ASSERT_TRUE(layout::plan_move(file.document(), {"window00", "GAUGE00"}, x, y, &edit, &why)) << why;
    file.apply(std::move(edit));
  }
  bool save(bool over_other_change = false) { return file.save(*store, over_other_change, &message); }

  output_test::TempDir dir;
  std::string path = dir / "panel.cfg";
  std::unique_ptr<preview::PanelStore> store = preview::make_file_store();
  PanelFile file;
  std::string message;
};

TEST_F(PanelFileTest, SavesOnlyTheTouchedLineAndKeepsTheOpenedFileAsBackup) {
  move_airspeed(11, 22);
  EXPECT_TRUE(file.unsaved());
  ASSERT_TRUE(save()) << message;
  EXPECT_FALSE(file.unsaved());
  EXPECT_EQ(read_file(path),
            "\xEF\xBB\xBF// cockpit\r\n[Window00]\r\nsize_mm=640,480\r\n"
            "gauge00=Valdane!Airspeed,11,22,139,139 ; ASI\r\ngauge01=Valdane!Clock, 5, 6, 70");
  EXPECT_EQ(read_file(path + ".bak"), kPanel);
  EXPECT_NE(message.find("panel.cfg.bak"), std::string::npos) << message;
  // Later saves of the same session keep that one backup.
  move_airspeed(12, 22);
  ASSERT_TRUE(save()) << message;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"panel.cfg", "panel.cfg.bak"}));
  EXPECT_EQ(read_file(path + ".bak"), kPanel);
}

TEST_F(PanelFileTest, SavedUnchangedIsTheSameBytes) {
  ASSERT_TRUE(save()) << message;
  EXPECT_EQ(read_file(path), kPanel);
}

TEST_F(PanelFileTest, NeverOverwritesAnEarlierBackup) {
  write_file(path + ".bak", "first");
  write_file(path + ".bak2", "second");
  move_airspeed(1, 2);
  ASSERT_TRUE(save()) << message;
  EXPECT_EQ(read_file(path + ".bak"), "first");
  EXPECT_EQ(read_file(path + ".bak2"), "second");
  EXPECT_EQ(read_file(path + ".bak3"), kPanel);
  EXPECT_EQ(preview::backup_name("a/panel.cfg", 1), "a/panel.cfg.bak");
  EXPECT_EQ(preview::backup_name("a/panel.cfg", 3), "a/panel.cfg.bak3");
}

TEST_F(PanelFileTest, UndoneBackToTheSavedStateHasNothingUnsaved) {
  move_airspeed(1, 2);
  file.undo();
  EXPECT_FALSE(file.unsaved());
  file.redo();
  ASSERT_TRUE(save()) << message;
  file.undo();
  EXPECT_TRUE(file.unsaved());
}

TEST_F(PanelFileTest, AChangeOnDiskWithoutEditsIsReadAgain) {
  const std::string other = "[Window00]\ngauge00=Valdane!VSI,1,1\n";
  write_file(path, other);
  EXPECT_EQ(file.check_disk(*store, &message), PanelFile::Disk::Reloaded);
  EXPECT_EQ(file.document().serialize(), other);
  EXPECT_FALSE(file.changed_on_disk());
  EXPECT_EQ(file.check_disk(*store, &message), PanelFile::Disk::Unchanged);
}

TEST_F(PanelFileTest, AChangeOnDiskBesideEditsOverwritesNeitherSilently) {
  move_airspeed(11, 22);
  const std::string edited = file.document().serialize();
  const std::string other = kPanel + "\r\ngauge02=Valdane!VSI,1,1";
  write_file(path, other);

  EXPECT_EQ(file.check_disk(*store, &message), PanelFile::Disk::Conflict);
  EXPECT_NE(message.find("changed by another program"), std::string::npos) << message;
  EXPECT_TRUE(file.changed_on_disk());
  EXPECT_EQ(file.document().serialize(), edited);

  // A plain save refuses and writes nothing at all, not even the backup.
  EXPECT_FALSE(save());
  EXPECT_EQ(read_file(path), other);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"panel.cfg"});

  // Saving over it keeps the other program's version as a backup too.
  ASSERT_TRUE(save(true)) << message;
  EXPECT_EQ(read_file(path), edited);
  EXPECT_EQ(read_file(path + ".bak"), other);
  EXPECT_EQ(read_file(path + ".bak2"), kPanel);
  EXPECT_FALSE(file.changed_on_disk());
}

TEST_F(PanelFileTest, AFileThatCannotBeWrittenIsReportedAndKept) {
  move_airspeed(11, 22);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // a folder where the file was
  EXPECT_FALSE(save());
  EXPECT_NE(message.find("not saved"), std::string::npos) << message;
  EXPECT_TRUE(file.unsaved());
}

}  // namespace
