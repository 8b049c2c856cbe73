#include "Website.h"

#include <windows.h>

#include <ole2.h>

#include "Text.h"

namespace vq {
namespace {

// Owner of a COM interface pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { if (p_) p_->Release(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return p_; }
    T** put() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return b_; }

private:
    BSTR b_;
};

constexpr wchar_t kUrlHandler[] = L"rundll32.exe url.dll,FileProtocolHandler ";
constexpr int kNormalWindow = 1;

}  // namespace

void OpenWebsite(const char* address) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"WScript.Shell", &clsid))) return;
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(object.put()))))
        return;
    OleRun(object.get());
    ComPtr<IDispatch> shell;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(shell.put())))) return;

    wchar_t runName[] = L"Run";
    LPOLESTR names[] = {runName};
    DISPID run;
    if (FAILED(shell->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &run))) return;

    Bstr command(kUrlHandler + Widen(address));
    // Arguments go in reverse order: command line, window style, wait on return.
    VARIANTARG args[3];
    for (auto& a : args) VariantInit(&a);
    args[2].vt = VT_BSTR;
    args[2].bstrVal = command.get();
    args[1].vt = VT_I4;
    args[1].lVal = kNormalWindow;
    args[0].vt = VT_BOOL;
    args[0].boolVal = VARIANT_FALSE;
    DISPPARAMS params = {args, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    shell->Invoke(run, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
}

}  // namespace vq
