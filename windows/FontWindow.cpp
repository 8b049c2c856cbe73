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
// its line of text is centred inside it.
constexpr ControlSpec kLayout[] = {
    Button(Control::Default, "默认", "默认", 24, 232, 568, 32, 14),
    Button(Control::Back, "返回", "返回", 552, 272, 56, 32, 14),
    Button(Control::FangzhengZongyi, "方正综艺", "方正综艺(高清)", 416, 272, 108, 32, 14),
    Button(Control::HuawenHupo, "华文琥珀", "华文琥珀(高清)", 288, 272, 108, 32, 14),
    Button(Control::LangmanYayuan, "浪漫雅圆", "浪漫雅圆(高清)", 152, 272, 108, 32, 14),
    Picture(Control::Preview, "字体预览", 24, 32, 568, 200, PictureId::FontPreviewPicture),
    Label(Control::Heading, "标题", "Velquarin字体更换 - By:Quenmarro", 64, -16, 504, 56, 19, FW_BOLD, kBlack),
    Button(Control::CompatibleSd, "兼容标清", "兼容标清", 16, 272, 108, 32, 14),
};
static_assert(EachControlOnce(kLayout));

// The font each font button writes: its texture dictionary and the message that names it.
struct FontOfButton {
    Control button;
    FontVariant font;
};
constexpr FontOfButton kFonts[] = {
    {Control::CompatibleSd, {PayloadId::FontsTxdCompatibleSd, "字体成功更换为:兼容标清！"}},
    {Control::LangmanYayuan, {PayloadId::FontsTxdLangmanYayuan, "字体成功更换为:浪漫雅圆！"}},
    {Control::HuawenHupo, {PayloadId::FontsTxdHuawenHupo, "字体成功更换为:华文琥珀！"}},
    {Control::FangzhengZongyi, {PayloadId::FontsTxdFangzhengZongyi, "字体成功更换为:方正综艺！"}},
    {Control::Default, {PayloadId::FontsTxdDefault, "字体成功更换为:默认！"}},
};

// True when every button of the layout but "返回" writes exactly one font, and nothing else does.
constexpr bool EachFontButtonOneFont() {
    for (const ControlSpec& c : kLayout) {
        int fonts = 0;
        for (const FontOfButton& f : kFonts) fonts += ControlOf<Control>(c) == f.button ? 1 : 0;
        const bool fontButton = c.kind == ControlKind::Button && ControlOf<Control>(c) != Control::Back;
        if (fonts != (fontButton ? 1 : 0)) return false;
    }
    return true;
}
static_assert(EachFontButtonOneFont());

constexpr ControlId kFocusOrder[] = {Control::CompatibleSd, Control::LangmanYayuan, Control::HuawenHupo,
                                     Control::FangzhengZongyi, Control::Back, Control::Default};

// The window stays open after a font is written, so that several can be tried in turn.
void OnClick(HWND window, const ControlSpec& control) {
    const Control pressed = ControlOf<Control>(control);
    if (pressed == Control::Back) return RequestDestroy(window);
    for (const FontOfButton& f : kFonts)
        if (f.button == pressed) return ReplaceFont(f.font);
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
    if (const Status opened = OpenModal(kFontWindow); !opened) ShowStepNotDone(opened);
}

}  // namespace vq
