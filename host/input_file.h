// Reading the files a user hands the host (a panel layout, a window's
// background bitmap) with a stated limit on their size, and refusing what is
// not a plain file by its type before a byte is read: a device such as
// /dev/zero, a FIFO or a socket never ends, and a link to one is followed to
// what it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Reads at most `limit` bytes of the plain file at `path` into `bytes`,
// from the start. A file longer than `limit` is refused unless
// `allow_longer` (a bitmap read only as far as its header asks). False with
// `error` naming the reason: the system's, the file's type, or its size
// against the limit.
bool read_input_file(const std::string& path, uint64_t limit, bool allow_longer, std::vector<uint8_t>* bytes,
                     std::string* error);

// The size of the plain file at `path`; false with `error` set as above
// when it is not one.
bool input_file_size(const std::string& path, uint64_t* size, std::string* error);

// The entry of `folder` named `name` as the simulator finds it on a
// case-blind file system: the name as written, else the one entry that
// matches it in any case. Empty when there is none.
std::string find_any_case(const std::string& folder, const std::string& name);

// Whether the file at `path` may be opened for reading by this process.
bool readable_file(const std::string& path);

// A UTF-8 name as a path, and a path as UTF-8: names are UTF-8 throughout
// the host, whatever the system's own encoding of names.
std::filesystem::path path_of(const std::string& utf8);
std::string text_of(const std::filesystem::path& path);

// `bytes` with its unit: "300 MB", "4 KB", "12 bytes".
std::string size_text(uint64_t bytes);

}  // namespace host
