// The form library under the canopy tool: its path arithmetic (the Windows
// rules included), its file services on the headless side, its components'
// ownership and its exception display.
#include <gtest/gtest.h>

#include <string>

#include "canopy/vcl/paths.h"
#include "canopy/vcl/vcl.h"
#include "canopy/vcl/vcl_headless.h"
#include "tests/native/canopy_test_folder.h"

namespace {

using canopy_test::file_bytes;
using canopy_test::TestFolder;
using canopy_test::write_file;

// The delimiters are an argument, so the Windows and the POSIX rules can both be checked on one
// platform.
TEST(CanopyPaths, FolderOfAFileName) {
  struct Case {
    const wchar_t* file_name;
    std::wstring_view delimiters;
    const wchar_t* folder;
  };
  // The folder keeps its closing delimiter, so a file name can be appended directly. The colon
  // counts as one under the Windows rules, which makes "C:" the folder of a drive-relative name.
  // Under the POSIX rules a backslash is an ordinary character, and the last row has no folder.
  const Case cases[] = {
      {L"C:\\Games\\Sim\\valdanecanopy.exe", vcl::kWindowsPathDelimiters, L"C:\\Games\\Sim\\"},
      {L"C:valdanecanopy.exe", vcl::kWindowsPathDelimiters, L"C:"},
      {L"C:\\valdanecanopy.exe", vcl::kWindowsPathDelimiters, L"C:\\"},
      {L"\\\\server\\share\\valdanecanopy.exe", vcl::kWindowsPathDelimiters, L"\\\\server\\share\\"},
      {L"\\\\?\\C:\\deep\\valdanecanopy.exe", vcl::kWindowsPathDelimiters, L"\\\\?\\C:\\deep\\"},
      {L"valdanecanopy.exe", vcl::kWindowsPathDelimiters, L""},
      {L"", vcl::kWindowsPathDelimiters, L""},
      {L"/opt/sim/valdanecanopy", vcl::kPosixPathDelimiters, L"/opt/sim/"},
      {L"C:\\not\\a\\posix\\folder", vcl::kPosixPathDelimiters, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(vcl::FolderOf(c.file_name, c.delimiters), c.folder) << c.file_name;
}

TEST(CanopyPaths, ExtendedLengthOnlyWhereThePlainFormIsTooLong) {
  // This part alone has kMaxPath characters, so with a root or folder in front the path is over
  // the limit.
  const std::wstring deep(vcl::kMaxPath, L'x');
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"C:\\Sim\\canopy_t.bmp", L"C:\\Sim\\canopy_t.bmp"},
      {L"C:\\" + deep.substr(0, vcl::kMaxPath - 4), L"C:\\" + deep.substr(0, vcl::kMaxPath - 4)},  // 259: fits
      {L"C:\\" + deep.substr(0, vcl::kMaxPath - 3), L"\\\\?\\C:\\" + deep.substr(0, vcl::kMaxPath - 3)},
      {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
      {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {L"\\\\.\\C:\\" + deep, L"\\\\.\\C:\\" + deep},
      {L"relative\\" + deep, L"relative\\" + deep},
      {L"C:" + deep, L"C:" + deep},  // drive-relative: no full path to extend
  };
  for (const Case& c : cases) EXPECT_EQ(vcl::ExtendedLengthPath(c.path), c.expected) << c.path.size();
}

TEST(CanopyPaths, Utf8RoundTrip) {
  struct Case {
    const char* utf8;
    std::wstring wide;
  };
  // The rows cover sequences of one to four bytes. The second literal is split after \x9C because
  // a hex escape takes in every hex digit that follows, and the 'b' and 'e' of the name are such
  // digits. The last row needs a wchar_t wide enough for 0x1F6E9 in one unit.
  const Case cases[] = {
      {"canopy_t.bmp", L"canopy_t.bmp"},
      {"\xC3\x9C"
       "berflug_\xCE\xA9mega",
       L"\u00DCberflug_\u03A9mega"},
      {"\xE2\x82\xAC", L"\u20AC"},
      {"\xF0\x9F\x9B\xA9", std::wstring(1, static_cast<wchar_t>(0x1F6E9))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vcl::headless::FromUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(vcl::headless::ToUtf8(c.wide), c.utf8) << c.utf8;
  }
  // Broken sequences come out as replacement characters, never as lost bytes.
  EXPECT_EQ(vcl::headless::FromUtf8("a\xC3"
                                    "b\xFF"),
            L"a\uFFFDb\uFFFD");
}

TEST(CanopyFiles, RenameNeverReplaces) {
  struct Case {
    const char* name;
    bool source;
    bool target;
    bool renamed;
  };
  // These are all four combinations of source and target; the rename succeeds only with a source
  // and no target.
  const Case cases[] = {
      {"source only", true, false, true},
      {"both", true, true, false},
      {"target only", false, true, false},
      {"neither", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own folder, so files from an earlier row can't change its result.
    TestFolder folder;
    const auto source = folder.path() / "from.bin";
    const auto target = folder.path() / "to.bin";
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 6 + 1 + 5 = 12.
    if (c.source) write_file(source, std::string("source\0bytes", 12));
    if (c.target) write_file(target, "target bytes");
    const bool renamed =
        vcl::RenameFile(vcl::headless::FromUtf8(source.string()), vcl::headless::FromUtf8(target.string()));
    EXPECT_EQ(renamed, c.renamed);
    if (c.renamed) {
      EXPECT_FALSE(file_bytes(source).has_value());
      EXPECT_EQ(file_bytes(target), std::string("source\0bytes", 12));
    } else {
      // A refused rename must leave both names as they were: no file appears, none vanishes, and
      // the contents stay.
      EXPECT_EQ(file_bytes(source).has_value(), c.source);
      if (c.source) {
        EXPECT_EQ(file_bytes(source), std::string("source\0bytes", 12));
      }
      if (c.target) {
        EXPECT_EQ(file_bytes(target), "target bytes");
      }
    }
  }
}

TEST(CanopyFiles, InputFileOpensOnlyWhatExists) {
  TestFolder folder;
  write_file(folder.path() / "present.bin", "x");
  EXPECT_TRUE(vcl::TInputFile(vcl::headless::FromUtf8((folder.path() / "present.bin").string())).IsOpen());
  // A missing file shows in IsOpen(), not as an exception from the constructor.
  EXPECT_FALSE(vcl::TInputFile(vcl::headless::FromUtf8((folder.path() / "absent.bin").string())).IsOpen());
}

TEST(CanopyApplication, ExceptionDisplayText) {
  struct Case {
    const wchar_t* message;
    const wchar_t* shown;
  };
  // A full stop is added only to a text that lacks one, and an empty message stays empty.
  const Case cases[] = {
      {L"Cannot create the window", L"Cannot create the window."},
      {L"Already a sentence.", L"Already a sentence."},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(vcl::ExceptionDisplayText(c.message), c.shown);

  // The list of shown exceptions outlives a single test, so it is emptied before the count of one
  // is checked and again afterwards.
  vcl::headless::ResetApplication();
  vcl::Application->ShowException(vcl::Exception(L"Out of windows"));
  ASSERT_EQ(vcl::headless::ShownExceptions().size(), 1u);
  EXPECT_EQ(vcl::headless::ShownExceptions()[0], L"Out of windows.");
  vcl::headless::ResetApplication();
}

TEST(CanopyApplication, TitleIsTheProgramName) {
  // The title drops both the folder and the extension, while ExeName() returns the full name.
  vcl::headless::SetExeName(L"/opt/sim/valdanecanopy.exe");
  EXPECT_EQ(vcl::Application->Title(), L"valdanecanopy");
  EXPECT_EQ(vcl::Application->ExeName(), L"/opt/sim/valdanecanopy.exe");
}

// Owners destroy what they own; a component destroyed first leaves its owner's
// list. The leak checker catches anything left behind.
TEST(CanopyComponents, OwnershipFollowsTheOwner) {
  auto owner = std::make_unique<vcl::TForm>(nullptr);
  auto* first = new vcl::TComponent(owner.get());
  // This one belongs to first, not to the form, so the form lists two components and not three.
  auto* second = new vcl::TComponent(first);
  auto* third = new vcl::TComponent(owner.get());
  ASSERT_EQ(owner->Components().size(), 2u);
  EXPECT_EQ(owner->Components()[0], first);
  EXPECT_EQ(owner->Components()[1], third);
  EXPECT_EQ(second->Owner(), first);
  // The destroyed component must leave the list, or the form would delete it a second time at the
  // reset below.
  delete third;
  ASSERT_EQ(owner->Components().size(), 1u);
  EXPECT_EQ(owner->Components()[0], first);
  // This destroys first, and second through it; both raw pointers dangle from here on.
  owner.reset();
}

}  // namespace
