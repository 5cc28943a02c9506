// The Windows viewer's scenes against the native previewer's, pixel by
// pixel: per scene the frames, how many pixels differ and by how many levels
// at most. The i686 .gau and the native build of the same gauge sources may
// differ only in the last bits of their floating point (a needle's angle, a
// drum's offset), which moves an edge's filtered samples by a level or two;
// a gauge in another state (a needle elsewhere, a lamp lit) differs by far
// more, in more pixels.
//
// The real aircraft's panel folders of tests/host/real_panels.h are compared
// the same way, by their names.
//
// Usage: compare_scenes <scenes.txt> <native folder> <wine folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/real_panels.h"
#include "tests/output/decoders.h"

namespace {

constexpr int kMaxLevels = 2;                 // in any channel of any pixel
constexpr double kMaxDifferingShare = 0.001;  // of a frame's pixels

bool frames_of(const std::string& path, std::vector<output_test::Image>* frames, std::string* error) {
  if (output_test::read_file(path).empty()) {
    *error = path + " is missing or empty";
    return false;
  }
  if (output_test::decode_apng_frames(path, frames, error) && !frames->empty()) return true;
  output_test::Image one;
  if (!output_test::decode_png(path, &one, error)) return false;
  frames->assign(1, one);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compare_scenes <scenes.txt> <native folder> <wine folder>\n");
    return 2;
  }
  std::ifstream scenes(argv[1]);
  std::vector<std::string> names;
  for (std::string line; std::getline(scenes, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find(' ')));
  // The real aircraft's panel folders that both draw.
  for (const real_panels::Panel& panel : real_panels::panels())
    if (panel.modules.empty() && panel.draws) names.push_back(panel.name);
  int passed = 0, failed = 0;
  for (const std::string& name : names) {
    std::vector<output_test::Image> native, wine;
    std::string error;
    if (!frames_of(std::string(argv[2]) + "/" + name + ".png", &native, &error) ||
        !frames_of(std::string(argv[3]) + "/" + name + ".png", &wine, &error)) {
      std::printf("FAIL: %s: %s\n", name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    bool ok = native.size() == wine.size();
    long differing = 0, pixels = 0;
    int max_levels = 0;
    for (size_t f = 0; ok && f < native.size(); ++f) {
      const output_test::Image &a = native[f], &b = wine[f];
      ok = a.width == b.width && a.height == b.height;
      if (!ok) break;
      pixels += static_cast<long>(a.width) * a.height;
      for (size_t p = 0; p < a.rgba.size(); p += 4) {
        int levels = 0;
        for (size_t c = 0; c < 4; ++c) levels = std::max(levels, std::abs(a.rgba[p + c] - b.rgba[p + c]));
        differing += levels > 0;
        max_levels = std::max(max_levels, levels);
      }
    }
    if (!ok) {
      std::printf("FAIL: %s: %zu frames of %d x %d natively, %zu of %d x %d under Wine\n", name.c_str(), native.size(),
                  native[0].width, native[0].height, wine.size(), wine[0].width, wine[0].height);
      ++failed;
      continue;
    }
    const bool within = max_levels <= kMaxLevels && differing <= kMaxDifferingShare * pixels;
    std::printf("%s%s: %zu frame(s), %ld of %ld pixels differ, by at most %d levels\n",
                within ? "" : "FAIL: ", name.c_str(), native.size(), differing, pixels, max_levels);
    within ? ++passed : ++failed;
  }
  std::printf("scenes: %d passed, %d failed (bound: %d levels, %.1f%% of the pixels)\n", passed, failed, kMaxLevels,
              kMaxDifferingShare * 100);
  return failed == 0 && passed > 0 ? 0 : 1;
}
