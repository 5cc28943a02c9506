// The contact sheet: every painted bitmap at 1:1 with its id and size.
#pragma once

#include <string>
#include <vector>

namespace painter {

// Lays out the .bmp files of each folder (a titled section per folder, by
// id) on one PNG. See-through pixels show the panel grey behind them.
bool contact_sheet(const std::string& png_path, const std::vector<std::string>& folders);

}  // namespace painter
