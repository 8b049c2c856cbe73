/*
 * Converts UTF-8 to UTF-16 in two passes, first sizing and then converting, and returns empty for
 * null, empty or invalid input.
 */
#include "Text.h"

#include <windows.h>

namespace vq {

std::wstring Widen(const char* utf8) {
    if (!utf8 || !*utf8) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

}  // namespace vq
