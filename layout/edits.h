// Edits of a panel layout document, as the panel editor and the command
// line make them: move, size, add, remove and reorder a gauge, set a key of
// a section, add a window. Each is planned against the document as it is
// and becomes an Edit: the few lines it replaces, inserts or erases, with
// their bytes before and after, so that it can be applied and reverted
// without reading or copying the rest of the file. A plan that its input
// does not allow (no such window or gauge, a number outside the panel
// limits, text that would not read back as written) is refused with a
// message, and nothing changes.
//
// Lines an edit writes keep the file's way of writing them: a changed gauge
// line keeps its key, its blanks and any comment after it, and only the
// numbers that change are written again; new lines copy the key case,
// indent, separators and commas of a gauge line the file already has, and
// end as most of the file's lines end. Gauge numbers stay consecutive: the
// simulator reads gauge00, gauge01, ... and stops at the first gap, so a
// removed gauge's followers move down one, an added gauge takes the next
// number, and a reorder swaps two lines' numbers with their places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/document.h"

namespace layout {

// One line's change. An edit applies its changes in order and reverts them
// in the opposite order.
struct LineChange {
  enum class Kind : unsigned char { Replace, Insert, Erase };
  Kind kind = Kind::Replace;
  size_t index = 0;
  Line before;  // Replace, Erase: the line as it was
  Line after;   // Replace, Insert: the line as it becomes
};

// An edit applies to the document as it was planned against, and reverts
// from the document as it left it: the history keeps them in that order.
struct Edit {
  std::string what;  // "move Window00/gauge03 to 10, 20"
  std::vector<LineChange> changes;
  size_t line = kNoLine;  // the line the edit is about, after it: the gauge moved or added, the key set

  bool empty() const { return changes.empty(); }
  void apply(Document& doc) const;
  void revert(Document& doc) const;
};

// A gauge as the file names it: its window's section and its key, in any
// letter case ("Window00", "gauge03").
struct GaugeRef {
  std::string window;
  std::string gauge;
};

// Where a gauge is drawn; 0 for width: its design size, for height alone:
// its design proportions (the height field is left out).
struct GaugeBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct NewGauge {
  std::string window;  // "Window00"
  std::string module;  // "Valdane"
  std::string gauge;   // "Airspeed"
  GaugeBox box;
};

enum class Order : unsigned char {
  Forward,  // drawn after the next gauge of its window
  Back,     // drawn before the one before it
};

struct KeyValue {
  std::string key;
  std::string value;
};

// Each plan fills `edit` and gives true, or gives false with `why` and
// leaves `edit` alone.
bool plan_move(const Document& doc, const GaugeRef& gauge, int x, int y, Edit* edit, std::string* why);
bool plan_size(const Document& doc, const GaugeRef& gauge, int width, int height, Edit* edit, std::string* why);
bool plan_place(const Document& doc, const GaugeRef& gauge, const GaugeBox& box, Edit* edit, std::string* why);
// A new line after the window's last gauge line, with the next number.
bool plan_add_gauge(const Document& doc, const NewGauge& gauge, Edit* edit, std::string* why);
bool plan_remove_gauge(const Document& doc, const GaugeRef& gauge, Edit* edit, std::string* why);
bool plan_reorder(const Document& doc, const GaugeRef& gauge, Order order, Edit* edit, std::string* why);
// Replaces the value of the section's first `key`, or adds the key after
// the section's last key that is not a gauge line. Gauge lines change only
// by the gauge plans above.
bool plan_set_key(const Document& doc, const std::string& section, const KeyValue& entry, Edit* edit, std::string* why);
// A [WindowNN] section with the lowest free number, after the last window,
// holding `keys`; edit->what names the new section.
bool plan_add_window(const Document& doc, const std::vector<KeyValue>& keys, Edit* edit, std::string* why);

// The edits applied to a document, to undo and redo without limit.
class History {
 public:
  // Applies `edit` and keeps it to undo; what was undone can no longer be
  // redone. An edit that changes nothing is not kept.
  void apply(Document& doc, Edit edit);
  // Between these, every edit applied joins one, undone as one: the steps
  // of a drag.
  void begin_group();
  void end_group();

  bool undo(Document& doc);
  bool redo(Document& doc);
  bool can_undo() const { return !done_.empty(); }
  bool can_redo() const { return !undone_.empty(); }
  // The edit undo or redo would take back or do again; null when none.
  const Edit* next_undo() const { return done_.empty() ? nullptr : &done_.back().edit; }
  const Edit* next_redo() const { return undone_.empty() ? nullptr : &undone_.back().edit; }
  // Names the document's state: equal after undoing back to a state, so
  // that a saved state tells whether there are unsaved edits. 0: as opened.
  uint64_t state() const { return done_.empty() ? 0 : done_.back().state; }

 private:
  struct Done {
    Edit edit;
    uint64_t state = 0;
  };
  std::vector<Done> done_;
  std::vector<Done> undone_;
  uint64_t last_state_ = 0;
  bool grouping_ = false;
  bool group_open_ = false;  // the group's edit is done_.back()
};

}  // namespace layout
