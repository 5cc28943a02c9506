/*
 * Finds the known names closest to a mistyped one and words them as a question. Both lookups
 * compare in lower case but return names as `known` spells them. suggested_names builds on
 * nearest_name, which ranks by edits, and adds names that contain the typed text or lie within it.
 */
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
    // The previous row's value one column back, kept because row[j - 1] is already overwritten.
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
  // One above the most edits allowed, as the test below is strict: 9 letters allow 3, and 2
  // letters still allow 1. Of equally near names the first in `known` wins.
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

std::vector<std::string> suggested_names(const std::string& typed, const std::vector<std::string>& known) {
  // A part of a name shorter than this says too little to suggest it.
  constexpr size_t kShortestPart = 2;
  const std::string t = text::ascii_lower(typed);
  const std::string nearest = nearest_name(typed, known);
  std::vector<std::string> out;
  for (const std::string& name : known) {
    const std::string n = text::ascii_lower(name);
    const bool part = std::min(t.size(), n.size()) >= kShortestPart &&
                      (n.find(t) != std::string::npos || t.find(n) != std::string::npos);
    if (part || name == nearest) out.push_back(name);
  }
  return out;
}

std::string did_you_mean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string out = "did you mean ";
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return out + "?";
}

}  // namespace host
