#pragma once
// UTF-8 as the assets hold it: where each character ends, and its code point.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// Bytes of the character that begins with this lead byte: 1 to 4.
constexpr size_t Utf8Length(uint8_t lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The characters of a text, each as its UTF-8 bytes (the last may be cut short with the text).
inline std::vector<std::string> SplitUtf8(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); i += Utf8Length(static_cast<uint8_t>(text[i])))
        out.push_back(text.substr(i, Utf8Length(static_cast<uint8_t>(text[i]))));
    return out;
}

// The code point of the character at the start of `bytes` (as much of it as there is).
inline uint32_t DecodeUtf8Character(const std::string& bytes) {
    if (bytes.empty()) return 0;
    const auto lead = static_cast<uint8_t>(bytes[0]);
    const size_t n = Utf8Length(lead);
    uint32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t k = 1; k < n && k < bytes.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(bytes[k]) & 0x3F);
    return cp;
}

}  // namespace vq
