// A SAPI voice of the test's own, for Wine (whose voice speaks nothing): an in-process COM server
// of CLSID_SpVoice that writes each call of ISpVoice::Speak as one UTF-8 line to the file that
// ZV_VOICE_LOG names ("speak TEXT", "purge" for a stop, "purge speak TEXT" for both), and refuses
// every other call as a voice without those features would. regsvr32 registers it in place of
// the system's voice (for the test's own Wine prefix only).
#include <windows.h>

#include <initguid.h>

#include <sapi.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// DllMain fills this in. DllRegisterServer needs it because GetModuleFileNameW with a null module
// gives the path of the running program, not of this DLL.
HMODULE module_handle = nullptr;
// Voices now alive: raised by the constructor, lowered by the destructor and read by
// DllCanUnloadNow. The static factory is not counted.
std::atomic<long> objects{0};
// Held from opening the log to closing it, so that lines from voices on different threads of this
// process go in one after another.
std::mutex log_mutex;

// The file is opened and closed for each line, so a reader can follow the log while the program
// still runs. With no variable set, or a file that cannot be opened, the line is dropped silently
// and Speak still succeeds.
void write_log(const std::wstring& line) {
    wchar_t path[MAX_PATH];
    if (GetEnvironmentVariableW(L"ZV_VOICE_LOG", path, MAX_PATH) == 0) {
        return;
    }
    // The first call only measures. As the length is given, no terminating null is counted: "speak
    // ñ" is 7 wide characters and 8 bytes. An empty line gives 0, and just the newline is written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                        nullptr, nullptr);
    utf8 += '\n';
    std::lock_guard lock(log_mutex);
    // FILE_APPEND_DATA without FILE_WRITE_DATA puts each write at the end of the file, whatever is
    // there already; OPEN_ALWAYS creates the file for the first line.
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
        CloseHandle(file);
    }
}

// Lifetime is by reference count alone. ISpVoice derives from ISpEventSource, and that from
// ISpNotifySource, so the methods of all three must be defined here or the class stays abstract
// and cannot be created.
class RecordingVoice final : public ISpVoice {
public:
    RecordingVoice() { ++objects; }
    ~RecordingVoice() { --objects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // These interfaces form a single inheritance chain, so one pointer serves for each of
        // them.
        if (iid == IID_IUnknown || iid == IID_ISpVoice || iid == IID_ISpEventSource ||
            iid == IID_ISpNotifySource) {
            *out = static_cast<ISpVoice*>(this);
            // The pointer handed out carries its own reference, which the caller gives back with
            // Release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member is gone after the delete. The atomic
        // decrement lets just one thread see 0.
        const long left = --references_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // Returns at once, as nothing is played. Purge is the one flag looked at: with it, "Hola" is
    // logged as "purge speak Hola", and a null text as "purge" alone.
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG* stream) override {
        std::wstring line;
        if ((flags & SPF_PURGEBEFORESPEAK) != 0) {
            line = L"purge";
        }
        if (text != nullptr) {
            line += (line.empty() ? L"speak " : L" speak ") + std::wstring(text);
        }
        write_log(line);
        // The stream number is optional for the caller. Numbers start at 1 for each voice and
        // advance only when asked for.
        if (stream != nullptr) {
            *stream = ++streams_;
        }
        return S_OK;
    }

    // ISpNotifySource
    HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM,
                                                        LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM,
                                                         LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
    // The return type is a handle, not an HRESULT, so the refusal is a null.
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
    // ISpEventSource
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG, SPEVENT*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
    // ISpVoice, apart from Speak
    HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpeakStream(IStream*, DWORD, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS*, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LPCWSTR, LONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRate(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG*) override { return E_NOTIMPL; }
    HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override {
        return E_NOTIMPL;
    }

private:
    // Starts at 1 for the creator's own reference, which CreateInstance gives up once it has asked
    // for the interface.
    std::atomic<long> references_{1};
    ULONG streams_ = 0;
};

// One static object serves every request and is never deleted, so its reference counts are fixed
// numbers and QueryInterface need not call AddRef.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* voice = new RecordingVoice;
        const HRESULT result = voice->QueryInterface(iid, out);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1, the
        // caller's; after a refused one it goes from 1 to 0 and the voice is deleted here.
        voice->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }
};

Factory factory;

// The class id is that of CLSID_SpVoice, the one DllGetClassObject answers for; the two must stay
// the same. Registering and unregistering both use this key.
constexpr const wchar_t* server_key =
    L"Software\\Classes\\CLSID\\{96749377-3391-11D2-9EE3-00C04F797396}\\InprocServer32";

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        module_handle = instance;
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (clsid != CLSID_SpVoice) {
        *out = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory.QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    // S_FALSE keeps the DLL loaded while a voice lives; unloading it then would leave callers with
    // pointers into unmapped code.
    return objects == 0 ? S_OK : S_FALSE;
}

// In place of the system's voice, for the whole (test's own) machine.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module_handle, path, MAX_PATH);
    HKEY key = nullptr;
    // The path is tested first, so no key is created without one. An existing key is opened
    // instead, and its values are overwritten below.
    if (length == 0 || RegCreateKeyExW(HKEY_LOCAL_MACHINE, server_key, 0, nullptr, 0, KEY_WRITE,
                                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return E_FAIL;
    }
    // Lets COM create the voice directly in either kind of apartment, so calls can arrive on
    // different threads.
    const wchar_t model[] = L"Both";
    // The unnamed value holds the DLL's path. Sizes are in bytes with the terminating null, which
    // length leaves out: a path of 20 characters is stored as 42 bytes. The size of the model
    // array already includes it.
    const bool ok =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       (length + 1) * sizeof(wchar_t)) == ERROR_SUCCESS &&
        RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model),
                       sizeof model) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? S_OK : E_FAIL;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    // The result is not looked at, so a key already gone counts as success. Values that
    // registering overwrote are not put back.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, server_key);
    return S_OK;
}
