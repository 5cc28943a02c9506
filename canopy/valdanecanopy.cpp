// Program entry of the canopy reflections tool.
#include <windows.h>

#include "canopy/Unit1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(&Form1);
    vcl::Application->Run();
  } catch (const vcl::Exception& exception) {
    vcl::Application->ShowException(exception);
  }
  return 0;
}
