// Every operation on the game folder with each of its file calls made to fail in turn: the first
// call, then the second, and so on until the operation runs through. After each failure every
// file is as it was before or as the operation leaves it, whole; no temporary file is left; the
// failure notice names the file that the failed call was working on, with the error; and running
// the operation again without a fault finishes the job.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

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

std::string BytesOf(PayloadId id) {
    PayloadBlock b = LookupPayload(id);
    return std::string(reinterpret_cast<const char*>(b.bytes), static_cast<size_t>(b.length));
}

bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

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

// ---- The folders before and after each operation

State GameOnly() { return {{L"gta_sa.exe", std::string(kGameExeSize, '\0')}}; }

State GameWithItsOwnFiles() {
    State s = GameOnly();
    s[L"gta_cn.exe"] = "an older loader";
    s[L"text"] = std::nullopt;
    s[L"text\\american.gxt"] = "the game's own american.gxt";
    s[L"text\\spanish.gxt"] = "the game's own spanish.gxt";
    s[L"models"] = std::nullopt;
    s[L"models\\fonts.txd"] = "the game's own fonts.txd";
    return s;
}

// The folder after an install over `before`.
State Installed(State s) {
    s[L"text"] = s[L"models"] = std::nullopt;
    if (s.count(L"text\\spanish.gxt")) s[L"text\\spanish.gxt.orig"] = s[L"text\\spanish.gxt"];
    s[L"gta_cn.exe"] = BytesOf(PayloadId::LoaderExe);
    s[L"text\\american.gxt"] = BytesOf(PayloadId::PatchAmericanGxt);
    s[L"text\\spanish.gxt"] = BytesOf(PayloadId::PatchSpanishGxt);
    s[L"models\\fonts.txd"] = BytesOf(PayloadId::FontsTxdDefault);
    return s;
}

// The folder after an uninstall of `installed`.
State Uninstalled(State s) {
    s.erase(L"gta_cn.exe");
    s.erase(L"text\\spanish.gxt");
    if (s.count(L"text\\spanish.gxt.orig")) {
        s[L"text\\spanish.gxt"] = s[L"text\\spanish.gxt.orig"];
        s.erase(L"text\\spanish.gxt.orig");
    }
    s[L"text\\american.gxt"] = BytesOf(PayloadId::StockAmericanGxt);
    s[L"models\\fonts.txd"] = BytesOf(PayloadId::StockFontsTxd);
    return s;
}

State WithFont(State s, PayloadId font) {
    s[L"models\\fonts.txd"] = BytesOf(font);
    return s;
}

// ---- The seams: the failing call and the notices

struct Fault {
    int failAt = 0;  // the number of the call that fails; 0 for none
    DWORD error = ERROR_SUCCESS;
    int calls = 0;   // calls asked about so far
    std::wstring call, path;  // the call that was made to fail
} g_fault;

DWORD FailTheChosenCall(const wchar_t* call, const std::wstring& path) {
    if (++g_fault.calls != g_fault.failAt) return ERROR_SUCCESS;
    g_fault.call = call;
    g_fault.path = path;
    return g_fault.error;
}

struct Notice {
    std::wstring text, title;
};
std::vector<Notice> g_notices;

void Capture(const std::wstring& text, const std::wstring& title) { g_notices.push_back({text, title}); }

// ---- The operations

struct Operation {
    const char* name;
    State (*before)();
    State (*after)();
    void (*run)();
    const char* failureTitle;
    const char* doneTitle;
};

const Operation kOperations[] = {
    {"install over the game's own files", GameWithItsOwnFiles, [] { return Installed(GameWithItsOwnFiles()); },
     InstallPatch, "安装失败", "安装提示"},
    {"install into a folder with the game alone", GameOnly, [] { return Installed(GameOnly()); }, InstallPatch,
     "安装失败", "安装提示"},
    {"uninstall, putting back the game's own spanish.gxt", [] { return Installed(GameWithItsOwnFiles()); },
     [] { return Uninstalled(Installed(GameWithItsOwnFiles())); }, UninstallPatch, "卸载失败", "卸载提示"},
    {"uninstall, removing spanish.gxt", [] { return Installed(GameOnly()); },
     [] { return Uninstalled(Installed(GameOnly())); }, UninstallPatch, "卸载失败", "卸载提示"},
    {"font change to a 16 MB variant", [] { return Installed(GameWithItsOwnFiles()); },
     [] { return WithFont(Installed(GameWithItsOwnFiles()), PayloadId::FontsTxdLangmanYayuan); },
     [] { ReplaceFont(FontVariant::LangmanYayuan); }, "字体更换失败", "字体更换"},
    {"font change to the compatible variant", [] { return Installed(GameWithItsOwnFiles()); },
     [] { return WithFont(Installed(GameWithItsOwnFiles()), PayloadId::FontsTxdCompatibleSd); },
     [] { ReplaceFont(FontVariant::CompatibleSd); }, "字体更换失败", "字体更换"},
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

// Every entry is as before or as after. A file may be missing only while its old bytes are kept
// aside under the name the install keeps them (that is how the install moves the game's own
// spanish.gxt out of the way before writing the patch's).
void ExpectEachEntryBeforeOrAfter(const State& now, const State& before, const State& after) {
    std::map<std::wstring, bool> names;
    for (const State* s : {&now, &before, &after})
        for (const auto& entry : *s) names[entry.first] = true;
    for (const auto& [rel, _] : names) {
        EXPECT_FALSE(EndsWith(rel, kTemporarySuffix)) << "left behind: " << Narrow(rel);
        auto is = [&](const State& s) {
            auto a = now.find(rel), b = s.find(rel);
            return (a == now.end()) == (b == s.end()) && (a == now.end() || a->second == b->second);
        };
        if (is(before) || is(after)) continue;
        auto kept = now.find(rel + kKeptSuffix);
        if (!now.count(rel) && before.count(rel) && kept != now.end() && kept->second == before.at(rel)) continue;
        ADD_FAILURE() << Narrow(rel) << " is " << Describe(now, rel) << ", was " << Describe(before, rel)
                      << ", should become " << Describe(after, rel);
    }
}

// The file of the game folder that a call was working on: its temporary file or kept copy
// stands for the file itself.
std::wstring GameFileOf(const std::wstring& path, const std::wstring& root) {
    std::wstring rel = path.substr(root.size() + 1);
    for (const wchar_t* suffix : {kTemporarySuffix, kKeptSuffix})
        if (EndsWith(rel, suffix)) rel.resize(rel.size() - wcslen(suffix));
    return rel;
}

class EachCallFailing : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        root_ = std::wstring(base) + L"vqfaults-" + std::to_wstring(GetCurrentProcessId());
        seams::SetRunDirectory(root_);
        seams::SetNoticeSink(Capture);
        seams::SetFileFault(FailTheChosenCall);
    }
    void TearDown() override {
        seams::SetFileFault(nullptr);
        seams::SetNoticeSink(nullptr);
        RemoveTree(root_);
    }

    // Runs the operation on a folder laid out as before, with call number failAt failing.
    void Run(const Operation& op, const State& before, int failAt, DWORD error) {
        Lay(root_, before);
        g_fault = Fault{};
        g_fault.failAt = failAt;
        g_fault.error = error;
        g_notices.clear();
        op.run();
    }

    std::wstring root_;
};

TEST_P(EachCallFailing, LosesNothingReportsTheFileAndCanBeRunAgain) {
    const Operation& op = GetParam();
    const State before = op.before(), after = op.after();
    const std::wstring failureTitle = Widen(op.failureTitle), doneTitle = Widen(op.doneTitle);

    // Without a fault: the operation's own result, and the number of calls it makes.
    Run(op, before, 0, ERROR_SUCCESS);
    ASSERT_FALSE(g_notices.empty());
    ASSERT_EQ(g_notices.back().title, doneTitle) << Narrow(g_notices.back().text);
    ASSERT_TRUE(Snapshot(root_) == after) << "the operation without a fault does not give the expected folder";
    const int calls = g_fault.calls;
    ASSERT_GT(calls, 0);

    int tried = 0, reported = 0;
    for (DWORD error : {DWORD{ERROR_DISK_FULL}, DWORD{ERROR_ACCESS_DENIED}}) {
        for (int n = 1; n <= calls + 1; ++n) {
            Run(op, before, n, error);
            const State now = Snapshot(root_);
            if (g_fault.call.empty()) {
                // No call n: the operation ran through.
                EXPECT_EQ(n, calls + 1);
                EXPECT_EQ(g_notices.back().title, doneTitle);
                EXPECT_TRUE(now == after);
                break;
            }
            ++tried;
            const std::string where = std::string(op.name) + ": call " + std::to_string(n) + ", " +
                                      Narrow(g_fault.call) + " on " + Narrow(g_fault.path) + ", error " +
                                      std::to_string(error);
            SCOPED_TRACE(where);
            ASSERT_FALSE(g_notices.empty());
            const Notice& last = g_notices.back();
            if (g_fault.call == L"DeleteFileW" && EndsWith(g_fault.path, kTemporarySuffix)) {
                // Clearing what a killed run left is best effort: the operation goes on.
                EXPECT_EQ(last.title, doneTitle) << Narrow(last.text);
                EXPECT_TRUE(now == after);
            } else {
                ++reported;
                EXPECT_EQ(last.title, failureTitle) << Narrow(last.text);
                const std::wstring file = GameFileOf(g_fault.path, root_);
                EXPECT_NE(last.text.find(L" " + file + Widen("。")), std::wstring::npos)
                    << Narrow(last.text) << " does not name " << Narrow(file);
                EXPECT_NE(last.text.find(Widen("（错误代码 ") + std::to_wstring(error) + Widen("）")),
                          std::wstring::npos)
                    << Narrow(last.text);
                ExpectEachEntryBeforeOrAfter(now, before, after);
                for (const Notice& notice : g_notices) EXPECT_NE(notice.title, doneTitle);

                // Run again on what the failure left: it finishes the job.
                g_fault = Fault{};
                g_notices.clear();
                op.run();
                ASSERT_FALSE(g_notices.empty());
                EXPECT_EQ(g_notices.back().title, doneTitle) << Narrow(g_notices.back().text);
                EXPECT_TRUE(Snapshot(root_) == after) << "running again did not finish the job";
            }
            if (HasFailure()) return;
        }
    }
    std::printf("[ figures  ] %s: %d calls, %d faults tried (each call with two errors), %d reported, nothing lost\n",
                op.name, calls, tried, reported);
}

INSTANTIATE_TEST_SUITE_P(Operations, EachCallFailing, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace vq
