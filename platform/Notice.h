#pragma once
#include <string>

#include "Status.h"

namespace vq {

// The one way the installer reports anything: a system message box with OK alone, no icon,
// no owner, task-modal. Texts are UTF-8.
void ShowNotice(const char* text, const char* title);
void ShowNotice(const std::wstring& text, const std::wstring& title);

// A failure notice: what could not be done to which file (by its path relative to the game
// folder), and the system's reason with its error number.
void ShowFailure(const char* title, const char* action, const wchar_t* relative, Status status);

// The system's own wording for an error code, without a trailing line break.
std::wstring SystemReason(DWORD error);

#ifdef VQ_TEST_SEAMS
// Only in the test build of the library: notices go to the sink instead of a message box.
namespace seams {
using NoticeSink = void (*)(const std::wstring& text, const std::wstring& title);
void SetNoticeSink(NoticeSink sink);
}  // namespace seams
#endif

}  // namespace vq
