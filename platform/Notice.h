#pragma once
#include <string>

#include "Status.h"

namespace vq {

// The one way the installer reports anything: a system message box with OK alone, no icon,
// no owner, task-modal. Texts are UTF-8.
void ShowNotice(const char* text, const char* title);
void ShowNotice(const std::wstring& text, const std::wstring& title);

// A failure notice: what could not be done to which file (by its path relative to the game
// folder), and the system's reason with its error number. A refusal (access denied) to a program
// without administrator rights adds how to run it with them.
void ShowFailure(const char* title, const char* action, const wchar_t* relative, Status status);
// The same, followed by a paragraph of its own (what became of the changes made before).
void ShowFailure(const char* title, const char* action, const wchar_t* relative, Status status,
                 const std::wstring& afterword);
// A path relative to the game folder as the player knows it: without its leading backslash.
std::wstring ShownPath(const std::wstring& relative);
// "<reason>（错误代码 <n>）": the system's reason for a failure with its error number.
std::wstring ReasonWithCode(Status status);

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
