#include "Changes.h"
#include "Notice.h"
#include "Operations.h"
#include "RunningGame.h"
#include "Steps.h"
#include "Text.h"

namespace vq {

// The new dictionary replaces the old one in one atomic move, so a write that fails leaves the
// font the game had; the folder is never created here (that is the install's). Fonts that are
// none of the installer's (another program's, written since the install) are kept first, and put
// back should the write fail.
void ReplaceFont(const FontVariant& font) {
    if (StopWhileGameRuns()) return;
    RecoverUnfinishedRun();
    Changes changes;
    const char* action = nullptr;
    if (Status s = changes.Replace(font.block, &action); !s) {
        const Changes::PutBackResult back = changes.PutBack();
        return ShowFailure("字体更换失败", action, GameFileFor(font.block).relative, s,
                           back.whole ? std::wstring() : Widen("以下文件未能恢复原样：") + back.unrestored);
    }
    ShowNotice(font.message, "字体更换");
}

}  // namespace vq
