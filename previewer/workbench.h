// What the window adds for panel makers: the mouse overlay, night lighting,
// the token panel, the layout's windows one at a time, and the panel built
// again whenever one of its files changes, at the same simulated moment.
// The key table's actions arrive as they are, so all of it runs without a
// window.
#pragma once

#include <string>
#include <vector>

#include "host/cockpit.h"
#include "previewer/editor.h"
#include "previewer/file_watch.h"
#include "previewer/keys.h"
#include "previewer/preview.h"
#include "previewer/token_panel.h"

namespace preview {

class Workbench {
 public:
  // `config` is the layout the cockpit was built from.
  Workbench(host::Cockpit& cockpit, Setup setup, const layout::PanelConfig& config);
  // The same, reading the setup's layout itself.
  Workbench(host::Cockpit& cockpit, Setup setup) : Workbench(cockpit, setup, layout_of(setup)) {}

  // Overlay, Night, TokenPanel and NextWindow (after the layout's last
  // window, every visible one again). Returns what changed, for the status
  // line; empty for an action that is not the workbench's.
  std::string act(Action action);
  // Opens the layout for edit mode: the --panel file through `store` (null
  // where files cannot be written), or the built-in sample in memory. From
  // then on the panel is built from the editor's document, and a change of
  // the file on the disk goes to the editor first.
  void open_for_editing(PanelStore* store);
  Editor& editor() { return editor_; }
  const Editor& editor() const { return editor_; }
  // Builds the panel again when a watched file changed; true when it did.
  bool poll();
  // Builds the panel again from the files as they are now. A layout that no
  // longer gives a window, or leaves nothing to draw (only hidden windows, no
  // gauge, no module that loads), keeps the last good panel on screen, with
  // the error.
  void rebuild();

  // The last rebuild's problem, empty when it drew cleanly.
  const std::string& problem() const { return problem_; }
  View view() const { return {overlay_, night_}; }
  void set_view(View view) {
    overlay_ = view.overlay;
    night_ = view.night;
  }
  bool tokens_shown() const { return show_tokens_; }
  TokenPanel& tokens() { return tokens_; }
  // Which of the layout's windows is shown: "all visible windows" or its
  // name with its title from [Window Titles].
  std::string window_label() const;
  // The layout's window shown, as a setup names it: empty for every visible one.
  const std::string& panel_window() const { return setup_.panel_window; }

 private:
  void watch_files();
  void take_windows(const layout::PanelConfig& config);
  std::string next_window();

  host::Cockpit& cockpit_;
  Setup setup_;
  FileWatch watch_;
  TokenPanel tokens_;
  bool overlay_ = false, night_ = false, show_tokens_ = false;
  std::vector<std::string> windows_;  // the layout's windows, by name
  std::vector<std::string> labels_;   // each with its title, for the status line
  int window_ = -1;                   // index into windows_, -1: every visible one
  std::string problem_;
  Editor editor_;
  // The layout and window of the last panel that had something to draw.
  layout::PanelConfig last_good_;
  std::string last_good_window_;
};

}  // namespace preview
