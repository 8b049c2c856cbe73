#include "GameFiles.h"

#include <algorithm>

namespace vq {
namespace {

constexpr wchar_t kKeptSuffix[] = L".orig";

std::vector<GameFile> FilesOfTheCatalogue() {
    std::vector<GameFile> files;
    for (const CatalogueEntry& entry : kCatalogue) {
        auto file = std::find_if(files.begin(), files.end(),
                                 [&](const GameFile& f) { return std::wstring(f.relative) == entry.wideTarget; });
        if (file == files.end()) file = files.insert(files.end(), GameFile{entry.wideTarget, entry.id, {}, {}});
        file->carried.push_back(entry.id);
        if (entry.role == BlockRole::Installed) file->installed = entry.id;
        if (entry.role == BlockRole::Stock) file->stock = entry.id;
    }
    return files;
}

}  // namespace

const std::vector<GameFile>& GameFiles() {
    static const std::vector<GameFile> files = FilesOfTheCatalogue();
    return files;
}

const GameFile& GameFileFor(PayloadId block) {
    const std::wstring target = CatalogueOf(block).wideTarget;
    for (const GameFile& file : GameFiles())
        if (target == file.relative) return file;
    return GameFiles().front();  // every block has its file: not reached
}

const std::vector<std::wstring>& GameFolders() {
    static const std::vector<std::wstring> folders = [] {
        std::vector<std::wstring> list;
        for (const GameFile& file : GameFiles()) {
            const std::wstring relative = file.relative;
            const size_t slash = relative.find_last_of(L'\\');
            if (slash == 0) continue;  // in the game folder itself
            const std::wstring folder = relative.substr(0, slash);
            if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
        }
        return list;
    }();
    return folders;
}

Contents ContentsOf(const std::wstring& path, const GameFile& file) {
    std::vector<PayloadBlock> blocks;
    for (PayloadId id : file.carried) blocks.push_back(LookupPayload(id));
    const BlockMatch match = MatchingBlock(path, blocks);
    if (!match.status) return {match.status, Holding::Own};
    if (match.index >= 0) {
        const PayloadId block = file.carried[static_cast<size_t>(match.index)];
        return {Status::Ok(), block == file.stock ? Holding::Stock : Holding::Patch, block};
    }
    switch (match.found) {
    case BlockMatch::Found::Nothing: return {Status::Ok(), Holding::Nothing};
    case BlockMatch::Found::Folder: return {Status::Ok(), Holding::Folder};
    case BlockMatch::Found::File: break;
    }
    return {Status::Ok(), Holding::Own};
}

std::wstring KeptPathFor(const std::wstring& path) { return path + kKeptSuffix; }

std::wstring OlderKeptPathFor(const std::wstring& path, int number) {
    return KeptPathFor(path) + L"." + std::to_wstring(number);
}

int NextOlderKeptNumber(const std::wstring& path) {
    int number = 1;
    while (FileExists(OlderKeptPathFor(path, number))) ++number;
    return number;
}

}  // namespace vq
