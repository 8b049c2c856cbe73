#pragma once
#include <string>

#include "Status.h"

namespace vq {

// How the installer reports anything; no other code of it shows a message box. Texts are UTF-8.
// Three notices tell of a failure: ShowFileFailure (an operation could not do something to a file
// of the game folder), ShowCannotStart (the program ends before its windows are up) and, in
// windows/Barrier.h, ShowStepNotDone (a step of the windows was not done; the program goes on).

// A notice: a system message box with OK alone, no icon, no owner, task-modal.
void ShowNotice(const char* text, const char* title);
void ShowNotice(const std::wstring& text, const std::wstring& title);

// The notice after which the program ends, when it cannot start: the text, then the system's
// reason with its error number; a system message box with OK alone and the error icon, no owner.
// Never throws, even when showing the notice fails in turn.
void ShowCannotStart(const char* text, const char* title, Status status) noexcept;

// A failure notice: what could not be done to which file (by its path relative to the game
// folder), and the system's reason with its error number. A refusal (access denied) to a program
// without administrator rights adds how to run it with them.
void ShowFileFailure(const char* title, const char* action, const wchar_t* relative, Status status);
// The same, followed by a paragraph of its own (what became of the changes made before).
void ShowFileFailure(const char* title, const char* action, const wchar_t* relative, Status status,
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
