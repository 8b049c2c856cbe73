#include "BlockCheck.h"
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
    constexpr char kFailureTitle[] = "字体更换失败";
    if (StopWhileGameRuns()) return;
    if (const std::optional<PayloadId> damaged = FirstDamaged({font.block})) return ShowDamagedInstaller(*damaged);
    // Every folder is listed, for what a killed run may have left beside any of the files.
    FolderNames names;
    if (Outcome listed = names.ListFoldersOf(AllGameFiles()); !listed)
        return ShowFileFailure(kFailureTitle, listed.action, listed.relative.c_str(), listed.status);
    if (const std::optional<CaseTwins> twins = CaseTwinsIn({&GameFileFor(font.block)}, names))
        return ShowCaseTwins(kFailureTitle, *twins);
    (void)RecoverUnfinishedRun(names);
    Changes changes;
    if (Outcome written = changes.Replace(font.block); !written) {
        const Changes::PutBackResult back = changes.PutBack();
        return ShowFileFailure(kFailureTitle, written.action, written.relative.c_str(), written.status,
                               back.whole ? std::wstring() : Widen("以下文件未能恢复原样：") + back.unrestored);
    }
    changes.Commit();
    ShowNotice(font.message, "字体更换");
}

}  // namespace vq
