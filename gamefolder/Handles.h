/*
 * Owns kernel handles and directory-search handles so that each is closed once, when its owner
 * goes. UniqueHandle treats null and INVALID_HANDLE_VALUE alike as empty and can hand its handle
 * on by move or release(). FindHandle only closes a valid search handle.
 */
#pragma once
// Non-copyable owners of kernel handles.
#include <windows.h>

namespace vq {

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : h_(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
    // The self-check matters: without it, reset() would close the very handle that is then taken
    // back from o.
    UniqueHandle& operator=(UniqueHandle&& o) noexcept { if (this != &o) { reset(); h_ = o.release(); } return *this; }

    HANDLE get() const { return h_; }
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { HANDLE h = h_; h_ = nullptr; return h; }
    // Closes the handle; false (with the system's error) when the close itself fails.
    bool close() {
        // An empty owner closes successfully, and INVALID_HANDLE_VALUE is cleared to null.
        if (!valid()) { h_ = nullptr; return true; }
        BOOL ok = CloseHandle(h_);
        // The handle is cleared even when CloseHandle fails, so the destructor never closes it a
        // second time.
        h_ = nullptr;
        return ok != FALSE;
    }
    void reset() { close(); }

private:
    HANDLE h_ = nullptr;
};

class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() { if (h_ != INVALID_HANDLE_VALUE) FindClose(h_); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

}  // namespace vq
