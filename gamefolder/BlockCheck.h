#pragma once
// The installer's own data, checked before an operation writes any of it: a block whose bytes are
// not those the build recorded (a download that left a run of wrong bytes) is never written, and
// the operation stops before it has changed anything.
#include <optional>
#include <vector>

#include "PayloadStore.h"

namespace vq {

// The first of the blocks that is damaged, if any. Reads every byte of them (the install's four
// blocks, 18.5 MB, in about 3 ms).
std::optional<PayloadId> FirstDamaged(const std::vector<PayloadId>& blocks);

// Says that the installer's data is damaged (naming the file the block is written to), that
// nothing has been changed, and that the installer should be downloaded again.
void ShowDamagedInstaller(PayloadId block);

}  // namespace vq
