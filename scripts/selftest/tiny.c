/* Minimal DLL built with -nostdlib: no CRT, no imports.  It proves that a
 * module with only exported data and a stdcall function loads under Wine,
 * the way gauge modules are loaded by name. */
#include <windows.h>

__declspec(dllexport) const int tiny_magic = 0x5A17;

__declspec(dllexport) int __stdcall tiny_add(int a, int b)
{
    return a + b;
}

/* Entry point named explicitly on the link line (-e), as there is no CRT. */
BOOL WINAPI DllEntry(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
    (void)inst;
    (void)reason;
    (void)reserved;
    return TRUE;
}
