// Checks of the Windows viewer, run under Wine or Windows, each with its exit
// code, messages and files. Where i386 runs through qemu every process start
// costs about a minute, so most cases run in this process, through the
// viewer's program logic built as a DLL from the same library as the
// program (preview_in_process.dll, beside this driver); the real
// valdane-preview.exe runs a few times, side by side with those cases, for
// what only a process shows: its exit status, its console output and its
// own folder.
//   - the scenes of scenes.txt drawn from the sample panel, one PNG each, for
//     a native comparison with the Linux previewer's PNGs of the same scenes;
//   - the Linux previewer's refused command lines (one table for both), the
//     formats only the Linux build writes, the help and the token list;
//   - broken modules (not a module, a 64-bit DLL, a failing entry routine, no
//     exports) and a missing one reported by name with the reason, the rest
//     of the panel still drawn;
//   - modules found in the simulator's Gauges folder from the layout's place
//     and in the program's own folder, in any letter case; the real program
//     in its own folder draws what its logic draws in this process;
//   - real aircraft's panel folders (tests/host/real_panels.h), one PNG each
//     for the native comparison, and the layout's own folder searched before
//     the simulator's Gauges folder.
//
// Usage: preview_driver <valdane-preview.exe> <folder with the .gau modules>
//        <panel.cfg> <scenes.txt> <folder with the broken .gau> <output folder>
//        [GROUP,...]
// The groups are scenes, options, broken, installed and real (default: all
// of them). Last line: "N passed, N failed".
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/preview_bad_options.h"
#include "tests/host/real_panels.h"
#include "tests/win32-common/report.h"
#include "text/wide.h"

namespace {

using text::utf8_text;
using text::wide_text;

using report::check;
using report::note;

std::string read_file(const std::string& path) {
  std::ifstream in(wide_text(path).c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(wide_text(path).c_str(), std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

bool exists(const std::string& path) { return GetFileAttributesW(wide_text(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void make_folder(const std::string& path) { CreateDirectoryW(wide_text(path).c_str(), nullptr); }

bool copy_file(const std::string& from, const std::string& to) {
  return CopyFileW(wide_text(from).c_str(), wide_text(to).c_str(), FALSE) != 0;
}

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + quoted(a);
  return s;
}

struct Run {
  DWORD exit_code = 0xFFFFFFFF;
  std::string out, err;
};

constexpr DWORD kRunTimeout_ms = 15 * 60 * 1000;  // flying to a late moment through qemu

// A started run: its process, and the files its output and errors go to.
struct Started {
  PROCESS_INFORMATION process{};
  std::string out_path, err_path;
  std::string failure;  // why it could not start
};

// Starts `exe` with `args`, its output and errors into files named by `slot`
// in `scratch`, so that runs in other slots can go on beside it.
Started start(const std::string& exe, const std::vector<std::string>& args, const std::string& scratch, int slot) {
  Started s{.out_path = scratch + "\\run" + std::to_string(slot) + ".out",
            .err_path = scratch + "\\run" + std::to_string(slot) + ".err"};
  SECURITY_ATTRIBUTES inherit{.nLength = sizeof inherit, .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
  auto create = [&](const std::string& path) {
    return CreateFileW(wide_text(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  };
  HANDLE out = create(s.out_path), err = create(s.err_path);
  STARTUPINFOW startup{.cb = sizeof startup};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring command = wide_text(quoted(exe) + " " + shown(args));
  if (!CreateProcessW(wide_text(exe).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &s.process))
    s.failure = "cannot start: " + text::system_message(GetLastError());
  CloseHandle(out);
  CloseHandle(err);
  return s;
}

// Waits for a started run and collects what it wrote.
Run finish(Started& s) {
  Run r;
  if (s.failure.empty()) {
    if (WaitForSingleObject(s.process.hProcess, kRunTimeout_ms) != WAIT_OBJECT_0)
      TerminateProcess(s.process.hProcess, 124);
    GetExitCodeProcess(s.process.hProcess, &r.exit_code);
    CloseHandle(s.process.hThread);
    CloseHandle(s.process.hProcess);
  }
  r.out = read_file(s.out_path);
  r.err = s.failure + read_file(s.err_path);
  return r;
}

// The viewer's program logic in this process: valdane_preview_run of the
// DLL beside this driver, with stdout and stderr sent to files for the run.
using ProgramRun = int (*)(int argc, const char* const* args);

ProgramRun load_program_logic() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"preview_in_process.dll";
  HMODULE dll = LoadLibraryW(path.c_str());
  return dll ? reinterpret_cast<ProgramRun>(reinterpret_cast<void*>(GetProcAddress(dll, "valdane_preview_run")))
             : nullptr;
}

// The program's standard output or error (fd 1 or 2) sent to a file until
// the end of the scope. The descriptor is not inherited: a process started
// meanwhile keeps its own.
class Redirect {
 public:
  Redirect(int fd, const std::string& path) : fd_(fd), saved_(_dup(fd)) {
    const int file = _wopen(wide_text(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    _dup2(file, fd);
    _close(file);
  }
  ~Redirect() {
    std::fflush(fd_ == 1 ? stdout : stderr);
    _dup2(saved_, fd_);
    _close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_, saved_;
};

Run run_here(ProgramRun program, const std::vector<std::string>& args, const std::string& scratch) {
  const std::string out_path = scratch + "\\here.out", err_path = scratch + "\\here.err";
  Run r;
  std::fflush(stdout);
  std::fflush(stderr);
  {
    const Redirect out(1, out_path), err(2, err_path);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    r.exit_code = static_cast<DWORD>(program(static_cast<int>(argv.size()), argv.data()));
  }
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

std::vector<Run> run_all_here(ProgramRun program, const std::vector<std::vector<std::string>>& lines,
                              const std::string& scratch) {
  std::vector<Run> runs;
  for (const std::vector<std::string>& args : lines) runs.push_back(run_here(program, args, scratch));
  return runs;
}

bool says(const Run& r, const std::string& text) { return r.err.find(text) != std::string::npos; }

std::string exit_text(const Run& r) { return "exit " + std::to_string(r.exit_code) + ", said: " + r.err; }

// --- A 64-bit DLL, written byte by byte: the smallest PE32+ image for x64
// whose entry routine returns TRUE (mov eax, 1; ret).

void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

std::string x64_dll() {
  constexpr uint32_t kPe = 0x40, kOptional = kPe + 24, kOptionalSize = 240, kSection = kOptional + kOptionalSize;
  constexpr uint32_t kFileAlign = 0x200, kSectionAlign = 0x1000, kCodeRva = 0x1000;
  std::string b(2 * kFileAlign, '\0');
  put16(b, 0, 0x5A4D);  // "MZ"
  put32(b, 0x3C, kPe);
  put32(b, kPe, 0x00004550);  // "PE\0\0"
  put16(b, kPe + 4, 0x8664);  // x64
  put16(b, kPe + 6, 1);       // one section
  put16(b, kPe + 20, kOptionalSize);
  put16(b, kPe + 22, 0x2022);            // executable, large addresses, DLL
  put16(b, kOptional, 0x20B);            // PE32+
  put32(b, kOptional + 4, kFileAlign);   // code size
  put32(b, kOptional + 16, kCodeRva);    // entry routine
  put32(b, kOptional + 20, kCodeRva);    // code base
  put32(b, kOptional + 24, 0x80000000);  // image base 0x180000000
  put32(b, kOptional + 28, 0x1);
  put32(b, kOptional + 32, kSectionAlign);
  put32(b, kOptional + 36, kFileAlign);
  put16(b, kOptional + 40, 6);                  // Windows version
  put16(b, kOptional + 48, 6);                  // subsystem version
  put32(b, kOptional + 56, 2 * kSectionAlign);  // image size
  put32(b, kOptional + 60, kFileAlign);         // header size
  put16(b, kOptional + 68, 2);                  // GUI subsystem
  put16(b, kOptional + 70, 0x0160);             // high-entropy ASLR, dynamic base, NX
  put32(b, kOptional + 72, 0x100000);           // stack reserve
  put32(b, kOptional + 80, 0x1000);             // stack commit
  put32(b, kOptional + 88, 0x100000);           // heap reserve
  put32(b, kOptional + 96, 0x1000);             // heap commit
  put32(b, kOptional + 108, 16);                // data directories
  b.replace(kSection, 5, ".text");
  put32(b, kSection + 8, 6);  // virtual size
  put32(b, kSection + 12, kCodeRva);
  put32(b, kSection + 16, kFileAlign);
  put32(b, kSection + 20, kFileAlign);
  put32(b, kSection + 36, 0x60000020);  // code, readable, executable
  b.replace(kFileAlign, 6, "\xB8\x01\x00\x00\x00\xC3", 6);
  return b;
}

// --- The checks

struct Paths {
  std::string exe, modules, panel, scenes, broken, out;
};

// Runs of the real program, all started at once at the beginning so that
// their slow starts go on beside the cases run here; each is checked once
// it has ended.
struct ProgramRuns {
  struct Planned {
    std::string exe;
    std::vector<std::string> args;
    Started started;
  };
  std::vector<Planned> runs;
  std::string scratch;

  size_t plan(const std::string& exe, std::vector<std::string> args) {
    runs.push_back({exe, std::move(args), {}});
    return runs.size() - 1;
  }
  void start_all() {
    for (size_t i = 0; i < runs.size(); ++i)
      runs[i].started = start(runs[i].exe, runs[i].args, scratch, static_cast<int>(i));
  }
  Run finish_run(size_t i) { return finish(runs[i].started); }
};

// Each scene drawn from the sample panel, for the native comparison.
void draw_scenes(const Paths& p, ProgramRun program) {
  std::istringstream lines(read_file(p.scenes));
  std::string line;
  const std::string folder = p.out + "\\scenes";
  make_folder(folder);
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> commands;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    std::vector<std::string> args = {"--panel", p.panel, "--modules", p.modules, "--strict"};
    while (words >> word) args.push_back(word);
    args.insert(args.end(), {"--out", folder + "\\" + name + ".png"});
    names.push_back(name);
    commands.push_back(args);
  }
  const std::vector<Run> runs = run_all_here(program, commands, p.out);
  for (size_t i = 0; i < runs.size(); ++i) {
    check(runs[i].exit_code == 0 && exists(folder + "\\" + names[i] + ".png"),
          "scene " + names[i] + ": " + exit_text(runs[i]));
    note("scene " + names[i] + ": drawn");
  }
}

// The refused command lines of the native option tests, through the same
// parser on Windows (quoting, empty and spaced words, the C library's
// numbers and files); then the formats only the Linux build writes, refused
// by name before any work, the help and the token list. The real program
// refuses one line and prints its help, for its exit status and console.
struct OptionRuns {
  size_t refused, help;
};

OptionRuns plan_option_runs(const Paths& p, ProgramRuns& programs) {
  return {programs.plan(p.exe, {"--bogus", "--out", "a.png"}), programs.plan(p.exe, {"--help"})};
}

void check_help(const Run& help, const std::string& who) {
  check(help.exit_code == 0 && help.out.find("--modules") != std::string::npos &&
            help.out.find("Gauges folder") != std::string::npos && help.out.find("Window keys") != std::string::npos,
        who + "--help: exit " + std::to_string(help.exit_code) + ": " + help.out);
}

void refuse_bad_options(const Paths& p, ProgramRun program, ProgramRuns& programs, OptionRuns planned) {
  std::vector<preview_cases::BadOption> cases;
  for (const preview_cases::BadOption& c : preview_cases::bad_options())
    if (!c.posix_only) cases.push_back(c);
  const char* const linux_only[] = {"x.mp4", "X.GIF"};
  std::vector<std::vector<std::string>> commands;
  for (const preview_cases::BadOption& c : cases) commands.push_back(c.args);
  for (const char* name : linux_only) commands.push_back({"--out", p.out + "\\" + name});
  commands.push_back({"--help"});
  commands.push_back({"--list-tokens"});
  const std::vector<Run> runs = run_all_here(program, commands, p.out);

  size_t at = 0;
  for (const preview_cases::BadOption& c : cases) {
    const Run& r = runs[at++];
    check(r.exit_code == 2, shown(c.args) + ": " + exit_text(r));
    for (const std::string& s : c.says)
      check(says(r, s), shown(c.args) + ": the message lacks \"" + s + "\": " + r.err);
    check(says(r, "valdane-preview: "), shown(c.args) + ": the message is not the viewer's: " + r.err);
  }
  note("options: " + std::to_string(cases.size()) + " refused lines");
  for (const char* name : linux_only) {
    const Run& r = runs[at++];
    check(r.exit_code == 2 && says(r, "only by the Linux previewer") && says(r, name),
          std::string("--out ") + name + ": " + exit_text(r));
    check(!exists(p.out + "\\" + name), std::string("--out ") + name + ": a file was written");
  }
  check_help(runs[at++], "");
  const Run& tokens = runs[at++];
  check(tokens.exit_code == 0 && tokens.out.find("AIRSPEED") != std::string::npos,
        "--list-tokens: " + exit_text(tokens));

  const Run refused = programs.finish_run(planned.refused);
  check(refused.exit_code == 2 && says(refused, "valdane-preview: ") && says(refused, "--bogus"),
        "the program refusing --bogus: " + exit_text(refused));
  check_help(programs.finish_run(planned.help), "the program's ");
}

// A Windows layout edited from the command line and saved in place: CR LF
// and the byte order mark kept, the file as it was kept as panel.cfg.bak; a
// refused edit exits 2 and writes nothing.
void edit_from_command_line(const Paths& p, ProgramRun program) {
  const std::string folder = p.out + "\\edited";
  make_folder(folder);
  const std::string layout = folder + "\\panel.cfg";
  const std::string original =
      "\xEF\xBB\xBF[Window00]\r\nsize_mm=400,200\r\ngauge00=Valdane!Clock, 0, 0, 100 ; clock\r\n"
      "gauge01=Valdane!VSI,10,10\r\n";
  write_file(layout, original);
  const Run refused = run_here(program, {"--panel", layout, "--edit", "move Window00/gauge07 1,2", "--save"}, p.out);
  check(refused.exit_code == 2 && read_file(layout) == original && !exists(layout + ".bak"),
        "a refused edit exits 2 and writes nothing: " + exit_text(refused));
  const Run saved = run_here(
      program,
      {"--panel", layout, "--edit", "move window00/GAUGE01 30,40", "--edit", "size Window00/gauge00 120,", "--save"},
      p.out);
  check(saved.exit_code == 0 &&
            read_file(layout) ==
                "\xEF\xBB\xBF[Window00]\r\nsize_mm=400,200\r\ngauge00=Valdane!Clock, 0, 0, 120 ; clock\r\n"
                "gauge01=Valdane!VSI,30,40\r\n",
        "edits saved in place change only their lines, CR LF kept: " + exit_text(saved) + read_file(layout));
  check(read_file(layout + ".bak") == original, "the layout as it was is kept as panel.cfg.bak");
}

// A layout naming good and broken modules: each broken one reported by its
// file with the reason; the good gauge still drawn.
void report_broken_modules(const Paths& p, ProgramRun program) {
  const std::string folder = p.out + "\\broken";
  make_folder(folder);
  copy_file(p.modules + "\\Valdane.gau", folder + "\\Valdane.gau");
  write_file(folder + "\\Text_Only.gau", "[Window00]\r\nthis is a layout, not a module\r\n");
  write_file(folder + "\\Wide_64.gau", x64_dll());
  copy_file(p.broken + "\\broken_entry.gau", folder + "\\Broken_Entry.gau");
  copy_file(p.broken + "\\no_exports.gau", folder + "\\No_Exports.gau");
  const std::string layout = folder + "\\panel.cfg";
  write_file(layout,
             "[Window00]\r\nsize_mm=700,200\r\n"
             "gauge00=Valdane!Clock, 0, 0, 100, 100\r\n"
             "gauge01=Text_Only!Clock, 100, 0, 100, 100\r\n"
             "gauge02=Wide_64!Clock, 200, 0, 100, 100\r\n"
             "gauge03=Broken_Entry!Clock, 300, 0, 100, 100\r\n"
             "gauge04=No_Exports!Clock, 400, 0, 100, 100\r\n"
             "gauge05=Not_Here!Clock, 500, 0, 100, 100\r\n");
  const std::string png = folder + "\\broken.png";
  const Run r = run_here(program, {"--panel", layout, "--modules", folder, "--at", "5", "--out", png}, p.out);
  check(r.exit_code == 0 && exists(png) && says(r, "wrote"), "broken modules: the panel is not drawn: " + exit_text(r));
  struct Expected {
    const char* module;
    const char* reason;
  };
  const Expected expected[] = {
      {"Text_Only.gau", "not a Windows program or DLL"},
      {"Wide_64.gau", "64-bit (x64) DLL"},
      {"Broken_Entry.gau", "entry routine"},
      {"No_Exports.gau", "exports no Linkage"},
      {"Not_Here", "not found"},
  };
  for (const Expected& e : expected)
    check(says(r, e.module) && says(r, e.reason),
          std::string("broken modules: ") + e.module + " is not reported with \"" + e.reason + "\": " + r.err);
  check(!says(r, "module Valdane"), "broken modules: the good module is reported: " + r.err);
  const Run s =
      run_here(program, {"--panel", layout, "--modules", folder, "--strict", "--out", folder + "\\strict.png"}, p.out);
  check(s.exit_code == 1 && says(s, "--strict"), "broken modules with --strict: " + exit_text(s));
}

// Without --modules: the Gauges folder of the simulator that holds the
// aircraft, then the program's own folder, names in any letter case.
struct InstalledRuns {
  size_t elsewhere, own;
  std::string sim, layout, app;
};

InstalledRuns plan_installed_runs(const Paths& p, ProgramRuns& programs) {
  InstalledRuns planned;
  planned.sim = p.out + "\\Sim Folder";
  for (const char* f : {"", "\\GAUGES", "\\aircraft", "\\aircraft\\Plane", "\\aircraft\\Plane\\Panel"})
    make_folder(planned.sim + f);
  copy_file(p.modules + "\\Valdane.gau", planned.sim + "\\GAUGES\\valdane.GAU");
  planned.layout = planned.sim + "\\aircraft\\Plane\\Panel\\panel.cfg";
  write_file(planned.layout,
             "[Window00]\r\nsize_mm=300,150\r\ngauge00=VALDANE!Clock, 0, 0, 150, 150\r\n"
             "gauge01=valdane!Tachometer, 150, 0, 150, 150\r\n");

  // The same layout moved out of the simulator, and the program alone in its
  // folder: neither a Gauges folder nor the program's own holds the module.
  const std::string bare = p.out + "\\Bare Folder";
  make_folder(bare);
  copy_file(p.exe, bare + "\\valdane-preview.exe");
  write_file(p.out + "\\elsewhere.cfg", read_file(planned.layout));
  planned.elsewhere = programs.plan(bare + "\\valdane-preview.exe",
                                    {"--panel", p.out + "\\elsewhere.cfg", "--out", p.out + "\\else.png"});

  planned.app = p.out + "\\App Folder";
  make_folder(planned.app);
  copy_file(p.exe, planned.app + "\\valdane-preview.exe");
  copy_file(p.modules + "\\Valdane.gau", planned.app + "\\Valdane.gau");
  copy_file(p.modules + "\\PR_Valdane_WEP.gau", planned.app + "\\pr_valdane_wep.gau");
  planned.own = programs.plan(planned.app + "\\valdane-preview.exe", {"--strict", "--out", planned.app + "\\own.png"});
  return planned;
}

void find_modules_where_installed(const Paths& p, ProgramRun program, ProgramRuns& programs,
                                  const InstalledRuns& planned) {
  const Run r =
      run_here(program, {"--panel", planned.layout, "--strict", "--out", planned.sim + "\\gauges.png"}, p.out);
  check(r.exit_code == 0 && exists(planned.sim + "\\gauges.png"),
        "modules in the simulator's Gauges folder: " + exit_text(r));

  // What the program draws from its own folder is what its logic draws here
  // from the same modules, byte for byte.
  const std::string here_png = planned.app + "\\here.png";
  const Run h = run_here(program, {"--modules", planned.app, "--strict", "--out", here_png}, p.out);
  check(h.exit_code == 0 && exists(here_png), "the sample panel drawn here: " + exit_text(h));

  const Run e = programs.finish_run(planned.elsewhere);
  check(e.exit_code == 1 && says(e, "VALDANE") && says(e, "not found"),
        "a layout outside a simulator found the Gauges folder: " + exit_text(e));
  const Run o = programs.finish_run(planned.own);
  const std::string own_png = planned.app + "\\own.png";
  check(o.exit_code == 0 && exists(own_png), "modules in the program's own folder: " + exit_text(o));
  check(exists(own_png) && read_file(own_png) == read_file(here_png),
        "the program in its own folder draws the same bytes as its logic run here");
}

// A path of a real panel's folder ('/' between names) under `root`, with
// every folder on the way made.
std::string real_path(const std::string& root, const std::string& path) {
  std::string out = root;
  size_t at = 0;
  while (true) {
    const size_t slash = path.find('/', at);
    out += "\\" + path.substr(at, slash - at);
    if (slash == std::string::npos) return out;
    make_folder(out);
    at = slash + 1;
  }
}

// Each real panel folder drawn as the native previewer draws it (the same
// options, scripts/preview-real-panels.sh), for compare_scenes; a folder with
// nothing to draw fails. The panels that need the native test modules are
// left to the native tests: here the layout's own folder holds Valdane.gau
// and the Gauges folder the variant module, both named Twin, so that only
// the layout's copy has the clock.
void draw_real_panels(const Paths& p, ProgramRun program) {
  const std::string folder = p.out + "\\scenes", root = p.out + "\\real";
  make_folder(folder);
  make_folder(root);
  for (const real_panels::Panel& panel : real_panels::panels()) {
    if (!panel.modules.empty()) continue;
    const std::string sim = root + "\\" + panel.name;
    make_folder(sim);
    for (const real_panels::File& f : panel.files) write_file(real_path(sim, f.path), f.bytes);
    const std::string png = folder + "\\" + panel.name + ".png";
    const Run r = run_here(program,
                           {"--panel", real_path(sim, std::string(real_panels::kPanelFolder) + "/panel.cfg"),
                            "--modules", p.modules, "--at", "0", "--out", png},
                           p.out);
    check(r.exit_code == (panel.draws ? 0u : 1u) && exists(png) == panel.draws,
          "real panel " + panel.name + ": " + exit_text(r));
    note("real panel " + panel.name + (panel.draws ? ": drawn" : ": nothing to draw"));
  }
  const std::string sim = root + "\\twin";
  make_folder(sim);
  const std::string layout = real_path(sim, std::string(real_panels::kPanelFolder) + "/panel.cfg");
  write_file(layout, "[Window00]\r\nsize_mm=400,400\r\ngauge00=twin!Clock, 0, 0\r\n");
  copy_file(p.modules + "\\Valdane.gau", real_path(sim, std::string(real_panels::kPanelFolder) + "/Twin.gau"));
  copy_file(p.modules + "\\PR_Valdane_WEP.gau", real_path(sim, std::string(real_panels::kGaugesFolder) + "/TWIN.gau"));
  const Run r = run_here(program, {"--panel", layout, "--strict", "--out", sim + "\\twin.png"}, p.out);
  check(r.exit_code == 0 && exists(sim + "\\twin.png"),
        "the layout's own folder before the simulator's Gauges: " + exit_text(r));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7 && argc != 8) {
    std::fprintf(stderr,
                 "usage: preview_driver <valdane-preview.exe> <modules folder> <panel.cfg> <scenes.txt> "
                 "<broken modules folder> <output folder> [scenes,options,broken,installed,real]\n");
    return 2;
  }
  const std::string groups = argc == 8 ? utf8_text(argv[7], wcslen(argv[7])) : "scenes,options,broken,installed,real";
  auto chosen = [&](const std::string& group) {
    return ("," + groups + ",").find("," + group + ",") != std::string::npos;
  };
  auto full = [](const wchar_t* path) {
    wchar_t buffer[32768];
    const DWORD n = GetFullPathNameW(path, 32768, buffer, nullptr);
    return utf8_text(buffer, n);
  };
  const Paths p{full(argv[1]), full(argv[2]), full(argv[3]), full(argv[4]), full(argv[5]), full(argv[6])};
  make_folder(p.out);
  const ProgramRun program = load_program_logic();
  if (!check(program != nullptr, "preview_in_process.dll loads beside the driver and exports valdane_preview_run"))
    return report::summary();

  ProgramRuns programs{.scratch = p.out};
  OptionRuns option_runs{};
  InstalledRuns installed_runs;
  if (chosen("options")) option_runs = plan_option_runs(p, programs);
  if (chosen("installed")) installed_runs = plan_installed_runs(p, programs);
  programs.start_all();

  if (chosen("scenes")) draw_scenes(p, program);
  if (chosen("options")) refuse_bad_options(p, program, programs, option_runs);
  if (chosen("options")) edit_from_command_line(p, program);
  if (chosen("broken")) report_broken_modules(p, program);
  if (chosen("installed")) find_modules_where_installed(p, program, programs, installed_runs);
  if (chosen("real")) draw_real_panels(p, program);
  return report::summary();
}
