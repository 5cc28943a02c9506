// Files written so that no failure, signal or full disk leaves a half file
// where a good one was: the data goes to a temporary name in the folder of
// the file named, is flushed to the disk and only then renamed over that
// name. Until the rename, an existing file of that name stays as it was.
//
// The temporary names of the files in progress are kept where a signal
// handler can reach them without allocating or locking:
// remove_pending_files_on_signals() installs handlers that remove them.
#pragma once

#include <string>

namespace output {

class PendingFile {
 public:
  PendingFile() = default;
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file beside `path` (the folder of a symbolic
  // link's target). False with `error` naming `path` and the system's
  // reason when the folder cannot be written, or when `path` is a folder or
  // anything else that is not a plain file, or a file that may not be
  // written.
  bool create(const std::string& path, std::string* error);
  // The temporary file, open for writing. A writer that opens its own handle
  // (by this name or a dup() of this descriptor) closes it before commit().
  int fd() const { return fd_; }
  const std::string& temp_path() const { return temp_path_; }
  const std::string& path() const { return path_; }

  // Flushes the data to the disk, closes the file and renames it over
  // `path`. False with `error` when any step fails; the temporary file is
  // then removed.
  bool commit(std::string* error);
  // Closes and removes the temporary file; `path` is left alone.
  void discard();

 private:
  int fd_ = -1;
  int slot_ = -1;  // in the table the signal handlers read
  std::string path_, temp_path_;
};

// Installs handlers for the signals that end a run from outside (SIGINT,
// SIGTERM and SIGHUP where the system has it): each removes every pending
// temporary file and ends the process with 128 + the signal's number.
void remove_pending_files_on_signals();

// The status a process ends with on signal `signal_number`.
constexpr int exit_status_for_signal(int signal_number) { return 128 + signal_number; }

}  // namespace output
