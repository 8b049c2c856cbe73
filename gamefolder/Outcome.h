#pragma once
// The result of a step of an operation: success, or what could not be done to which file of the
// game folder, and the system's reason. Every step returns one, and the operation stops at the
// first failure and reports it in the words the step gave.
#include <string>

#include "Status.h"

namespace vq {

struct [[nodiscard]] Outcome {
    Status status;
    const char* action = nullptr;  // what could not be done, as the notice says it ("无法写入")
    std::wstring relative;         // the file, by its path in the game folder

    // True on success, as a Status is.
    explicit operator bool() const { return bool(status); }
    static Outcome Ok() { return {}; }
};

// The outcome of a step that did `status` while it tried `action` on the file `relative`.
inline Outcome Tried(const char* action, const std::wstring& relative, Status status) {
    if (status) return Outcome::Ok();
    return {status, action, relative};
}

}  // namespace vq
