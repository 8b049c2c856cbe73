#pragma once
// The payload blocks: their ids, their target paths in the game folder and their exact lengths,
// made from the one list in Blocks.def. Shared by the installer (PayloadStore) and the host tools
// that make and check the blocks.
#include <cstddef>
#include <cstdint>

namespace vq {

enum class PayloadId : int {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) name,
#include "Blocks.def"
#undef VQ_BLOCK
};

constexpr int kPayloadCount = 0
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) +1
#include "Blocks.def"
#undef VQ_BLOCK
    ;

enum class PayloadFormat { Executable, Gxt, Txd };

// What a block is to the file it is written to (see Blocks.def).
enum class BlockRole {
    Installed,  // the patch's file that the install writes there
    Variant,    // another of the patch's files for the same target
    Stock,      // the game's own file, written back by the uninstall
};

struct CatalogueEntry {
    PayloadId id;
    const char* name;           // also the file name of the block in the build: <name>.bin
    const char* target;         // relative path in the game folder, beginning with a backslash
    const wchar_t* wideTarget;  // the same, as the installer's file functions take it
    BlockRole role;
    int32_t length;             // exact length in bytes
    PayloadFormat format;
    int texWidth, texHeight;    // texture dictionaries only
};

constexpr CatalogueEntry kCatalogue[kPayloadCount] = {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) \
    {PayloadId::name, #name, target, L"" target, BlockRole::role, length, PayloadFormat::format, texWidth, texHeight},
#include "Blocks.def"
#undef VQ_BLOCK
};

constexpr const CatalogueEntry& CatalogueOf(PayloadId id) { return kCatalogue[static_cast<int>(id)]; }

}  // namespace vq
