// The few file and process calls that safe_file.cpp needs and that differ
// between POSIX and Windows; CMake builds one of file_system_posix.cpp and
// file_system_win32.cpp.
#pragma once

#include <string>

namespace output::fs {

// Creates `path`, which must not exist yet, for writing; with `like`'s
// permission bits when `like` is an existing file, else the user's default.
// -1 with errno set on failure.
int create_new(const std::string& path, const std::string& like);
// Closes a file that create_new opened.
void close_file(int fd);
// Whether an existing file may be written by this process.
bool writable(const std::string& path);
// Waits until the file's data is on the disk. False with errno set.
bool flush_to_disk(int fd);
// Renames `from` over `to`, replacing a file there in one step. False with
// errno set.
bool replace(const std::string& from, const std::string& to);
// Makes a rename in `folder` last through a power cut, where the system
// needs that asked for; failures are ignored (the data is already safe).
void flush_folder(const std::string& folder);
// Removes a file. Safe to call from a signal handler.
void remove_now(const char* path);
int process_id();
// Calls `handler` on the signals that end a run from outside.
void on_end_signals(void (*handler)(int));
// Ends the process at once with `status`. Safe to call from a signal handler.
[[noreturn]] void end_now(int status);

}  // namespace output::fs
