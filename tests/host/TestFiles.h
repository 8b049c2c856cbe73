#pragma once
// Small helpers for the host tests: whole files in and out.
#include "tools/payload/Bytes.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vq::test {

// A work folder of this test process's own below the build's test folder: CTest runs the tests
// of one program as separate processes at once, and each sets its folder up from nothing.
inline std::filesystem::path WorkFolder(const std::string& name) {
    return std::filesystem::path(VQ_TEST_WORK_DIR) / (name + "-" + std::to_string(getpid()));
}

// In one read: the tests read every block, and byte by byte this code, built unoptimised, took
// seconds for them.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    return in ? text : std::string();
}
inline Bytes ReadBytes(const std::string& path) {
    const std::string s = ReadText(path);
    return {s.begin(), s.end()};
}
inline void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace vq::test
