// Another program holding a game file, as a virus scanner, an indexer or a sync client does:
//   holdfile <path> <milliseconds>
// opens the file with no sharing (no other program may read, write, move or remove it while it is
// open), prints "held" on a line of its own, keeps it open for the given time (-1: until it is
// ended), closes it and prints "released". Exit code 2 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: holdfile <path> <milliseconds>\n", stderr);
        return 1;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holdfile: cannot open (error %lu)\n", GetLastError());
        return 2;
    }
    std::puts("held");
    std::fflush(stdout);
    const long ms = std::wcstol(argv[2], nullptr, 10);
    Sleep(ms < 0 ? INFINITE : static_cast<DWORD>(ms));
    CloseHandle(file);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}
