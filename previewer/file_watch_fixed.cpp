// The file watch where the panel's files cannot change while it runs: the
// browser page's files are placed in its memory file system once, before
// the panel is built, and nothing writes them afterwards.
#include "previewer/file_watch.h"

namespace preview {

struct FileWatch::State {};

FileWatch::FileWatch() = default;
FileWatch::~FileWatch() = default;

void FileWatch::watch(const std::vector<std::string>&) {}

bool FileWatch::changed() { return false; }

}  // namespace preview
