// Program entry of the canopy reflections tool.
#include <windows.h>

#include "canopy/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProgram(); }
