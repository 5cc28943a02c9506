// valdane-preview's work: renders the Valdane panel at a moment of the
// scenario to a PNG, a run of frames to an animated PNG, a GIF or an MP4, or
// opens an interactive window.
#include "previewer/run.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/input_file.h"
#include "host/module_loader.h"
#include "host/token_names.h"
#include "layout/panel_config.h"
#include "output/frame_sink.h"
#include "output/safe_file.h"
#include "previewer/keys.h"
#include "previewer/options.h"
#include "previewer/panel_file.h"
#include "previewer/preview.h"
#include "previewer/program.h"

namespace {

void usage(FILE* to) {
  std::fputs(
      "usage: valdane-preview --out FILE.png [options]   draw the panel to a file\n"
      "       valdane-preview --window [options]         the panel in an interactive window\n",
      to);
  // The module file name and the folder rule are passed in because they differ between platforms;
  // the folder text comes from the functions beside the search itself, so change them together.
  std::fputs(
      preview::options_help({.module_file = host::module_file_name("Module"),
                             .default_module_folders = preview::module_search_help(preview::own_module_folders_help())})
          .c_str(),
      to);
  // The limits at the end are filled in from the layout constants, in the order of the %s and %d
  // in the text.
  std::fprintf(to,
               "An option is given once; --set (once per token), --modules and --fail may repeat.\n"
               "Problems with the layout or its modules are listed, and the panel is drawn with an outline for\n"
               "each gauge that cannot be drawn (exit 0) as long as a window has a background bitmap, a colour or a\n"
               "gauge that loads; a layout with nothing to draw, a file that cannot be written or a display that\n"
               "cannot be opened exits 1; a wrong option, or a size the file's format cannot hold (an MP4 past\n"
               "H.264's largest frame), exits 2. Warnings (gauges that overlap, a gauge out of its design\n"
               "proportions, a size_mm not of its bitmap's shape) are problems too; notes are not.\n"
               "A file is written under a temporary name beside it and takes its name only when complete: a run\n"
               "that fails or is stopped leaves an earlier file of that name as it was. On SIGINT (Ctrl-C),\n"
               "SIGTERM or SIGHUP the temporary file is removed and the exit status is 128 + the signal's number\n"
               "(130, 143, 129).\n"
               "The layout is read as the simulator reads it: module names and background files in any letter\n"
               "case, the first of two equal sections or keys, gauges cut at their window's size_mm. Inputs are\n"
               "refused by type (a device or FIFO) and by size: a layout of at most %s, %d gauges a window and\n"
               "%d a layout, a bitmap no longer than its header says.\n",
               host::size_text(layout::kMaxLayoutBytes).c_str(), layout::kMaxGaugesPerWindow,
               layout::kMaxGaugesPerPanel);
  std::fprintf(to,
               "The window keeps its size: --scale is its first zoom, the wheel and [ ] zoom in steps (1:1 always\n"
               "one of them), the token panel docks at its right. The window draws the panel again, at the same\n"
               "moment, whenever the layout, its bitmaps or a module changes on disk.\n"
               "Window keys:\n%s",
               preview::key_help_text(100, "  ").c_str());
}

// Held settings that change nothing: the gauges have run, so every token
// they read is known.
void warn_unread(const host::Panel& panel, const preview::Options& o) {
  for (const std::string& w : preview::unread_settings(panel, o.settings))
    std::fprintf(stderr, "valdane-preview: warning: %s\n", w.c_str());
}

// Returns the exit status so that callers can write `return fail(...)`. Wrong options, refused
// edits and sizes the format cannot hold return 2 on their own instead.
int fail(const std::string& message) {
  std::fprintf(stderr, "valdane-preview: %s\n", message.c_str());
  return 1;
}

// Draws the frames straight into the open file, one surface for all of them.
bool draw_frames(host::Cockpit& cockpit, const preview::Options& o, preview::ImageSize size, output::FrameSink& file,
                 std::string* error) {
  render::Surface image(size.width, size.height);
  // A progress line is rewritten in place with '\r', which would only clutter a log or a pipe.
  const bool progress = o.frames > 1 && preview::stderr_is_terminal();
  const double start_s = cockpit.sim.time_s();
  bool ok = true;
  for (long f = 0; f < o.frames && ok; ++f) {
    // Each time is worked out from the start rather than added to the last one, so rounding does
    // not pile up over a long run. With a start of 10 s and an interval of 0.04 s, frame 25 is at
    // 11 s. Frame 0 shows the moment the caller already ran to.
    if (f > 0) preview::step_to(cockpit.sim, start_s + f * o.frame_interval_s());
    preview::render_into(image.view(), cockpit.panel, o.scale, {o.overlay, o.night});
    // A failed write ends the loop through `ok`, with the reason left in `error` for the caller to
    // print.
    ok = file.write(image.view(), error);
    if (progress)
      std::fprintf(stderr, "\rvaldane-preview: frame %ld of %ld (t %.1f s)", f + 1, o.frames, cockpit.sim.time_s());
  }
  // Ends the progress line after a failure too, so that the next message starts on a line of its
  // own.
  if (progress) std::fprintf(stderr, "\n");
  return ok;
}

// "; at most --scale S" for a file refused at its scale, when a smaller one fits.
std::string largest_scale_note(const host::Panel& panel, const preview::Options& o) {
  // Steps of a hundredth match the two decimals printed, so the scale suggested is one that was
  // tested.
  constexpr double kStep = 0.01;
  auto fits = [&](double scale) {
    const preview::ImageSize s = preview::drawn_size(panel, scale);
    return output::size_problem(o.format, {s.width, s.height}).empty();
  };
  // Walks down from the refused scale cut to a hundredth, 1.237 starting at 1.23, so the first
  // that fits is the largest on that grid. Below kMinScale nothing is suggested, as the note would
  // name a scale too small to use.
  for (double scale = std::floor(o.scale / kStep) * kStep; scale >= preview::kMinScale; scale -= kStep)
    if (fits(scale)) {
      char note[64];
      std::snprintf(note, sizeof note, "; at most --scale %.2f", scale);
      return note;
    }
  return "";
}

// The --edit operations on the --panel file, then --save or --save-as. An
// operation refused is a wrong input: exit 2 with nothing written.
int run_edits(const preview::Options& o) {
  const std::unique_ptr<preview::PanelStore> store = preview::make_file_store();
  preview::PanelFile file;
  std::string why;
  if (!file.open(*store, o.panel_path, &why)) return fail("--panel " + o.panel_path + ": " + why);
  // Each edit is planned against the document as the earlier ones left it, so their order matters.
  // All of this happens in memory, which is why a refusal halfway leaves the disk untouched.
  // edit_texts runs parallel to edits and supplies the wording as the user typed it.
  for (size_t i = 0; i < o.edits.size(); ++i) {
    layout::Edit edit;
    if (!layout::plan_command(file.document(), o.edits[i], &edit, &why)) {
      std::fprintf(stderr, "valdane-preview: --edit \"%s\": %s; nothing written\n", o.edit_texts[i].c_str(),
                   why.c_str());
      return 2;
    }
    file.apply(std::move(edit));
  }
  // Set before either way of writing, so that a signal during the write does not leave a temporary
  // file behind.
  output::remove_pending_files_on_signals();
  // --save-as writes the edited text straight to the other path and does not go through
  // file.save().
  if (!o.save_as.empty()) {
    if (!store->write(o.save_as, file.document().serialize(), &why)) return fail(why);
    std::fprintf(stderr, "valdane-preview: wrote %s (%zu edits)\n", o.save_as.c_str(), o.edits.size());
    return 0;
  }
  // Carries the reason when save() fails and the text to report when it succeeds.
  std::string message;
  if (!file.save(*store, false, &message)) return fail(message);
  std::fprintf(stderr, "valdane-preview: %s (%zu edits)\n", message.c_str(), o.edits.size());
  return 0;
}

}  // namespace

// Works from the cheapest request to the dearest: help, the token table and edits return before
// any module is loaded. What remains builds one cockpit, checks that it can be drawn, and then
// either opens the window or writes the file.
int preview::run(const std::vector<std::string>& args) {
  preview::Options o;
  std::string error;
  if (!preview::parse_options(args, &o, &error)) {
    std::fprintf(stderr, "valdane-preview: %s (valdane-preview --help lists the options)\n", error.c_str());
    return 2;
  }
  if (o.help) {
    usage(stdout);
    return 0;
  }
  if (o.list_tokens) {
    std::fputs(host::token_table_text().c_str(), stdout);
    return 0;
  }
  if (o.editing()) return run_edits(o);
  if (o.window) {
    // Asked before the modules load, so that a run without a display ends at once.
    const std::string no_display = preview::display_problem();
    if (!no_display.empty()) return fail(no_display);
  }
  // Replaces the user's folders with the full search list. own_module_folders has to be told
  // whether the user gave any, and that is read from the list before the assignment changes it.
  o.module_dirs =
      preview::module_search_folders(o.module_dirs, o.panel_path, preview::own_module_folders(!o.module_dirs.empty()));

  // Filled by position, so the values must stay in the order of Setup's fields; several share a
  // type, and a swap of those would still compile.
  preview::Setup setup{o.panel_path, o.module_dirs, o.scenario, o.failures, o.gauge, o.panel_window, o.settings};
  // Read once and passed on, so the cockpit and the window start from the same layout even if the
  // file changes meanwhile.
  const layout::PanelConfig config = preview::layout_of(setup);
  std::unique_ptr<host::Cockpit> cockpit = preview::make_cockpit(setup, config);
  host::Panel& panel = cockpit->panel;
  // Comes before the strict and size checks, so that a panel with nothing in it is reported as
  // such and not as an image of 0 pixels.
  const std::string empty = preview::nothing_to_draw(panel);
  if (!empty.empty()) return fail(empty);

  // An installation check: a placeholder where a gauge should be is a failure.
  if (o.strict && !panel.messages().empty())
    return fail("--strict: " + std::to_string(panel.messages().size()) + " problem(s) with the layout or its modules");
  // Settled before any surface exists, since the drawing below allocates an image of this size.
  const preview::ImageSize size = preview::drawn_size(panel, o.scale);
  const std::string too_big = preview::image_too_big(size, o.scale);
  if (!too_big.empty()) return fail(too_big);

  if (o.window) {
    if (o.at_s > 0.0)
      std::fprintf(stderr, "valdane-preview: %s to %.1f s\n", o.scenario ? "flying the scenario" : "running", o.at_s);
    // The panel runs to its starting moment first, because the warning about unread settings
    // relies on the gauges having run.
    cockpit->sim.run_to(o.at_s);
    warn_unread(panel, o);
    return preview::run_window(*cockpit, setup, config, {o.overlay, o.night}, o.scale, o.screenshots);
  }

  // A size the format cannot hold is the user's choice of scale or file.
  const output::FrameSpec plan{
      .size = {size.width, size.height}, .frame_count = static_cast<uint32_t>(o.frames), .fps = o.fps};
  // Tested on the plan before the output is opened, so a refused size creates no file. The status
  // is 2, unlike the 1 for a panel past the general image limits above.
  const std::string cannot_hold = output::size_problem(o.format, plan.size);
  if (!cannot_hold.empty()) {
    std::fprintf(stderr, "valdane-preview: --out %s at --scale %g: %s%s\n", o.out.c_str(), o.scale, cannot_hold.c_str(),
                 largest_scale_note(panel, o).c_str());
    return 2;
  }
  // The file goes to a temporary name, created before any drawing so that a
  // folder that cannot be written fails at once, and takes its own name only
  // when complete: an interrupted run leaves an earlier file as it was.
  output::remove_pending_files_on_signals();
  std::unique_ptr<output::FrameSink> file = output::open_frame_sink(o.out, plan, &error);
  if (!file) return fail(error);
  std::fprintf(stderr, "valdane-preview: %s to %.1f s\n", o.scenario ? "flying the scenario" : "running (no scenario)",
               o.at_s);
  cockpit->sim.run_to(o.at_s);
  warn_unread(panel, o);
  // finish() is reached only when every frame was written; after a failed frame the output is
  // never completed. Both report through the same `error`.
  if (!draw_frames(*cockpit, o, size, *file, &error) || !file->finish(&error)) return fail(error);
  const output::FrameSize stored = file->stored_size();
  std::string what = std::to_string(stored.width) + " x " + std::to_string(stored.height);
  // The stored size can be smaller than the drawn one. A panel of 801 x 600 stored as 800 x 600 is
  // reported with "the last column of 801 x 600 left out".
  if (!(stored == plan.size))
    what += std::string(": the video keeps even sides, the last ") +
            (stored.width != size.width ? (stored.height != size.height ? "column and row" : "column") : "row") +
            " of " + std::to_string(size.width) + " x " + std::to_string(size.height) + " left out";
  if (o.frames > 1) what += ", " + std::to_string(o.frames) + " frames";
  std::fprintf(stderr, "valdane-preview: wrote %s (%s)\n", o.out.c_str(), what.c_str());
  return 0;
}
