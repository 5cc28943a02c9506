// Engine start switches: the starter's guard cover and which start command
// its button sends, with the module-level state the starter keeps.
#pragma once

#include "frame/records.h"
#include "frame/tokens.h"

// Depths below each root: the plate holds switch No. 2, which holds No. 1;
// the starter button holds its cover.
enum MagnetoDepth : uint32_t { MAGNETO_DEPTH_SWITCH_2 = 1, MAGNETO_DEPTH_SWITCH_1 = 2 };
enum StarterDepth : uint32_t { STARTER_DEPTH_COVER = 1 };

// The simulator's main window, looked up at pre-initialise.
inline constexpr const char* kMainWindowClass = "MSCFSMAIN";
inline constexpr const char* kMainWindowTitle = "Microsoft Combat Flight Simulator";

inline constexpr double kStarterEngineRunning = 1.0;  // token 406, compared exactly
inline constexpr double kStarterEngineStopped = 0.0;

// 1 while the guard cover is open. Toggled by clicks while the engine is
// stopped; closed by the cover icon's update while it runs.
extern int32_t starter_cover_open;
// 1 when the main window was found at the last pre-initialise.
extern int32_t host_window_found;
// Token 406, refreshed with host_read_var before each read; never bound.
extern HostVar starter_engine_var;

// The cover after an update of its icon: a running engine drops it shut.
constexpr int32_t cover_after_update(int32_t cover_open, double engine) {
  return engine == kStarterEngineRunning ? 0 : cover_open;
}

// The cover after a click on it: it moves only while the engine is stopped.
constexpr int32_t cover_after_click(int32_t cover_open, double engine) {
  if (engine != kStarterEngineStopped) return cover_open;
  return cover_open == 0 ? 1 : 0;
}

struct StartCommand {
  Event event;
  uint32_t value;
};

// What the button sends: the start event proper when the main window was
// found, the fallback otherwise.
constexpr StartCommand start_command(int32_t window_found) {
  return window_found != 0 ? StartCommand{EVENT_ENGINE_START, 4} : StartCommand{EVENT_ENGINE_START_FALLBACK, 0};
}
