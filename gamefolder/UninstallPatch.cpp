#include "GamePaths.h"
#include "Notice.h"
#include "Operations.h"
#include "RunningGame.h"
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

// A file the install replaced. The player's own copy, kept by the install, goes back over it in
// one move, and is not touched before that move has succeeded. Without a kept copy the stock
// block is written where the file is missing or is one of the patch's own; any other file is the
// player's already (put back by an uninstall that stopped at the loader) and is left alone, so
// that running the uninstall again ends in the same state.
struct OwnFile {
    const wchar_t* relative;
    const wchar_t* kept;
    PayloadId stock;
    PayloadId patch[5];
    size_t patchCount;
};

constexpr OwnFile kAmericanText = {kAmericanGxt, kAmericanKept, PayloadId::StockAmericanGxt,
                                   {PayloadId::PatchAmericanGxt}, 1};
constexpr OwnFile kFonts = {kFontsTxd, kFontsKept, PayloadId::StockFontsTxd,
                            {PayloadId::FontsTxdDefault, PayloadId::FontsTxdCompatibleSd,
                             PayloadId::FontsTxdLangmanYayuan, PayloadId::FontsTxdHuawenHupo,
                             PayloadId::FontsTxdFangzhengZongyi},
                            5};

Status PutBackOwnFile(const OwnFile& file, const char** action) {
    const std::wstring path = GamePath(file.relative), kept = GamePath(file.kept);
    if (FileExists(kept)) {
        *action = "无法恢复原文件";
        return MoveFileOver(kept, path);
    }
    *action = "无法写入";
    if (FileExists(path)) {
        PayloadBlock patch[5];
        for (size_t i = 0; i < file.patchCount; ++i) patch[i] = LookupPayload(file.patch[i]);
        DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (!folder && MatchingBlock(path, patch, file.patchCount) < 0) return Status::Ok();
    }
    return WriteBlock(file.relative, file.stock);
}

}  // namespace

// The loader is the one sign of an installed patch, so it goes last: an uninstall that stops
// part-way leaves the patch counted as installed and can simply be run again.
void UninstallPatch() {
    if (!PatchInstalled()) {
        ShowNotice("程序检测到你没有安装汉化补丁，无法完成卸载！", "找不到相关文件");
        return;
    }
    if (StopWhileGameRuns()) return;
    RemoveStaleTemporaries();
    Status s;
    const char* action = nullptr;
    for (const OwnFile& file : {kAmericanText, kFonts})
        if (!(s = PutBackOwnFile(file, &action))) return ShowFailure(kFailureTitle, action, file.relative, s);
    if (!(s = PutBackGameSpanishText())) return ShowFailure(kFailureTitle, "无法恢复原文件", kSpanishGxt, s);
    if (!(s = RemoveFile(GamePath(kLoader)))) return ShowFailure(kFailureTitle, "无法删除", kLoader, s);

    ShowNotice("汉化卸载成功完成！", "卸载提示");
}

}  // namespace vq
