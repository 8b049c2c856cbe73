/*
 * Blocks are checked in the order given. An empty list, or one with every block intact, gives no
 * result. The notice names the file the damaged block would be written to.
 */
#include "BlockCheck.h"

#include "Notice.h"
#include "Text.h"

namespace vq {

std::optional<PayloadId> FirstDamaged(const std::vector<PayloadId>& blocks) {
    for (PayloadId block : blocks)
        if (!BlockIntact(block)) return block;
    return std::nullopt;
}

void ShowDamagedInstaller(PayloadId block) {
    ShowNotice(Widen("安装程序的数据已损坏（下载不完整或文件被改动），没有更改任何文件。请重新下载安装程序。\n\n损坏的数据：") +
                   ShownPath(CatalogueOf(block).wideTarget),
               Widen("安装程序已损坏"));
}

}  // namespace vq
