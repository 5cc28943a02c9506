// Headless side of the form library, for the native tests: forms and controls
// keep their state in memory, a press is a call of the button's Click, and the
// file services are the POSIX ones on UTF-8 names.
#include "canopy/vcl/vcl_headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>

#include "canopy/vcl/paths.h"
#include "canopy/vcl/vcl.h"

namespace vcl {

// --- Controls and forms

TControl::~TControl() = default;
void TControl::SetCaption(const String& caption) { caption_ = caption; }
void TControl::SetEnabled(bool enabled) { enabled_ = enabled; }

TLabel::TLabel(TForm* parent, const TControlProperties& properties)
    : TControl(parent, properties), alignment_(properties.Alignment), auto_size_(properties.AutoSize) {}

TButton::TButton(TForm* parent, const TControlProperties& properties)
    : TControl(parent, properties), OnClick(properties.OnClick), tab_order_(properties.TabOrder) {}

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}
// Destroys the controls while the form they point to as parent is still whole. The base destructor
// repeats the call and finds the list empty.
TForm::~TForm() { DestroyComponents(); }
void TForm::ApplyDesign(const TFormProperties& design) { design_ = design; }
void TForm::DesignLoaded() {}
void TForm::Show() { visible_ = true; }

// Closing the main form only marks the application as terminated; the form stays alive and its
// visible flag is unchanged. Any other form is just hidden.
void TForm::Close() {
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  visible_ = false;
}

// --- The application

namespace {

class HeadlessApplication : public TApplication {
 public:
  // Returns the application to its starting state between tests. It deletes the forms it owns, so
  // pointers to them are dead afterwards; exe_name and the replaced resources are kept.
  void Reset() {
    DestroyComponents();
    main_form_ = nullptr;
    terminated_ = false;
    shown_exceptions.clear();
  }
  String exe_name;
  std::vector<String> shown_exceptions;
};

HeadlessApplication application;

}  // namespace

// The extern declaration in vcl.h gives this pointer external linkage; a const at namespace scope
// would otherwise be private to this file.
TApplication* const Application = &application;

void TApplication::Initialize() {}

// With no message source, the tests themselves press the buttons.
void TApplication::Run() {
  // Returns at once, unlike a message loop, and does nothing when no form was created.
  if (main_form_) main_form_->Show();
}

void TApplication::Terminate() { terminated_ = true; }

void TApplication::ShowException(const Exception& exception) {
  // Recorded as the user would see it, full stop included, until Reset clears the list.
  application.shown_exceptions.push_back(ExceptionDisplayText(exception.Message()));
}

String TApplication::ExeName() const { return application.exe_name; }

namespace headless {

void SetExeName(const String& exe_name) { application.exe_name = exe_name; }
void ResetApplication() { application.Reset(); }
const std::vector<String>& ShownExceptions() { return application.shown_exceptions; }

namespace {

// New entries go to the back, and ProgramResource searches from there, so the latest replacement
// of a name wins.
std::vector<std::pair<String, std::string>> replaced_resources;

// Resource names compare as Windows compares them: without regard to case.
bool same_resource_name(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) { return towupper(x) == towupper(y); });
}

}  // namespace

ReplacedResource::ReplacedResource(const String& name, std::string bytes) : name_(name) {
  replaced_resources.emplace_back(name, std::move(bytes));
}

ReplacedResource::~ReplacedResource() {
  // Matches the exact name given to the constructor, although lookups ignore case.
  std::erase_if(replaced_resources, [&](const auto& replaced) { return replaced.first == name_; });
}

std::string ToUtf8(std::wstring_view text) {
  std::string result;
  for (const wchar_t wide : text) {
    auto code = static_cast<char32_t>(wide);
    // Surrogates and values above 0x10FFFF have no UTF-8 form, so U+FFFD takes their place. A
    // negative wchar_t becomes a huge char32_t and is caught by the same test.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
      result += static_cast<char>(code);
    } else if (code < 0x800) {
      result += static_cast<char>(0xC0 | (code >> 6));
      result += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      result += static_cast<char>(0xE0 | (code >> 12));
      result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      result += static_cast<char>(0xF0 | (code >> 18));
      result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return result;
}

String FromUtf8(std::string_view text) {
  String result;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length of the sequence. Zero marks a byte that
    // cannot start one, such as a stray continuation byte.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) {
      result += L'\uFFFD';
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead: for three bytes 0x7F >> 3 is 0x0F, so E2
    // leaves 2, and the bytes 82 AC complete 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    result += valid ? static_cast<wchar_t>(code) : L'\uFFFD';
    // After a broken sequence only the lead byte is skipped, so the next one is read afresh: C3
    // followed by 'A' gives U+FFFD and then A, not a lost letter.
    i += valid ? length : 1;
  }
  return result;
}

}  // namespace headless

// --- Resources

std::optional<std::string_view> ProgramResource(const String& name) {
  // Replacements come before the embedded resources, so a test can stand in its own text for a
  // form's design. The view returned points into the replacement's stored string, so it must not
  // be kept once the list changes.
  for (auto replaced = headless::replaced_resources.rbegin(); replaced != headless::replaced_resources.rend();
       ++replaced) {
    if (headless::same_resource_name(replaced->first, name)) return replaced->second;
  }
  for (const headless::EmbeddedResource& resource : headless::kProgramResources) {
    if (headless::same_resource_name(resource.name, name)) return resource.bytes;
  }
  return std::nullopt;
}

// --- Files

String ExtractFilePath(const String& file_name) { return FolderOf(file_name, kPosixPathDelimiters); }

// A failed open leaves file_ null, which IsOpen reports; nothing is thrown.
TInputFile::TInputFile(const String& path) : file_(std::fopen(headless::ToUtf8(path).c_str(), "rb")) {}

TInputFile::~TInputFile() {
  if (file_) std::fclose(file_);
}

bool RenameFile(const String& old_name, const String& new_name) {
  const std::string from = headless::ToUtf8(old_name);
  const std::string to = headless::ToUtf8(new_name);
  // The kernel checks the target and renames in one step, so no other process can create the new
  // name in between.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors, a flag or a call that is not supported, lead to the fallback. Others,
  // such as a taken new name or a missing old one, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link refuses an
  // existing target just the same.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  // For a moment the file has both names. If the old one cannot be removed, the new one is taken
  // away again, so that a false result leaves the file under its old name.
  if (unlink(from.c_str()) != 0) {
    unlink(to.c_str());
    return false;
  }
  return true;
}

}  // namespace vcl
