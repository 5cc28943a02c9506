// A panel.cfg open for editing: its document, the edits made to it with
// their undo, and what lies on the disk. Saving keeps the file as it was
// opened under a backup name that no earlier backup has (panel.cfg.bak,
// then .bak2, ...), and a file changed on the disk by another program is
// never overwritten, nor reloaded over unsaved edits, without a word.
//
// The files themselves are reached through a PanelStore that the platform
// supplies: the native one reads through the host's input rules and writes
// through output/'s safe writing; a browser page keeps its files its own way.
// Nothing here blocks or asks: each call reports and returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "layout/document.h"
#include "layout/edits.h"

namespace preview {

class PanelStore {
 public:
  virtual ~PanelStore() = default;
  // The file's bytes; false with `why` when it cannot be read.
  virtual bool read(const std::string& path, std::string* bytes, std::string* why) = 0;
  enum class Claim { Claimed, Taken, Failed };
  // Creates `path` empty when no file has that name: the name is then this
  // program's to write. Taken when a file has it.
  virtual Claim claim(const std::string& path, std::string* why) = 0;
  // Writes the whole file or nothing: an earlier file of that name stays as
  // it was until the new one is complete.
  virtual bool write(const std::string& path, std::string_view bytes, std::string* why) = 0;
};

// The files of this system: read as the host reads a layout, written
// through a temporary name renamed into place.
std::unique_ptr<PanelStore> make_file_store();

// The backup names of `path`, in the order they are taken: n = 1 gives
// "path.bak", n = 2 "path.bak2", ...
std::string backup_name(const std::string& path, int n);
// Writes `bytes` under the first backup name of `path` that no file has;
// the name written, or empty with `why` set.
std::string write_backup(PanelStore& store, const std::string& path, std::string_view bytes, std::string* why);

class PanelFile {
 public:
  // Reads the file; false with `why` when it cannot be read.
  bool open(PanelStore& store, const std::string& path, std::string* why);

  // Text that has no file (the built-in sample), named `name`: edited in
  // memory; there is nothing on a disk to save to or look at.
  void open_text(std::string_view text, const std::string& name);

  // The file's name, and the folder it lies in (for its bitmaps).
  const std::string& path() const { return path_; }
  std::string folder() const;
  const layout::Document& document() const { return doc_; }
  layout::History& history() { return history_; }
  const layout::History& history() const { return history_; }
  void apply(layout::Edit edit) { history_.apply(doc_, std::move(edit)); }
  bool undo() { return history_.undo(doc_); }
  bool redo() { return history_.redo(doc_); }
  void begin_group() { history_.begin_group(); }
  void end_group() { history_.end_group(); }

  // Whether the document differs from the file as last saved or read.
  bool unsaved() const { return history_.state() != saved_state_; }
  // Whether the file on the disk was changed by another program while the
  // document held unsaved edits.
  bool changed_on_disk() const { return changed_on_disk_; }

  enum class Disk {
    Unchanged,  // the disk holds what was read or saved
    Reloaded,   // another version, read in: there were no unsaved edits
    Conflict,   // another version beside unsaved edits: both kept, nothing read
    Unreadable  // the file cannot be read now; the document stays
  };
  // Looks at the file on the disk again (after a file watch saw a change).
  Disk check_disk(PanelStore& store, std::string* message);

  // Writes the document over its file. The first save keeps the file as it
  // was (as last read) under a backup name. When another program changed the file
  // since it was read, nothing is written unless `over_other_change`; then
  // that version is kept under a backup name too. False with `message`
  // saying why; else `message` says what was written.
  bool save(PanelStore& store, bool over_other_change, std::string* message);

 private:
  std::string path_;
  layout::Document doc_;
  layout::History history_;
  std::string disk_;  // the file as last read or written: the first save backs it up
  uint64_t saved_state_ = 0;
  bool backed_up_ = false;
  bool changed_on_disk_ = false;
};

}  // namespace preview
