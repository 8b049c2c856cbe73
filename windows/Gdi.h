/*
 * Each class releases its handle in its destructor with the call that matches how it was got:
 * DeleteObject, DeleteDC, EndPaint or ReleaseDC, so a handle is released once.
 */
#pragma once
// Non-copyable owners of GDI objects and device contexts.
#include <windows.h>

namespace vq {

template <class T>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T h) : h_(h) {}
    ~GdiObject() { if (h_) DeleteObject(h_); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    // Deletes the held object, if any, before taking h; reset() with no argument only frees it.
    void reset(T h = nullptr) { if (h_) DeleteObject(h_); h_ = h; }
    T get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    T h_ = nullptr;
};

// A memory DC; the object selected into it is put back before the DC goes.
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (old_) SelectObject(dc_, old_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    void select(HGDIOBJ object) {
        HGDIOBJ previous = SelectObject(dc_, object);
        // Only the first previous object is kept, since that is the one the DC came with; later
        // selects replace each other, and the destructor puts back the original.
        if (!old_) old_ = previous;
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

class PaintDc {
public:
    explicit PaintDc(HWND w) : w_(w) { dc_ = BeginPaint(w, &ps_); }
    ~PaintDc() { EndPaint(w_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND w_;
    PAINTSTRUCT ps_;
    HDC dc_;
};

class WindowDc {
public:
    explicit WindowDc(HWND w) : w_(w), dc_(GetDC(w)) {}
    ~WindowDc() { ReleaseDC(w_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND w_;
    HDC dc_;
};

}  // namespace vq
