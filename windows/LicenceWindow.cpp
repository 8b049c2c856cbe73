/*
 * Builds the licence window from a constant layout table and shows it modally through OpenModal.
 * Clicks reach OnClick by the control's enum value. Agree and Refuse both ask for the window's
 * destruction, and Refuse also asks for that of the window in g_mainWindow, which
 * OpenLicenceWindow sets only around the nested loop. The label cases do nothing.
 */
#include "LicenceWindow.h"

#include <iterator>

#include "Modal.h"
#include "WindowState.h"

namespace vq {
namespace {

enum class Control { Notice, Refuse, Body4, Body3, Body2, Body1, Heading, Agree };

// The first row lies on top.
constexpr ControlSpec kLayout[] = {
    Label(Control::Notice, "透明标签1", "请将本程序放置在圣安地列斯游戏目录下！", 120, 168, 400, 32, 19, FW_BOLD,
          kRed),
    Button(Control::Refuse, "协议不同意", "不同意", 296, 240, 112, 56, 14),
    Label(Control::Body4, "正文4", "任何其他个人或组织严禁盗用或将其用于商业用途。", 24, 144, 512, 15, 14, FW_BOLD,
          kRed),
    Label(Control::Body3, "正文3", "Quenmarro概不负责。其他相关内容的所有权利归其各自的所有者所有。", 24, 112, 512,
          15, 14, FW_BOLD, kRed),
    Label(Control::Body2, "正文2", "仅供个人学习使用，请于下载后24小时内删除。对使用本软件造成的任何后果，", 24, 80,
          552, 15, 14, FW_BOLD, kRed),
    Label(Control::Body1, "正文1", "Quenmarro保留Velquarin汉化补丁的所有权利，", 24, 48, 584, 15, 14, FW_BOLD, kRed),
    Label(Control::Heading, "标题", "Velquarin许可协议 - By:Quenmarro", 64, -16, 504, 56, 19, FW_BOLD, kRed),
    Button(Control::Agree, "协议同意", "同意", 168, 240, 108, 56, 14),
};
// Fails the build unless each of the eight enum values, 0 to 7, has exactly one row.
static_assert(EachControlOnce(kLayout));

// Tab cycles between Agree and Refuse; the labels are left out of the order.
constexpr ControlId kFocusOrder[] = {Control::Agree, Control::Refuse};

// The window that a refusal closes as well; set for as long as the licence window is open.
HWND g_mainWindow = nullptr;

void OnClick(HWND window, const ControlSpec& control) {
    switch (ControlOf<Control>(control)) {
    case Control::Agree:
        RequestDestroy(window);
        break;
    case Control::Refuse:
        RequestDestroy(window);
        if (g_mainWindow) RequestDestroy(g_mainWindow);
        break;
    case Control::Notice:
    case Control::Body4:
    case Control::Body3:
    case Control::Body2:
    case Control::Body1:
    case Control::Heading:
        break;
    }
}

constexpr WindowSpec kLicenceWindow = {
    "Velquarin许可协议 - Quenmarro", 624, 345, PictureId::LicenceBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, nullptr},
};

}  // namespace

const WindowSpec& LicenceWindowSpec() { return kLicenceWindow; }

Status OpenLicenceWindow(HWND mainWindow) {
    g_mainWindow = mainWindow;
    const Status opened = OpenModal(kLicenceWindow);
    // Cleared once the nested loop returns, so g_mainWindow is set only while the licence window
    // can be clicked.
    g_mainWindow = nullptr;
    return opened;
}

}  // namespace vq
