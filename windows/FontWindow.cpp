#include "FontWindow.h"

#include <iterator>

#include "Barrier.h"
#include "Modal.h"
#include "Notice.h"
#include "Operations.h"
#include "WindowState.h"

namespace vq {
namespace {

enum class Control { Default, Back, FangzhengZongyi, HuawenHupo, LangmanYayuan, Preview, Heading, CompatibleSd };

// In z-order: the first row lies on top. The heading begins above the client area on purpose;
// its line of text is centred inside it. Each font button's row names the texture dictionary it
// writes and the message that names its font.
constexpr ControlSpec kLayout[] = {
    FontButton(Control::Default, "默认", "默认", 24, 232, 568, 32, 14,
               {PayloadId::FontsTxdDefault, "字体成功更换为:默认！"}),
    Button(Control::Back, "返回", "返回", 552, 272, 56, 32, 14),
    FontButton(Control::FangzhengZongyi, "方正综艺", "方正综艺(高清)", 416, 272, 108, 32, 14,
               {PayloadId::FontsTxdFangzhengZongyi, "字体成功更换为:方正综艺！"}),
    FontButton(Control::HuawenHupo, "华文琥珀", "华文琥珀(高清)", 288, 272, 108, 32, 14,
               {PayloadId::FontsTxdHuawenHupo, "字体成功更换为:华文琥珀！"}),
    FontButton(Control::LangmanYayuan, "浪漫雅圆", "浪漫雅圆(高清)", 152, 272, 108, 32, 14,
               {PayloadId::FontsTxdLangmanYayuan, "字体成功更换为:浪漫雅圆！"}),
    Picture(Control::Preview, "字体预览", 24, 32, 568, 200, PictureId::FontPreviewPicture),
    Label(Control::Heading, "标题", "Velquarin字体更换 - By:Quenmarro", 64, -16, 504, 56, 19, FW_BOLD, kBlack),
    FontButton(Control::CompatibleSd, "兼容标清", "兼容标清", 16, 272, 108, 32, 14,
               {PayloadId::FontsTxdCompatibleSd, "字体成功更换为:兼容标清！"}),
};
static_assert(EachControlOnce(kLayout));

constexpr ControlId kFocusOrder[] = {Control::CompatibleSd, Control::LangmanYayuan, Control::HuawenHupo,
                                     Control::FangzhengZongyi, Control::Back, Control::Default};

// The window stays open after a font is written, so that several can be tried in turn.
void OnClick(HWND window, const ControlSpec& control) {
    if (ControlOf<Control>(control) == Control::Back) return RequestDestroy(window);
    if (control.font.message) ReplaceFont(control.font);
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
    if (const Status opened = OpenModal(kFontWindow); !opened) ReportFailure(opened);
}

}  // namespace vq
