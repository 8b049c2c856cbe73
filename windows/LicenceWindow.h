#pragma once
#include <windows.h>

#include "Status.h"

namespace vq {

struct WindowSpec;

// The terms of use, shown modally on every start before MainWindow appears. "同意" and the close
// command lead on to MainWindow; "不同意" asks for the destruction of the licence window and then
// of mainWindow, which ends the program. Returns success once the licence window has been
// destroyed; otherwise the reason it could not be opened (nothing has been agreed to).
[[nodiscard]] Status OpenLicenceWindow(HWND mainWindow);

// The window's layout, for the tests of its look.
const WindowSpec& LicenceWindowSpec();

}  // namespace vq
