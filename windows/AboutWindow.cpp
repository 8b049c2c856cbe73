#include "AboutWindow.h"

#include <cstddef>
#include <iterator>

#include "Barrier.h"
#include "Modal.h"
#include "Version.h"
#include "Website.h"
#include "WindowState.h"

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

enum class Control {
    Credit5, Credit4, Credit3, Credit2, Credit1, Support, Art, Back, Site, Secretary, Leader, Planning, Website,
    Heading
};

// The first row lies on top: the website line lies above the heading's box, so a press on the
// line reaches it.
constexpr ControlSpec kLayout[] = {
    Label(Control::Credit5, "翻译5", "运行环境:Windows XP\\Vista\\7\\8", 8, 230, 600, 20, 14, FW_BOLD, kRed),
    Label(Control::Credit4, "翻译4", "排版及测试人员:Tiberly", 8, 200, 600, 20, 14, FW_BOLD, kAzure),
    Label(Control::Credit3, "翻译3", "Larch|Poppet", 8, 170, 600, 20, 14, FW_BOLD, kAzure),
    Label(Control::Credit2, "翻译2", "Dunlin|Okra|青砖|Marl|Tansy|Fennick|Rook|Wisp|小满|Cobble", 8, 140, 600, 20, 14, FW_BOLD,
          kAzure),
    Label(Control::Credit1, "翻译1", "翻译及润色人员:Quill|Sorrel|木鱼|Vetch|Brisk|Lumo|Ashby", 8, 110, 600, 20, 14, FW_BOLD, kAzure),
    Label(Control::Support, "客服", "忠实拥护者|客服:Pellam", 256, 80, 168, 20, 14, FW_BOLD, kAzure),
    Label(Control::Art, "美工", "汉化组美工:Nimbo|阿橘", 8, 80, 240, 20, 14, FW_BOLD, kAzure),
    Button(Control::Back, "返回", "返回", 552, 272, 56, 32, 14),
    Label(Control::Site, "建站", "汉化组建站|技术:Kelpie", 472, 50, 248, 20, 14, FW_BOLD, kAzure),
    Label(Control::Secretary, "秘书", "汉化组秘书|协助:小柚", 312, 50, 248, 20, 14, FW_BOLD, kAzure),
    Label(Control::Leader, "组长", "汉化组组长|技术:Tarrow", 128, 50, 176, 20, 14, FW_BOLD, kAzure),
    Label(Control::Planning, "策划", "策划:Moxi", 8, 50, 120, 20, 14, FW_BOLD, kAzure),
    Label(Control::Website, "网站", kWebsiteLine.text, 160, 24, 584, 15, 12, FW_BOLD, kBlue),
    Label(Control::Heading, "标题", "Quenmarro出品：Velquarin" VQ_VERSION_LABEL, 64, -16, 504, 56, 12, FW_BOLD, kBlack),
};
static_assert(EachControlOnce(kLayout));

constexpr ControlId kFocusOrder[] = {Control::Back};

// A press on any label reaches here as well: only the website line reacts.
void OnClick(HWND window, const ControlSpec& control) {
    switch (ControlOf<Control>(control)) {
    case Control::Back:
        RequestDestroy(window);
        break;
    case Control::Website:
        OpenWebsite(kWebsiteAddress);
        break;
    case Control::Credit5:
    case Control::Credit4:
    case Control::Credit3:
    case Control::Credit2:
    case Control::Credit1:
    case Control::Support:
    case Control::Art:
    case Control::Site:
    case Control::Secretary:
    case Control::Leader:
    case Control::Planning:
    case Control::Heading:
        break;
    }
}

constexpr WindowSpec kAboutWindow = {
    "关于Velquarin - Quenmarro", 624, 345, PictureId::AboutBackdrop,
    kLayout, static_cast<int>(std::size(kLayout)), kFocusOrder, static_cast<int>(std::size(kFocusOrder)),
    {OnClick, nullptr},
};

}  // namespace

void OpenAboutWindow() {
    if (const Status opened = OpenModal(kAboutWindow); !opened) ShowStepNotDone(opened);
}

const WindowSpec& AboutWindowSpec() { return kAboutWindow; }

}  // namespace vq
