// The installer's own test of whether the game folder can be written, on a folder of the test's
// choosing:
//   folderprobe <folder>
// prints "writable" or "not writable" (the answer the installer would act on at start-up).
#include <windows.h>

#include <cstdio>

#include "GameFolder.h"
#include "Steps.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: folderprobe <folder>\n", stderr);
        return 1;
    }
    vq::seams::SetRunDirectory(argv[1]);
    std::puts(vq::GameFolderWritable() ? "writable" : "not writable");
    return 0;
}
