// A stand-in for the game in the tests of the running-game check: copied into a folder as
// gta_sa.exe or gta_cn.exe and started from there, it does nothing but stay running (until the
// test ends it, or for ten minutes at most).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(10 * 60 * 1000);
    return 0;
}
