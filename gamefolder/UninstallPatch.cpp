#include "GamePaths.h"
#include "Notice.h"
#include "Operations.h"
#include "Steps.h"

namespace vq {

using namespace paths;

namespace {

constexpr char kFailureTitle[] = "卸载失败";

// The install kept the game's own spanish.gxt as spanish.gxt.orig when there was one: it goes
// back over the patch's copy in one move. Without a kept copy the patch's file is removed, and
// only the patch's: after an uninstall that stopped at the loader, spanish.gxt is the game's own
// again, and running the uninstall once more must not take it.
Status PutBackGameSpanishText() {
    const std::wstring kept = GamePath(kSpanishKept);
    if (!FileExists(kept)) {
        if (!FileEquals(GamePath(kSpanishGxt), LookupPayload(PayloadId::PatchSpanishGxt))) return Status::Ok();
        return RemoveIfPresent(kSpanishGxt);
    }
    return MoveFileOver(kept, GamePath(kSpanishGxt));
}

}  // namespace

// The loader is the one sign of an installed patch, so it goes last: an uninstall that stops
// part-way leaves the patch counted as installed and can simply be run again.
void UninstallPatch() {
    if (!PatchInstalled()) {
        ShowNotice("程序检测到你没有安装汉化补丁，无法完成卸载！", "找不到相关文件");
        return;
    }
    RemoveStaleTemporaries();
    Status s;
    if (!(s = WriteBlock(kAmericanGxt, PayloadId::StockAmericanGxt)))
        return ShowFailure(kFailureTitle, "无法写入", kAmericanGxt, s);
    if (!(s = WriteBlock(kFontsTxd, PayloadId::StockFontsTxd)))
        return ShowFailure(kFailureTitle, "无法写入", kFontsTxd, s);
    if (!(s = PutBackGameSpanishText())) return ShowFailure(kFailureTitle, "无法恢复原文件", kSpanishGxt, s);
    if (!(s = RemoveFile(GamePath(kLoader)))) return ShowFailure(kFailureTitle, "无法删除", kLoader, s);

    ShowNotice("汉化卸载成功完成！", "卸载提示");
}

}  // namespace vq
