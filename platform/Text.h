#pragma once
// Texts live as UTF-8 in the source and reach Windows as UTF-16.
#include <string>

namespace vq {

std::wstring Widen(const char* utf8);

}  // namespace vq
