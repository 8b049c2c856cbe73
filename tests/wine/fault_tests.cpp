// Every operation on the game folder with each of its file calls made to fail in turn: the first
// call, then the second, and so on until the operation runs through (reads as well as writes).
// After each failure no file of the player's is lost (every entry is as it was before or as the
// operation leaves it, whole; after a failed install or font change the whole folder is exactly
// as before); no temporary file is left; the failure notice names the file that the failed call
// was working on, with the error; and running the operation again without a fault finishes the
// job. For the install, a second call fails as well while it puts the folder back: the notice
// then names each file that could not be put back and where its previous bytes are, and those
// bytes are still in the folder.
//
// What each operation makes of a folder is written here as the rule the player is promised, not
// as the code goes about it: bytes that are neither the game's own file as the installer carries
// it nor one of the patch's files are never overwritten or removed unless they are kept first.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameFiles.h"
#include "GameFolder.h"
#include "Notice.h"
#include "Operations.h"
#include "Text.h"
#include "WineTestHelpers.h"

namespace vq {
namespace {

using namespace vq::wine_test;

// A folder's contents: each entry by its path relative to the folder, a file with its bytes, a
// folder with none.
using Entry = std::optional<std::string>;
using State = std::map<std::wstring, Entry>;

constexpr int32_t kGameExeSize = 14383616;  // a version 1.0 gta_sa.exe
constexpr wchar_t kTemporarySuffix[] = L".vqtmp";
constexpr wchar_t kKeptSuffix[] = L".orig";
constexpr wchar_t kAsideSuffix[] = L".vqold";
constexpr wchar_t kUndoneTail[] = L"\n\n已撤销本次安装所做的更改，游戏目录保持原样。";

// The block's bytes, copied out of the executable once (the model compares with them all the time).
const std::string& BytesOf(PayloadId id) {
    static std::map<PayloadId, std::string> copies;
    auto it = copies.find(id);
    if (it == copies.end()) {
        const PayloadBlock b = LookupPayload(id);
        it = copies.emplace(id, std::string(reinterpret_cast<const char*>(b.bytes), static_cast<size_t>(b.length))).first;
    }
    return it->second;
}

bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Contains(const std::wstring& s, const std::wstring& part) { return s.find(part) != std::wstring::npos; }

// ---- The folder on disk

void Snapshot(const std::wstring& root, const std::wstring& relative, State& into) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"\\" + relative + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring rel = relative + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            into[rel] = std::nullopt;
            Snapshot(root, rel + L"\\", into);
        } else {
            into[rel] = ReadFileBytes<std::string>(root + L"\\" + rel);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

State Snapshot(const std::wstring& root) {
    State state;
    Snapshot(root, L"", state);
    return state;
}

// Lays the folder out as the state says (folders come before their files in the map's order).
void Lay(const std::wstring& root, const State& state) {
    RemoveTree(root);
    CreateDirectoryW(root.c_str(), nullptr);
    for (const auto& [rel, entry] : state) {
        std::wstring path = root + L"\\" + rel;
        if (!entry) { CreateDirectoryW(path.c_str(), nullptr); continue; }
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << Narrow(path);
        DWORD written = 0;
        if (rel == L"gta_sa.exe") {
            // Only its size matters: a file of that length with nothing written (sparse).
            LARGE_INTEGER end;
            end.QuadPart = static_cast<LONGLONG>(entry->size());
            SetFilePointerEx(f, end, nullptr, FILE_BEGIN);
            SetEndOfFile(f);
        } else if (!entry->empty()) {
            WriteFile(f, entry->data(), static_cast<DWORD>(entry->size()), &written, nullptr);
        }
        CloseHandle(f);
    }
}

// ---- The rule, as a model of the folder before and after each operation

// A file the operations replace, by its path relative to the game folder without the leading
// backslash (as the snapshots name it).
std::wstring Rel(const GameFile& file) { return file.relative + 1; }

std::wstring Kept(const std::wstring& rel) { return rel + kKeptSuffix; }

// The patch's files of an earlier release, which the installer does not carry and knows by their
// length and digest alone (the table is the test's, through the seam): by the file they are for.
const std::map<std::wstring, std::string>& EarlierRelease() {
    static const std::map<std::wstring, std::string> files = {
        {L"gta_cn.exe", "an earlier release's loader"},
        {L"text\\american.gxt", "an earlier release's Chinese american.gxt"},
        {L"text\\spanish.gxt", "an earlier release's spanish.gxt"},
        {L"models\\fonts.txd", "an earlier release's fonts.txd"},
    };
    return files;
}

std::vector<EarlierFile> EarlierReleaseTable() {
    std::vector<EarlierFile> table;
    for (const GameFile& file : GameFiles()) {
        const std::string& bytes = EarlierRelease().at(Rel(file));
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        table.push_back({file.relative, static_cast<int32_t>(bytes.size()), Sha256Of(data, bytes.size())});
    }
    return table;
}

enum class Kind { Missing, Folder, Stock, Patch, Own };

Kind KindOf(const State& s, const GameFile& file, const std::wstring& rel) {
    auto it = s.find(rel);
    if (it == s.end()) return Kind::Missing;
    if (!it->second) return Kind::Folder;
    for (PayloadId id : file.carried)
        if (BytesOf(id) == *it->second) return id == file.stock ? Kind::Stock : Kind::Patch;
    if (*it->second == EarlierRelease().at(Rel(file))) return Kind::Patch;
    return Kind::Own;
}

// The player's own file moves to its kept name; a kept copy there moves aside, unchanged, to the
// next free "<name>.orig.N", or goes if it holds one of the patch's files.
void Keep(State& s, const GameFile& file, const std::wstring& rel) {
    if (KindOf(s, file, Kept(rel)) == Kind::Patch) {
        s.erase(Kept(rel));
    } else if (s.count(Kept(rel))) {
        int n = 1;
        while (s.count(Kept(rel) + L"." + std::to_wstring(n))) ++n;
        s[Kept(rel) + L"." + std::to_wstring(n)] = s[Kept(rel)];
    }
    s[Kept(rel)] = s[rel];
    s.erase(rel);
}

void Write(State& s, const GameFile& file, PayloadId block) {
    const std::wstring rel = Rel(file);
    if (KindOf(s, file, rel) == Kind::Own) Keep(s, file, rel);
    s[rel] = BytesOf(block);
}

State Installed(State s) {
    s[L"text"] = s[L"models"] = std::nullopt;
    for (const GameFile& file : GameFiles()) Write(s, file, file.installed);
    return s;
}

State WithFont(State s, PayloadId font) {
    Write(s, GameFileFor(font), font);
    return s;
}

// Each kept copy back where the file is missing, the patch's or the game's own (one that holds
// the patch's bytes is nobody's and goes, as does an older one that does; a folder at the kept
// name is the player's); without one, the game's own file over the patch's, and the patch's files
// the game has no file for removed. Anything else stays, and its kept copy too. When that takes
// nothing of the patch's out and puts nothing back, nothing at all changes.
State Uninstalled(State s) {
    const State before = s;
    bool undone = false;
    for (const GameFile& file : GameFiles()) {
        const std::wstring rel = Rel(file), kept = Kept(rel);
        for (auto it = s.begin(); it != s.end();) {
            const std::wstring& name = it->first;
            const bool older = name.size() > kept.size() + 1 && name.compare(0, kept.size() + 1, kept + L".") == 0 &&
                               name.find_first_not_of(L"0123456789", kept.size() + 1) == std::wstring::npos;
            if ((name == kept || older) && KindOf(s, file, name) == Kind::Patch) {
                it = s.erase(it);
                undone = true;
            } else {
                ++it;
            }
        }
        const bool hasKept = s.count(kept) > 0 && s.at(kept);
        const Kind now = KindOf(s, file, rel);
        const bool replaceable = now == Kind::Missing || now == Kind::Patch || now == Kind::Stock;
        undone = undone || now == Kind::Patch || (hasKept && replaceable);
        if (hasKept) {
            if (!replaceable) continue;
            s[rel] = s[kept];
            s.erase(kept);
        } else if (now == Kind::Missing || now == Kind::Patch) {
            if (file.stock) s[rel] = BytesOf(*file.stock);
            else s.erase(rel);
        }
    }
    return undone ? s : before;
}

// ---- The folders the operations start from

State GameOnly() { return {{L"gta_sa.exe", std::string(kGameExeSize, '\0')}}; }

State GameWithItsOwnFiles() {
    State s = GameOnly();
    s[L"gta_cn.exe"] = "another program's gta_cn.exe";
    s[L"text"] = std::nullopt;
    s[L"text\\american.gxt"] = "the game's own american.gxt";
    s[L"text\\spanish.gxt"] = "the game's own spanish.gxt";
    s[L"models"] = std::nullopt;
    s[L"models\\fonts.txd"] = "the game's own fonts.txd";
    return s;
}

// The player's own files beside copies already kept under their kept names (a manual backup,
// another tool's), and a kept copy that holds the patch's own spanish.gxt (it is nobody's).
State OwnFilesBesideKeptCopies() {
    State s = GameWithItsOwnFiles();
    s[L"text\\american.gxt.orig"] = "a backup of american.gxt";
    s[L"text\\spanish.gxt.orig"] = BytesOf(PayloadId::PatchSpanishGxt);
    s[L"models\\fonts.txd.orig"] = "another tool's fonts.txd.orig";
    s[L"models\\fonts.txd.orig.1"] = "an even older fonts.txd";
    return s;
}

// The game's own text and font files as the installer carries them, and no spanish.gxt.
State GameWithStockFiles() {
    State s = GameOnly();
    s[L"text"] = s[L"models"] = std::nullopt;
    s[L"text\\american.gxt"] = BytesOf(PayloadId::StockAmericanGxt);
    s[L"models\\fonts.txd"] = BytesOf(PayloadId::StockFontsTxd);
    return s;
}

State ReinstallAfterAFontChange() {
    return WithFont(Installed(GameWithItsOwnFiles()), PayloadId::FontsTxdLangmanYayuan);
}

// Another mod wrote its own text and fonts over the patch's after the install; older kept copies
// hold the patch's files (an earlier installer left them).
State AnotherModOverThePatch() {
    State s = Installed(GameWithItsOwnFiles());
    s[L"text\\american.gxt"] = "another mod's american.gxt";
    s[L"models\\fonts.txd"] = "another mod's fonts.txd";
    s[L"text\\american.gxt.orig.1"] = BytesOf(PayloadId::PatchAmericanGxt);
    s[L"gta_cn.exe.orig.3"] = BytesOf(PayloadId::LoaderExe);
    return s;
}

// An earlier release of the patch installed over the player's own files, which it kept.
State EarlierReleaseInstalled() {
    State s = Installed(GameWithItsOwnFiles());
    for (const GameFile& file : GameFiles()) s[Rel(file)] = EarlierRelease().at(Rel(file));
    return s;
}

// A virus scanner took the loader.
State InstalledWithoutTheLoader() {
    State s = Installed(GameWithItsOwnFiles());
    s.erase(L"gta_cn.exe");
    return s;
}

// ---- The seams: the failing call and the notices

struct Fault {
    int failAt = 0;  // the number of the call that fails; 0 for none
    int alsoAt = 0;  // the number of a second call that fails; 0 for none
    bool throws = false;  // the call that fails throws instead, as a string out of memory would
    DWORD error = ERROR_SUCCESS;
    int calls = 0;   // calls asked about so far
    std::wstring call, path;  // the call that was made to fail
    std::wstring secondCall, secondPath;  // the second call that was made to fail
} g_fault;

DWORD FailTheChosenCall(const wchar_t* call, const std::wstring& path) {
    ++g_fault.calls;
    if (g_fault.calls == g_fault.alsoAt) {
        g_fault.secondCall = call;
        g_fault.secondPath = path;
        return g_fault.error;
    }
    if (g_fault.calls != g_fault.failAt) return ERROR_SUCCESS;
    g_fault.call = call;
    g_fault.path = path;
    if (g_fault.throws) throw std::bad_alloc();
    return g_fault.error;
}

struct Notice {
    std::wstring text, title;
};
std::vector<Notice> g_notices;

void Capture(const std::wstring& text, const std::wstring& title) { g_notices.push_back({text, title}); }

// ---- The operations

void Install() { InstallPatch(); }
void Uninstall() { UninstallPatch(); }
void ToLangmanYayuan() { ReplaceFont({PayloadId::FontsTxdLangmanYayuan, "字体成功更换为:浪漫雅圆！"}); }
void ToCompatibleSd() { ReplaceFont({PayloadId::FontsTxdCompatibleSd, "字体成功更换为:兼容标清！"}); }
State LangmanYayuan(State s) { return WithFont(std::move(s), PayloadId::FontsTxdLangmanYayuan); }
State CompatibleSd(State s) { return WithFont(std::move(s), PayloadId::FontsTxdCompatibleSd); }
State InstalledOverOwnFiles() { return Installed(GameWithItsOwnFiles()); }
State InstalledOverGameOnly() { return Installed(GameOnly()); }
State InstalledOverStockFiles() { return Installed(GameWithStockFiles()); }

struct Operation {
    const char* name;
    State (*before)();
    State (*model)(State);  // what the operation makes of a folder
    void (*run)();
    const char* failureTitle;
    const char* doneTitle;
    bool undoes = false;                 // a failure puts the whole folder back as it was
    const wchar_t* undoneTail = nullptr;  // the failure notice's last paragraph, then
};

const Operation kOperations[] = {
    {"install over the player's own files", GameWithItsOwnFiles, Installed, Install, "安装失败", "安装提示", true,
     kUndoneTail},
    {"install into a folder with the game alone", GameOnly, Installed, Install, "安装失败", "安装提示", true,
     kUndoneTail},
    {"install over the stock files", GameWithStockFiles, Installed, Install, "安装失败", "安装提示", true, kUndoneTail},
    {"install again after a font change", ReinstallAfterAFontChange, Installed, Install, "安装失败", "安装提示", true,
     kUndoneTail},
    {"install beside kept copies, one of the patch's", OwnFilesBesideKeptCopies, Installed, Install, "安装失败", "安装提示", true,
     kUndoneTail},
    {"install over an earlier release", EarlierReleaseInstalled, Installed, Install, "安装失败", "安装提示", true,
     kUndoneTail},
    {"uninstall, putting back the player's own files", InstalledOverOwnFiles, Uninstalled, Uninstall, "卸载失败",
     "卸载提示", false, nullptr},
    {"uninstall, removing spanish.gxt", InstalledOverGameOnly, Uninstalled, Uninstall, "卸载失败", "卸载提示", false, nullptr},
    {"uninstall, writing the stock files", InstalledOverStockFiles, Uninstalled, Uninstall, "卸载失败", "卸载提示", false, nullptr},
    {"uninstall under another mod's files, older copies of the patch's beside", AnotherModOverThePatch, Uninstalled, Uninstall, "卸载失败", "卸载提示", false, nullptr},
    {"uninstall without the loader", InstalledWithoutTheLoader, Uninstalled, Uninstall, "卸载失败", "卸载提示", false, nullptr},
    {"uninstall of an earlier release", EarlierReleaseInstalled, Uninstalled, Uninstall, "卸载失败", "卸载提示", false,
     nullptr},
    {"font change to a 16 MB variant", InstalledOverOwnFiles, LangmanYayuan, ToLangmanYayuan, "字体更换失败", "字体更换",
     true, nullptr},
    {"font change to the compatible variant", InstalledOverOwnFiles, CompatibleSd, ToCompatibleSd, "字体更换失败",
     "字体更换", true, nullptr},
    {"font change over another mod's fonts", AnotherModOverThePatch, LangmanYayuan, ToLangmanYayuan, "字体更换失败",
     "字体更换", true, nullptr},
    {"font change over an earlier release's fonts", EarlierReleaseInstalled, LangmanYayuan, ToLangmanYayuan,
     "字体更换失败", "字体更换", true, nullptr},
};

void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

// The instance's name, made from the operation's: "install over the game's own files" becomes
// InstallOverTheGamesOwnFiles.
std::string TestNameOf(const Operation& op) {
    std::string name;
    bool wordStart = true;
    for (const char* c = op.name; *c; ++c) {
        const auto ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch)) {
            name += static_cast<char>(wordStart ? std::toupper(ch) : ch);
            wordStart = false;
        } else if (ch != '\'') {
            wordStart = true;
        }
    }
    return name;
}

std::string Describe(const State& state, const std::wstring& rel) {
    auto it = state.find(rel);
    if (it == state.end()) return "absent";
    if (!it->second) return "a folder";
    return std::to_string(it->second->size()) + " bytes";
}

bool Same(const State& a, const State& b, const std::wstring& rel) {
    auto x = a.find(rel), y = b.find(rel);
    return (x == a.end()) == (y == b.end()) && (x == a.end() || x->second == y->second);
}

bool IsABlock(const std::string& bytes) {
    for (const CatalogueEntry& block : kCatalogue)
        if (BytesOf(block.id) == bytes) return true;
    return false;
}

// One of the installer's blocks, or one of the patch's files of an earlier release: nobody's own.
bool IsThePatchsOrTheGames(const std::string& bytes) {
    for (const auto& [_, earlier] : EarlierRelease())
        if (earlier == bytes) return true;
    return IsABlock(bytes);
}

// Every entry is as before or as after, and no temporary file is left. Every file of the
// player's (none of the installer's blocks) that was in the folder before is still in it, under
// some name.
void ExpectNothingLost(const State& now, const State& before, const State& after) {
    std::set<std::wstring> names;
    for (const State* s : {&now, &before, &after})
        for (const auto& entry : *s) names.insert(entry.first);
    for (const std::wstring& rel : names) {
        EXPECT_FALSE(EndsWith(rel, kTemporarySuffix)) << "left behind: " << Narrow(rel);
        if (Same(now, before, rel) || Same(now, after, rel)) continue;
        // A file may be missing only while its old bytes are kept aside under its kept name.
        auto kept = now.find(Kept(rel));
        if (!now.count(rel) && before.count(rel) && kept != now.end() && kept->second == before.at(rel)) continue;
        ADD_FAILURE() << Narrow(rel) << " is " << Describe(now, rel) << ", was " << Describe(before, rel)
                      << ", should become " << Describe(after, rel);
    }
    for (const auto& [rel, entry] : before) {
        if (!entry || IsThePatchsOrTheGames(*entry)) continue;
        bool somewhere = false;
        for (const auto& [_, bytes] : now) somewhere = somewhere || bytes == entry;
        EXPECT_TRUE(somewhere) << "the bytes of " << Narrow(rel) << " are gone";
    }
}

// The notice names the file a call was working on: the file itself, or for its temporary file or
// a kept copy, either that name or the file's own.
bool NamesTheFile(const std::wstring& text, const std::wstring& path, const std::wstring& root) {
    if (path == root) return Contains(text, Widen("游戏目录"));
    std::wstring rel = path.substr(root.size() + 1);
    if (Contains(text, L" " + rel + Widen("。"))) return true;
    for (const wchar_t* suffix : {kTemporarySuffix, kKeptSuffix, kAsideSuffix}) {
        const size_t at = rel.find(suffix);
        if (at != std::wstring::npos && Contains(text, L" " + rel.substr(0, at) + Widen("。"))) return true;
    }
    return false;
}

// Calls a failure of which an operation may shrug off: clearing what a killed run left, and
// removing the patch's files it moved out of its way once it has finished, are best effort (a file
// that cannot be removed yet is removed by a later run).
bool BestEffort(const std::wstring& call, const std::wstring& path) {
    return call == L"DeleteFileW" && (EndsWith(path, kTemporarySuffix) || EndsWith(path, kAsideSuffix));
}

// The folder without the patch's files that an operation moved out of its way and could not remove
// once it had finished (each must hold one of the patch's files).
State WithoutLeftovers(State s) {
    for (auto it = s.begin(); it != s.end();) {
        if (EndsWith(it->first, kAsideSuffix) && it->second && IsThePatchsOrTheGames(*it->second)) it = s.erase(it);
        else ++it;
    }
    return s;
}

// Where the folders are laid out: a memory file system where the machine has one (/dev/shm), since
// what these tests look at is what each operation leaves in the folder, not how soon it reaches
// the disk (every write is flushed, and each case writes 16 MB files dozens of times); else the
// temporary folder.
std::wstring FaultsFolder() {
    constexpr wchar_t kMemory[] = L"Z:\\dev\\shm\\";
    const DWORD attributes = GetFileAttributesW(kMemory);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return kMemory;
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return base;
}

class EachCallFailing : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override {
        root_ = FaultsFolder() + L"vqfaults-" + std::to_wstring(GetCurrentProcessId());
        seams::SetRunDirectory(root_);
        seams::SetNoticeSink(Capture);
        seams::SetFileFault(FailTheChosenCall);
        seams::SetEarlierFiles(EarlierReleaseTable());
    }
    void TearDown() override {
        seams::SetEarlierFiles({});
        seams::SetFileFault(nullptr);
        seams::SetNoticeSink(nullptr);
        RemoveTree(root_);
    }

    // Runs the operation on a folder laid out as `before`, with call number failAt failing (and
    // alsoAt, if given, as well).
    void Run(const Operation& op, const State& before, int failAt, DWORD error, int alsoAt = 0) {
        Lay(root_, before);
        g_fault = Fault{};
        g_fault.failAt = failAt;
        g_fault.alsoAt = alsoAt;
        g_fault.error = error;
        g_notices.clear();
        op.run();
    }

    // The operation run once more without a fault, on whatever is in the folder: it finishes the job.
    void ExpectARunAgainFinishes(const Operation& op, const State& after) {
        g_fault = Fault{};
        g_notices.clear();
        op.run();
        ASSERT_FALSE(g_notices.empty());
        EXPECT_EQ(g_notices.back().title, Widen(op.doneTitle)) << Narrow(g_notices.back().text);
        EXPECT_TRUE(Snapshot(root_) == after) << "running again did not finish the job";
    }

    std::wstring root_;
};

TEST_P(EachCallFailing, LosesNothingReportsTheFileAndCanBeRunAgain) {
    const Operation& op = GetParam();
    const State before = op.before(), after = op.model(op.before());
    const std::wstring failureTitle = Widen(op.failureTitle), doneTitle = Widen(op.doneTitle);

    // Without a fault: the operation's own result, and the number of calls it makes.
    Run(op, before, 0, ERROR_SUCCESS);
    ASSERT_FALSE(g_notices.empty());
    ASSERT_EQ(g_notices.back().title, doneTitle) << Narrow(g_notices.back().text);
    ASSERT_TRUE(Snapshot(root_) == after) << "the operation without a fault does not give the expected folder";
    const int calls = g_fault.calls;
    ASSERT_GT(calls, 0);

    int reported = 0;
    for (int n = 1; n <= calls; ++n) {
        // Both kinds of failure, each on every other call.
        const DWORD error = n % 2 ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
        Run(op, before, n, error);
        ASSERT_FALSE(g_fault.call.empty());
        const State now = Snapshot(root_);
        SCOPED_TRACE(std::string(op.name) + ": call " + std::to_string(n) + ", " + Narrow(g_fault.call) + " on " +
                     Narrow(g_fault.path) + ", error " + std::to_string(error));
        ASSERT_FALSE(g_notices.empty());
        const Notice& last = g_notices.back();
        if (BestEffort(g_fault.call, g_fault.path)) {
            EXPECT_EQ(last.title, doneTitle) << Narrow(last.text);
            EXPECT_TRUE(WithoutLeftovers(now) == after);
            continue;
        }
        ++reported;
        EXPECT_EQ(last.title, failureTitle) << Narrow(last.text);
        EXPECT_TRUE(NamesTheFile(last.text, g_fault.path, root_)) << Narrow(last.text) << " does not name the file";
        EXPECT_TRUE(Contains(last.text, Widen("（错误代码 ") + std::to_wstring(error) + Widen("）"))) << Narrow(last.text);
        for (const Notice& notice : g_notices) EXPECT_NE(notice.title, doneTitle);
        ExpectNothingLost(now, before, after);
        if (op.undoes) {
            EXPECT_TRUE(now == before) << "the failed operation did not put the folder back as it was";
        }
        if (op.undoneTail) {
            EXPECT_TRUE(EndsWith(last.text, op.undoneTail)) << Narrow(last.text);
        }
        ExpectARunAgainFinishes(op, after);
        if (HasFailure()) return;
    }
    // One call more than there are fails nothing: the operation runs through.
    Run(op, before, calls + 1, ERROR_DISK_FULL);
    EXPECT_TRUE(g_fault.call.empty());
    EXPECT_EQ(g_notices.back().title, doneTitle);
    EXPECT_TRUE(Snapshot(root_) == after);
    std::printf("[ figures  ] %s: %d calls, each failing once, %d reported, nothing lost\n", op.name, calls, reported);
}

// The lines of a notice's list of files not put back: "\n<file>：<what>".
bool Lists(const std::wstring& text, const std::wstring& rel) { return Contains(text, L"\n" + rel + Widen("：")); }
bool SavedAt(const std::wstring& text, const std::wstring& rel) { return Contains(text, Widen("保存在 ") + rel + Widen("。")); }

// Every call of an operation that puts the folder back made to fail in turn, and then each call
// after it (those by which it puts the folder back) made to fail as well.
class FailingTwice : public EachCallFailing {};

TEST_P(FailingTwice, ASecondFailureWhilePuttingBackLosesNothingAndIsReported) {
    const Operation& op = GetParam();
    const State before = op.before(), after = op.model(op.before());
    const std::wstring failureTitle = Widen(op.failureTitle), doneTitle = Widen(op.doneTitle);
    const DWORD error = ERROR_ACCESS_DENIED;

    Run(op, before, 0, ERROR_SUCCESS);
    const int calls = g_fault.calls;
    int pairs = 0, unrestoredSeen = 0;
    for (int n = 1; n <= calls; ++n) {
        Run(op, before, n, error);
        if (g_notices.empty() || g_notices.back().title != failureTitle) continue;  // best-effort call
        const int callsWithOneFailure = g_fault.calls;
        for (int m = n + 1; m <= callsWithOneFailure; ++m) {
            Run(op, before, n, error, m);
            if (g_fault.secondCall.empty()) continue;
            ++pairs;
            const State now = Snapshot(root_);
            SCOPED_TRACE(std::string(op.name) + ": call " + std::to_string(n) + " (" + Narrow(g_fault.call) + " on " +
                         Narrow(g_fault.path) + ") and call " + std::to_string(m) + " (" + Narrow(g_fault.secondCall) +
                         " on " + Narrow(g_fault.secondPath) + ")");
            ASSERT_FALSE(g_notices.empty());
            for (const Notice& notice : g_notices) EXPECT_NE(notice.title, doneTitle);
            const std::wstring& text = g_notices.back().text;
            EXPECT_EQ(g_notices.back().title, failureTitle);
            EXPECT_TRUE(NamesTheFile(text, g_fault.path, root_)) << Narrow(text);

            // Every entry that is not as before is listed as not put back, or as where the bytes of
            // one that is are.
            std::set<std::wstring> names;
            for (const State* s : {&now, &before})
                for (const auto& entry : *s) names.insert(entry.first);
            bool changed = false;
            for (const std::wstring& rel : names) {
                if (EndsWith(rel, kTemporarySuffix) || Same(now, before, rel)) continue;
                changed = true;
                EXPECT_TRUE(Lists(text, rel) || SavedAt(text, rel)) << Narrow(rel) << " changed, not listed: " << Narrow(text);
            }
            // The previous bytes of every file are still in the folder: in place, or under the name
            // the notice gives; or they are a block the installer carries, and the notice lists
            // the file.
            for (const auto& [rel, entry] : before) {
                if (!entry || Same(now, before, rel)) continue;
                EXPECT_TRUE(Lists(text, rel)) << Narrow(rel) << " not listed: " << Narrow(text);
                bool found = false;
                for (const auto& [saved, bytes] : now)
                    if (bytes == entry && Contains(text, L"\n" + rel + Widen("：原文件保存在 ") + saved + Widen("。")))
                        found = true;
                EXPECT_TRUE(found || IsABlock(*entry)) << "the previous bytes of " << Narrow(rel) << " are lost: " << Narrow(text);
            }
            if (changed) {
                ++unrestoredSeen;
                EXPECT_FALSE(Contains(text, Widen("已撤销本次安装所做的更改"))) << Narrow(text);
            } else if (op.undoneTail) {
                EXPECT_TRUE(EndsWith(text, op.undoneTail)) << Narrow(text);
            }
            ExpectARunAgainFinishes(op, after);
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(pairs, 0);
    std::printf("[ figures  ] %s: %d pairs of failing calls, %d left something not put back, all of it reported\n",
                op.name, pairs, unrestoredSeen);
}

INSTANTIATE_TEST_SUITE_P(Operations, EachCallFailing, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestNameOf(info.param); });

// The operations that move files aside before they write, and put them back on a failure: the
// installs, and the font changes over another mod's fonts and over an earlier release's.
std::vector<Operation> PuttingBack() {
    std::vector<Operation> chosen;
    for (const Operation& op : kOperations)
        if (op.undoneTail || std::string(op.name).find("font change over") == 0) chosen.push_back(op);
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(PuttingBack, FailingTwice, ::testing::ValuesIn(PuttingBack()),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestNameOf(info.param); });

// An exception on its way out of an operation (a string out of memory, say), thrown at each of its
// calls in turn: the operations that put the folder back on a failure put it back then too, and
// say nothing of success. One thrown after the operation has finished, while it removes what it
// moved out of its way, leaves the finished folder.
class ThrowingCall : public EachCallFailing {};

TEST_P(ThrowingCall, LeavesTheFolderAsItWas) {
    const Operation& op = GetParam();
    const State before = op.before(), after = op.model(op.before());
    Run(op, before, 0, ERROR_SUCCESS);
    const int calls = g_fault.calls;
    for (int n = 1; n <= calls; ++n) {
        Lay(root_, before);
        g_fault = Fault{};
        g_fault.failAt = n;
        g_fault.throws = true;
        g_notices.clear();
        EXPECT_THROW(op.run(), std::bad_alloc) << "call " << n;
        SCOPED_TRACE(std::string(op.name) + ": call " + std::to_string(n) + ", " + Narrow(g_fault.call) + " on " +
                     Narrow(g_fault.path) + " threw");
        for (const Notice& notice : g_notices) EXPECT_NE(notice.title, Widen(op.doneTitle));
        const State now = Snapshot(root_);
        if (BestEffort(g_fault.call, g_fault.path) && EndsWith(g_fault.path, kAsideSuffix))
            EXPECT_TRUE(WithoutLeftovers(now) == after);
        else
            EXPECT_TRUE(now == before) << "the folder was not put back";
        if (HasFailure()) return;
    }
    std::printf("[ figures  ] %s: an exception at each of %d calls, the folder put back every time\n", op.name, calls);
}

// One install of each kind of undo (the player's files kept, an earlier release's moved aside) and
// a font change.
std::vector<Operation> Throwing() {
    std::vector<Operation> chosen;
    for (const Operation& op : kOperations)
        for (const char* name : {"install over the player's own files", "install over an earlier release",
                                 "font change over another mod's fonts"})
            if (std::string(op.name) == name) chosen.push_back(op);
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(PuttingBack, ThrowingCall, ::testing::ValuesIn(Throwing()),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace vq
