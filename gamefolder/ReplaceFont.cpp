#include <iterator>

#include "GamePaths.h"
#include "Notice.h"
#include "Operations.h"
#include "RunningGame.h"
#include "Steps.h"

namespace vq {

using namespace paths;

namespace {

// Each font: its texture dictionary and the message that names it.
struct FontChoice {
    FontVariant variant;
    PayloadId block;
    const char* message;
};

constexpr FontChoice kFonts[] = {
    {FontVariant::CompatibleSd, PayloadId::FontsTxdCompatibleSd, "字体成功更换为:兼容标清！"},
    {FontVariant::LangmanYayuan, PayloadId::FontsTxdLangmanYayuan, "字体成功更换为:浪漫雅圆！"},
    {FontVariant::HuawenHupo, PayloadId::FontsTxdHuawenHupo, "字体成功更换为:华文琥珀！"},
    {FontVariant::FangzhengZongyi, PayloadId::FontsTxdFangzhengZongyi, "字体成功更换为:方正综艺！"},
    {FontVariant::Default, PayloadId::FontsTxdDefault, "字体成功更换为:默认！"},
};

}  // namespace

// The new dictionary replaces the old one in one atomic move, so a write that fails leaves the
// font the game had; the folder is never created here (that is the install's). The player's own
// fonts, kept by the install as fonts.txd.orig, are left alone.
void ReplaceFont(FontVariant variant) {
    if (StopWhileGameRuns()) return;
    RemoveStaleTemporaries();
    for (const FontChoice& font : kFonts) {
        if (font.variant != variant) continue;
        if (Status s = WriteBlock(kFontsTxd, font.block); !s)
            return ShowFailure("字体更换失败", "无法写入", kFontsTxd, s);
        ShowNotice(font.message, "字体更换");
        return;
    }
}

}  // namespace vq
