// The previewer's refused command lines, each with what its message must
// say. The native option tests and the Windows viewer's driver under Wine
// both run this one table, so the two programs refuse the same input alike.
// The driver runs them through the viewer's program logic in its own
// process, and one through the real program, for its exit code.
#pragma once

#include <string>
#include <vector>

namespace preview_cases {

struct BadOption {
  std::vector<std::string> args;
  std::vector<std::string> says;
  // Only where paths are POSIX paths: a folder that the line names, which
  // on Windows is some other folder, or none.
  bool posix_only = false;
};

constexpr bool kPosixOnly = true;

// Every refused value names its option, itself and what is accepted.
inline std::vector<BadOption> bad_options() {
  const std::string out = "--out", png = "a.png";
  return {
      {{"--at", "nan", out, png}, {"--at", "\"nan\"", "0 to 100000"}},
      {{"--at", "inf", out, png}, {"--at", "\"inf\"", "0 to 100000"}},
      {{"--at", "-5", out, png}, {"--at", "\"-5\"", "0 to 100000"}},
      {{"--at", "100001", out, png}, {"--at", "0 to 100000"}},
      {{"--at", "", out, png}, {"--at", "\"\""}},
      {{"--at", "12s", out, png}, {"--at", "\"12s\""}},
      {{"--fps", "nan", "--frames", "3", out, png}, {"--fps", "\"nan\"", "0.1 to 60"}},
      {{"--fps", "inf", "--frames", "3", out, png}, {"--fps", "\"inf\"", "0.1 to 60"}},
      {{"--fps", "0", "--frames", "3", out, png}, {"--fps", "\"0\"", "0.1 to 60"}},
      {{"--fps", "1e-9", "--frames", "3", out, png}, {"--fps", "\"1e-9\"", "0.1 to 60"}},
      {{"--fps", "5000", "--frames", "3", out, png}, {"--fps", "\"5000\"", "0.1 to 60"}},
      {{"--frames", "2.5", out, png}, {"--frames", "\"2.5\"", "whole number from 1 to 10000"}},
      {{"--frames", "nan", out, png}, {"--frames", "\"nan\"", "1 to 10000"}},
      {{"--frames", "1e10", out, png}, {"--frames", "\"1e10\"", "1 to 10000"}},
      {{"--frames", "99999999999999999999", out, png}, {"--frames", "1 to 10000"}},
      {{"--frames", "0", out, png}, {"--frames", "\"0\"", "1 to 10000"}},
      {{"--frames", "-3", out, png}, {"--frames", "\"-3\""}},
      {{"--scale", "nan", out, png}, {"--scale", "\"nan\"", "0.1 to 8"}},
      {{"--scale", "inf", out, png}, {"--scale", "\"inf\"", "0.1 to 8"}},
      {{"--scale", "0", out, png}, {"--scale", "\"0\"", "0.1 to 8"}},
      {{"--scale", "9", out, png}, {"--scale", "\"9\"", "0.1 to 8"}},
      {{"--fail", "abc", out, png}, {"--fail", "\"abc\"", "3 6 7 8 10 11 18 19 20"}},
      {{"--fail", "-5", out, png}, {"--fail", "\"-5\"", "3 6 7 8 10 11 18 19 20"}},
      {{"--fail", "99", out, png}, {"--fail", "\"99\"", "3 6 7 8 10 11 18 19 20"}},
      {{"--fail", "", out, png}, {"--fail", "empty key", "3 6 7 8 10 11 18 19 20"}},
      {{"--fail", "20x", out, png}, {"--fail", "\"20x\""}},
      {{"--fail", "20,", out, png}, {"--fail", "empty key"}},
      {{"--fail", " 20", out, png}, {"--fail", "\" 20\""}},
      {{"--out", "f.tiff"}, {"--out", "f.tiff", ".png", ".gif", ".mp4"}},
      {{"--out", "f.bmp"}, {"--out", "f.bmp", ".png"}},
      {{"--out", "noext"}, {"--out", "noext", ".png"}},
      {{"--out", "dir/"}, {"--out", "a file name"}},
      {{"--at"}, {"--at", "needs a value"}},
      {{"--bogus", out, png}, {"unknown option", "--bogus"}},
      {{}, {"--out", "--window"}},
      {{"--at", "5"}, {"--out", "--window"}},
      {{"--window", out, png}, {"--out", "--window"}},
      {{"--window", "--frames", "3"}, {"--frames", "--window"}},
      {{"--window", "--fps", "3"}, {"--fps", "--window"}},
      {{"--screenshots", "/tmp", out, png}, {"--screenshots", "--window"}},
      {{"--fps", "30", out, png}, {"--fps", "--frames"}},
      {{"--at", "99000", "--frames", "10000", "--fps", "6", out, png}, {"--at", "--frames", "--fps", "100000"}},
      {{"--panel", "", out, png}, {"--panel"}},
      {{"--set", "NOPE=1", out, png}, {"--set", "unknown token \"NOPE\""}},
      {{"--set", "AIRSPEED=fast", out, png}, {"--set", "AIRSPEED", "finite number"}},
      {{"--set", "AIRSPEED", out, png}, {"--set", "TOKEN=VALUE"}},
      {{"--set", "0=1", out, png}, {"--set", "1 to 1023"}},
      {{"--gauge", "Clock", out, png}, {"--gauge", "\"Clock\"", "Module!Gauge"}},
      {{"--gauge", "Valdane!", out, png}, {"--gauge", "Module!Gauge"}},
      {{"--gauge", "Valdane!Clock", "--panel", "p.cfg", out, png}, {"--gauge", "--panel"}},
      {{"--gauge", "Valdane!Clock", "--panel-window", "1", out, png}, {"--gauge", "--panel-window"}},
      {{"--panel-window", "", out, png}, {"--panel-window"}},
      {{"--from", "10", "--to", "20", out, png}, {"--from", "--to", "--step"}},
      {{"--from", "10", "--to", "5", "--step", "1", out, png}, {"--to 5", "before", "--from 10"}},
      {{"--from", "0", "--to", "100000", "--step", "1", out, png}, {"100001 frames", "10000"}},
      {{"--from", "0", "--to", "10", "--step", "1", "--at", "5", out, png}, {"--at", "--from"}},
      {{"--from", "0", "--to", "10", "--step", "1", "--frames", "5", out, png}, {"--frames", "--from"}},
      {{"--from", "0", "--to", "10", "--step", "0", out, png}, {"--step", "\"0\"", "3600"}},
      {{"--from", "0", "--to", "10", "--step", "nan", out, png}, {"--step", "\"nan\""}},
      {{"--from", "-1", "--to", "10", "--step", "1", out, png}, {"--from", "\"-1\"", "0 to 100000"}},
      {{"--window", "--from", "0", "--to", "1", "--step", "1"}, {"--window"}},
      // Given twice: refused, not the last taken; a token set twice likewise.
      {{"--at", "5", "--at", "6", out, png}, {"--at", "given twice"}},
      {{"--scale", "2", "--window", "--scale", "3"}, {"--scale", "given twice"}},
      {{"--window", "--window"}, {"--window", "given twice"}},
      {{"--set", "AIRSPEED=1", "--set", "airspeed=2", out, png},
       {"--set", "airspeed=2", "AIRSPEED", "already set to 1"}},
      // Checked before the window opens, not when S is pressed.
      {{"--window", "--screenshots", "/nonexistent"},
       {"--screenshots", "/nonexistent", "No such file or directory"},
       kPosixOnly},
      {{"--window", "--screenshots", "/etc/hostname"}, {"--screenshots", "not a folder"}, kPosixOnly},
      // Edits of the layout file, refused by their form before any file is read.
      {{"--panel", "p.cfg", "--edit", "shift Window00/gauge00 1,2", "--save"}, {"--edit", "shift", "move WindowNN"}},
      {{"--panel", "p.cfg", "--edit", "move Window00 1,2", "--save"}, {"--edit", "move takes WindowNN/gaugeMM X,Y"}},
      {{"--panel", "p.cfg", "--edit", "move Window00/gauge00 1,two", "--save"}, {"--edit", "X,Y"}},
      {{"--panel", "p.cfg", "--edit", "size Window00/gauge00 100", "--save"}, {"--edit", "W,H or W,"}},
      {{"--panel", "p.cfg", "--edit", "add Window00 Airspeed 1,2", "--save"}, {"--edit", "Module!Gauge"}},
      {{"--panel", "p.cfg", "--edit", "set Window00 visible", "--save"}, {"--edit", "KEY=VALUE"}},
      {{"--panel", "p.cfg", "--edit", "remove Window00/gauge00"}, {"--save", "--save-as"}},
      {{"--edit", "remove Window00/gauge00", "--save"}, {"--panel FILE"}},
      {{"--panel", "p.cfg", "--save", "--save-as", "o.cfg"}, {"--save", "--save-as", "one of them"}},
      {{"--panel", "p.cfg", "--save-as", "o.cfg", "--out", "a.png"}, {"--out", "draw nothing"}},
  };
}

}  // namespace preview_cases
