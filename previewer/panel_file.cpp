/*
 * Tracks an edited panel against its file by two marks: the bytes last read or written, which show
 * a change made by others, and the history state at that moment, which shows unsaved edits.
 * Opening, reloading and saving move both marks together, and a save writes its backups before it
 * touches the file itself.
 */
#include "previewer/panel_file.h"

#include <utility>

#include "host/input_file.h"

namespace preview {

namespace {

// Past this many backups something else is wrong; the save says so.
constexpr int kMaxBackups = 1000;

}  // namespace

std::string backup_name(const std::string& path, int n) {
  return path + ".bak" + (n > 1 ? std::to_string(n) : std::string());
}

std::string write_backup(PanelStore& store, const std::string& path, std::string_view bytes, std::string* why) {
  for (int n = 1; n <= kMaxBackups; ++n) {
    const std::string name = backup_name(path, n);
    // Claiming the name before writing keeps an existing file from being overwritten. Only a taken
    // name leads to the next one: with .bak and .bak2 there, the bytes go to .bak3.
    switch (store.claim(name, why)) {
      case PanelStore::Claim::Taken:
        continue;
      case PanelStore::Claim::Failed:
        return "";
      case PanelStore::Claim::Claimed:
        return store.write(name, bytes, why) ? name : "";
    }
  }
  *why = "every backup name up to " + backup_name(path, kMaxBackups) + " is taken";
  return "";
}

bool PanelFile::open(PanelStore& store, const std::string& path, std::string* why) {
  std::string bytes;
  // Nothing is changed before the read succeeds, so a failed open leaves the earlier panel in
  // place.
  if (!store.read(path, &bytes, why)) return false;
  path_ = path;
  doc_ = layout::Document::parse(bytes);
  history_ = {};
  disk_ = std::move(bytes);
  saved_state_ = history_.state();
  backed_up_ = false;
  changed_on_disk_ = false;
  return true;
}

void PanelFile::open_text(std::string_view text, const std::string& name) {
  path_ = name;
  doc_ = layout::Document::parse(text);
  history_ = {};
  disk_ = std::string(text);
  saved_state_ = history_.state();
  backed_up_ = false;
  changed_on_disk_ = false;
}

std::string PanelFile::folder() const { return host::text_of(host::path_of(path_).parent_path()); }

PanelFile::Disk PanelFile::check_disk(PanelStore& store, std::string* message) {
  std::string bytes, why;
  if (!store.read(path_, &bytes, &why)) {
    *message = path_ + " cannot be read now (" + why + "); the panel is kept as it is";
    return Disk::Unreadable;
  }
  // Bytes are compared, so this program's own save, or a rewrite with the same content, is no
  // change.
  if (bytes == disk_) return Disk::Unchanged;
  if (unsaved()) {
    // The remembered bytes stay as they were, so later checks and saves still see the difference.
    changed_on_disk_ = true;
    *message = path_ +
               " was changed by another program; your edits are kept and not saved over it (Ctrl+S twice "
               "saves them, keeping the other version as a backup)";
    return Disk::Conflict;
  }
  // Nothing of ours to lose: the document becomes the file's. Undo would
  // take edits back against other lines, so the history starts afresh.
  doc_ = layout::Document::parse(bytes);
  history_ = {};
  saved_state_ = history_.state();
  disk_ = std::move(bytes);
  changed_on_disk_ = false;
  *message = path_ + " was changed on the disk and read again";
  return Disk::Reloaded;
}

bool PanelFile::save(PanelStore& store, bool over_other_change, std::string* message) {
  std::string on_disk, why;
  const bool readable = store.read(path_, &on_disk, &why);
  const bool other_change = readable && on_disk != disk_;
  std::string kept;
  if (other_change) {
    changed_on_disk_ = true;
    if (!over_other_change) {
      *message = path_ + " was changed by another program since it was read; nothing saved";
      return false;
    }
    kept = write_backup(store, path_, on_disk, &why);
    if (kept.empty()) {
      *message = "not saved: the other version of " + path_ + " cannot be kept: " + why;
      return false;
    }
  }
  std::string first_backup;
  if (!backed_up_) {
    // This backup comes from memory, not from the disk, which may already hold another version.
    // With no backups there yet, a first save over another program's change puts that version in
    // .bak and this one in .bak2.
    first_backup = write_backup(store, path_, disk_, &why);
    if (first_backup.empty()) {
      *message = "not saved: " + path_ + " cannot be backed up: " + why;
      return false;
    }
    // Set before the panel itself is written, so a retry after a failed write makes no second
    // backup.
    backed_up_ = true;
  }
  std::string bytes = doc_.serialize();
  if (!store.write(path_, bytes, &why)) {
    *message = "not saved: " + why;
    return false;
  }
  // Only a finished write moves the marks; after a failure the edits still count as unsaved.
  disk_ = std::move(bytes);
  saved_state_ = history_.state();
  changed_on_disk_ = false;
  *message = "saved " + path_;
  if (!first_backup.empty()) *message += ", the file as opened kept as " + first_backup;
  if (!kept.empty()) *message += ", the other program's version kept as " + kept;
  return true;
}

}  // namespace preview
