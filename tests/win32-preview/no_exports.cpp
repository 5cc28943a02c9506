// A 32-bit DLL that loads but is no gauge module: it exports neither
// Linkage nor ImportTable.
#include <windows.h>

extern "C" {
__declspec(dllexport) int SomethingElse = 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
