#pragma once
// The font window: a preview of the fonts, one button for each, and a way back.

namespace vq {

struct WindowSpec;

// The action of MainWindow's "更换中文字体": opens FontWindow modally when the patch's loader is
// in the game folder, and otherwise says that the patch is not installed. Returns when the window
// has been closed, or, when it cannot be opened, once a notice has said why.
void OpenFontWindow();

// The window's layout, for the tests of its look.
const WindowSpec& FontWindowSpec();

}  // namespace vq
