// Contact sheet of painted bitmaps.
#include "painter/sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "painter/bmp8.h"
#include "painter/canvas.h"

namespace painter {
namespace {

// Loads each folder's bitmaps into its own section, works out every position, and only then
// creates the canvas, because its height is known once the layout is done. Drawing follows the
// stored positions, and the result is written as a PNG. The layout keeps pointers into the loaded
// sections, so these must not change until drawing ends. A folder or bitmap that cannot be read
// ends the run with a message before anything is drawn.
struct Item {
  unsigned id;
  IndexedImage image;
};

constexpr int kSheetWidth = 1500;
constexpr int kGap = 14;
constexpr int kLabelHeight = 16;
constexpr int kTitleHeight = 30;

bool load_folder(const std::string& folder, std::vector<Item>& items) {
  std::error_code ec;
  // If the folder cannot be opened, ec is set and the iterator equals the end, so the loop is
  // skipped and the check below it reports the failure.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".bmp") continue;
    std::vector<uint8_t> bytes;
    // The file name must start with a number, as those written by --out do: 100.bmp gives id 100.
    // std::stoul throws when there is none.
    Item item{static_cast<unsigned>(std::stoul(entry.path().stem().string())), {}};
    std::string error;
    if (!read_file(entry.path().string(), bytes) || !decode_bmp(bytes, item.image, error)) {
      std::fprintf(stderr, "painter: %s: %s\n", entry.path().c_str(), error.c_str());
      return false;
    }
    items.push_back(std::move(item));
  }
  if (ec) {
    std::fprintf(stderr, "painter: cannot read folder %s\n", folder.c_str());
    return false;
  }
  // Directory order is unspecified, so the sheet's order comes from this sort, by number and not
  // by text.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
  return true;
}

struct Placed {
  const Item* item;
  int x, y;
};

}  // namespace

bool contact_sheet(const std::string& png_path, const std::vector<std::string>& folders) {
  std::vector<std::vector<Item>> sections(folders.size());
  for (size_t i = 0; i < folders.size(); ++i)
    if (!load_folder(folders[i], sections[i])) return false;

  // Shelf layout: left to right, a new row when the next picture does not fit.
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, int>> titles;
  int y = kGap;
  for (size_t s = 0; s < sections.size(); ++s) {
    titles.push_back({std::filesystem::path(folders[s]).filename().string(), y});
    y += kTitleHeight;
    int x = kGap, row_height = 0;
    for (const Item& item : sections[s]) {
      // Narrow pictures reserve 70 px to leave room for the label; the picture keeps its own
      // width.
      const int w = std::max(item.image.width, 70);
      // The second test keeps a picture wider than the sheet from leaving an empty row before it.
      // Five pictures 278 px wide fit, the fifth ending at 1182 + 278 + 14 = 1474; a sixth starts
      // a new row.
      if (x + w + kGap > kSheetWidth && x > kGap) {
        x = kGap;
        y += row_height + kLabelHeight + kGap;
        row_height = 0;
      }
      placed.push_back({&item, x, y});
      x += w + kGap;
      row_height = std::max(row_height, item.image.height);
    }
    // An empty folder still takes its title band plus 16 + 28 px.
    y += row_height + kLabelHeight + 2 * kGap;
  }

  Canvas sheet(kSheetWidth, y);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.36, 0.37, 0.38);  // panel grey: the see-through colour
  cairo_paint(cr);
  set_ink(cr, Ink{1, 1, 1});
  set_font(cr, Font::CondensedBold, 18);
  for (const auto& [title, ty] : titles) {
    cairo_move_to(cr, kGap, ty + 20);
    cairo_show_text(cr, title.c_str());
  }
  set_font(cr, Font::Condensed, 11);
  for (const Placed& p : placed) {
    const IndexedImage& img = p.item->image;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int py = 0; py < img.height; ++py) {
      for (int px = 0; px < img.width; ++px) {
        const size_t i = static_cast<size_t>(py) * img.width + px;
        const Rgb c = img.palette[img.indices[i]];
        // ARGB32 holds premultiplied colour in native byte order. Alpha is either 0 or full, so
        // the colour needs no scaling, and copying the whole 32-bit value keeps the order right.
        const uint32_t v = c == kTransparent ? 0u : (0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
        std::memcpy(data + static_cast<size_t>(py) * stride + 4 * px, &v, 4);
      }
    }
    // Cairo must be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, p.x, p.y);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    // A faint outline shows the bitmap's extent.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, 1);
    // The half-pixel shift puts the 1 px line just outside the picture: at x 14 it is centred on
    // 13.5 and fills column 13.
    cairo_rectangle(cr, p.x - 0.5, p.y - 0.5, img.width + 1, img.height + 1);
    cairo_stroke(cr);
    // Set again for each picture, because the surface and the outline have replaced the colour.
    set_ink(cr, Ink{1, 1, 0.85});
    const std::string label =
        std::to_string(p.item->id) + "  " + std::to_string(img.width) + "x" + std::to_string(img.height);
    cairo_move_to(cr, p.x, p.y + img.height + 13);
    cairo_show_text(cr, label.c_str());
  }
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  if (cairo_surface_write_to_png(target, png_path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "painter: cannot write %s\n", png_path.c_str());
    return false;
  }
  return true;
}

}  // namespace painter
