#pragma once
// Small helpers for the host tests: whole files in and out.
#include "tools/payload/Bytes.h"

#include <fstream>
#include <iterator>
#include <string>

namespace vq::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
