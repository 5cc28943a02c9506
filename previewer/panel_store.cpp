// The editor's files on this system: a layout read as the host reads one
// (a plain file within the layout limit), written through a temporary name
// renamed into place, and backup names claimed by creating them, so that no
// file already there is ever written over.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/input_file.h"
#include "layout/panel_config.h"
#include "output/file_system.h"
#include "output/safe_file.h"
#include "previewer/panel_file.h"

namespace preview {

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = ::write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

class FileStore final : public PanelStore {
 public:
  bool read(const std::string& path, std::string* bytes, std::string* why) override {
    std::vector<uint8_t> data;
    if (!host::read_input_file(path, layout::kMaxLayoutBytes, false, &data, why)) return false;
    bytes->assign(data.begin(), data.end());
    return true;
  }

  Claim claim(const std::string& path, std::string* why) override {
    const int fd = output::fs::create_new(path, path);
    if (fd >= 0) {
      output::fs::close_file(fd);
      return Claim::Claimed;
    }
    if (errno == EEXIST) return Claim::Taken;
    *why = path + ": " + std::strerror(errno);
    return Claim::Failed;
  }

  bool write(const std::string& path, std::string_view bytes, std::string* why) override {
    output::PendingFile file;
    if (!file.create(path, why)) return false;
    if (!write_all(file.fd(), bytes)) {
      *why = path + ": " + std::strerror(errno ? errno : EIO);
      return false;  // the temporary file goes with `file`
    }
    return file.commit(why);
  }
};

}  // namespace

std::unique_ptr<PanelStore> make_file_store() { return std::make_unique<FileStore>(); }

}  // namespace preview
