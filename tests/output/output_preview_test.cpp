// The previewer's files end to end, as a user makes them: the real panel's
// known colours in every format, read back by independent decoders; runs
// stopped by a real signal part way, which leave an earlier file byte for
// byte as it was and no temporary file; and the video's own messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/output/decoders.h"
#include "tests/output/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using output_test::Image;
using output_test::Rgba;
using output_test::TempDir;

// The previewer started with `args`, its messages going to `log`.
pid_t start_preview(const std::vector<std::string>& args, const std::string& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    dup2(fd, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(VALDANE_PREVIEW)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VALDANE_PREVIEW, argv.data());
    _exit(127);
  }
  return pid;
}

struct Ended {
  bool exited = false;
  int status = -1;  // the exit status when it exited
  std::string messages;
};

Ended wait_for(pid_t pid, const std::string& log) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  return {WIFEXITED(raw), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output_test::read_file(log)};
}

Ended run_preview(const std::vector<std::string>& args, const TempDir& dir) {
  const std::string log = dir / "log.txt";
  Ended e = wait_for(start_preview(args, log), log);
  fs::remove(log);
  return e;
}

// --- The real panel's colours

// Known places of the sample panel (previewer/panel.cfg) at the scenario's
// start, cold and dark: the starter button's lift cover (gauge03 at 174,
// 150) is down and red; the start-isolate lamp (gauge04, 38 x 38 at 185,
// 234) is lit green while the engine is stopped; the tachometer's cream
// needle (gauge23, 160 x 160 at 760, 18) rests upright at 0 rpm, its
// counterweight disc just below the hub at the gauge's centre.
struct Place {
  const char* what;
  int x, y;
  bool (*holds)(Rgba);
};
bool red(Rgba c) { return c.r >= 120 && c.g <= 80 && c.b <= 80; }
bool green(Rgba c) { return c.g >= 150 && c.r <= c.g - 30 && c.b <= c.g - 30; }
bool cream(Rgba c) { return c.r >= 170 && c.g >= 170 && c.b >= 150 && c.r >= c.b + 8 && c.g >= c.b + 4; }
const Place kPlaces[] = {
    {"the starter's red cover", 174 + 26, 150 + 35, red},
    {"the start-isolate lamp, lit green", 185 + 19, 234 + 19, green},
    {"the tachometer's cream needle", 760 + 80, 18 + 88, cream},
};

std::string text(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

using Decoder = bool (*)(const std::string&, std::vector<Image>*, std::string*);
bool decode_one_png(const std::string& path, std::vector<Image>* frames, std::string* error) {
  frames->resize(1);
  return output_test::decode_png(path, &(*frames)[0], error);
}

TEST(PreviewFiles, TheRealPanelsColoursInEveryFormat) {
  struct Case {
    const char* name;
    int frames;
    Decoder decode;
  } const cases[] = {
      {"panel.png", 1, decode_one_png},
      {"panel-animated.png", 2, output_test::decode_apng_frames},
      {"panel.gif", 2, output_test::decode_gif_frames},
      {"panel.mp4", 2, output_test::decode_mp4_frames},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args{"--at", "0", "--out", dir / c.name};
    if (c.frames > 1) args.insert(args.end(), {"--frames", std::to_string(c.frames), "--fps", "30"});
    const Ended run = run_preview(args, dir);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.messages;
    std::vector<Image> frames;
    std::string error;
    ASSERT_TRUE(c.decode(dir / c.name, &frames, &error)) << c.name << ": " << error;
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames)) << c.name;
    for (size_t f = 0; f < frames.size(); ++f) {
      ASSERT_EQ(frames[f].width, 1100) << c.name;
      ASSERT_EQ(frames[f].height, 620) << c.name;
      for (const Place& p : kPlaces) {
        const Rgba got = frames[f].at(p.x, p.y);
        EXPECT_TRUE(p.holds(got)) << c.name << " frame " << f << ": " << p.what << " at " << p.x << ", " << p.y
                                  << " reads " << text(got);
      }
    }
  }
}

// --- Runs stopped by a signal

bool running(pid_t pid) {
  int raw = 0;
  return waitpid(pid, &raw, WNOHANG) == 0;
}

// Waits until the writer's temporary file holds `bytes` more than when it
// appeared: frames are going into it. False when the run ended first.
bool wait_for_growth(pid_t pid, const TempDir& dir, uintmax_t bytes) {
  using clock = std::chrono::steady_clock;
  const auto give_up = clock::now() + std::chrono::minutes(3);
  uintmax_t first = 0;
  bool seen = false;
  while (clock::now() < give_up) {
    std::error_code ec;
    const std::string temp = dir.temporary();
    const uintmax_t size = temp.empty() ? 0 : fs::file_size(temp, ec);
    if (!temp.empty() && !ec) {
      if (!seen) first = size;
      seen = true;
      if (size >= first + bytes) return true;
    }
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(PreviewFiles, ASignalPartWayLeavesTheEarlierFileAndNoTemporaryOne) {
  const std::string earlier = "an earlier run's file, which must survive";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int signal;
    uintmax_t grown;  // bytes written before the signal; 0: before the first frame
  } const cases[] = {
      {"keep.gif", {"--at", "0", "--frames", "3000", "--fps", "30"}, SIGINT, 200000},
      {"keep.png", {"--at", "0", "--frames", "3000", "--fps", "30"}, SIGTERM, 200000},
      {"keep.mp4", {"--at", "0", "--frames", "3000", "--fps", "30", "--scale", "0.5"}, SIGHUP, 40000},
      // Flying to a late moment: the signal comes before any frame is drawn.
      {"keep.gif", {"--at", "99000", "--frames", "3"}, SIGINT, 0},
      {"keep.png", {"--at", "99000"}, SIGTERM, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / c.name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(earlier.c_str(), f);
    std::fclose(f);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", path});
    const std::string log = dir / "log.txt";
    const pid_t pid = start_preview(args, log);
    const bool underway = wait_for_growth(pid, dir, c.grown);
    if (c.grown == 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));  // well into the flight
    ASSERT_TRUE(underway && running(pid)) << c.name << ": the run ended before the signal\n"
                                          << output_test::read_file(log);
    kill(pid, c.signal);
    const Ended e = wait_for(pid, log);
    fs::remove(log);
    EXPECT_TRUE(e.exited) << c.name << ": ended by the signal itself";
    EXPECT_EQ(e.status, 128 + c.signal) << c.name << "\n" << e.messages;
    EXPECT_EQ(output_test::read_file(path), earlier) << c.name << ": the earlier file, byte for byte";
    EXPECT_EQ(dir.names(), std::vector<std::string>{c.name}) << "no temporary file left";
  }
}

// --- The video's messages: the encoder's own log kept quiet, the size
// written reported, a size the codec cannot hold refused before any work.

TEST(PreviewFiles, AVideoReportsTheSizeWrittenAndNothingButItsOwnMessages) {
  TempDir dir;
  const Ended run =
      run_preview({"--gauge", "Valdane!Clock", "--scale", "0.1", "--frames", "3", "--out", dir / "c.mp4"}, dir);
  ASSERT_EQ(run.status, 0) << run.messages;
  size_t start = 0;
  for (size_t end; (end = run.messages.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = run.messages.substr(start, end - start);
    EXPECT_TRUE(line.starts_with("valdane-preview: ")) << "not the previewer's: " << line;
  }
  std::vector<Image> frames;
  std::string error;
  ASSERT_TRUE(output_test::decode_mp4_frames(dir / "c.mp4", &frames, &error)) << error;
  ASSERT_EQ(frames.size(), 3u);
  const std::string written = std::to_string(frames[0].width) + " x " + std::to_string(frames[0].height);
  EXPECT_NE(run.messages.find("wrote " + dir / "c.mp4" + " (" + written), std::string::npos)
      << "reports " << written << ":\n"
      << run.messages;
  EXPECT_NE(run.messages.find("left out"), std::string::npos) << "an odd side: " << run.messages;
}

TEST(PreviewFiles, AVideoLargerThanTheCodecAllowsIsRefusedBeforeAnyFile) {
  TempDir dir;
  const Ended run = run_preview({"--scale", "8", "--out", dir / "big.mp4"}, dir);
  EXPECT_EQ(run.status, 2) << run.messages;
  EXPECT_NE(run.messages.find("--scale 8"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("8800 x 4960"), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find("H.264"), std::string::npos) << run.messages;
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
