// A SAPI voice of the test's own, for Wine (whose voice speaks nothing): an in-process COM server
// of CLSID_SpVoice that writes each call of ISpVoice::Speak as one UTF-8 line to the file that
// ZV_VOICE_LOG names ("speak TEXT", "purge" for a stop, "purge speak TEXT" for both), and the
// voice chosen with SetVoice ("voice TOKEN-ID"). Like SAPI's voice it says each text for a
// while (ZV_VOICE_MS_PER_CHARACTER, 50 ms by default, a character), one after the other, writes
// "end N" for stream N to the file ZV_VOICE_END_LOG names, if any, and reports the end of each
// stream it said
// (SPEI_END_INPUT_STREAM, to a client that asked for it through SetInterest and
// SetNotifyWin32Event), also of the one a purge cuts; a purge drops the streams waiting, with no
// event. Every other call is refused as a voice without those features would. regsvr32
// registers it in place of the system's voice, and two voices for it to be given, an English
// one first and a Spanish one (for the test's own Wine prefix only).
#include <windows.h>

#include <initguid.h>

#include <sapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Kept from DllMain so that DllRegisterServer can ask for this DLL's own path; a null handle would
// give the path of the running program instead.
HMODULE module_handle = nullptr;
// Voices alive, raised and lowered by the RecordingVoice constructor and destructor and read by
// DllCanUnloadNow.
std::atomic<long> objects{0};
// Keeps lines from different threads and voices apart. The speaker thread takes it while holding a
// voice's mutex_, so code that holds log_mutex must never ask for a mutex_.
std::mutex log_mutex;

// Appends one line to the file named by the environment variable `log`; when that variable is
// unset nothing is written, which makes each log optional. A file that can't be opened is passed
// over silently, so logging never changes what a caller of the voice sees.
void write_log(const std::wstring& line, const wchar_t* log = L"ZV_VOICE_LOG") {
    wchar_t path[MAX_PATH];
    if (GetEnvironmentVariableW(log, path, MAX_PATH) == 0) {
        return;
    }
    // The first call only measures and the second fills the buffer. The length is passed
    // explicitly, so no terminating null is counted or written to the file.
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                        nullptr, nullptr);
    utf8 += '\n';
    std::lock_guard lock(log_mutex);
    // Opened and closed for each line, with sharing allowed, so a test can read the log while the
    // voice is still alive. FILE_APPEND_DATA without other write access puts each write at the end
    // of the file.
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
        CloseHandle(file);
    }
}

// Calls from the client and the voice's own speaker thread meet in the fields guarded by mutex_:
// Speak queues streams, say() takes them off, waits out their length and queues their ends, and
// GetEvents hands those ends over. Lifetime follows the COM reference count.
class RecordingVoice final : public ISpVoice {
public:
    RecordingVoice() {
        ++objects;
        // Started in the body rather than the initializer list, so every field that say() uses is
        // already constructed when the thread begins.
        speaker_ = std::thread([this] { say(); });
    }
    ~RecordingVoice() {
        {
            // Set under the lock, so the speaker can't test quit_, miss the change and then sleep
            // through the notification.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        // The join comes before the event is closed because say() may still signal notify_ for the
        // stream it is cutting short.
        speaker_.join();
        if (notify_ != nullptr) {
            CloseHandle(notify_);
        }
        // Lowered last, so DllCanUnloadNow doesn't report zero objects while the speaker thread
        // still runs this DLL's code.
        --objects;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // These four interfaces form one line of single inheritance, so the same pointer serves
        // for each of them.
        if (iid == IID_IUnknown || iid == IID_ISpVoice || iid == IID_ISpEventSource ||
            iid == IID_ISpNotifySource) {
            *out = static_cast<ISpVoice*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object's fields are gone after the delete.
        const long left = --references_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // Returns at once whatever the flags say; the text is only queued for the speaker thread. A
    // null text with the purge flag is a plain stop.
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG* stream) override {
        std::wstring line;
        if ((flags & SPF_PURGEBEFORESPEAK) != 0) {
            line = L"purge";
        }
        if (text != nullptr) {
            line += (line.empty() ? L"speak " : L" speak ") + std::wstring(text);
        }
        // Logged before the stream is queued, so its "speak" line is written before its "end" line
        // can be. With neither text nor purge flag the line is empty.
        write_log(line);
        std::lock_guard lock(mutex_);
        if ((flags & SPF_PURGEBEFORESPEAK) != 0) {
            waiting_.clear();
            // Wakes say() out of the stream it is on. If nothing is being said the flag stays set,
            // and say() clears it when it takes the next stream.
            cut_ = true;
        }
        // A call without text uses up a number too: speak, stop, speak gives streams 1, 2 and 3,
        // and no end is ever reported for 2.
        const ULONG number = ++streams_;
        if (text != nullptr) {
            // At the default pace "hola" lasts 4 x 50 = 200 ms; an empty text lasts 0 ms and ends
            // as soon as its turn comes.
            waiting_.push_back(
                {number, std::chrono::milliseconds(pace_ * static_cast<long>(std::wcslen(text)))});
        }
        changed_.notify_all();
        if (stream != nullptr) {
            *stream = number;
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
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override {
        std::lock_guard lock(mutex_);
        if (notify_ == nullptr) {
            // An auto-reset event, at first unsignalled. Several ends may fall together into one
            // signal, so a client should call GetEvents until nothing is left. A second call keeps
            // the same handle.
            notify_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        }
        return notify_ != nullptr ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
    // Null until SetNotifyWin32Event has been called. The voice keeps ownership and closes the
    // handle in its destructor.
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override {
        std::lock_guard lock(mutex_);
        return notify_;
    }
    // ISpEventSource: only the end of a stream is reported.
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG events, ULONGLONG) override {
        std::lock_guard lock(mutex_);
        // Interest is replaced, not added to: a later call without the end-of-stream bit turns the
        // reports off. Ends already queued stay.
        ends_wanted_ = (events & (1ull << SPEI_END_INPUT_STREAM)) != 0;
        return S_OK;
    }
    // Hands over the oldest ends first and removes them. With two waiting and a count of 4, it
    // sets fetched to 2 and returns S_FALSE; S_OK means that the whole count was filled, so more
    // may be waiting.
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG count, SPEVENT* events, ULONG* fetched) override {
        std::lock_guard lock(mutex_);
        ULONG given = 0;
        while (given < count && !ended_.empty()) {
            events[given] = SPEVENT{};
            events[given].eEventId = SPEI_END_INPUT_STREAM;
            events[given].elParamType = SPET_LPARAM_IS_UNDEFINED;
            events[given].ulStreamNum = ended_.front();
            ended_.pop_front();
            ++given;
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
    // ISpVoice, apart from Speak
    HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    // Succeeds even without a usable token, which is logged as "voice ?". The choice has no effect
    // on how streams are said.
    HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken* token) override {
        wchar_t* id = nullptr;
        if (token == nullptr || FAILED(token->GetId(&id)) || id == nullptr) {
            write_log(L"voice ?");
            return S_OK;
        }
        write_log(L"voice " + std::wstring(id));
        // GetId allocates the string with the COM task allocator and leaves it to the caller to
        // free.
        CoTaskMemFree(id);
        return S_OK;
    }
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
    struct Stream {
        ULONG number;
        std::chrono::milliseconds length;
    };

    // Says the streams one after another; the end of each, cut or whole, is an event.
    void say() {
        // Held for the whole loop except inside the two waits, which release it so that Speak and
        // GetEvents can get in.
        std::unique_lock lock(mutex_);
        while (!quit_) {
            changed_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
            if (quit_) {
                break;
            }
            const Stream stream = waiting_.front();
            waiting_.pop_front();
            // Cleared under the same lock that took the stream, so a purge from before this point
            // can't cut it, while one that comes during the wait below does.
            cut_ = false;
            // Ends by timeout when the stream is said whole, or early on a purge or on
            // destruction; all three go on to report the end.
            changed_.wait_for(lock, stream.length, [this] { return quit_ || cut_; });
            // Needs both SetInterest and SetNotifyWin32Event beforehand; otherwise the end is not
            // queued and can't be fetched later. The end log is written either way.
            if (ends_wanted_ && notify_ != nullptr) {
                ended_.push_back(stream.number);
                SetEvent(notify_);
            }
            write_log(L"end " + std::to_wstring(stream.number), L"ZV_VOICE_END_LOG");
        }
    }

    // Milliseconds a character.
    static long pace() {
        wchar_t text[16];
        const DWORD length = GetEnvironmentVariableW(L"ZV_VOICE_MS_PER_CHARACTER", text, 16);
        // The call returns 0 for an unset variable and the size needed, at least 16, for a value
        // too long to fit; both give 50. Text that isn't a number reads as 0, so each stream ends
        // at once.
        return length > 0 && length < 16 ? std::wcstol(text, nullptr, 10) : 50;
    }

    // Starts at 1 for the creator, which CreateInstance gives back after its QueryInterface.
    std::atomic<long> references_{1};
    // Read from the environment once for each voice, so a later change reaches only voices made
    // after it.
    const long pace_ = pace();
    std::mutex mutex_;
    std::condition_variable changed_;
    ULONG streams_ = 0;
    std::deque<Stream> waiting_;
    std::deque<ULONG> ended_; // the ends not yet fetched
    bool cut_ = false;
    bool quit_ = false;
    bool ends_wanted_ = false;
    HANDLE notify_ = nullptr;
    std::thread speaker_;
};

// There is one static factory that is never deleted, so AddRef and Release return fixed numbers
// and QueryInterface counts nothing.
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
        // On success the count goes 1, 2, then 1 after the Release, leaving the client's
        // reference. For an unknown interface it goes from 1 to 0, and the Release deletes the
        // voice.
        const HRESULT result = voice->QueryInterface(iid, out);
        voice->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }
};

Factory factory;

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
    return objects == 0 ? S_OK : S_FALSE;
}

// Ends in a backslash, so a voice's name can be appended directly.
constexpr const wchar_t* voices_key = L"SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\";

// A voice of SAPI's list with its name and its language ids.
bool register_voice(const wchar_t* name, const wchar_t* languages) {
    const std::wstring path = std::wstring(voices_key) + name;
    HKEY key = nullptr;
    // Creates the missing keys on the way as well, so the voice's own key comes into being
    // together with its Attributes.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (path + L"\\Attributes").c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const auto set = [key](const wchar_t* value, const wchar_t* text) {
        // The size is in bytes and includes the terminating null: "C0A" takes (3 + 1) x 2 = 8.
        return RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    };
    const bool ok = set(L"Language", languages) && set(L"Name", name);
    RegCloseKey(key);
    return ok;
}

// In place of the system's voice, for the whole (test's own) machine.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    // The languages are hexadecimal language ids, separated by semicolons where a voice has more
    // than one.
    if (!register_voice(L"ZvTestEnglish", L"409;809") ||
        !register_voice(L"ZvTestSpanish", L"C0A")) {
        return E_FAIL;
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module_handle, path, MAX_PATH);
    HKEY key = nullptr;
    if (length == 0 || RegCreateKeyExW(HKEY_LOCAL_MACHINE, server_key, 0, nullptr, 0, KEY_WRITE,
                                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return E_FAIL;
    }
    // "Both" lets COM create the voice directly in either kind of apartment, so its methods may be
    // called from several threads; mutex_ covers that.
    const wchar_t model[] = L"Both";
    // The null value name stands for the key's default value, where COM looks for the DLL's path.
    // GetModuleFileNameW leaves the null out of its length, hence the + 1, whereas sizeof model
    // already includes it.
    const bool ok =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       (length + 1) * sizeof(wchar_t)) == ERROR_SUCCESS &&
        RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model),
                       sizeof model) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? S_OK : E_FAIL;
}

// Results are not checked, so it also succeeds when the keys are already gone.
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, server_key);
    for (const wchar_t* name : {L"ZvTestEnglish", L"ZvTestSpanish"}) {
        const std::wstring path = std::wstring(voices_key) + name;
        // RegDeleteKeyW refuses a key that has subkeys, so Attributes must go before the voice's
        // own key.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (path + L"\\Attributes").c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    }
    return S_OK;
}
