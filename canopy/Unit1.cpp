// The canopy reflections tool's form: its design, and the logic behind it.
#include "canopy/Unit1.h"

namespace {

constexpr wchar_t kBitmapName[] = L"canopy_t.bmp";
constexpr wchar_t kDisabledSuffix[] = L"p";
constexpr wchar_t kStatusOn[] = L"Reflections currently ON";
constexpr wchar_t kStatusOff[] = L"Reflections currently OFF";

constexpr vcl::TControlDesign<TForm1> kForm1Controls[] = {
    {.Label = &TForm1::Label1,
     .Left = 16,
     .Top = 8,
     .Width = 313,
     .Height = 17,
     .Alignment = vcl::taCenter,
     .Caption = L"Label1"},
    {.Button = &TForm1::Button1,
     .Left = 16,
     .Top = 32,
     .Width = 313,
     .Height = 33,
     .Caption = L"Disable Valdane canopy reflections",
     .TabOrder = 0,
     .OnClick = &TForm1::Button1Click},
    {.Button = &TForm1::Button2,
     .Left = 16,
     .Top = 72,
     .Width = 313,
     .Height = 33,
     .Caption = L"Enable Valdane canopy reflections",
     .TabOrder = 1,
     .OnClick = &TForm1::Button2Click},
    {.Button = &TForm1::Button3,
     .Left = 120,
     .Top = 120,
     .Width = 113,
     .Height = 25,
     .Caption = L"Exit",
     .TabOrder = 2,
     .OnClick = &TForm1::Button3Click},
};

// A fixed-size dialog, centred when shown, so Left and Top never take effect.
constexpr vcl::TFormDesign<TForm1> kForm1 = {
    .Form = {.ClassName = L"TForm1",
             .Left = 397,
             .Top = 335,
             .ClientWidth = 343,
             .ClientHeight = 156,
             .BorderStyle = vcl::bsDialog,
             .Caption = L"Valdane Canopy Reflections",
             .Position = vcl::poScreenCenter,
             .Font = {.Charset = vcl::kDefaultCharset,
                      .Color = vcl::clWindowText,
                      .Height = -11,
                      .Name = L"MS Sans Serif",
                      .Style = {}},
             .PixelsPerInch = 96},
    .Controls = kForm1Controls,
};

}  // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1(vcl::TComponent* Owner) : TForm(Owner) {
  vcl::LoadDesign(*this, kForm1);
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
