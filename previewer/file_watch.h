// The files a panel is built from (its layout, the bitmaps beside it, the
// module files), watched so the previewer can rebuild the panel when one
// changes. Folders are watched rather than files: editors and build tools
// often write a new file and rename it over the old one.
#pragma once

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
  int fd_ = -1;
  std::vector<int> watches_;
  std::vector<std::pair<int, std::string>> names_;  // (watch, file name in its folder)
};

}  // namespace preview
