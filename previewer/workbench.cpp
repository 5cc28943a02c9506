/*
 * Keeps a running preview panel in step with its layout. File changes found by poll() and window
 * switches from act() both end in rebuild(), which takes the layout from the editor once that
 * holds one and from the setup before that. A layout that draws becomes the fallback for the next
 * one that does not. window_ and setup_.panel_window record the same choice, as an index and as a
 * name, and have to change together.
 */
#include "previewer/workbench.h"

#include <cstdio>

namespace preview {

Workbench::Workbench(host::Cockpit& cockpit, Setup setup, const layout::PanelConfig& config)
    : cockpit_(cockpit), setup_(std::move(setup)), editor_(cockpit) {
  last_good_ = config;
  editor_.set_module_folders(setup_.module_dirs);
  last_good_window_ = setup_.panel_window;
  // Must come before the lookup below, which searches windows_; a name the layout lacks leaves
  // window_ at -1.
  take_windows(config);
  if (const layout::PanelWindow* chosen = layout::find_window(config, setup_.panel_window))
    for (int i = 0; i < static_cast<int>(windows_.size()); ++i)
      if (windows_[i] == chosen->name) window_ = i;
  tokens_.set_tokens(host::tokens_read(cockpit_.panel));
  watch_files();
}

void Workbench::take_windows(const layout::PanelConfig& config) {
  windows_.clear();
  labels_.clear();
  // Every window, hidden ones too: Tab shows each of them alone.
  for (const layout::PanelWindow& w : config.windows) {
    windows_.push_back(w.name);
    labels_.push_back(w.title.empty() ? w.name : w.name + " (" + w.title + ")");
  }
}

std::string Workbench::window_label() const { return window_ < 0 ? "all visible windows" : labels_[window_]; }

std::string Workbench::act(Action action) {
  switch (action) {
    case Action::Overlay:
      overlay_ = !overlay_;
      return overlay_ ? "mouse overlay on" : "mouse overlay off";
    case Action::Night:
      night_ = !night_;
      return night_ ? "night: panel lights on" : "day";
    case Action::TokenPanel:
      show_tokens_ = !show_tokens_;
      tokens_.cancel();
      return show_tokens_ ? "token panel: click a value to type one, drag it to move it, R releases"
                          : "token panel off";
    case Action::NextWindow:
      return next_window();
    default:
      return "";
  }
}

std::string Workbench::next_window() {
  if (windows_.empty()) return "the layout has no window";
  // With two windows the index runs -1, 0, 1 and back to -1.
  window_ = window_ + 1 < static_cast<int>(windows_.size()) ? window_ + 1 : -1;
  setup_.panel_window = window_ < 0 ? "" : windows_[window_];
  rebuild();
  return "showing " + window_label();
}

void Workbench::open_for_editing(PanelStore* store) {
  if (!setup_.gauge.empty()) return;  // one gauge alone: no layout to edit
  if (setup_.panel_path.empty()) {
    editor_.open_text(embedded_panel_config(), "<built-in panel.cfg>");
    return;
  }
  std::string why;
  if (!editor_.open_file(store, setup_.panel_path, &why)) problem_ = "edit mode: " + why;
}

bool Workbench::poll() {
  if (!watch_.changed()) return false;
  // The editor's document is what is shown: it takes the file's change, or
  // keeps its own edits and says so.
  const std::string note = editor_.has_layout() ? editor_.disk_changed().status : "";
  rebuild();
  // Set after rebuild(), which overwrites problem_; the editor's note replaces whatever the
  // rebuild reported.
  if (!note.empty()) problem_ = note;
  return true;
}

void Workbench::rebuild() {
  const layout::PanelConfig config = editor_.has_layout() ? editor_.config() : layout_of(setup_);
  if (config.windows.empty()) {
    problem_ = config.errors.empty() ? "the layout has no window" : config.errors.front();
    problem_ += " (the last good panel stays on screen)";
    // Still watched, so that saving a corrected file triggers the next attempt.
    watch_files();
    return;
  }
  take_windows(config);
  // The index can outlive a shortened list: at 2 with two windows left, it falls back to -1 and
  // the name is cleared with it.
  if (window_ >= static_cast<int>(windows_.size())) {
    window_ = -1;
    setup_.panel_window.clear();
  }
  rebuild_panel(cockpit_, config, setup_.panel_window);
  const host::Panel& panel = cockpit_.panel;
  problem_ = nothing_to_draw(panel);
  if (!problem_.empty()) {
    // Built again from the layout that last drew, with the files as they
    // are now; the message says why the new one did not.
    rebuild_panel(cockpit_, last_good_, last_good_window_);
    problem_ += " (the last good panel stays on screen)";
  } else {
    last_good_ = config;
    last_good_window_ = setup_.panel_window;
  }
  // Panel messages count only when the new layout drew, so they never hide the reason for a
  // fallback. Three messages show the first and "(and 2 more)".
  if (problem_.empty() && !panel.messages().empty()) {
    problem_ = panel.messages().front();
    if (panel.messages().size() > 1) problem_ += " (and " + std::to_string(panel.messages().size() - 1) + " more)";
  }
  // Read from whichever panel ended up in the cockpit, the new one or the fallback.
  tokens_.set_tokens(host::tokens_read(panel));
  editor_.panel_rebuilt();
  watch_files();
}

void Workbench::watch_files() {
  // Collected afresh after each rebuild, since a changed layout can bring in other files. The
  // built-in layout has no path to add.
  std::vector<std::string> files = cockpit_.panel.files();
  if (!setup_.panel_path.empty()) files.push_back(setup_.panel_path);
  watch_.watch(files);
}

}  // namespace preview
