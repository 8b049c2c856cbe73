#pragma once
// What each window of the program keeps from its creation to its destruction, how a window is
// known for one of the program's, how its end is asked for and what it gives back then, and the
// count of the windows that exist, by which the program ends. Everything in windows/ above the
// controls uses it; it uses nothing of theirs.
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "Bitmap.h"
#include "Layout.h"
#include "Owners.h"

namespace vq {

// The window class of the program's frames (registered by RegisterWindowClasses, Frame.h).
constexpr wchar_t kWindowClass[] = L"VelquarinWindow";

// True when the window is one of the program's own frames (not a message box, not a control).
bool IsProgramWindow(HWND window);

struct WindowState {
    const WindowSpec* spec = nullptr;
    int dpi = 96;                                          // the DPI the window is laid out for
    std::vector<HWND> controls;                            // in layout order
    std::vector<std::unique_ptr<GdiObject<HFONT>>> fonts;  // one per control, may be empty
    bool picturesDecoded = false;
    bool backdropOk = false;
    DecodedPicture backdrop;
    std::vector<std::pair<bool, DecodedPicture>> pictures;  // per control: decoded picture of a picture box
    GdiObject<HBITMAP> buffer;                              // the composed client area
    SIZE bufferSize{};
    HWND savedFocus = nullptr;
    std::vector<std::pair<HWND, bool>> disabled;  // windows this one disabled as a modal window
    HWND returnTo = nullptr;                      // the window that was active when it opened
};

// The state of one of the program's windows; null before its creation and after its destruction.
WindowState* StateOf(HWND window);

// At the first message of a window (WM_NCCREATE): its state is made and it counts as live.
void AttachState(HWND window, const WindowSpec& spec);
// At the last message of a window (WM_NCDESTROY): its state goes, and when it was the last window
// and the end of the program is armed, the quit message is posted.
void DetachState(HWND window);

// Asks for the destruction of a window; it happens later, in the message loop, in the order asked.
void RequestDestroy(HWND window);

// Posted by RequestDestroy: the window gives back what it disabled and is destroyed.
constexpr UINT kRequestDestroyMessage = WM_APP + 1;

// Gives back to the windows a modal window disabled what they had, and hands activation back to
// the window that was active when it opened; before the modal window goes.
void GiveBackDisabled(HWND modal);

// Number of the program's windows that exist.
int LiveWindowCount();
// From now on, the destruction of the last window posts the quit message.
void ArmEndOfProgram();

}  // namespace vq
