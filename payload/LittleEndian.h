#pragma once
// Little-endian numbers in bytes: the one set of readers and writers, for the installer (the
// payload envelopes, the pictures, the bitmap headers) and the host tools (every format they
// write and read). Readers take a pointer to bytes the caller has checked are there. Writers
// append to (or patch) a growing buffer and check their preconditions: a value that does not fit
// its field, or a patch outside the buffer, throws std::length_error naming the value and the
// field, so that no tool ever writes a number cut short.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace vq {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
constexpr int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

// The value as a field of type To; throws when it does not fit (negative, or too large).
template <class To, class From>
To FitField(From value) {
    static_assert(std::is_integral_v<From> && std::is_unsigned_v<To>, "an integer into an unsigned field");
    if constexpr (std::is_signed_v<From>) {
        if (value < 0)
            throw std::length_error("the value " + std::to_string(value) + " does not fit a " +
                                    std::to_string(8 * sizeof(To)) + "-bit unsigned field");
    }
    if (static_cast<std::make_unsigned_t<From>>(value) > std::numeric_limits<To>::max())
        throw std::length_error("the value " + std::to_string(value) + " does not fit a " +
                                std::to_string(8 * sizeof(To)) + "-bit unsigned field");
    return static_cast<To>(value);
}

template <class T>
void PutU8(Bytes& b, T v) {
    b.push_back(FitField<uint8_t>(v));
}
template <class T>
void PutU16(Bytes& b, T v) {
    const uint16_t x = FitField<uint16_t>(v);
    b.push_back(static_cast<uint8_t>(x));
    b.push_back(static_cast<uint8_t>(x >> 8));
}
template <class T>
void PutU32(Bytes& b, T v) {
    const uint32_t x = FitField<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Overwrites the bytes of a field at `at`, which must lie inside the buffer.
template <class Field, class T>
void SetField(Bytes& b, size_t at, T v) {
    const Field x = FitField<Field>(v);
    if (at > b.size() || b.size() - at < sizeof(Field))
        throw std::length_error("a " + std::to_string(8 * sizeof(Field)) + "-bit field at " + std::to_string(at) +
                                " lies outside a buffer of " + std::to_string(b.size()) + " bytes");
    for (size_t i = 0; i < sizeof(Field); ++i) b[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
template <class T>
void SetU16(Bytes& b, size_t at, T v) {
    SetField<uint16_t>(b, at, v);
}
template <class T>
void SetU32(Bytes& b, size_t at, T v) {
    SetField<uint32_t>(b, at, v);
}

}  // namespace vq
