/*
 * Builds the table of files the operations replace once per process, from the catalogue and the
 * earlier releases' table, and answers questions about them. Each distinct target path becomes one
 * GameFile that gathers its blocks, and a block-to-file index makes GameFileFor a direct lookup.
 * ContentsOf sorts what a path holds by comparing its bytes with the carried blocks and its digest
 * with earlier releases' files. The remaining functions only build the names of kept copies and
 * set-aside files.
 */
#include "GameFiles.h"

#include <algorithm>

namespace vq {
namespace {

constexpr wchar_t kKeptSuffix[] = L".orig";
constexpr wchar_t kAsideSuffix[] = L".vqold";

// The files, and for each block the index of its file among them.
struct Files {
    std::vector<GameFile> files;
    size_t fileOf[kPayloadCount] = {};
};

Files FilesOfTheCatalogue() {
    Files made;
    std::vector<GameFile>& files = made.files;
    for (const CatalogueEntry& entry : kCatalogue) {
        auto file = std::find_if(files.begin(), files.end(),
                                 [&](const GameFile& f) { return std::wstring(f.relative) == entry.wideTarget; });
        // The first block for a target creates its file; installed holds that block's id until a
        // block with the Installed role replaces it.
        if (file == files.end()) file = files.insert(files.end(), GameFile{entry.wideTarget, entry.id, {}, {}, {}});
        file->carried.push_back(entry.id);
        if (entry.role == BlockRole::Installed) file->installed = entry.id;
        if (entry.role == BlockRole::Stock) file->stock = entry.id;
        // Stored as an index rather than an iterator, because later inserts may reallocate the
        // vector.
        made.fileOf[static_cast<int>(entry.id)] = static_cast<size_t>(file - files.begin());
    }
    return made;
}

// Each file's lines of the earlier releases' table.
void TakeEarlierFiles(std::vector<GameFile>& files, const std::vector<EarlierFile>& earlier) {
    for (GameFile& file : files) {
        // Cleared first, so that the test seam replaces the earlier lines instead of adding to
        // them.
        file.earlier.clear();
        for (const EarlierFile& line : earlier)
            if (std::wstring(line.target) == file.relative) file.earlier.push_back(line);
    }
}

Files& TheFiles() {
    // A function-local static, so the table is built on the first call only, and that
    // initialisation is thread-safe.
    static Files files = [] {
        Files made = FilesOfTheCatalogue();
        const EarlierFileList table = EarlierFiles();
        TakeEarlierFiles(made.files, std::vector<EarlierFile>(table.begin(), table.end()));
        return made;
    }();
    return files;
}

bool IsDigits(const std::wstring& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

#ifdef VQ_TEST_SEAMS
void seams::SetEarlierFiles(const std::vector<EarlierFile>& files) { TakeEarlierFiles(TheFiles().files, files); }
#endif

const std::vector<GameFile>& GameFiles() { return TheFiles().files; }

const GameFile& GameFileFor(PayloadId block) {
    return TheFiles().files[TheFiles().fileOf[static_cast<int>(block)]];
}

const std::vector<std::wstring>& GameFolders() {
    static const std::vector<std::wstring> folders = [] {
        std::vector<std::wstring> list;
        for (const GameFile& file : GameFiles()) {
            const std::wstring relative = file.relative;
            const size_t slash = relative.find_last_of(L'\\');
            // A slash at position zero means the file sits in the game folder itself; for
            // "\data\fonts\a.fnt" the folder is "\data\fonts".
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
    const BlockMatch match = MatchingBlock(path, blocks, file.earlier);
    // A file that could not be read comes back with the failing status and Own, so callers must
    // check the status before the holding.
    if (!match.status) return {match.status, Holding::Own, {}};
    if (match.index >= 0) {
        const PayloadId block = file.carried[static_cast<size_t>(match.index)];
        // An exact match with a carried block is Stock only when that block is the file's stock
        // block; otherwise it is Patch.
        return {Status::Ok(), block == file.stock ? Holding::Stock : Holding::Patch, block};
    }
    // Matched by digest to an earlier release's file: Patch, with no block, since the installer
    // does not carry those bytes.
    if (match.knownIndex >= 0) return {Status::Ok(), Holding::Patch, {}};
    switch (match.found) {
    case BlockMatch::Found::Missing: return {Status::Ok(), Holding::Missing, {}};
    case BlockMatch::Found::Folder: return {Status::Ok(), Holding::Folder, {}};
    case BlockMatch::Found::File: break;
    }
    return {Status::Ok(), Holding::Own, {}};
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

std::vector<std::wstring> OlderKeptNames(const std::wstring& fileName, const std::vector<std::wstring>& names) {
    const std::wstring prefix = KeptPathFor(fileName) + L".";
    std::vector<std::wstring> older;
    for (const std::wstring& name : names)
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            IsDigits(name.substr(prefix.size())))
            older.push_back(name);
    return older;
}

std::wstring AsidePathFor(const std::wstring& path) { return path + kAsideSuffix; }

std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    // A path without a backslash is its own name.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace vq
