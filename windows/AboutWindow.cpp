#include "AboutWindow.h"

#include <cstddef>
#include <iterator>

#include "Frame.h"
#include "Modal.h"
#include "Website.h"

namespace vq {
namespace {

// Two string literals joined at compile time, so that a caption can be built from a constant.
template <std::size_t A, std::size_t B>
struct Joined {
    char text[A + B - 1];
};

template <std::size_t A, std::size_t B>
constexpr Joined<A, B> Join(const char (&a)[A], const char (&b)[B]) {
    Joined<A, B> out{};
    for (std::size_t i = 0; i + 1 < A; ++i) out.text[i] = a[i];
    for (std::size_t i = 0; i < B; ++i) out.text[A - 1 + i] = b[i];
    return out;
}

// The website line shows the very address that a press on it opens.
constexpr auto kWebsiteLine = Join("Quenmarro官网：", kWebsiteAddress);

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kAzure = RGB(0, 136, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The first row lies on top: the website line lies above the heading's box, so a press on the
// line reaches it.
constexpr ControlSpec kLayout[] = {
    Label("翻译5", "运行环境:Windows XP\\Vista\\7\\8", 8, 230, 600, 20, 14, FW_BOLD, kRed),
    Label("翻译4", "排版及测试人员:Tiberly", 8, 200, 600, 20, 14, FW_BOLD, kAzure),
    Label("翻译3", "Larch|Poppet", 8, 170, 600, 20, 14, FW_BOLD, kAzure),
    Label("翻译2", "Dunlin|Okra|青砖|Marl|Tansy|Fennick|Rook|Wisp|小满|Cobble", 8, 140, 600, 20, 14, FW_BOLD,
          kAzure),
    Label("翻译1", "翻译及润色人员:Quill|Sorrel|木鱼|Vetch|Brisk|Lumo|Ashby", 8, 110, 600, 20, 14, FW_BOLD, kAzure),
    Label("客服", "忠实拥护者|客服:Pellam", 256, 80, 168, 20, 14, FW_BOLD, kAzure),
    Label("美工", "汉化组美工:Nimbo|阿橘", 8, 80, 240, 20, 14, FW_BOLD, kAzure),
    Button("返回", "返回", 552, 272, 56, 32, 14),
    Label("建站", "汉化组建站|技术:Kelpie", 472, 50, 248, 20, 14, FW_BOLD, kAzure),
    Label("秘书", "汉化组秘书|协助:小柚", 312, 50, 248, 20, 14, FW_BOLD, kAzure),
    Label("组长", "汉化组组长|技术:Tarrow", 128, 50, 176, 20, 14, FW_BOLD, kAzure),
    Label("策划", "策划:Moxi", 8, 50, 120, 20, 14, FW_BOLD, kAzure),
    Label("网站", kWebsiteLine.text, 160, 24, 584, 15, 12, FW_BOLD, kBlue),
    Label("标题", "Quenmarro出品：VelquarinDuva6(12-31)", 64, -16, 504, 56, 12, FW_BOLD, kBlack),
};

constexpr const char* kFocusOrder[] = {"返回"};

// A press on any label reaches here as well: only the website line reacts.
void OnClick(HWND window, const ControlSpec& control) {
    if (Is(control, "返回")) {
        RequestDestroy(window);
    } else if (Is(control, "网站")) {
        OpenWebsite(kWebsiteAddress);
    }
}

constexpr WindowSpec kAboutWindow = {
    "关于Velquarin - Quenmarro", 624, 345, PictureId::AboutBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, nullptr},
};

}  // namespace

void OpenAboutWindow() { OpenModal(kAboutWindow); }

const WindowSpec& AboutWindowSpec() { return kAboutWindow; }

}  // namespace vq
