/*
 * Describes the main window as data: four buttons, a red label, a tab order, a click handler and a
 * creation step, gathered in kMainWindow. CreateMainWindow builds it with no owner, runs the
 * creation step (the licence window), and shows the window only if it still exists afterwards.
 */
#include "MainWindow.h"

#include <iterator>

#include "AboutWindow.h"
#include "FontWindow.h"
#include "Frame.h"
#include "LicenceWindow.h"
#include "Modal.h"
#include "Operations.h"

namespace vq {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A control is found by its first text. OnClick and kFocusOrder use these names, and the label's
// name is in neither, so it never takes focus or acts on a click.
constexpr ControlSpec kLayout[] = {
    Button("安装汉化", "安装汉化", 16, 16, 100, 50, 12),
    Button("卸载汉化", "卸载汉化", 128, 16, 100, 50, 12),
    Button("更换中文字体", "更换中文字体", 40, 80, 152, 50, 12),
    Button("关于", "关于", 464, 280, 100, 34, 12),
    Label("不支持", "本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", 8, 128, 440, 32, 14, FW_NORMAL, kRed),
};

constexpr const char* kFocusOrder[] = {"安装汉化", "卸载汉化", "更换中文字体", "关于"};

void OnClick(HWND, const ControlSpec& control) {
    if (Is(control, "安装汉化")) InstallPatch();
    if (Is(control, "卸载汉化")) UninstallPatch();
    if (Is(control, "更换中文字体")) OpenFontWindow();
    if (Is(control, "关于")) OpenAboutWindow();
}

// Before MainWindow is first shown: the licence, on every start. A refusal has already asked for
// MainWindow's destruction when this returns.
void OnCreated(HWND window) { OpenLicenceWindow(window); }

constexpr WindowSpec kMainWindow = {
    "VelquarinDUVA6 - Quenmarro", 570, 344, PictureId::MainBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, OnCreated},
};

}  // namespace

const WindowSpec& MainWindowSpec() { return kMainWindow; }

HWND CreateMainWindow() {
    HWND w = CreateFromSpec(kMainWindow, nullptr);
    if (!w) return nullptr;
    kMainWindow.behaviour.onCreated(w);
    // A refused licence has destroyed the window by now, so the caller gets null and nothing is
    // shown.
    if (!IsWindow(w)) return nullptr;
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return w;
}

}  // namespace vq
