// The canopy tool's form on the headless form library: its design, read from
// the same description the exe carries; faulty designs, which stop the tool
// at start; and its behaviour against real files in a fresh folder, run from
// another folder that holds a decoy bitmap of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canopy/Unit1.h"
#include "canopy/program.h"
#include "canopy/vcl/vcl_headless.h"
#include "tests/native/canopy_test_folder.h"

namespace {

using canopy_test::file_bytes;
using canopy_test::TestFolder;
using canopy_test::WorkingFolder;
using canopy_test::write_file;
namespace fs = std::filesystem;

// Bytes that a text-mode copy or a truncation would change.
std::string sample_bytes(char seed) {
  // The loop adds 600 bytes in steps of 7 modulo 256. As 7 and 256 share no factor, the first 256
  // steps already pass through every byte value, zero and both line end bytes included. The seed
  // shifts the start: seed 1 gives 1, 8, 15 and so on, seed 2 gives 2, 9, 16.
  std::string bytes = "BM";
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 7 + seed) % 256);
  return bytes + "\r\n\x1a\0tail";
}
// Three seeds give three different contents, so a check can tell not only that a file lies under a
// name but which of the files it was at the start.
const std::string kBitmapBytes = sample_bytes(1);
const std::string kDisabledBytes = sample_bytes(2);
const std::string kDecoyBytes = sample_bytes(3);

constexpr char kBitmapName[] = "canopy_t.bmp";
constexpr char kDisabledName[] = "canopy_t.bmpp";

// Which of the two original files lies under a name.
enum class Content { kNone, kBitmap, kDisabled };
// Each field says whose bytes lie under that name, not merely that a file is there. {kNone,
// kBitmap} is the state after a disable: nothing under canopy_t.bmp, and the former bitmap's bytes
// under canopy_t.bmpp.
struct Files {
  Content bitmap;    // under canopy_t.bmp
  Content disabled;  // under canopy_t.bmpp
};

// What a canopy_t.bmp that cannot be opened for reading is made of.
enum class Unreadable { kNo, kMode000, kDanglingLink };

enum class Action {
  kDisable,              // Button1
  kEnable,               // Button2
  kRemoveDisabledFile,   // by something other than the tool
  kRenameBitmapOutside,  // canopy_t.bmp to canopy_t.bmpp, by something else
  kExit,                 // Button3
};

enum class Shown { kOn, kOff };

// One action and what must hold right after it. The test checks both the form and the files after
// each step, so a step that should change nothing repeats the state before it.
struct Step {
  Action action;
  Shown shown;
  Files files;
};

struct Scenario {
  const char* name;
  std::string folder;  // the tool's folder, below the test folder
  Files start;
  // Most rows leave this out. A member without a designated initializer is value-initialised,
  // which gives the enumerator with value zero, so kNo has to stay first in Unreadable.
  Unreadable unreadable;
  Shown shown_at_start;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages. Without it the struct would be printed as a dump of its raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// Short names for the table below, where Files and Step values are written as plain brace lists.
constexpr Content kNone = Content::kNone, kBitmap = Content::kBitmap, kDisabled = Content::kDisabled;
constexpr Shown kOn = Shown::kOn, kOff = Shown::kOff;

// A folder path well past the Windows limit of 260 characters.
std::string long_folder() {
  // Five parts, 'a' to 'e', of 60 letters and a slash each make 305 characters, and "tool" brings
  // it to 309 before the test folder's own path is added. The length is spread over several parts
  // because file systems also limit a single name, commonly to 255 bytes.
  std::string folder;
  for (char part = 'a'; part < 'f'; ++part) folder += std::string(60, part) + "/";
  return folder + "tool";
}

// Each row gives the starting files, the state shown at start and the steps. ON stands for a
// canopy_t.bmp that opens for reading, not for one that merely exists: the mode-000 rows start OFF
// with the bitmap in place. In OnlyDisabledFile the enable step ends in {kDisabled, kNone}, since
// a rename carries the bytes along. Where both names are taken, a click must leave both files as
// they were. An exit, where a row has one, comes last, because the check of Terminated relies on
// it.
const Scenario kScenarios[] = {
    {.name = "StartedWithBitmap",
     .folder = "tool",
     .start = {kBitmap, kNone},
     .shown_at_start = kOn,
     .steps = {{Action::kExit, kOn, {kBitmap, kNone}}}},
    {.name = "DisableThenEnable",
     .folder = "tool",
     .start = {kBitmap, kNone},
     .shown_at_start = kOn,
     .steps = {{Action::kDisable, kOff, {kNone, kBitmap}},
               {Action::kEnable, kOn, {kBitmap, kNone}},
               {Action::kExit, kOn, {kBitmap, kNone}}}},
    {.name = "NeitherFile",
     .folder = "tool",
     .start = {kNone, kNone},
     .shown_at_start = kOff,
     .steps = {{Action::kEnable, kOff, {kNone, kNone}},
               {Action::kDisable, kOff, {kNone, kNone}},
               {Action::kExit, kOff, {kNone, kNone}}}},
    {.name = "OnlyDisabledFile",
     .folder = "tool",
     .start = {kNone, kDisabled},
     .shown_at_start = kOff,
     .steps = {{Action::kEnable, kOn, {kDisabled, kNone}}}},
    {.name = "BothFilesDisableReplacesNothing",
     .folder = "tool",
     .start = {kBitmap, kDisabled},
     .shown_at_start = kOn,
     .steps = {{Action::kDisable, kOn, {kBitmap, kDisabled}}, {Action::kExit, kOn, {kBitmap, kDisabled}}}},
    {.name = "EnableWithoutDisabledFile",
     .folder = "tool",
     .start = {kNone, kDisabled},
     .shown_at_start = kOff,
     .steps = {{Action::kRemoveDisabledFile, kOff, {kNone, kNone}}, {Action::kEnable, kOff, {kNone, kNone}}}},
    {.name = "OutsideChangeShowsAfterNextClick",
     .folder = "tool",
     .start = {kBitmap, kNone},
     .shown_at_start = kOn,
     .steps = {{Action::kRenameBitmapOutside, kOn, {kNone, kBitmap}}, {Action::kDisable, kOff, {kNone, kBitmap}}}},
    {.name = "NonAsciiFolder",
     .folder = "\xC3\x9C"
               "berflug_\xCE\xA9mega",  // Überflug_Ωmega
     .start = {kBitmap, kNone},
     .shown_at_start = kOn,
     .steps = {{Action::kDisable, kOff, {kNone, kBitmap}}, {Action::kEnable, kOn, {kBitmap, kNone}}}},
    {.name = "LongPath",
     .folder = long_folder(),
     .start = {kBitmap, kNone},
     .shown_at_start = kOn,
     .steps = {{Action::kDisable, kOff, {kNone, kBitmap}}, {Action::kEnable, kOn, {kBitmap, kNone}}}},
    {.name = "UnreadableBitmap",
     .folder = "tool",
     .start = {kBitmap, kNone},
     .unreadable = Unreadable::kMode000,
     .shown_at_start = kOff,
     .steps = {{Action::kEnable, kOff, {kBitmap, kNone}}}},
    {.name = "UnreadableBitmapWithDisabledFile",
     .folder = "tool",
     .start = {kBitmap, kDisabled},
     .unreadable = Unreadable::kMode000,
     .shown_at_start = kOff,
     .steps = {{Action::kEnable, kOff, {kBitmap, kDisabled}}}},
    {.name = "DanglingLinkBitmapWithDisabledFile",
     .folder = "tool",
     .start = {kNone, kDisabled},
     .unreadable = Unreadable::kDanglingLink,
     .shown_at_start = kOff,
     .steps = {{Action::kEnable, kOff, {kNone, kDisabled}}}},
};

// Null stands for "no file", and callers test the pointer before they use it. The other results
// point at constants of this file, so they stay valid for the whole run.
const std::string* bytes_of(Content content) {
  switch (content) {
    case Content::kBitmap:
      return &kBitmapBytes;
    case Content::kDisabled:
      return &kDisabledBytes;
    case Content::kNone:
      break;
  }
  return nullptr;
}

// GoogleTest builds a new fixture for each scenario, so no scenario sees files that an earlier one
// renamed.
class CanopyScenario : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    // With an empty path the folders below would become relative ones, and the test would write
    // into whatever folder it was started from. A fatal failure in SetUp also keeps the test body
    // from running.
    ASSERT_FALSE(test_folder_.path().empty());
    tool_folder_ = test_folder_.path() / GetParam().folder;
    working_folder_ = test_folder_.path() / "elsewhere";
    // Creates the missing parents too, which the long path needs: its tool folder lies five levels
    // down.
    fs::create_directories(tool_folder_);
    fs::create_directories(working_folder_);
    // The decoy has the bitmap's name but other bytes. A tool that looked the name up in the
    // current folder instead of its own would find this file and show ON, or rename it.
    write_file(working_folder_ / kBitmapName, kDecoyBytes);
    // The application object is global and outlives a single test, so what an earlier test left in
    // it is cleared before this one starts.
    vcl::headless::ResetApplication();
    // Only the path matters here, as it tells the tool which folder is its own; SetUp writes no
    // such exe. The conversion from UTF-8 keeps the letters of the NonAsciiFolder scenario intact.
    vcl::headless::SetExeName(vcl::headless::FromUtf8((tool_folder_ / "valdanecanopy.exe").string()));
  }
  void TearDown() override { vcl::headless::ResetApplication(); }

  // Writes the files a state names and removes none, so kNone holds only because the tool folder
  // starts out empty.
  void place(const Files& files) {
    if (const std::string* bytes = bytes_of(files.bitmap)) write_file(tool_folder_ / kBitmapName, *bytes);
    if (const std::string* bytes = bytes_of(files.disabled)) write_file(tool_folder_ / kDisabledName, *bytes);
  }

  // Compares both names in the tool's folder with the expected state, then makes sure that the
  // working folder still holds the decoy and nothing new. The text in `when` is attached to each
  // failure, since the same checks run at start and after every step.
  void expect_files(const Files& files, const std::string& when) {
    SCOPED_TRACE(when);
    const auto expect_content = [&](const char* name, Content content) {
      // A dangling link has no content to compare, and a check that follows it would report no
      // file at all. So the link itself is looked at, and `content` is not used for this name.
      if (GetParam().unreadable == Unreadable::kDanglingLink && std::string(name) == kBitmapName) {
        EXPECT_TRUE(fs::is_symlink(tool_folder_ / name)) << "the dangling link stays where it was";
        return;
      }
      const std::optional<std::string> actual = file_bytes(tool_folder_ / name);
      const std::string* expected = bytes_of(content);
      // Presence is settled before the bytes are compared, so neither side is dereferenced when it
      // is empty. The assertion returns from the lambda only, and the other name and the working
      // folder are still checked.
      ASSERT_EQ(actual.has_value(), expected != nullptr) << name << (expected ? " missing" : " present");
      if (expected) {
        // Comparing inside EXPECT_TRUE keeps a failure short: it names the file instead of
        // printing some 600 binary bytes.
        EXPECT_TRUE(*actual == *expected) << name << " holds other bytes";
      }
    };
    expect_content(kBitmapName, files.bitmap);
    expect_content(kDisabledName, files.disabled);
    EXPECT_EQ(file_bytes(working_folder_ / kBitmapName), kDecoyBytes) << "the working folder's file was touched";
    EXPECT_FALSE(fs::exists(working_folder_ / kDisabledName)) << "a file appeared in the working folder";
  }

  // Exactly one of Button1 and Button2 may be enabled, the one that would change the state shown,
  // while Button3 stays enabled throughout. This reads the global Form1, so it may be called only
  // once the form has been created.
  static void expect_shown(Shown shown, const std::string& when) {
    SCOPED_TRACE(when);
    const bool on = shown == Shown::kOn;
    EXPECT_EQ(Form1->Label1->Caption(), on ? L"Reflections currently ON" : L"Reflections currently OFF");
    EXPECT_EQ(Form1->Button1->Enabled(), on);
    EXPECT_EQ(Form1->Button2->Enabled(), !on);
    EXPECT_TRUE(Form1->Button3->Enabled());
  }

  TestFolder test_folder_;
  fs::path tool_folder_;
  fs::path working_folder_;
};

TEST_P(CanopyScenario, ShowsAndRenamesAsTheFilesAre) {
  const Scenario& scenario = GetParam();
  // The files are written before the mode is taken away, since a mode-000 file could not be opened
  // for writing by its owner.
  place(scenario.start);
  const fs::path bitmap = tool_folder_ / kBitmapName;
  if (scenario.unreadable == Unreadable::kMode000) fs::permissions(bitmap, fs::perms::none);
  // The target is never created, so the name exists as a link but cannot be opened. The scenario
  // must start without a bitmap, because create_symlink throws when the name is already taken.
  if (scenario.unreadable == Unreadable::kDanglingLink) fs::create_symlink(tool_folder_ / "missing.bmp", bitmap);
  // Root would read the mode-000 bitmap whatever its mode: the tool runs as
  // the files' owner, as a simmer runs it.
  canopy_test::AsFileOwner as_owner;
  // Confirms the premise of the unreadable scenarios. If the bitmap could be opened after all, the
  // state shown would say nothing about how the tool treats one that cannot.
  if (scenario.unreadable != Unreadable::kNo) {
    ASSERT_FALSE(std::ifstream(bitmap, std::ios::binary).is_open()) << "the bitmap opens for reading";
  }

  // Set before the form is created, so that the look at the files during start already happens
  // with the decoy in the current folder.
  WorkingFolder from(working_folder_);
  // The calls come in the order of a VCL program's main function. The headless Run returns, which
  // lets the steps below act on the form afterwards.
  vcl::Application->Initialize();
  vcl::Application->CreateForm(&Form1);
  vcl::Application->Run();
  // Fatal, because the checks and steps that follow dereference Form1. It also shows that the
  // first form created became the main form.
  ASSERT_EQ(vcl::Application->MainForm(), Form1);
  expect_shown(scenario.shown_at_start, "at start");
  expect_files(scenario.start, "at start");

  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    const std::string when = "after step " + std::to_string(i + 1);
    switch (step.action) {
      case Action::kDisable:
        // The handler is called directly, so it runs even where the button is disabled.
        // NeitherFile depends on that: its disable step comes while the form shows OFF, and the
        // handler has to cope with the missing bitmap itself.
        Form1->Button1Click(Form1->Button1);
        break;
      case Action::kEnable:
        Form1->Button2Click(Form1->Button2);
        break;
      case Action::kRemoveDisabledFile:
        // No handler runs for a change made from outside, so the form is expected to keep showing
        // what it showed before, even where the files now say otherwise.
        fs::remove(tool_folder_ / kDisabledName);
        break;
      case Action::kRenameBitmapOutside:
        fs::rename(bitmap, tool_folder_ / kDisabledName);
        break;
      case Action::kExit:
        Form1->Button3Click(Form1->Button3);
        break;
    }
    // Checked after every step, so no click but Exit may end the program. The comparison looks at
    // the current action only, and a step placed after kExit would therefore fail while the
    // application stays terminated.
    EXPECT_EQ(vcl::Application->Terminated(), step.action == Action::kExit) << when;
    expect_shown(step.shown, when);
    expect_files(step.files, when);
  }
  // Clicks that could not rename anything must end quietly too: no scenario may bring up the
  // application's exception display.
  EXPECT_TRUE(vcl::headless::ShownExceptions().empty());
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Canopy, CanopyScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// The buttons' handlers are bound by the design: a press runs the same logic.
TEST(CanopyForm, ButtonsPressedThroughTheirBindings) {
  TestFolder folder;
  write_file(folder.path() / kBitmapName, kBitmapBytes);
  vcl::headless::ResetApplication();
  vcl::headless::SetExeName(vcl::headless::FromUtf8((folder.path() / "valdanecanopy.exe").string()));
  vcl::Application->CreateForm(&Form1);

  // Click goes through the OnClick that the loaded design has set, unlike the scenarios, which
  // call the handlers themselves. A handler bound to the wrong button would show up here.
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Label1->Caption(), L"Reflections currently OFF");
  EXPECT_EQ(file_bytes(folder.path() / kDisabledName), kBitmapBytes);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Label1->Caption(), L"Reflections currently ON");
  EXPECT_EQ(file_bytes(folder.path() / kBitmapName), kBitmapBytes);
  Form1->Button3->Click();
  EXPECT_TRUE(vcl::Application->Terminated());
  // There is no fixture to tidy up after this test, so it resets the shared application itself.
  vcl::headless::ResetApplication();
}

// The layout comes from the same description the program carries.
TEST(CanopyForm, LoadsItsDesign) {
  vcl::headless::ResetApplication();
  // In a folder that does not exist neither file can be found, which fixes the status checked
  // below at OFF whatever lies on the machine.
  vcl::headless::SetExeName(L"/nonexistent/valdanecanopy.exe");
  // Built directly and without an owner, so the form belongs to this scope and the global Form1 is
  // left alone.
  TForm1 form(nullptr);

  EXPECT_EQ(form.Name(), L"Form1");
  const vcl::TFormProperties& design = form.Design();
  EXPECT_EQ(design.ClassName, L"TForm1");
  EXPECT_EQ(design.Left, 397);
  EXPECT_EQ(design.Top, 335);
  EXPECT_EQ(design.ClientWidth, 343);
  EXPECT_EQ(design.ClientHeight, 156);
  EXPECT_EQ(design.BorderStyle, vcl::bsDialog);
  EXPECT_EQ(design.Caption, L"Valdane Canopy Reflections");
  EXPECT_EQ(design.Position, vcl::poScreenCenter);
  EXPECT_EQ(design.Font.Charset, vcl::kDefaultCharset);
  EXPECT_EQ(design.Font.Color, vcl::clWindowText);
  // A negative height in the VCL measures the characters without their internal leading. At 96
  // pixels per inch, 11 pixels are 11 * 72 / 96 = 8.25 points, the usual 8 point dialog font.
  EXPECT_EQ(design.Font.Height, -11);
  EXPECT_EQ(design.Font.Name, L"MS Sans Serif");
  EXPECT_EQ(design.Font.Style, 0);
  EXPECT_EQ(design.PixelsPerInch, 96);
  EXPECT_EQ(design.TextHeight, 13);

  // The components in the form's own order, each where the design puts it.
  struct Expected {
    vcl::TControl* control;
    const wchar_t* name;
    vcl::TBounds bounds;
    const wchar_t* caption;  // buttons only: the label shows the status instead
    // Compared for buttons only; the label's -1 is a filler.
    int tab_order;
  };
  const Expected expected[] = {
      {form.Label1, L"Label1", {16, 8, 313, 17}, nullptr, -1},
      {form.Button1, L"Button1", {16, 32, 313, 33}, L"Disable Valdane canopy reflections", 0},
      {form.Button2, L"Button2", {16, 72, 313, 33}, L"Enable Valdane canopy reflections", 1},
      {form.Button3, L"Button3", {120, 120, 113, 25}, L"Exit", 2},
  };
  // Fatal, because the loop indexes Components() by the rows of this table and would read past the
  // end of a shorter list.
  ASSERT_EQ(form.Components().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    ASSERT_NE(e.control, nullptr);
    // Compares pointers, not names: the form's field must hold the very component that the design
    // created at this place in the order.
    EXPECT_EQ(form.Components()[i], e.control);
    EXPECT_EQ(e.control->Parent(), &form);
    EXPECT_EQ(e.control->Name(), e.name);
    const vcl::TBounds& bounds = e.control->Bounds();
    EXPECT_EQ(bounds.Left, e.bounds.Left);
    EXPECT_EQ(bounds.Top, e.bounds.Top);
    EXPECT_EQ(bounds.Width, e.bounds.Width);
    EXPECT_EQ(bounds.Height, e.bounds.Height);
    // The cast yields null for the label, which skips the checks its row has no values for.
    if (auto* button = dynamic_cast<vcl::TButton*>(e.control)) {
      EXPECT_EQ(button->Caption(), e.caption);
      EXPECT_EQ(button->TabOrder(), e.tab_order);
      EXPECT_TRUE(button->OnClick);
    }
  }
  EXPECT_EQ(form.Label1->Alignment(), vcl::taCenter);
  EXPECT_FALSE(form.Label1->AutoSize());
  // The design caption "Label1" is replaced before the form is ever shown.
  EXPECT_EQ(form.Label1->Caption(), L"Reflections currently OFF");
  // Creating the form does not show it. Here nothing calls Run, whereas the small design below is
  // visible after RunProgram.
  EXPECT_FALSE(form.Visible());
}

// The native build carries the very description that the exe carries.
TEST(CanopyForm, CarriesUnit1DfmAsItsFormResource) {
  // Opened in binary mode, since the comparison is byte for byte and translated line ends would
  // spoil it.
  std::ifstream file(VALDANE_SOURCE_DIR "/canopy/Unit1.dfm", std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  // A file that could not be opened also leaves the stream empty, so this catches a wrong path
  // before the comparison.
  ASSERT_FALSE(bytes.str().empty());
  const std::optional<std::string_view> resource = vcl::ProgramResource(L"TForm1");
  ASSERT_TRUE(resource.has_value());
  EXPECT_TRUE(*resource == bytes.str());
  EXPECT_EQ(vcl::ProgramResource(L"tform1"), resource) << "resource names compare as Windows compares them";
  EXPECT_FALSE(vcl::ProgramResource(L"TForm2").has_value());
}

// A small design that loads, and faults made in it one at a time: each stops
// the tool at start with the application's exception display, before the form
// exists, so no file is looked at or renamed.
constexpr char kSmallDesign[] =
    "object Form1: TForm1\n"        // 1
    "  BorderStyle = bsDialog\n"    // 2
    "  object Label1: TLabel\n"     // 3
    "    AutoSize = False\n"        // 4
    "  end\n"                       // 5
    "  object Button1: TButton\n"   // 6
    "    Left = 16\n"               // 7
    "    OnClick = Button1Click\n"  // 8
    "  end\n"                       // 9
    "  object Button2: TButton\n"   // 10
    "    OnClick = Button2Click\n"  // 11
    "  end\n"                       // 12
    "  object Button3: TButton\n"   // 13
    "    OnClick = Button3Click\n"  // 14
    "  end\n"                       // 15
    "end\n";                        // 16

// One edit of the small design and the exact message it must cause.
struct Fault {
  const char* name;
  // Only the first occurrence is replaced, so the text has to be long enough to pick out the
  // intended place. "  end\n" alone would match the end of Label1, while "  end\nend\n" matches
  // only at the end of the design.
  const char* find;  // in the small design; empty for the design as it is
  const char* replace;
  const wchar_t* shown;  // empty: the design loads
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

const Fault kFaults[] = {
    {"SmallDesignLoads", "", "", L""},
    {"UnknownProperty", "    Left = 16\n", "    Colour = 16\n",
     L"Form resource TForm1, line 7: Button1: TButton has no property Colour."},
    {"PropertyOfAnotherClass", "    Left = 16\n", "    Alignment = taCenter\n",
     L"Form resource TForm1, line 7: Button1: TButton has no property Alignment."},
    {"UnknownFormProperty", "  BorderStyle = bsDialog\n", "  Colour = 5\n",
     L"Form resource TForm1, line 2: Form1: TForm1 has no property Colour."},
    {"PropertyGivenTwice", "    Left = 16\n", "    Left = 16\n    Left = 17\n",
     L"Form resource TForm1, line 8: Button1.Left given twice."},
    {"ValueOfAnotherKind", "    Left = 16\n", "    Left = '16'\n",
     L"Form resource TForm1, line 7: Button1.Left: expected a number, found a string."},
    {"UnknownEnumerationValue", "bsDialog", "bsNone",
     L"Form resource TForm1, line 2: Form1.BorderStyle: 'bsNone' is not one of bsSizeable, bsDialog."},
    {"LabelSizedToItsText", "AutoSize = False", "AutoSize = True",
     L"Form resource TForm1, line 4: Label1.AutoSize: labels that size themselves to their text are not supported; "
     L"write False."},
    {"UnboundHandler", "Button3Click", "Button4Click",
     L"Form resource TForm1, line 14: Button3.OnClick: TForm1 has no method Button4Click."},
    {"HandlerAsString", "= Button1Click", "= 'Button1Click'",
     L"Form resource TForm1, line 8: Button1.OnClick: expected an identifier, found a string."},
    {"ComponentWithoutField", "end\n  object Button2", "end\n  object Button4: TButton\n  end\n  object Button2",
     L"Form resource TForm1, line 10: Button4: TForm1 has no field of that name."},
    {"UnknownClass", "Label1: TLabel", "Label1: TStaticText",
     L"Form resource TForm1, line 3: Label1: class TStaticText not found."},
    {"FieldOfAnotherClass", "Label1: TLabel\n    AutoSize = False", "Label1: TButton",
     L"Form resource TForm1, line 3: Label1: TForm1's field of that name holds no TButton."},
    {"MissingComponent", "  object Button3: TButton\n    OnClick = Button3Click\n  end\n", "",
     L"Form resource TForm1: no component Button3 for TForm1's field."},
    {"ComponentTwice", "Button2: TButton\n    OnClick = Button2Click", "Button1: TButton\n    OnClick = Button2Click",
     L"Form resource TForm1, line 10: a second component named Button1."},
    {"ComponentHoldingComponents", "    Left = 16\n", "    object Inner: TLabel\n    end\n",
     L"Form resource TForm1, line 7: Button1 (TButton) holds no components."},
    {"AnotherFormsDesign", "Form1: TForm1", "Form2: TForm2",
     L"Form resource TForm1, line 1: describes a TForm2, not a TForm1."},
    {"MalformedText", "  end\nend\n", "  end\n", L"Form resource TForm1, line 16: 'end' of Form1 missing."},
};

class CanopyFaultyDesign : public ::testing::TestWithParam<Fault> {};

TEST_P(CanopyFaultyDesign, StopsAtStartWithItsMessageAndTouchesNothing) {
  const Fault& fault = GetParam();
  std::string design = kSmallDesign;
  // The row with an empty `find` runs the design unchanged. It proves that the small design loads
  // by itself, so that each other row fails because of its one fault.
  if (*fault.find) {
    const size_t at = design.find(fault.find);
    // Stops when the small design has changed and a row's text no longer occurs in it; replacing
    // at npos would throw.
    ASSERT_NE(at, std::string::npos) << fault.find;
    design.replace(at, std::string(fault.find).size(), fault.replace);
  }
  // Has to be in place before RunProgram, which loads the form from the resource of this name.
  const vcl::headless::ReplacedResource replaced(L"TForm1", design);

  TestFolder folder;
  write_file(folder.path() / kBitmapName, kBitmapBytes);
  write_file(folder.path() / kDisabledName, kDisabledBytes);
  vcl::headless::ResetApplication();
  vcl::headless::SetExeName(vcl::headless::FromUtf8((folder.path() / "valdanecanopy.exe").string()));
  // Earlier tests leave their form's address in this global. Clearing it makes the null check
  // below speak of this run alone.
  Form1 = nullptr;

  // The result is 0 for faulty designs as well: the fault is reported through the exception
  // display, not through the exit code.
  EXPECT_EQ(RunProgram(), 0);
  if (*fault.shown) {
    // Comparing the whole list demands exactly one message, so a follow-up error after the first
    // would fail too.
    EXPECT_EQ(vcl::headless::ShownExceptions(), std::vector<std::wstring>{fault.shown});
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);
    EXPECT_TRUE(vcl::Application->Components().empty()) << "the half-made form is gone";
  } else {
    EXPECT_TRUE(vcl::headless::ShownExceptions().empty());
    ASSERT_NE(Form1, nullptr);
    EXPECT_TRUE(Form1->Visible());
  }
  // Checked for the design that loads as well: merely starting the tool renames nothing, even with
  // both files present.
  EXPECT_EQ(file_bytes(folder.path() / kBitmapName), kBitmapBytes);
  EXPECT_EQ(file_bytes(folder.path() / kDisabledName), kDisabledBytes);
  vcl::headless::ResetApplication();
  // Cleared once more so that no later test takes this run's form for its own.
  Form1 = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Canopy, CanopyFaultyDesign, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
