#pragma once
// The outcome of a system call or a step made of them: success, or the system's error code.
#include <windows.h>

namespace vq {

struct [[nodiscard]] Status {
    DWORD error = ERROR_SUCCESS;
    explicit operator bool() const { return error == ERROR_SUCCESS; }
    static Status Ok() { return {}; }
    // The calling thread's last error; never success, so a failure is never taken for one.
    static Status Last() {
        DWORD e = GetLastError();
        return {e != ERROR_SUCCESS ? e : ERROR_GEN_FAILURE};
    }
};

}  // namespace vq
