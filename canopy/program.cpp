// The canopy reflections tool's program body.
#include "canopy/program.h"

#include "canopy/Unit1.h"

int RunProgram() {
  try {
    vcl::Application->Initialize();
    // Creating the form loads its design, so an Exception from a faulty design reaches the catch
    // below.
    vcl::Application->CreateForm(&Form1);
    vcl::Application->Run();
  } catch (const vcl::Exception& exception) {
    vcl::Application->ShowException(exception);
  }
  return 0;
}
