// The panel's files watched on Windows: ReadDirectoryChangesW on each
// folder, read without waiting, and the changes' names matched against the
// watched files' names in any letter case, as Windows names files. A folder
// that reports more changes than its buffer holds counts as changed.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "previewer/file_watch.h"
#include "text/wide.h"

namespace preview {

namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
constexpr size_t kBufferBytes = 16384;

bool same_name(const wchar_t* a, int a_length, const std::wstring& b) {
  return CompareStringOrdinal(a, a_length, b.data(), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// One folder's watch: the folder opened for change reports, one report
// always asked for (overlapped), and the names of the files watched in it.
struct FolderWatch {
  HANDLE folder = INVALID_HANDLE_VALUE;
  OVERLAPPED request{};
  std::vector<DWORD> buffer = std::vector<DWORD>(kBufferBytes / sizeof(DWORD));  // DWORD-aligned, as asked
  std::vector<std::wstring> names;
  bool asking = false;

  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() {
    if (folder != INVALID_HANDLE_VALUE) {
      CancelIo(folder);
      if (asking) {
        DWORD ignored = 0;
        GetOverlappedResult(folder, &request, &ignored, TRUE);  // the buffer is the system's until then
      }
      CloseHandle(folder);
    }
    if (request.hEvent != nullptr) CloseHandle(request.hEvent);
  }

  bool open(const std::wstring& path) {
    folder = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    request.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return folder != INVALID_HANDLE_VALUE && request.hEvent != nullptr && ask();
  }

  bool ask() {
    asking = ReadDirectoryChangesW(folder, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE,
                                   kChanges, nullptr, &request, nullptr) != FALSE;
    return asking;
  }

  // Whether a report has come in that names a watched file; asks for the
  // next one. Never waits.
  bool changed() {
    bool any = false;
    DWORD bytes = 0;
    while (asking && GetOverlappedResult(folder, &request, &bytes, FALSE)) {
      any = any || bytes == 0 || names_a_watched_file(bytes);  // 0: more changes than the buffer held
      ask();
    }
    return any;
  }

  bool names_a_watched_file(DWORD bytes) const {
    const auto* start = reinterpret_cast<const std::byte*>(buffer.data());
    for (DWORD at = 0; at < bytes;) {
      const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(start + at);
      const int length = static_cast<int>(entry->FileNameLength / sizeof(wchar_t));
      for (const std::wstring& name : names)
        if (same_name(entry->FileName, length, name)) return true;
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
    return false;
  }
};

struct FileWatch::State {
  std::vector<std::unique_ptr<FolderWatch>> folders;
};

FileWatch::FileWatch() : state_(std::make_unique<State>()) {}

FileWatch::~FileWatch() = default;

void FileWatch::watch(const std::vector<std::string>& files) {
  state_->folders.clear();
  std::map<std::wstring, FolderWatch*> by_folder;
  for (const std::string& file : files) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(text::wide_text(file)), error);
    if (error) continue;
    const std::wstring folder = path.parent_path().wstring();
    auto it = by_folder.find(folder);
    if (it == by_folder.end()) {
      auto watch = std::make_unique<FolderWatch>();
      if (!watch->open(folder)) continue;
      it = by_folder.emplace(folder, watch.get()).first;
      state_->folders.push_back(std::move(watch));
    }
    it->second->names.push_back(path.filename().wstring());
  }
  changed();  // what happened before the watch began does not count
}

bool FileWatch::changed() {
  bool any = false;
  for (const std::unique_ptr<FolderWatch>& folder : state_->folders) any = folder->changed() || any;
  return any;
}

}  // namespace preview
