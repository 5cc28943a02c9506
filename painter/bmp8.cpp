// Palette choice and the .bmp file format of the modules' bitmaps.
#include "painter/bmp8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>

#include "render/dib.h"

namespace painter {
namespace {

// --- Perceptual colour space (Oklab): distances there follow what the eye
// sees far better than distances in sRGB.

struct Lab {
  // Lightness from 0 (black) to 1 (white), then the green-red and blue-yellow axes, both near 0
  // for greys.
  double l, a, b;
};

// Built once, on first use; channels have 8 bits, so 256 entries cover every input.
const std::array<double, 256>& srgb_to_linear_table() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      // The sRGB curve is a straight line near black and a power above it: 10 (0.0392) takes the
      // line, 11 (0.0431) the power.
      t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

// Mixes linear light into three cone-like responses, takes cube roots and mixes again. Each row of
// the first mix adds up to 1, so a grey gives three equal responses and its a and b come out near
// 0.
Lab to_lab(Rgb c) {
  const auto& lin = srgb_to_linear_table();
  const double r = lin[c.r], g = lin[c.g], b = lin[c.b];
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return Lab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
             1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
             0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Left squared: it is only compared and summed, so a root would be wasted.
double distance2(const Lab& p, const Lab& q) {
  const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

double axis(const Lab& p, int k) { return k == 0 ? p.l : (k == 1 ? p.a : p.b); }

// Red in the high byte, as 0xRRGGBB. It serves as the histogram's key and as the tie-break that
// keeps sorting repeatable.
uint32_t pack(Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

struct Colour {
  Rgb rgb;
  Lab lab;
  double count;
};

// Weighted mean of a set of colours, in sRGB, never pure black: every colour
// that reaches the palette this way is an opaque one.
Rgb mean_rgb(const std::vector<Colour>& colours, const std::vector<int>& members) {
  // The members must not be empty, or the division by n below has no meaning.
  double r = 0, g = 0, b = 0, n = 0;
  for (int i : members) {
    const Colour& c = colours[i];
    r += c.rgb.r * c.count;
    g += c.rgb.g * c.count;
    b += c.rgb.b * c.count;
    n += c.count;
  }
  Rgb out{static_cast<uint8_t>(std::lround(r / n)), static_cast<uint8_t>(std::lround(g / n)),
          static_cast<uint8_t>(std::lround(b / n))};
  // A mean can round to black though no member is black: equal counts of (1,0,0), (0,1,0) and
  // (0,0,1) average 0.33 a channel.
  if (out == kTransparent) out = Rgb{1, 1, 1};
  return out;
}

struct Box {
  // Positions in the colour list, not colours.
  std::vector<int> members;
  double error = 0;  // count-weighted squared distance to the box's mean
};

// Returns the error and sets split_axis, but leaves storing the error to the caller. The variances
// are not divided by the count, which is the same for all three axes and cannot change which is
// largest.
double box_error(const std::vector<Colour>& colours, Box& box, int& split_axis) {
  double n = 0;
  Lab mean{0, 0, 0};
  for (int i : box.members) {
    const Colour& c = colours[i];
    mean.l += c.lab.l * c.count;
    mean.a += c.lab.a * c.count;
    mean.b += c.lab.b * c.count;
    n += c.count;
  }
  mean = Lab{mean.l / n, mean.a / n, mean.b / n};
  std::array<double, 3> variance{};
  double error = 0;
  for (int i : box.members) {
    const Colour& c = colours[i];
    for (int k = 0; k < 3; ++k) {
      const double d = axis(c.lab, k) - axis(mean, k);
      variance[k] += d * d * c.count;
    }
    error += distance2(c.lab, mean) * c.count;
  }
  split_axis = static_cast<int>(std::max_element(variance.begin(), variance.end()) - variance.begin());
  return error;
}

// Median cut: split the box with the largest error along its widest axis at
// the weighted median, until there are `target` boxes or nothing to split.
std::vector<Box> median_cut(const std::vector<Colour>& colours, size_t target) {
  std::vector<Box> boxes(1);
  boxes[0].members.resize(colours.size());
  // One box with every colour to start from. The list must not be empty, or the mean would divide
  // by zero.
  std::iota(boxes[0].members.begin(), boxes[0].members.end(), 0);
  int unused_axis = 0;
  boxes[0].error = box_error(colours, boxes[0], unused_axis);
  while (boxes.size() < target) {
    // An index past the end stands for no box found yet.
    size_t worst = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
      // A box of one colour cannot be split.
      if (boxes[i].members.size() < 2) continue;
      if (worst == boxes.size() || boxes[i].error > boxes[worst].error) worst = i;
    }
    if (worst == boxes.size()) break;
    Box& box = boxes[worst];
    int k = 0;
    // Run again for its axis alone, which the box does not store.
    box_error(colours, box, k);
    std::stable_sort(box.members.begin(), box.members.end(), [&](int p, int q) {
      const double ap = axis(colours[p].lab, k), aq = axis(colours[q].lab, k);
      if (ap != aq) return ap < aq;
      // Colours level on this axis are ordered by value, so the same picture gives the same
      // palette each time.
      return pack(colours[p].rgb) < pack(colours[q].rgb);
    });
    double total = 0;
    for (int i : box.members) total += colours[i].count;
    double running = 0;
    size_t cut = 1;
    // Stops one short of the end, so both halves get at least one colour. Counts 5, 1, 1, 1 cut
    // after the first (5 of 8 is past half); 1, 1, 1, 5 never reach half and cut after the third.
    for (size_t i = 0; i + 1 < box.members.size(); ++i) {
      running += colours[box.members[i]].count;
      cut = i + 1;
      if (running >= total / 2) break;
    }
    Box upper;
    upper.members.assign(box.members.begin() + static_cast<long>(cut), box.members.end());
    box.members.resize(cut);
    box.error = box_error(colours, box, k);
    upper.error = box_error(colours, upper, k);
    // Adding to the vector may move its boxes and leave the reference box dangling, so this comes
    // last.
    boxes.push_back(std::move(upper));
  }
  return boxes;
}

// Needs at least one palette entry; of equally near ones the first wins.
size_t nearest(const std::vector<Lab>& palette, const Lab& c) {
  size_t best = 0;
  double best_d = distance2(palette[0], c);
  for (size_t i = 1; i < palette.size(); ++i) {
    const double d = distance2(palette[i], c);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// Low byte first, as the bitmap format stores its numbers.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Does not check its range: the caller makes sure that at + 1 is inside the file.
uint32_t get16(const std::vector<uint8_t>& in, size_t at) { return in[at] | (uint32_t{in[at + 1]} << 8); }
uint32_t get32(const std::vector<uint8_t>& in, size_t at) { return get16(in, at) | (get16(in, at + 2) << 16); }

}  // namespace

// Works on distinct colours weighted by their pixel counts, not on pixels. The ordered map lists
// them the same way each time, whatever order the pixels come in.
IndexedImage quantize(const RgbImage& image) {
  constexpr size_t kOpaqueEntries = kBmpPaletteEntries - 1;  // index 0 is transparent black
  std::map<uint32_t, double> histogram;
  for (Rgb c : image.pixels)
    if (!(c == kTransparent)) histogram[pack(c)] += 1;

  std::vector<Colour> colours;
  colours.reserve(histogram.size());
  for (const auto& [key, count] : histogram) {
    const Rgb c{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
    colours.push_back(Colour{c, to_lab(c), count});
  }

  std::vector<Rgb> chosen;
  // Colours that all fit are kept exactly.
  if (colours.size() <= kOpaqueEntries) {
    for (const Colour& c : colours) chosen.push_back(c.rgb);
  } else {
    std::vector<Box> boxes = median_cut(colours, kOpaqueEntries);
    for (const Box& box : boxes) chosen.push_back(mean_rgb(colours, box.members));
    // k-means refinement: reassign every colour to its nearest entry and
    // move each entry to the mean of its colours.
    constexpr int kRounds = 4;
    // No entry has the number -1, so the first round always counts as a change.
    std::vector<int> owner(colours.size(), -1);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<Lab> labs;
      for (Rgb c : chosen) labs.push_back(to_lab(c));
      bool moved = false;
      std::vector<std::vector<int>> members(chosen.size());
      for (size_t i = 0; i < colours.size(); ++i) {
        const int o = static_cast<int>(nearest(labs, colours[i].lab));
        moved = moved || o != owner[i];
        owner[i] = o;
        members[o].push_back(static_cast<int>(i));
      }
      // The same owners would give the same means, so further rounds would change nothing.
      if (!moved) break;
      // An entry left without colours keeps its value, as it has no mean.
      for (size_t e = 0; e < chosen.size(); ++e)
        if (!members[e].empty()) chosen[e] = mean_rgb(colours, members[e]);
    }
  }

  // A stable order: dark to light, so palettes read sensibly in any viewer.
  std::sort(chosen.begin(), chosen.end(), [](Rgb p, Rgb q) {
    const double lp = to_lab(p).l, lq = to_lab(q).l;
    if (lp != lq) return lp < lq;
    return pack(p) < pack(q);
  });
  // Two groups can round to the same mean. The tie-break in the sort puts equal colours side by
  // side, where unique() can find them.
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  // Entry 0 and those left over at the end all hold the transparent colour.
  out.palette.assign(kBmpPaletteEntries, kTransparent);
  std::vector<Lab> labs;
  for (size_t i = 0; i < chosen.size(); ++i) {
    out.palette[i + 1] = chosen[i];
    labs.push_back(to_lab(chosen[i]));
  }
  std::map<uint32_t, uint8_t> lookup;
  // Looked up afresh, since sorting and dropping doubles changed the entries' places. The 1 skips
  // the transparent entry.
  for (const Colour& c : colours) lookup[pack(c.rgb)] = static_cast<uint8_t>(1 + nearest(labs, c.lab));
  out.indices.reserve(image.pixels.size());
  for (Rgb c : image.pixels) out.indices.push_back(c == kTransparent ? 0 : lookup[pack(c)]);
  return out;
}

std::vector<uint8_t> encode_bmp(const IndexedImage& image) {
  // Rows are padded to a multiple of four bytes: 278 becomes 280, and 280 stays.
  const uint32_t stride = (static_cast<uint32_t>(image.width) + 3u) & ~3u;
  const uint32_t pixel_bytes = stride * static_cast<uint32_t>(image.height);
  const uint32_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 4 * kBmpPaletteEntries;
  std::vector<uint8_t> out;
  out.reserve(offset + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + pixel_bytes);
  put32(out, 0);
  put32(out, offset);
  put32(out, kBmpInfoHeaderSize);
  put32(out, static_cast<uint32_t>(image.width));
  put32(out, static_cast<uint32_t>(image.height));  // positive: bottom row first
  put16(out, 1);                                    // planes
  put16(out, 8);                                    // bits per pixel
  put32(out, 0);                                    // BI_RGB
  put32(out, pixel_bytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, kBmpPaletteEntries);  // colours used
  put32(out, 0);                   // all important
  // The palette must have exactly kBmpPaletteEntries entries, since offset was worked out from
  // that number. Each is stored blue, green, red and a zero.
  for (Rgb c : image.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  // Our rows run from the top, the file's from the bottom.
  for (int y = image.height - 1; y >= 0; --y) {
    const uint8_t* row = &image.indices[static_cast<size_t>(y) * image.width];
    out.insert(out.end(), row, row + image.width);
    out.insert(out.end(), stride - static_cast<uint32_t>(image.width), 0);
  }
  return out;
}

// The image is not touched until the headers have passed the checks.
bool decode_bmp(const std::vector<uint8_t>& file, IndexedImage& image, std::string& error) {
  // The length is tested first, so the header fields read below are inside the file.
  if (file.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    error = "not a bitmap file";
    return false;
  }
  const uint32_t info = kBmpFileHeaderSize;
  // The field at byte 10 counts from the start of the file, while the reader is handed the data
  // after the 14-byte file header: 1078 becomes 1064. In 64 signed bits a value that is too small
  // goes negative instead of wrapping round.
  const std::optional<render::Dib8> dib = render::read_dib8(file.data() + info, file.size() - info, &error,
                                                            int64_t{get32(file, 10)} - int64_t{kBmpFileHeaderSize});
  if (!dib) return false;
  // Only the resource format that encode_bmp writes.
  if (dib->header_size != kBmpInfoHeaderSize || get16(file, info + 12) != 1 || dib->top_down ||
      get32(file, info + 32) > kBmpPaletteEntries) {
    error = "not an uncompressed 8-bit bitmap with a 40-byte header";
    return false;
  }
  image.width = dib->width;
  image.height = dib->height;
  image.palette.clear();
  for (uint32_t rgb : dib->palette)
    image.palette.push_back(
        Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
  // Rows lie here without padding, width bytes each.
  image.indices.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(dib->row(y), image.width, image.indices.begin() + static_cast<long>(y) * image.width);
  return true;
}

// When the file cannot be opened, bytes keeps what it had; otherwise its old content is replaced.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() stands first so that the file is closed even after a short write. Its result counts
  // because buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace painter
