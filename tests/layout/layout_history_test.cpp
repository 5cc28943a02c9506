// Undo and redo: every edit taken back to the exact bytes before it, and
// done again to the exact bytes after it, in any number and any order of
// edits; a drag's steps undone as one.
#include <gtest/gtest.h>

#include <random>

#include "layout/edits.h"
#include "tests/layout/panel_shapes.h"
#include "tests/layout/random_edit.h"

namespace {

using layout::Document;
using layout::Edit;
using layout::History;

Edit planned_move(const Document& doc, const char* gauge, int x, int y) {
  Edit edit;
  std::string why;
  EXPECT_TRUE(plan_move(doc, {"Window00", gauge}, x, y, &edit, &why)) << why;
  return edit;
}

const char* const kPanel = "[Window00]\r\nsize_mm=640,480\r\ngauge00=A!a, 1, 1\r\ngauge01=A!b, 2, 2 ; b\r\n";

TEST(LayoutHistory, UndoesAndRedoesEachEditToItsExactBytes) {
  Document doc = Document::parse(kPanel);
  History history;
  EXPECT_FALSE(history.undo(doc));
  EXPECT_FALSE(history.redo(doc));
  history.apply(doc, planned_move(doc, "gauge00", 10, 10));
  const std::string moved = doc.serialize();
  Edit removed;
  std::string why;
  ASSERT_TRUE(plan_remove_gauge(doc, {"Window00", "gauge00"}, &removed, &why)) << why;
  history.apply(doc, removed);
  EXPECT_EQ(doc.serialize(), "[Window00]\r\nsize_mm=640,480\r\ngauge00=A!b, 2, 2 ; b\r\n");
  ASSERT_NE(history.next_undo(), nullptr);
  EXPECT_EQ(history.next_undo()->what, "remove Window00/gauge00 A!a");

  ASSERT_TRUE(history.undo(doc));
  EXPECT_EQ(doc.serialize(), moved);
  ASSERT_TRUE(history.undo(doc));
  EXPECT_EQ(doc.serialize(), kPanel);
  EXPECT_FALSE(history.can_undo());
  ASSERT_TRUE(history.redo(doc));
  EXPECT_EQ(doc.serialize(), moved);

  // A new edit after an undo: what was undone is gone.
  history.apply(doc, planned_move(doc, "gauge01", 5, 5));
  EXPECT_FALSE(history.can_redo());
  EXPECT_EQ(doc.serialize(), "[Window00]\r\nsize_mm=640,480\r\ngauge00=A!a, 10, 10\r\ngauge01=A!b, 5, 5 ; b\r\n");
}

TEST(LayoutHistory, ADragIsOneEdit) {
  Document doc = Document::parse(kPanel);
  History history;
  history.apply(doc, planned_move(doc, "gauge01", 7, 7));
  const std::string before_drag = doc.serialize();
  history.begin_group();
  for (int step = 1; step <= 50; ++step) history.apply(doc, planned_move(doc, "gauge00", step, 2 * step));
  history.end_group();
  EXPECT_EQ(doc.serialize(), "[Window00]\r\nsize_mm=640,480\r\ngauge00=A!a, 50, 100\r\ngauge01=A!b, 7, 7 ; b\r\n");
  ASSERT_NE(history.next_undo(), nullptr);
  EXPECT_EQ(history.next_undo()->changes.size(), 1u) << "one line, however many steps";
  EXPECT_EQ(history.next_undo()->what, "move Window00/gauge00 to 50, 100");
  ASSERT_TRUE(history.undo(doc));
  EXPECT_EQ(doc.serialize(), before_drag);
  ASSERT_TRUE(history.redo(doc));
  ASSERT_TRUE(history.undo(doc));
  ASSERT_TRUE(history.undo(doc));
  EXPECT_EQ(doc.serialize(), kPanel);

  // A drag that ends where it began leaves nothing to undo.
  history.begin_group();
  history.apply(doc, planned_move(doc, "gauge00", 3, 3));
  history.apply(doc, planned_move(doc, "gauge00", 1, 1));
  history.end_group();
  EXPECT_FALSE(history.can_undo());
  EXPECT_EQ(doc.serialize(), kPanel);
}

TEST(LayoutHistory, TheStateTellsUnsavedEdits) {
  Document doc = Document::parse(kPanel);
  History history;
  const uint64_t opened = history.state();
  history.apply(doc, planned_move(doc, "gauge00", 1, 1));
  EXPECT_EQ(history.state(), opened) << "a move to where the gauge is changes nothing";
  history.apply(doc, planned_move(doc, "gauge00", 2, 2));
  const uint64_t saved = history.state();
  EXPECT_NE(saved, opened);
  history.apply(doc, planned_move(doc, "gauge00", 3, 3));
  EXPECT_NE(history.state(), saved);
  history.undo(doc);
  EXPECT_EQ(history.state(), saved);
  history.undo(doc);
  EXPECT_EQ(history.state(), opened);
  history.redo(doc);
  EXPECT_EQ(history.state(), saved);
  history.undo(doc);
  history.apply(doc, planned_move(doc, "gauge00", 2, 2));
  EXPECT_NE(history.state(), saved) << "the same bytes by another way are another state";
}

// Draws the choices of random_edit.h from a seeded generator.
struct SeededChoices {
  std::mt19937 random;
  size_t pick(size_t count) { return random() % count; }
  int32_t i32() { return static_cast<int32_t>(random()); }
};

// The megabyte line is read and written back by the document tests; here
// it would only make each step slow.
constexpr size_t kLargestEdited = 64 * 1024;

// Any sequence of edits on any of the panel shapes, undone all, gives the
// file's bytes; redone all, the bytes they made; and every state between
// comes back in both directions.
TEST(LayoutHistory, RandomEditsUndoneGiveTheFileAndRedoneGiveTheEdits) {
  const auto& shapes = layout_test::panel_shapes();
  int applied = 0, refused = 0;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    SeededChoices choices{std::mt19937(seed)};
    const std::string& original = shapes[seed % shapes.size()].bytes;
    if (original.size() > kLargestEdited) continue;
    Document doc = Document::parse(original);
    History history;
    std::vector<std::string> states = {original};
    const int steps = 1 + static_cast<int>(choices.pick(40));
    for (int step = 0; step < steps; ++step) {
      Edit edit;
      std::string why;
      if (!layout_test::plan_random_edit(doc, choices, &edit, &why)) {
        ASSERT_FALSE(why.empty());
        ++refused;
        continue;
      }
      const Document before = doc;
      history.apply(doc, edit);
      ASSERT_TRUE(layout_test::untouched_lines_kept(before, edit, doc)) << "seed " << seed << ": " << edit.what;
      ASSERT_TRUE(layout_test::reads_as_its_bytes(doc)) << "seed " << seed << ": " << edit.what;
      if (!edit.empty()) states.push_back(doc.serialize());
      ++applied;
    }
    for (size_t i = states.size() - 1; i > 0; --i) {
      ASSERT_EQ(doc.serialize(), states[i]) << "seed " << seed;
      ASSERT_TRUE(history.undo(doc));
    }
    ASSERT_EQ(doc.serialize(), original) << "seed " << seed;
    EXPECT_FALSE(history.can_undo());
    for (size_t i = 1; i < states.size(); ++i) {
      ASSERT_TRUE(history.redo(doc));
      ASSERT_EQ(doc.serialize(), states[i]) << "seed " << seed;
    }
  }
  // Both kinds were tried in earnest.
  EXPECT_GT(applied, 1000);
  EXPECT_GT(refused, 100);
}

}  // namespace
