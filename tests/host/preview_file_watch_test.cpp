// Watching a panel's files: a write, a replacement by rename and a removal of
// a watched file count; other files of the same folder do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "previewer/file_watch.h"

namespace {

namespace fs = std::filesystem;

TEST(FileWatch, SeesEachWayAWatchedFileChanges) {
  const fs::path dir = fs::temp_directory_path() / ("valdane-watch-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "panel.cfg") << "[Window00]\n";
  std::ofstream(dir / "Valdane.so") << "module";
  preview::FileWatch watch;
  watch.watch({(dir / "panel.cfg").string(), (dir / "Valdane.so").string()});
  EXPECT_FALSE(watch.changed());

  std::ofstream(dir / "notes.txt") << "not watched";
  EXPECT_FALSE(watch.changed()) << "another file of the folder";

  std::ofstream(dir / "panel.cfg") << "[Window00]\nsize_mm=10,10\n";
  EXPECT_TRUE(watch.changed()) << "written in place";
  EXPECT_FALSE(watch.changed()) << "each change counts once";

  std::ofstream(dir / "Valdane.so.new") << "rebuilt";
  fs::rename(dir / "Valdane.so.new", dir / "Valdane.so");
  EXPECT_TRUE(watch.changed()) << "replaced by a rename";

  fs::remove(dir / "panel.cfg");
  EXPECT_TRUE(watch.changed()) << "removed";

  watch.watch({(dir / "other.cfg").string()});
  std::ofstream(dir / "Valdane.so") << "again";
  EXPECT_FALSE(watch.changed()) << "no longer watched";
  fs::remove_all(dir);
}

}  // namespace
