#pragma once
// How the host tools write their outputs, the way the installer replaces a game file: the bytes go
// into <path>.vqtmp beside the output, which is closed and then renamed over the output. A tool
// stopped part-way or failing leaves the output as it was (or absent) and no temporary file, so a
// later build never takes a half-written block or picture for a finished one. (The installer also
// flushes the file to the disk before the rename; build outputs need not outlast a power cut.)
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace vq {

// Empty on success; otherwise what failed, with the system's reason.
inline std::string WriteOutputFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".vqtmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return "cannot create " + temporary + ": " + std::strerror(errno);
    const bool written = std::fwrite(data, 1, size, f) == size;
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        const std::string reason = std::strerror(written ? errno : writeError);
        std::remove(temporary.c_str());
        return "cannot write " + temporary + ": " + reason;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return "cannot rename " + temporary + " to " + path + ": " + reason;
    }
    return {};
}

}  // namespace vq
