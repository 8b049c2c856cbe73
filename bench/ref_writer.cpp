// The yardstick for the operations that write the game folder: the least program that does the
// installer's disk work, each block written from its own read-only data with the same atomic,
// durable replacement as the installer (temporary file, one write, flush, move over the target).
//
// ref_writer [checked], for an install: it shows a plain window and over it a message box, as the
// installer shows its main window and the version notice; once the box is dismissed it makes the
// folders text\ and models\ in its current folder, writes the four blocks of an install and shows
// a second message box. The benchmark times from the first box's OK to the second box.
//
// ref_writer change [checked], for a font change and an uninstall: a plain window with two
// buttons. "font" writes one 16 MiB texture dictionary over models\fonts.txd; "uninstall" writes
// the game's own american.gxt and fonts.txd, moves text\spanish.gxt.orig back over
// text\spanish.gxt and removes gta_cn.exe. Each shows a message box when done. The benchmark times
// from the press to that box, as it times the installer's buttons.
//
// With "checked" each operation does the same job as the installer's, safety steps included:
// first the running-game check (one process snapshot, and for a process named gta_sa.exe or
// gta_cn.exe the path of its program, by the same system calls as the installer); before the font
// change writes over models\fonts.txd it reads that file whole, in the installer's pieces, to be
// sure it is one of the installer's blocks and no other program's; before the uninstall writes,
// moves or removes a file it reads that file whole in the same way, to change only the patch's
// own files, and a removal is checked for the file being gone. Without it, the writes alone: the
// yardstick from before those steps, whose figures the benchmark keeps beside.
#include <windows.h>

#include <tlhelp32.h>

#include <cstring>
#include <string>
#include <vector>

#include "Catalogue.h"

// Each block of the catalogue in this program's read-only data (ref_blocks.S), by its name.
extern "C" {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) extern const unsigned char vq_ref_##name[];
#include "Blocks.def"
#undef VQ_BLOCK
}

namespace {

// A block in its envelope: u32 marker, u32 length, bytes (ref_blocks.S).
DWORD LengthOf(const unsigned char* envelope) {
    DWORD length;
    CopyMemory(&length, envelope + 4, sizeof length);
    return length;
}
const unsigned char* BytesOf(const unsigned char* envelope) { return envelope + 8; }

// The envelopes in the catalogue's order.
const unsigned char* const kEnvelopes[vq::kPayloadCount] = {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) vq_ref_##name,
#include "Blocks.def"
#undef VQ_BLOCK
};
const unsigned char* EnvelopeOf(vq::PayloadId id) { return kEnvelopes[static_cast<int>(id)]; }

struct Block {
    const wchar_t* target;
    const unsigned char* envelope;
};
using Envelopes = std::vector<const unsigned char*>;

Block BlockOf(vq::PayloadId id) { return {vq::CatalogueOf(id).wideTarget, EnvelopeOf(id)}; }

// The blocks the catalogue carries for a target: all of them, or only the patch's own (those an
// install or a font button writes), without the game's own stock file.
Envelopes BlocksFor(const wchar_t* target, bool patchOnly) {
    Envelopes blocks;
    for (const vq::CatalogueEntry& e : vq::kCatalogue)
        if (std::wcscmp(e.wideTarget, target) == 0 && !(patchOnly && e.role == vq::BlockRole::Stock))
            blocks.push_back(EnvelopeOf(e.id));
    return blocks;
}

// What an install writes: the Installed block of each target, in the catalogue's order.
std::vector<Block> InstallBlocksOf() {
    std::vector<Block> blocks;
    for (const vq::CatalogueEntry& e : vq::kCatalogue)
        if (e.role == vq::BlockRole::Installed) blocks.push_back(BlockOf(e.id));
    return blocks;
}

// The font change writes one 16 MiB variant (the one bench.py's font button writes), checking the
// file first against every block the installer carries for models\fonts.txd.
const Block kFont = BlockOf(vq::PayloadId::FontsTxdLangmanYayuan);

// What the uninstall writes back, the game's own file of each target that has one, and the patch's
// files it writes over.
struct Restored {
    Block stock;
    Envelopes patch;
};
std::vector<Restored> UninstallBlocksOf() {
    std::vector<Restored> restored;
    for (const vq::CatalogueEntry& e : vq::kCatalogue)
        if (e.role == vq::BlockRole::Stock) restored.push_back({BlockOf(e.id), BlocksFor(e.wideTarget, true)});
    return restored;
}

// The tables, made from the catalogue before anything is timed.
const std::vector<Block> kInstall = InstallBlocksOf();
const Envelopes kFontBlocks = BlocksFor(kFont.target, false);
const std::vector<Restored> kUninstall = UninstallBlocksOf();
// The benchmark's folder keeps the game's own spanish.gxt, which the uninstall moves back over the
// patch's; the loader, which the game has no file for, is removed.
const wchar_t kSpanish[] = L"\\text\\spanish.gxt", kLoader[] = L"\\gta_cn.exe";
const Envelopes kSpanishBlocks = BlocksFor(kSpanish, true);
const Envelopes kLoaderBlocks = BlocksFor(kLoader, true);

constexpr int kFontButton = 1, kUninstallButton = 2;

std::wstring g_folder;
bool g_checked = false;
bool g_ok = true;

bool Write(const Block& block) {
    const std::wstring target = g_folder + block.target;
    const DWORD length = LengthOf(block.envelope);
    const std::wstring temporary = target + L".vqtmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, BytesOf(block.envelope), length, &written, nullptr) && written == length &&
              FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::wstring Upper(std::wstring s) {
    if (!s.empty()) CharUpperBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// The running-game check: true when a program started from this folder's gta_sa.exe or gta_cn.exe
// runs. One snapshot of the processes; only for those two names is the process opened and the path
// of its program asked for.
bool GameRuns() {
    using QueryFullProcessImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    const std::wstring names[] = {L"GTA_SA.EXE", L"GTA_CN.EXE"};
    const std::wstring images[] = {Upper(g_folder + L"\\gta_sa.exe"), Upper(g_folder + L"\\gta_cn.exe")};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    bool runs = false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !runs; more = Process32NextW(snapshot, &entry)) {
        const std::wstring name = Upper(entry.szExeFile);
        if (name != names[0] && name != names[1]) continue;
        static const auto query = reinterpret_cast<QueryFullProcessImageNameFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        wchar_t image[MAX_PATH];
        DWORD size = MAX_PATH;
        if (query && query(process, 0, image, &size)) {
            const std::wstring path = Upper(std::wstring(image, size));
            runs = path == images[0] || path == images[1];
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return runs;
}

// True when the file holds exactly one of the blocks: read whole, in 1 MiB pieces, each piece
// compared with the blocks of the file's length that matched so far.
bool HoldsOneOf(const std::wstring& path, const Envelopes& blocks) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    std::vector<const unsigned char*> left;
    if (GetFileSizeEx(file, &size))
        for (const unsigned char* block : blocks)
            if (LengthOf(block) == size.QuadPart) left.push_back(block);
    constexpr DWORD kPiece = 1 << 20;
    std::vector<unsigned char> piece(left.empty() ? 0 : kPiece);
    for (DWORD done = 0; !left.empty() && done < size.QuadPart;) {
        const DWORD want = size.QuadPart - done < kPiece ? static_cast<DWORD>(size.QuadPart - done) : kPiece;
        DWORD read = 0;
        if (!ReadFile(file, piece.data(), want, &read, nullptr) || read != want) left.clear();
        for (size_t i = 0; i < left.size();)
            if (std::memcmp(piece.data(), BytesOf(left[i]) + done, want) != 0) left.erase(left.begin() + i);
            else ++i;
        done += want;
    }
    CloseHandle(file);
    return !left.empty();
}

bool Uninstall() {
    bool ok = true;
    for (const Restored& r : kUninstall)
        if (!g_checked || HoldsOneOf(g_folder + r.stock.target, r.patch)) ok = ok && Write(r.stock);
    const std::wstring spanish = g_folder + kSpanish, loader = g_folder + kLoader;
    if (g_checked) ok = ok && HoldsOneOf(spanish, kSpanishBlocks);
    ok = ok && MoveFileExW((spanish + L".orig").c_str(), spanish.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (g_checked) ok = ok && HoldsOneOf(loader, kLoaderBlocks);
    ok = ok && DeleteFileW(loader.c_str());
    // the removal counts once the file is gone
    return ok && (!g_checked || GetFileAttributesW(loader.c_str()) == INVALID_FILE_ATTRIBUTES);
}

bool FontChange() {
    if (g_checked && !HoldsOneOf(g_folder + kFont.target, kFontBlocks)) return false;
    return Write(kFont);
}

// The installer's notices: no owner, task-modal.
void Done(bool ok) {
    g_ok = g_ok && ok;
    MessageBoxW(nullptr, ok ? L"done" : L"failed", L"ref_writer", MB_OK | MB_TASKMODAL);
}

// Whether an operation may change the folder: without "checked" always, else when the game does not run.
bool MayChange() { return !g_checked || !GameRuns(); }

LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        if (LOWORD(wp) == kFontButton) Done(MayChange() && FontChange());
        if (LOWORD(wp) == kUninstallButton) Done(MayChange() && Uninstall());
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, message, wp, lp);
}

HWND MakeWindow(HINSTANCE instance) {
    WNDCLASSW c = {};
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = L"RefWriter";
    RegisterClassW(&c);
    HWND w = CreateWindowExW(0, c.lpszClassName, L"ref_writer window", WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                             CW_USEDEFAULT, 512, 384, nullptr, nullptr, instance, nullptr);
    return w;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    g_folder = here;
    const std::wstring words = L" " + std::wstring(arguments) + L" ";
    g_checked = words.find(L" checked ") != std::wstring::npos;
    HWND w = MakeWindow(instance);
    if (words.find(L" change ") != std::wstring::npos) {
        CreateWindowExW(0, L"BUTTON", L"font", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 16, 16, 100, 50, w,
                        reinterpret_cast<HMENU>(kFontButton), instance, nullptr);
        CreateWindowExW(0, L"BUTTON", L"uninstall", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 128, 16, 100, 50, w,
                        reinterpret_cast<HMENU>(kUninstallButton), instance, nullptr);
        ShowWindow(w, SW_SHOW);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return g_ok ? 0 : 1;
    }
    ShowWindow(w, SW_SHOW);
    MessageBoxW(nullptr, L"ready", L"ref_writer", MB_OK | MB_TASKMODAL);
    bool ok = MayChange();
    if (ok) {
        CreateDirectoryW((g_folder + L"\\text").c_str(), nullptr);
        CreateDirectoryW((g_folder + L"\\models").c_str(), nullptr);
        for (const Block& b : kInstall) ok = ok && Write(b);
    }
    MessageBoxW(nullptr, ok ? L"done" : L"failed", L"ref_writer", MB_OK | MB_TASKMODAL);
    DestroyWindow(w);
    return ok ? 0 : 1;
}
