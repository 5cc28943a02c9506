#include "host/nearest_name.h"

#include <algorithm>
#include <numeric>

#include "text/ascii.h"

namespace host {

namespace {

// Levenshtein distance, one row at a time.
size_t edits(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string nearest_name(const std::string& typed, const std::vector<std::string>& known) {
  const std::string t = text::ascii_lower(typed);
  std::string best;
  size_t best_edits = std::max<size_t>(1, t.size() / 3) + 1;
  for (const std::string& name : known) {
    const size_t d = edits(t, text::ascii_lower(name));
    if (d < best_edits) {
      best = name;
      best_edits = d;
    }
  }
  return best;
}

}  // namespace host
