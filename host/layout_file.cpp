/*
 * Reads a layout file into memory, parses its bytes as a document and turns that into a panel
 * configuration.
 */
#include "host/layout_file.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/input_file.h"

namespace host {

bool read_layout_document(const std::string& path, layout::Document* doc, std::string* why) {
  std::vector<uint8_t> bytes;
  // A failed read leaves *doc untouched.
  if (!read_input_file(path, layout::kMaxLayoutBytes, false, &bytes, why)) return false;
  *doc = layout::Document::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // True means only that the bytes were read; what parse() made of them is in *doc.
  return true;
}

layout::PanelConfig load_panel_config(const std::string& path) {
  layout::Document doc;
  std::string why;
  if (!read_layout_document(path, &doc, &why)) return {.errors = {path + ":0: cannot read the panel layout: " + why}};
  layout::PanelConfig config = layout::parse_panel_config(doc, path);
  config.folder = text_of(path_of(path).parent_path());
  return config;
}

}  // namespace host
