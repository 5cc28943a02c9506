/* Self-test for the Wine scripts: console output, exit code, loading a
 * -nostdlib DLL by name, and creating a window that FindWindowA can see. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures;

static void check(int ok, const char *what)
{
    printf("%s - %s\n", ok ? "ok" : "FAIL", what);
    if (!ok)
        failures++;
}

typedef int(__stdcall *add_fn)(int, int);

static void check_dll(void)
{
    HMODULE dll = LoadLibraryA("tiny.dll");
    check(dll != NULL, "LoadLibraryA(tiny.dll)");
    if (!dll)
    {
        printf("# GetLastError=%lu\n", (unsigned long)GetLastError());
        return;
    }

    const int *magic = (const int *)GetProcAddress(dll, "tiny_magic");
    check(magic != NULL && *magic == 0x5A17, "data export tiny_magic");

    /* --add-stdcall-alias exports both the plain and the decorated name. */
    add_fn add = (add_fn)GetProcAddress(dll, "tiny_add");
    check(add != NULL && add(40, 2) == 42, "stdcall export tiny_add");
    add_fn add_dec = (add_fn)GetProcAddress(dll, "tiny_add@8");
    check(add_dec != NULL && add_dec(-1, 1) == 0, "stdcall export tiny_add@8");

    check(FreeLibrary(dll) != 0, "FreeLibrary");
}

static void check_window(void)
{
    static const char cls[] = "ValdaneSelftestWindow";
    static const char title[] = "Valdane selftest";
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = cls;
    check(RegisterClassA(&wc) != 0, "RegisterClassA");

    HWND hwnd = CreateWindowExA(0, cls, title, WS_OVERLAPPEDWINDOW, 10, 10,
                                200, 100, NULL, NULL, wc.hInstance, NULL);
    check(hwnd != NULL, "CreateWindowExA");
    if (!hwnd)
        return;
    ShowWindow(hwnd, SW_SHOW);
    check(FindWindowA(cls, title) == hwnd, "FindWindowA finds the window");
    check(DestroyWindow(hwnd) != 0, "DestroyWindow");
}

int main(int argc, char **argv)
{
    /* Wine's msvcrt fully buffers stdout on a pipe; unbuffered output keeps
     * stdout and stderr in order and survives a crash. */
    setvbuf(stdout, NULL, _IONBF, 0);

    /* "--exit N": only report N as the exit code (tests exit code passing). */
    if (argc == 3 && strcmp(argv[1], "--exit") == 0)
    {
        fprintf(stderr, "hello: exiting with %d\n", atoi(argv[2]));
        return atoi(argv[2]);
    }

    check_dll();
    check_window();

    if (failures == 0)
        printf("1 passed, 0 failed\n");
    else
        printf("0 passed, 1 failed\n");
    return failures == 0 ? 0 : 1;
}
