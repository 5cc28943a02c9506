// The painter: paints every bitmap of the module it is linked with, or lays
// painted bitmaps out on a contact sheet.
//
//   <painter> --out DIR                 writes DIR/<id>.bmp for every bitmap
//   <painter> --sheet PNG DIR [DIR...]  contact sheet of the .bmp files in the folders
//   <painter> --list                    ids and sizes
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "painter/art.h"
#include "painter/sheet.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: painter --out DIR | --sheet PNG DIR... | --list\n");
  return 2;
}

int paint_all(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const painter::Art& art : painter::module_art()) {
    const std::string path = folder + "/" + std::to_string(art.id) + ".bmp";
    if (!painter::write_file(path, painter::encode_bmp(painter::paint(art)))) {
      std::fprintf(stderr, "painter: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  painter::install_quiet_host();
  const std::string mode = argv[1];
  if (mode == "--out" && argc == 3) return paint_all(argv[2]);
  if (mode == "--list" && argc == 2) {
    for (const painter::Art& art : painter::module_art()) std::printf("%u %d %d\n", art.id, art.width, art.height);
    return 0;
  }
  if (mode == "--sheet" && argc >= 4) {
    std::vector<std::string> folders(argv + 3, argv + argc);
    return painter::contact_sheet(argv[2], folders) ? 0 : 1;
  }
  return usage();
}
