// The canopy reflections tool's window: it shows whether the canopy bitmap
// lies in the tool's own folder under its working name, and renames it to
// switch the reflections off and on again.
#pragma once

#include "canopy/vcl/vcl.h"

class TForm1 : public vcl::TForm {
 public:  // the form's components and handlers, bound by its design
  vcl::TLabel* Label1 = nullptr;
  vcl::TButton* Button1 = nullptr;  // disable reflections
  vcl::TButton* Button2 = nullptr;  // enable reflections
  vcl::TButton* Button3 = nullptr;  // exit
  void Button1Click(vcl::TObject* Sender);
  void Button2Click(vcl::TObject* Sender);
  void Button3Click(vcl::TObject* Sender);

  explicit TForm1(vcl::TComponent* Owner);

 private:
  void RefreshStatus();

  // Built once from the program's own path, never from the working folder.
  vcl::String folder_path_;
  vcl::String bitmap_path_;    // reflections on while this opens
  vcl::String disabled_path_;  // where the bitmap lies while they are off
};

extern TForm1* Form1;
