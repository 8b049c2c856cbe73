#include "MainWindow.h"

#include <iterator>

#include "AboutWindow.h"
#include "FontWindow.h"
#include "Frame.h"
#include "LicenceWindow.h"
#include "Operations.h"

namespace vq {
namespace {

enum class Control { Install, Uninstall, ChangeFont, About, NotSupported };

constexpr ControlSpec kLayout[] = {
    Button(Control::Install, "安装汉化", "安装汉化", 16, 16, 100, 50, 12),
    Button(Control::Uninstall, "卸载汉化", "卸载汉化", 128, 16, 100, 50, 12),
    Button(Control::ChangeFont, "更换中文字体", "更换中文字体", 40, 80, 152, 50, 12),
    Button(Control::About, "关于", "关于", 464, 280, 100, 34, 12),
    Label(Control::NotSupported, "不支持", "本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", 8, 128, 440,
          32, 14, FW_NORMAL, kRed),
};
static_assert(EachControlOnce(kLayout));

constexpr ControlId kFocusOrder[] = {Control::Install, Control::Uninstall, Control::ChangeFont, Control::About};

void OnClick(HWND, const ControlSpec& control) {
    switch (ControlOf<Control>(control)) {
    case Control::Install:
        InstallPatch();
        break;
    case Control::Uninstall:
        UninstallPatch();
        break;
    case Control::ChangeFont:
        OpenFontWindow();
        break;
    case Control::About:
        OpenAboutWindow();
        break;
    case Control::NotSupported:
        break;
    }
}

// Before MainWindow is first shown: the licence, on every start. A refusal has already asked for
// MainWindow's destruction when this returns; a licence window that cannot be opened fails it (the
// program does not go on without the licence).
Status OnCreated(HWND window) { return OpenLicenceWindow(window); }

constexpr WindowSpec kMainWindow = {
    "VelquarinDUVA6 - Quenmarro", 570, 344, PictureId::MainBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, OnCreated},
};

}  // namespace

const WindowSpec& MainWindowSpec() { return kMainWindow; }

Status CreateMainWindow() {
    HWND w = CreateFromSpec(kMainWindow, nullptr);
    if (!w) return Status::Last();
    if (const Status created = kMainWindow.behaviour.onCreated(w); !created) {
        DestroyWindow(w);
        return created;
    }
    if (!IsWindow(w)) return Status::Ok();  // ended already, by a refusal
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return Status::Ok();
}

}  // namespace vq
