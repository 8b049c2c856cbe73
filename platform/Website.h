#pragma once
#include <string>

namespace vq {

// The group's website, shown in the About window and opened after an install.
constexpr char kWebsiteAddress[] = "http://www.quenmarro.example/";

// Has the system's URL handler open the address in the default browser, through the shell's
// automation object; returns at once and reports nothing, whatever becomes of it.
void OpenWebsite(const char* address);

}  // namespace vq
