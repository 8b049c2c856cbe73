#include "BlockCheck.h"

#include <algorithm>

#include "Notice.h"
#include "Text.h"

namespace vq {

BlockCheck::BlockCheck(std::vector<PayloadId> blocks) : blocks_(std::move(blocks)) {
    damaged_.reserve(blocks_.size());
    // Where no thread can be had, Damaged checks on the caller's.
    thread_ = UniqueHandle(CreateThread(nullptr, 0, &BlockCheck::Run, this, 0, nullptr));
}

BlockCheck::~BlockCheck() {
    if (thread_.valid()) WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI BlockCheck::Run(void* self) noexcept {
    static_cast<BlockCheck*>(self)->CheckAll();
    return 0;
}

void BlockCheck::CheckAll() noexcept {
    // damaged_ has room for every block: nothing is allocated here.
    for (PayloadId block : blocks_)
        if (!BlockIntact(block)) damaged_.push_back(block);
}

void BlockCheck::Wait() {
    if (answered_) return;
    if (thread_.valid()) WaitForSingleObject(thread_.get(), INFINITE);
    else CheckAll();
    thread_.reset();
    answered_ = true;
}

std::optional<PayloadId> BlockCheck::Damaged() {
    Wait();
    if (damaged_.empty()) return std::nullopt;
    return damaged_.front();
}

bool BlockCheck::IsDamaged(PayloadId block) {
    Wait();
    return std::find(damaged_.begin(), damaged_.end(), block) != damaged_.end();
}

void ShowDamagedInstaller(PayloadId block) {
    ShowNotice(Widen("安装程序的数据已损坏（下载不完整或文件被改动），没有更改任何文件。请重新下载安装程序。\n\n损坏的数据：") +
                   ShownPath(CatalogueOf(block).wideTarget),
               Widen("安装程序已损坏"));
}

}  // namespace vq
