// A 32-bit DLL whose entry routine refuses to load: the viewer must name it
// and the reason, and draw the rest of the panel.
#include <windows.h>

extern "C" {
__declspec(dllexport) int Linkage = 0;
__declspec(dllexport) int ImportTable = 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) { return reason != DLL_PROCESS_ATTACH; }
