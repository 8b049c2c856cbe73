/* A careless program: loads each DLL named on its command line (names separated by spaces) by
 * its bare name, with the system's default search order, which looks in the program's own folder
 * first. The tests use it to show that a DLL planted there is picked up unless a program guards
 * against it. It imports nothing but kernel32, so that nothing else is loaded at its start. */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, LPWSTR cmd, int show) {
    (void)instance; (void)prev; (void)show;
    int loaded = 0;
    wchar_t name[MAX_PATH];
    for (const wchar_t* p = cmd; *p;) {
        while (*p == L' ') ++p;
        int n = 0;
        while (*p && *p != L' ' && n < MAX_PATH - 1) name[n++] = *p++;
        name[n] = 0;
        if (n && LoadLibraryW(name)) ++loaded;
    }
    return loaded;
}
