// A panel layout read from its file under the host's rules for input files
// (a plain file, within the layout size limit).
#pragma once

#include <string>

#include "layout/document.h"
#include "layout/panel_config.h"

namespace host {

// The file as a document; false with `why` when it cannot be read.
bool read_layout_document(const std::string& path, layout::Document* doc, std::string* why);
// Reads and parses a file; a file that cannot be read gives one error.
layout::PanelConfig load_panel_config(const std::string& path);

}  // namespace host
