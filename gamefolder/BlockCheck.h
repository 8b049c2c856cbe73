#pragma once
// The installer's own data, checked before an operation writes any of it: a block whose bytes are
// not those the build recorded (a download that left a run of wrong bytes) is never written, and
// the operation stops before it has changed anything.
//
// The check reads every byte of the blocks (the install's four are 18.5 MB), so it runs on a
// thread of its own from the moment the operation knows which blocks it will write, beside the
// operation's first steps (the version notice, the running-game check, the listing of the
// folders); the operation waits for its answer before its first change.
#include <optional>
#include <vector>

#include "Owners.h"
#include "PayloadStore.h"

namespace vq {

class BlockCheck {
public:
    explicit BlockCheck(std::vector<PayloadId> blocks);
    ~BlockCheck();  // waits for the check
    BlockCheck(const BlockCheck&) = delete;
    BlockCheck& operator=(const BlockCheck&) = delete;

    // The first of the blocks that is damaged, if any; waits for the check to finish.
    std::optional<PayloadId> Damaged();
    // Whether that one of the blocks is damaged; waits for the check to finish.
    bool IsDamaged(PayloadId block);

private:
    static DWORD WINAPI Run(void* self) noexcept;
    void CheckAll() noexcept;
    void Wait();

    std::vector<PayloadId> blocks_;
    std::vector<PayloadId> damaged_;  // written by the check's thread alone until it has ended
    UniqueHandle thread_;
    bool answered_ = false;
};

// Says that the installer's data is damaged (naming the file the block is written to), that
// nothing has been changed, and that the installer should be downloaded again.
void ShowDamagedInstaller(PayloadId block);

}  // namespace vq
