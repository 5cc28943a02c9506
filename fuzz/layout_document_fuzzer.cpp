// libFuzzer target: the layout document on arbitrary bytes, then arbitrary
// edits, undos and redos drawn from the bytes after the file. Beyond not
// crashing: the file unedited comes back byte for byte; each edit leaves
// every line it did not touch as it was and a document that reads as its
// own bytes; undoing every edit gives the file again, and redoing them all
// gives the bytes they made.
//
// Input: a little-endian 32-bit length, that many bytes of file (fewer when
// the input ends first), then the choices of the edits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/byte_reader.h"
#include "layout/document.h"
#include "layout/edits.h"
#include "layout/panel_config.h"
#include "tests/layout/random_edit.h"

namespace {

void require(bool ok, const char* property) {
  if (ok) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

constexpr int kMaxSteps = 64;  // edits, undos and redos on one input

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader header(data, size);
  const size_t body = size < sizeof(uint32_t) ? 0 : size - sizeof(uint32_t);
  const size_t length = std::min<size_t>(header.u32(), body);
  const std::string file(reinterpret_cast<const char*>(data) + (size - body), length);
  ByteReader choices(data + (size - body) + length, body - length);

  layout::Document doc = layout::Document::parse(file);
  require(doc.serialize() == file, "an unedited document is its file, byte for byte");
  layout::parse_panel_config(doc, "fuzz.cfg");

  layout::History history;
  for (int step = 0; step < kMaxSteps && !choices.empty(); ++step) {
    switch (choices.pick(8)) {
      case 0:
        history.undo(doc);
        continue;
      case 1:
        history.redo(doc);
        continue;
      default:
        break;
    }
    layout::Edit edit;
    std::string why;
    if (!layout_test::plan_random_edit(doc, choices, &edit, &why)) {
      require(!why.empty(), "a refused edit says why");
      continue;
    }
    const layout::Document before = doc;
    history.apply(doc, edit);
    require(layout_test::untouched_lines_kept(before, edit, doc), "lines an edit did not touch come back as they were");
    require(layout_test::reads_as_its_bytes(doc), "an edited document reads as its own bytes");
  }
  while (history.redo(doc)) {
  }
  const std::string top = doc.serialize();
  while (history.undo(doc)) {
  }
  require(doc.serialize() == file, "every edit undone gives the file, byte for byte");
  while (history.redo(doc)) {
  }
  require(doc.serialize() == top, "every edit redone gives the bytes the edits made");
  return 0;
}
