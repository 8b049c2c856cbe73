// Another program holding a game file, as a virus scanner, an indexer or a sync client does:
//   holdfile <path> <milliseconds>
// opens the file with no sharing (no other program may read, write, move or remove it while it is
// open), prints "held" on a line of its own, keeps it open for the given time (-1: until its
// standard input ends, which is how the tests let it go at the moment they choose), closes it and
// prints "released". Exit code 2 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// Returns once standard input has ended (closed by the other side) or cannot be read.
void WaitForEndOfInput() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
}

}  // namespace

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
    if (ms < 0)
        WaitForEndOfInput();
    else
        Sleep(static_cast<DWORD>(ms));
    CloseHandle(file);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}
