#include "FontWindow.h"

#include <iterator>

#include "Frame.h"
#include "Modal.h"
#include "Notice.h"
#include "Operations.h"

namespace vq {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// In z-order: the first row lies on top. The heading begins above the client area on purpose;
// its line of text is centred inside it.
constexpr ControlSpec kLayout[] = {
    Button("默认", "默认", 24, 232, 568, 32, 14),
    Button("返回", "返回", 552, 272, 56, 32, 14),
    Button("方正综艺", "方正综艺(高清)", 416, 272, 108, 32, 14),
    Button("华文琥珀", "华文琥珀(高清)", 288, 272, 108, 32, 14),
    Button("浪漫雅圆", "浪漫雅圆(高清)", 152, 272, 108, 32, 14),
    Picture("字体预览", 24, 32, 568, 200, PictureId::FontPreviewPicture),
    Label("标题", "Velquarin字体更换 - By:Quenmarro", 64, -16, 504, 56, 19, FW_BOLD, kBlack),
    Button("兼容标清", "兼容标清", 16, 272, 108, 32, 14),
};

constexpr const char* kFocusOrder[] = {"兼容标清", "浪漫雅圆", "华文琥珀", "方正综艺", "返回", "默认"};

// Which font each button writes.
struct FontButton {
    const char* name;
    FontVariant variant;
};

constexpr FontButton kFontButtons[] = {
    {"兼容标清", FontVariant::CompatibleSd},
    {"浪漫雅圆", FontVariant::LangmanYayuan},
    {"华文琥珀", FontVariant::HuawenHupo},
    {"方正综艺", FontVariant::FangzhengZongyi},
    {"默认", FontVariant::Default},
};

// The window stays open after a font is written, so that several can be tried in turn.
void OnClick(HWND window, const ControlSpec& control) {
    if (Is(control, "返回")) {
        RequestDestroy(window);
        return;
    }
    for (const FontButton& button : kFontButtons)
        if (Is(control, button.name)) ReplaceFont(button.variant);
}

constexpr WindowSpec kFontWindow = {
    "Velquarin字体更换 - Quenmarro", 624, 345, PictureId::FontBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, nullptr},
};

}  // namespace

const WindowSpec& FontWindowSpec() { return kFontWindow; }

void OpenFontWindow() {
    // Only the loader is looked for: the window opens whatever text or font files are there.
    if (!PatchInstalled()) {
        ShowNotice("程序检测到你没有安装汉化补丁，无法字体更换！", "找不到相关文件");
        return;
    }
    OpenModal(kFontWindow);
}

}  // namespace vq
