// The files a panel is built from (its layout, the bitmaps beside it, the
// module files), watched so the previewer can rebuild the panel when one
// changes. Folders are watched rather than files: editors and build tools
// often write a new file and rename it over the old one. One source file per
// platform (inotify, ReadDirectoryChangesW) holds the system's side.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace preview {

class FileWatch {
 public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches these files from now on, in place of any watched before.
  void watch(const std::vector<std::string>& files);
  // Whether any watched file was written, created, replaced or removed since
  // the last call; never waits.
  bool changed();

 private:
  struct State;  // the system's watches and the names watched in each folder
  std::unique_ptr<State> state_;
};

}  // namespace preview
