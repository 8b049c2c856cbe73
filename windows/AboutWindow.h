#pragma once

namespace vq {

struct WindowSpec;

// Who made the localisation, the systems it runs on and the group's website, opened modally from
// MainWindow's "关于". A left-button press on the website line opens the site; "返回" and the
// close command close the window. Returns once the window has been destroyed, or, when it cannot
// be opened, once a notice has said why.
void OpenAboutWindow();

// The window's layout, for the tests of its look.
const WindowSpec& AboutWindowSpec();

}  // namespace vq
