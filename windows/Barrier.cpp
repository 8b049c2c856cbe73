#include "Barrier.h"

#include <windows.h>

#include <new>
#include <string>

#include "Notice.h"
#include "Text.h"

namespace vq {
namespace {

// What the exception being handled stands for, as a system error code.
DWORD ErrorOfCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}

}  // namespace

void ReportException() noexcept {
    const DWORD error = ErrorOfCurrentException();
    try {
        ShowNotice(Widen("操作未能完成。\n\n原因：") + ReasonWithCode(Status{error}), Widen("错误"));
    } catch (...) {
    }
}

}  // namespace vq
