/*
 * Shows the user why a step failed and turns the exception in flight into a system error code,
 * letting no failure of its own escape.
 */
#include "Barrier.h"

#include <windows.h>

#include <new>
#include <string>

#include "Notice.h"
#include "Text.h"

namespace vq {

void ShowStepNotDone(Status status) noexcept {
    try {
        ShowNotice(Widen("操作未能完成。\n\n原因：") + ReasonWithCode(status), Widen("错误"));
    } catch (...) {
    }
}

Status StatusOfCurrentException() noexcept {
    try {
        // Rethrows the exception being handled so that the catch clauses below can sort it by
        // type.
        throw;
    } catch (const std::bad_alloc&) {
        return Status{ERROR_NOT_ENOUGH_MEMORY};
    } catch (...) {
        return Status{ERROR_INTERNAL_ERROR};
    }
}

void ReportException() noexcept { ShowStepNotDone(StatusOfCurrentException()); }

}  // namespace vq
