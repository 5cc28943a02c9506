// The canopy reflections tool's form: the logic behind its design, which
// Unit1.dfm holds.
#include "canopy/Unit1.h"

namespace {

constexpr wchar_t kBitmapName[] = L"canopy_t.bmp";
constexpr wchar_t kDisabledSuffix[] = L"p";
constexpr wchar_t kStatusOn[] = L"Reflections currently ON";
constexpr wchar_t kStatusOff[] = L"Reflections currently OFF";

// What the form's design (Unit1.dfm, the resource TForm1) may name.
constexpr vcl::TPublishedField<TForm1> kFields[] = {
    {L"Label1", vcl::BindPublished<&TForm1::Label1>},
    {L"Button1", vcl::BindPublished<&TForm1::Button1>},
    {L"Button2", vcl::BindPublished<&TForm1::Button2>},
    {L"Button3", vcl::BindPublished<&TForm1::Button3>},
};
constexpr vcl::TPublishedMethod<TForm1> kMethods[] = {
    {L"Button1Click", &TForm1::Button1Click},
    {L"Button2Click", &TForm1::Button2Click},
    {L"Button3Click", &TForm1::Button3Click},
};
constexpr vcl::TFormClass<TForm1> kTForm1 = {.ClassName = L"TForm1", .Fields = kFields, .Methods = kMethods};

}  // namespace

TForm1* Form1 = nullptr;

// The designed form is loaded first, so a faulty design stops the tool before
// it looks at any file.
TForm1::TForm1(vcl::TComponent* Owner) : TForm(Owner) {
  vcl::InitInheritedComponent(*this, kTForm1);
  folder_path_ = vcl::ExtractFilePath(vcl::Application->ExeName());
  bitmap_path_ = folder_path_ + kBitmapName;
  disabled_path_ = bitmap_path_ + kDisabledSuffix;
  RefreshStatus();
}

// Reflections count as on exactly while the bitmap opens for reading; the
// disabled name is never looked at.
void TForm1::RefreshStatus() {
  Button1->SetEnabled(false);
  Button2->SetEnabled(true);
  Label1->SetCaption(kStatusOff);
  const vcl::TInputFile bitmap(bitmap_path_);
  if (!bitmap.IsOpen()) return;
  Button2->SetEnabled(false);
  Button1->SetEnabled(true);
  Label1->SetCaption(kStatusOn);
}

// A rename that fails (source missing, target taken) changes nothing; the
// refresh shows what is there.
void TForm1::Button1Click(vcl::TObject*) {
  vcl::RenameFile(bitmap_path_, disabled_path_);
  RefreshStatus();
}

void TForm1::Button2Click(vcl::TObject*) {
  vcl::RenameFile(disabled_path_, bitmap_path_);
  RefreshStatus();
}

void TForm1::Button3Click(vcl::TObject*) { Close(); }
