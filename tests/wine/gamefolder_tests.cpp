// The file primitives and the atomic replacement, on real folders under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "WineTestHelpers.h"

namespace vq {
namespace {

using namespace vq::wine_test;

// Gives each test its own folder under the system temporary path, named from the process id and a
// counter that rises with each instance, so two folders made in one run never share a name. The
// destructor removes the whole tree when the test's scope ends, whatever the test left in it.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"vqtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter_++);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(SystemPath(path_)); }
    // Joins a name onto the folder with one backslash. The name may itself hold backslashes, which
    // lets tests reach into subfolders that may not exist.
    std::wstring operator/(const wchar_t* name) const { return path_ + L"\\" + name; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    static inline int counter_ = 0;
};

// Makes a pattern that depends on both length and seed, by value seed + 7·i kept to its low byte.
// For example, seed 5 gives 5, 12, 19, … and at i = 37 gives 264, which wraps to 8. Since 7 is
// odd, the pattern repeats only every 256 bytes.
std::vector<unsigned char> Bytes(size_t n, unsigned char seed) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(seed + i * 7);
    return v;
}

// The block points into the vector's own storage, so the vector must outlive every use of the
// block. The length is narrowed to int32_t.
PayloadBlock BlockOf(const std::vector<unsigned char>& v) { return {v.data(), static_cast<int32_t>(v.size())}; }

std::vector<unsigned char> ReadAll(const std::wstring& path) { return ReadFileBytes(SystemPath(path)); }

// Creates or truncates the file, so each call replaces any earlier contents. A failed open stops
// only this helper through ASSERT_NE; the calling test goes on.
void WriteRaw(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    HANDLE f = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// A folder counts as existing but reports size 0, while a missing path reports -1. This lets
// callers tell the three cases apart by size.
TEST(FileQueries, ExistsAndSizeOfFilesFoldersAndNothing) {
    TempFolder dir;
    WriteRaw(dir / L"file.bin", Bytes(1234, 1));
    CreateDirectoryW((dir / L"folder").c_str(), nullptr);
    EXPECT_TRUE(FileExists(dir / L"file.bin"));
    EXPECT_EQ(FileSizeOf(dir / L"file.bin"), 1234);
    EXPECT_TRUE(FileExists(dir / L"folder"));
    EXPECT_EQ(FileSizeOf(dir / L"folder"), 0);
    EXPECT_FALSE(FileExists(dir / L"missing"));
    EXPECT_EQ(FileSizeOf(dir / L"missing"), -1);
}

// Failures carry the system's error code in error. Making a folder under missing parents must fail
// without creating the first missing parent.
TEST(FileSteps, RemoveAndMakeDirectoryReportTheSystemsReason) {
    TempFolder dir;
    EXPECT_EQ(RemoveFile(dir / L"missing").error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(MakeDirectory(dir / L"sub"));
    EXPECT_EQ(MakeDirectory(dir / L"sub").error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(MakeDirectory(dir / L"no\\such\\parent"));
    EXPECT_FALSE(FileExists(dir / L"no"));
}

// After a successful write, the file holds exactly the block and the temporary path beside it is
// gone.
TEST(WriteFileBytes, CreatesAFileWithExactlyTheBlock) {
    TempFolder dir;
    auto block = Bytes(100000, 3);
    ASSERT_TRUE(WriteFileBytes(dir / L"new.bin", BlockOf(block)));
    EXPECT_EQ(ReadAll(dir / L"new.bin"), block);
    EXPECT_FALSE(FileExists(TemporaryPathFor(dir / L"new.bin")));
}

// Writing a 1,000-byte block over a 300,000-byte file must leave no tail of the old contents.
TEST(WriteFileBytes, ReplacesALongerFileWithExactlyTheBlock) {
    TempFolder dir;
    WriteRaw(dir / L"old.bin", Bytes(300000, 9));
    auto block = Bytes(1000, 4);
    ASSERT_TRUE(WriteFileBytes(dir / L"old.bin", BlockOf(block)));
    EXPECT_EQ(ReadAll(dir / L"old.bin"), block);
}

// A temporary file left over from an earlier write must not block the replacement. It must not
// survive it either.
TEST(WriteFileBytes, LeavesNoTemporaryFileAndOverwritesAStaleOne) {
    TempFolder dir;
    WriteRaw(TemporaryPathFor(dir / L"a.bin"), Bytes(50, 1));
    auto block = Bytes(70, 2);
    ASSERT_TRUE(WriteFileBytes(dir / L"a.bin", BlockOf(block)));
    EXPECT_EQ(ReadAll(dir / L"a.bin"), block);
    EXPECT_FALSE(FileExists(TemporaryPathFor(dir / L"a.bin")));
}

// The write reports ERROR_PATH_NOT_FOUND. It must not create the missing folder along the way.
TEST(WriteFileBytes, IntoAMissingFolderFailsAndCreatesNothing) {
    TempFolder dir;
    auto block = Bytes(10, 1);
    Status s = WriteFileBytes(dir / L"missing\\file.bin", BlockOf(block));
    EXPECT_EQ(s.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FileExists(dir / L"missing"));
}

// The write is refused with ERROR_ACCESS_DENIED, the old 500 bytes stay intact and no temporary
// file remains.
TEST(WriteFileBytes, AReadOnlyTargetStaysAsItWas) {
    TempFolder dir;
    auto old = Bytes(500, 5);
    WriteRaw(dir / L"ro.bin", old);
    ASSERT_TRUE(SetFileAttributesW((dir / L"ro.bin").c_str(), FILE_ATTRIBUTE_READONLY));
    Status s = WriteFileBytes(dir / L"ro.bin", BlockOf(Bytes(20, 1)));
    EXPECT_EQ(s.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadAll(dir / L"ro.bin"), old);
    EXPECT_FALSE(FileExists(TemporaryPathFor(dir / L"ro.bin")));
}

// A folder at the target path makes the write fail, and the folder is still a folder afterwards.
TEST(WriteFileBytes, AFolderInTheWayIsAFailure) {
    TempFolder dir;
    CreateDirectoryW((dir / L"taken").c_str(), nullptr);
    EXPECT_FALSE(WriteFileBytes(dir / L"taken", BlockOf(Bytes(20, 1))));
    EXPECT_FALSE(FileExists(TemporaryPathFor(dir / L"taken")));
    DWORD attributes = GetFileAttributesW((dir / L"taken").c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

// An empty path is rejected with ERROR_INVALID_PARAMETER.
TEST(WriteFileBytes, AnEmptyPathIsRefused) {
    auto block = Bytes(1, 1);
    EXPECT_EQ(WriteFileBytes(L"", BlockOf(block)).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Nests 60-character folder names until the folder path is at least MAX_PATH + 40, that is 300
// characters. The target then lies past the classic path limit, and every call used here must cope
// with that. The file is removed at the end through the same call under test.
TEST(WriteFileBytes, WorksBelowAFolderPathLongerThanMaxPath) {
    TempFolder dir;
    std::wstring deep = dir.path();
    while (deep.size() < MAX_PATH + 40) {
        deep += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(MakeDirectory(deep)) << "could not make a folder at length " << deep.size();
    }
    auto block = Bytes(4096, 6);
    const std::wstring target = deep + L"\\deep.bin";
    ASSERT_TRUE(WriteFileBytes(target, BlockOf(block)));
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(FileSizeOf(target), 4096);
    EXPECT_EQ(ReadAll(target), block);
    EXPECT_TRUE(RemoveFile(target));
}

// Which of several blocks a file holds: the blocks span more than one piece of the reading, and
// differ from one another only in their last byte, or in their length. Failing a block, which of
// the files known by length and digest alone (an earlier release's) it is: one of a length of its
// own, and one of a block's length.
TEST(MatchingBlock, FindsTheOneBlockOrKnownFileTheFileHoldsExactly) {
    // 2 MiB plus 333 bytes. Block b flips every bit of a's last byte, and shorter drops that byte.
    // Middle keeps a's length but flips one bit at byte 1,048,742, so it can only match as a known
    // file. Earlier has a length, kLong + 7, that no block has.
    constexpr size_t kLong = (1u << 20) * 2 + 333;
    const std::vector<unsigned char> a = Bytes(kLong, 5);
    std::vector<unsigned char> b = a;
    b.back() ^= 0xFF;
    const std::vector<unsigned char> shorter(a.begin(), a.end() - 1);
    const std::vector<PayloadBlock> blocks = {BlockOf(a), BlockOf(b), BlockOf(shorter)};
    std::vector<unsigned char> middle = a;
    middle[kLong / 2] ^= 1;
    const std::vector<unsigned char> earlier = Bytes(kLong + 7, 9);
    // Describes a file by its length and SHA-256 digest only, as the known files are compared.
    auto knownAs = [](const std::vector<unsigned char>& bytes) {
        return EarlierFile{L"\\file.bin", static_cast<int32_t>(bytes.size()), Sha256Of(bytes.data(), bytes.size())};
    };
    const std::vector<EarlierFile> known = {knownAs(earlier), knownAs(middle)};
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        int expected, expectedKnown;
    };
    std::vector<unsigned char> longer = a;
    longer.push_back(0);
    std::vector<unsigned char> earlierChanged = earlier;
    earlierChanged[1] ^= 1;
    // Each case gives the expected block index and known-file index, with -1 for none. Longer
    // matches nothing because no block or known file has its length. The changed earlier file
    // shares the known file's length but not its digest.
    const Case cases[] = {
        {"the first block", a, 0, -1},
        {"the second, which differs from the first in its last byte", b, 1, -1},
        {"the third, one byte shorter", shorter, 2, -1},
        {"a byte in the middle changed: the second known file", middle, -1, 1},
        {"one byte longer", longer, -1, -1},
        {"empty", {}, -1, -1},
        {"the first known file, of a length of its own", earlier, -1, 0},
        {"a byte of it changed", earlierChanged, -1, -1},
    };
    TempFolder dir;
    // The same path is rewritten for each case, and WriteRaw truncates it, so each case sees only
    // its own bytes. Whatever matches or not, the status succeeds and the file is found as a file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(dir / L"file.bin", c.file);
        const BlockMatch match = MatchingBlock(dir / L"file.bin", blocks, known);
        EXPECT_TRUE(match.status);
        EXPECT_EQ(match.index, c.expected);
        EXPECT_EQ(match.knownIndex, c.expectedKnown);
        EXPECT_EQ(match.found, BlockMatch::Found::File);
    }
    // A missing file is not an error: status succeeds, with found set to Missing and no index.
    const BlockMatch missing = MatchingBlock(dir / L"missing.bin", blocks);
    EXPECT_TRUE(missing.status);
    EXPECT_EQ(missing.index, -1);
    EXPECT_EQ(missing.found, BlockMatch::Found::Missing);
    // A folder at the path is reported as Folder and matches no block.
    CreateDirectoryW((dir / L"folder").c_str(), nullptr);
    EXPECT_EQ(MatchingBlock(dir / L"folder", blocks).index, -1);
    EXPECT_EQ(MatchingBlock(dir / L"folder", blocks).found, BlockMatch::Found::Folder);
    WriteRaw(dir / L"file.bin", a);
    // With no blocks to compare, even a's exact bytes give index -1.
    EXPECT_EQ(MatchingBlock(dir / L"file.bin", {}).index, -1);
}

// Another program's hold on a file, as a virus scanner takes it: the file opened with the given
// sharing and let go after `ms` milliseconds (by a thread of its own), or when the holder ends.
class Holder {
public:
    // Sharing 0 keeps every other open out. With ms of INFINITE no thread starts, and the
    // destructor closes the handle itself.
    Holder(const std::wstring& path, DWORD sharing, DWORD ms)
        : file_(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)), ms_(ms) {
        EXPECT_NE(file_, INVALID_HANDLE_VALUE);
        // The thread is given this, so the Holder must outlive the thread. The destructor ensures
        // that by waiting for it, which also means the file is let go by the time the Holder is
        // gone.
        if (ms_ != INFINITE) thread_ = CreateThread(nullptr, 0, LetGo, this, 0, nullptr);
    }
    ~Holder() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        } else {
            CloseHandle(file_);
        }
    }
    // Copying would hand the thread's pointer and the file handle to two owners.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

private:
    static DWORD WINAPI LetGo(void* self) {
        auto* holder = static_cast<Holder*>(self);
        Sleep(holder->ms_);
        CloseHandle(holder->file_);
        return 0;
    }
    HANDLE file_;
    DWORD ms_;
    HANDLE thread_ = nullptr;
};

// Each call that another program's hold can keep out, on a file of 1,000 bytes named "held.bin".
struct HeldCall {
    const char* name;
    // Each call runs on the prepared folder and returns that call's Status.
    Status (*call)(const TempFolder& dir);
    bool removes;  // the file is gone after the call succeeds
};

// The two contents differ in length and pattern, so a test can tell which one a file holds.
const std::vector<unsigned char> kHeldBytes = Bytes(1000, 3);
const std::vector<unsigned char> kOtherBytes = Bytes(700, 9);

// Reading is included through MatchingBlock, where only its status is checked, not which block
// matched.
const HeldCall kHeldCalls[] = {
    {"remove", [](const TempFolder& dir) { return RemoveFile(dir / L"held.bin"); }, true},
    {"move another file over it",
     [](const TempFolder& dir) { return MoveFileOver(dir / L"other.bin", dir / L"held.bin"); }, false},
    {"rename it", [](const TempFolder& dir) { return RenameFile(dir / L"held.bin", dir / L"renamed.bin"); }, true},
    {"write a block over it",
     [](const TempFolder& dir) { return WriteFileBytes(dir / L"held.bin", BlockOf(kOtherBytes)); }, false},
    {"read it", [](const TempFolder& dir) { return MatchingBlock(dir / L"held.bin", {BlockOf(kHeldBytes)}).status; },
     false},
};

// The call made in a folder holding "held.bin" and "other.bin", while another program holds
// "held.bin" (with no sharing) for `ms` milliseconds or for good; then it is let go.
Status CallWhileHeld(const HeldCall& c, const TempFolder& dir, DWORD ms) {
    // Both files are written before the hold begins, so the hold is the only obstacle. The Holder
    // is destroyed on return, so held.bin is free again before the caller inspects it.
    WriteRaw(dir / L"held.bin", kHeldBytes);
    WriteRaw(dir / L"other.bin", kOtherBytes);
    Holder holder(dir / L"held.bin", 0, ms);
    return c.call(dir);
}

// A 300 ms hold must be waited out, and every call then succeeds. Held.bin remains afterwards only
// for calls that do not remove it. For a move or write over it, it remains with new contents.
TEST(HeldFiles, EachCallWaitsForAFileHeldForAMoment) {
    for (const HeldCall& c : kHeldCalls) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const Status s = CallWhileHeld(c, dir, 300);
        EXPECT_TRUE(s) << "error " << s.error;
        EXPECT_EQ(FileExists(dir / L"held.bin"), !c.removes);
    }
}

// A hold that never lifts must end in a sharing or access error. Held.bin keeps its original 1,000
// bytes, and no temporary file is left behind.
TEST(HeldFiles, AFileHeldForGoodFailsAfterThePausesAndStaysAsItWas) {
    for (const HeldCall& c : kHeldCalls) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const Status s = CallWhileHeld(c, dir, INFINITE);
        EXPECT_TRUE(s.error == ERROR_SHARING_VIOLATION || s.error == ERROR_ACCESS_DENIED) << "error " << s.error;
        EXPECT_EQ(ReadAll(dir / L"held.bin"), kHeldBytes);
        EXPECT_FALSE(FileExists(TemporaryPathFor(dir / L"held.bin")));
    }
}

// A file that another program holds open while allowing its removal stays until that program lets
// it go: the system says it deleted it, yet it is still there.
TEST(RemoveFile, CountsOnlyWhenTheFileIsGone) {
    TempFolder dir;
    WriteRaw(dir / L"a.bin", kHeldBytes);
    {
        // With FILE_SHARE_DELETE the system accepts the removal while the file lingers. The hold
        // never lifts, so RemoveFile must report ERROR_ACCESS_DENIED rather than success.
        Holder holder(dir / L"a.bin", FILE_SHARE_READ | FILE_SHARE_DELETE, INFINITE);
        EXPECT_EQ(RemoveFile(dir / L"a.bin").error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    WriteRaw(dir / L"b.bin", kHeldBytes);
    {
        // Here the hold lifts after 300 ms, so RemoveFile must wait until the file has really gone
        // before it reports success.
        Holder holder(dir / L"b.bin", FILE_SHARE_READ | FILE_SHARE_DELETE, 300);
        EXPECT_TRUE(RemoveFile(dir / L"b.bin"));
    }
    EXPECT_FALSE(FileExists(dir / L"b.bin"));
}

}  // namespace
}  // namespace vq
