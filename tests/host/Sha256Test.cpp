// SHA-256 against the standard's examples (FIPS 180-2 appendix B and its one million 'a'), the
// padding's edges (a message that ends just before, at and after the 56th byte of a block) and
// messages fed in uneven pieces.
#include "payload/Sha256.h"
#include "tools/payload/EarlierLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;

namespace {

// Views a string's characters as bytes for Update and Sha256Of.
const uint8_t* BytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Feeds the message in pieces of the given sizes, over and over, the last one cut to what is left.
Sha256Digest InPieces(const std::string& message, const std::vector<size_t>& pieces) {
    Sha256 sha;
    size_t at = 0;
    // Piece sizes repeat in order through i % pieces.size(). pieces must not be empty and must
    // hold a nonzero size, or the loop cannot move forward. An empty message makes no Update at
    // all.
    for (size_t i = 0; at < message.size(); ++i) {
        const size_t n = std::min(pieces[i % pieces.size()], message.size() - at);
        sha.Update(BytesOf(message) + at, n);
        at += n;
    }
    return sha.Finish();
}

struct Vector {
    std::string message;
    const char* digest;
};

// The 55, 56, 63, 64 and 119 byte messages bracket the padding. 55 bytes + 1 pad byte + 8 length
// bytes fills exactly one 64-byte block, 56 needs a second block, and 119 = 64 + 55 is the most
// that fits in two.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, TheStandardsExamplesAndThePaddingsEdgesWhole) {
    for (const Vector& v : kVectors)
        EXPECT_EQ(Sha256Hex(Sha256Of(BytesOf(v.message), v.message.size())), v.digest) << v.message.size() << " bytes";
}

TEST(Sha256, TheSameFedInUnevenPieces) {
    // Piece sizes just under, at and over the 64-byte block, plus a single byte after a large
    // piece.
    const std::vector<std::vector<size_t>> feeds = {
        {1}, {3, 61, 64, 65, 1}, {63}, {65}, {7, 1000, 64, 128, 2}, {4096, 1},
    };
    for (const Vector& v : kVectors) {
        for (const auto& pieces : feeds)
            EXPECT_EQ(Sha256Hex(InPieces(v.message, pieces)), v.digest)
                << v.message.size() << " bytes, first piece " << pieces[0];
    }
}

TEST(Sha256, FinishStartsANewMessage) {
    Sha256 sha;
    sha.Update(BytesOf("xyz"), 3);
    (void)sha.Finish();
    sha.Update(BytesOf("abc"), 3);
    EXPECT_EQ(Sha256Hex(sha.Finish()), kVectors[1].digest);
    // A Finish with no Update since the last one gives the empty message's digest.
    EXPECT_EQ(Sha256Hex(sha.Finish()), kVectors[0].digest);
}

TEST(Sha256, UpdateWithNothingChangesNothing) {
    Sha256 sha;
    // A null pointer with length zero is accepted and leaves the state as it was.
    sha.Update(nullptr, 0);
    sha.Update(BytesOf("ab"), 2);
    sha.Update(nullptr, 0);
    sha.Update(BytesOf("c"), 1);
    EXPECT_EQ(Sha256Hex(sha.Finish()), kVectors[1].digest);
}

}  // namespace
