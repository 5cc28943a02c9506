// Edits written as text, as scripts and the command line give them:
//
//   move WindowNN/gaugeMM X,Y
//   size WindowNN/gaugeMM W,H      (W, alone keeps the gauge's proportions)
//   add WindowNN Module!Gauge X,Y[,W,H]
//   remove WindowNN/gaugeMM
//   set WindowNN KEY=VALUE
//
// Gauges are named by their section and key as the file writes them, in any
// letter case. A command is read on its own (its words and numbers), then
// planned against a document as the edits of layout/edits.h are.
#pragma once

#include <string>
#include <string_view>

#include "layout/edits.h"

namespace layout {

struct EditCommand {
  enum class Verb : unsigned char { Move, Size, Add, Remove, Set };
  Verb verb = Verb::Move;
  GaugeRef gauge;           // move, size, remove
  NewGauge added;           // add
  std::string section;      // set
  KeyValue entry;           // set
  int numbers[2] = {0, 0};  // move: x, y; size: width, height (0: proportional)
};

// False with `why` saying what a command looks like when `text` is not one.
bool read_edit_command(std::string_view text, EditCommand* command, std::string* why);
// The edit a command makes to `doc`; false with `why` as its plan gives it.
bool plan_command(const Document& doc, const EditCommand& command, Edit* edit, std::string* why);

// The commands' forms, one a line, for help texts.
const char* edit_command_forms();

}  // namespace layout
