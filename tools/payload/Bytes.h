#pragma once
// Byte helpers of the payload writers and readers, over the little-endian numbers of
// payload/LittleEndian.h: writers append to a growing buffer and check their preconditions;
// readers go through a Cursor that checks every access against the end of its buffer and never
// reads past it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "payload/LittleEndian.h"

namespace vq {

inline void PutBytes(Bytes& b, const void* p, size_t n) {
    const auto* s = static_cast<const uint8_t*>(p);
    b.insert(b.end(), s, s + n);
}
inline void PutTag(Bytes& b, const char (&tag)[5]) { PutBytes(b, tag, 4); }
// A fixed-width text field: the text, then `fill` up to the width. A text longer than the field
// throws std::length_error naming it.
inline void PutField(Bytes& b, const std::string& text, size_t width, uint8_t fill = 0) {
    if (text.size() > width)
        throw std::length_error("the name \"" + text + "\" is longer than its " + std::to_string(width) +
                                "-byte field");
    PutBytes(b, text.data(), text.size());
    b.insert(b.end(), width - text.size(), fill);
}
inline void PadTo4(Bytes& b) {
    while (b.size() % 4 != 0) b.push_back(0);
}

// A bounds-checked read position in a byte buffer. Each read first asks Has(n).
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size, size_t pos = 0) : data_(data), size_(size), pos_(pos) {}
    size_t Pos() const { return pos_; }
    size_t Size() const { return size_; }
    bool Has(size_t n) const { return pos_ <= size_ && n <= size_ - pos_; }
    bool Seek(size_t pos) {
        if (pos > size_) return false;
        pos_ = pos;
        return true;
    }
    // Each returns false (and leaves the position) when the bytes are not there.
    bool U8(uint8_t& v) {
        if (!Has(1)) return false;
        v = data_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (!Has(2)) return false;
        v = GetU16(data_ + pos_);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Has(4)) return false;
        v = GetU32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    bool Raw(const uint8_t*& p, size_t n) {
        if (!Has(n)) return false;
        p = data_ + pos_;
        pos_ += n;
        return true;
    }
    // A fixed-width field read as text up to its first zero byte (or its whole width).
    bool Field(std::string& text, size_t width) {
        const uint8_t* p = nullptr;
        if (!Raw(p, width)) return false;
        size_t n = 0;
        while (n < width && p[n] != 0) ++n;
        text.assign(reinterpret_cast<const char*>(p), n);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_;
};

// Printable form of a short byte string for messages: bytes outside 0x20..0x7E as \xNN.
inline std::string Printable(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace vq
