/*
 * Builds each message the installer shows and sends it to a system message box or, in the test
 * build, to the sink set through the seams. ShowFileFailure and ShowCannotStart build their text
 * from UTF-8 parts widened with Widen, then append ReasonWithCode, which joins SystemReason's
 * wording with the numeric code. ShowFileFailure also asks RunsElevated, so its extra line depends
 * on the token the program runs with.
 */
#include "Notice.h"

#include <windows.h>

#include "Elevation.h"
#include "Text.h"

namespace vq {

#ifdef VQ_TEST_SEAMS
namespace {
// Null unless a test sets it; while it is set, ShowNotice and ShowCannotStart pass their text to
// it and show no box.
seams::NoticeSink g_sink = nullptr;
}  // namespace
void seams::SetNoticeSink(NoticeSink sink) { g_sink = sink; }
#endif

void ShowNotice(const std::wstring& text, const std::wstring& title) {
#ifdef VQ_TEST_SEAMS
    if (g_sink) return g_sink(text, title);
#endif
    // With MB_TASKMODAL and no owner, the calling thread's top-level windows are disabled until OK
    // is pressed.
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
}

void ShowNotice(const char* text, const char* title) { ShowNotice(Widen(text), Widen(title)); }

void ShowCannotStart(const char* text, const char* title, Status status) noexcept {
    // The whole body is inside the try because the function is noexcept: an exception from
    // widening or joining the strings would otherwise end the program.
    try {
        const std::wstring full = Widen(text) + Widen("\n\n原因：") + ReasonWithCode(status);
#ifdef VQ_TEST_SEAMS
        if (g_sink) return g_sink(full, Widen(title));
#endif
        MessageBoxW(nullptr, full.c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
    }
}

std::wstring SystemReason(DWORD error) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // n is the count of characters written, so the buffer is taken by that length; the system
    // allocated it because of FORMAT_MESSAGE_ALLOCATE_BUFFER, hence LocalFree.
    std::wstring reason = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    // System messages end with a line break, and trimming it keeps the error code that
    // ReasonWithCode appends on the same line.
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '))
        reason.pop_back();
    if (reason.empty()) reason = Widen("未知错误");
    return reason;
}

std::wstring ReasonWithCode(Status status) {
    return SystemReason(status.error) + Widen("（错误代码 ") + std::to_wstring(status.error) + Widen("）");
}

std::wstring ShownPath(const std::wstring& relative) {
    // "\data\x.img" becomes "data\x.img"; an empty path, which stands for the game folder itself,
    // stays empty.
    return !relative.empty() && relative[0] == L'\\' ? relative.substr(1) : relative;
}

void ShowFileFailure(const char* title, const char* action, const wchar_t* relative, Status status,
                     const std::wstring& afterword) {
    const std::wstring shown = ShownPath(relative);  // empty for the game folder itself
    std::wstring text = Widen(action) + (shown.empty() ? shown : L" " + shown) + Widen("。\n\n原因：") +
                        ReasonWithCode(status);
    // The hint is added only for an access-denied error in a program without administrator rights,
    // because running elevated again cannot help a program that already has them.
    if (status.error == ERROR_ACCESS_DENIED && !RunsElevated())
        text += L"\n" + Widen("请右键单击本程序，选择“以管理员身份运行”后重试。");
    if (!afterword.empty()) text += L"\n\n" + afterword;
    ShowNotice(text, Widen(title));
}

void ShowFileFailure(const char* title, const char* action, const wchar_t* relative, Status status) {
    ShowFileFailure(title, action, relative, status, std::wstring());
}

}  // namespace vq
