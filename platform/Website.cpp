#include "Website.h"

#include <windows.h>

#include <exdisp.h>
#include <ole2.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "Elevation.h"
#include "Owners.h"
#include "Text.h"

namespace vq {
namespace {

constexpr wchar_t kUrlProgram[] = L"rundll32.exe";
constexpr wchar_t kUrlHandlerArguments[] = L"url.dll,FileProtocolHandler ";
constexpr int kNormalWindow = 1;

// Has the desktop's own shell (Explorer, running as the player without administrator rights) run
// the URL handler, so that the browser an elevated installer opens is not elevated too: the
// desktop's folder view, found among the shell's windows, gives the shell's automation object,
// whose ShellExecute runs the program in Explorer's process. False when any step is missing
// (no Explorer, a system without this automation); nothing has been started then.
bool OpenThroughDesktopShell(const std::wstring& address) {
    ComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(windows.put()))))
        return false;
    Variant nowhere;
    long window = 0;
    ComPtr<IDispatch> desktop;
    if (windows->FindWindowSW(nowhere.get(), nowhere.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              desktop.put()) != S_OK ||
        !desktop)
        return false;
    ComPtr<IServiceProvider> services;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(services.put())))) return false;
    ComPtr<IShellBrowser> browser;
    if (FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(browser.put()))))
        return false;
    ComPtr<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.put())) || !view) return false;
    ComPtr<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(background.put()))))
        return false;
    ComPtr<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(folderView.put()))))
        return false;
    ComPtr<IDispatch> application;
    if (FAILED(folderView->get_Application(application.put())) || !application) return false;
    ComPtr<IShellDispatch2> shell;
    if (FAILED(application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.put())))) return false;

    Bstr program(kUrlProgram);
    Variant arguments(kUrlHandlerArguments + address), folder, verb(std::wstring(L"open")), show(kNormalWindow);
    return SUCCEEDED(shell->ShellExecute(program.get(), *arguments.get(), *folder.get(), *verb.get(), *show.get()));
}

}  // namespace

void OpenWebsite(const char* address) {
    if (RunsElevated() && OpenThroughDesktopShell(Widen(address))) return;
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

    Bstr command(std::wstring(kUrlProgram) + L" " + kUrlHandlerArguments + Widen(address));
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
    Variant result;
    shell->Invoke(run, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.get(), nullptr, nullptr);
}

}  // namespace vq
