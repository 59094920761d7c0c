// The system speech service on Windows: SAPI 5's voice (ISpVoice), a COM object of the system,
// made on the speech worker's thread, with a Spanish voice where one is installed. Every text is
// spoken asynchronously, queued after the one before; a stop purges what is being said and what
// is queued. The voice reports the end of each text (its end of stream) through an event that
// a thread of the engine waits on.
#include "host/speech/speech_engine.hpp"

#include <windows.h>

#include <initguid.h> // the GUIDs of sapi.h, defined here

#include <sapi.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace zv::host {

namespace {

std::wstring utf16_of(const std::string& utf8) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            size);
    }
    return wide;
}

std::string hresult_text(const char* what, HRESULT result) {
    char text[64];
    wsprintfA(text, "%s (0x%08lx)", what, static_cast<unsigned long>(result));
    return text;
}

// How well a voice whose Language attribute is `languages` (language ids in hexadecimal,
// separated by semicolons: "C0A;40A") suits Spanish text: 3 Spain's (0x0C0A, modern sort), 2
// Spain's traditional sort (0x040A), 1 any other Spanish (its primary language 0x0A), else 0.
int spanish_rank(const std::wstring& languages) {
    int rank = 0;
    std::size_t at = 0;
    while (at <= languages.size()) {
        std::size_t end = languages.find(L';', at);
        if (end == std::wstring::npos) {
            end = languages.size();
        }
        const unsigned long id = std::wcstoul(languages.substr(at, end - at).c_str(), nullptr, 16);
        if (id == 0x0C0A) {
            rank = std::max(rank, 3);
        } else if (id == 0x040A) {
            rank = std::max(rank, 2);
        } else if ((id & 0x3FF) == 0x0A) {
            rank = std::max(rank, 1);
        }
        at = end + 1;
    }
    return rank;
}

// The language ids of an installed voice, from its token's Attributes key.
std::wstring languages_of(ISpObjectToken* token) {
    ISpDataKey* attributes = nullptr;
    if (FAILED(token->OpenKey(L"Attributes", &attributes)) || attributes == nullptr) {
        return {};
    }
    wchar_t* value = nullptr;
    std::wstring languages;
    if (SUCCEEDED(attributes->GetStringValue(L"Language", &value)) && value != nullptr) {
        languages = value;
        CoTaskMemFree(value);
    }
    attributes->Release();
    return languages;
}

// The installed voice that best suits Spanish text, or null when none speaks Spanish (the
// voice then stays the one chosen in Windows' speech settings).
ISpObjectToken* spanish_voice() {
    ISpObjectTokenCategory* category = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                IID_ISpObjectTokenCategory, reinterpret_cast<void**>(&category))) ||
        category == nullptr) {
        return nullptr;
    }
    IEnumSpObjectTokens* tokens = nullptr;
    ISpObjectToken* best = nullptr;
    int best_rank = 0;
    if (SUCCEEDED(category->SetId(SPCAT_VOICES, FALSE)) &&
        SUCCEEDED(category->EnumTokens(nullptr, nullptr, &tokens)) && tokens != nullptr) {
        ISpObjectToken* token = nullptr;
        while (tokens->Next(1, &token, nullptr) == S_OK && token != nullptr) {
            const int rank = spanish_rank(languages_of(token));
            if (rank > best_rank) {
                if (best != nullptr) {
                    best->Release();
                }
                best = token;
                best_rank = rank;
            } else {
                token->Release();
            }
            token = nullptr;
        }
        tokens->Release();
    }
    category->Release();
    return best;
}

class SapiSpeechEngine final : public SpeechEngine {
public:
    ~SapiSpeechEngine() override {
        if (waiter_.joinable()) {
            SetEvent(quit_);
            waiter_.join();
        }
        if (quit_ != nullptr) {
            CloseHandle(quit_);
        }
        if (voice_ != nullptr) {
            voice_->Release();
        }
    }

    bool connect(std::string& why) override {
        const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
            why = hresult_text("COM cannot start", init);
            return false;
        }
        const HRESULT made = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                              reinterpret_cast<void**>(&voice_));
        if (FAILED(made) || voice_ == nullptr) {
            voice_ = nullptr;
            why = hresult_text("no SAPI voice", made);
            return false;
        }
        if (ISpObjectToken* spanish = spanish_voice()) {
            voice_->SetVoice(spanish); // else the voice of Windows' speech settings
            spanish->Release();
        }
        return true;
    }

    // The end of each text's stream, from the voice's events, on a thread of the engine's.
    bool report_ends(SaidReport said) override {
        said_ = std::move(said);
        const ULONGLONG interest = SPFEI(SPEI_END_INPUT_STREAM);
        if (FAILED(voice_->SetInterest(interest, interest)) ||
            FAILED(voice_->SetNotifyWin32Event())) {
            return false;
        }
        const HANDLE events = voice_->GetNotifyEventHandle();
        quit_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (events == nullptr || quit_ == nullptr) {
            return false;
        }
        waiter_ = std::thread([this, events] { wait_for_ends(events); });
        return true;
    }

    bool speak(const std::string& utf8, std::uint64_t token) override {
        const std::wstring text = utf16_of(utf8);
        // The stream's number is noted before its end can be taken from the events.
        std::lock_guard lock(mutex_);
        ULONG stream = 0;
        if (FAILED(voice_->Speak(text.c_str(), SPF_ASYNC | SPF_IS_NOT_XML, &stream))) {
            return false;
        }
        tokens_[stream] = token;
        return true;
    }

    // A character is spoken as a text of its own; the voice names a lone character.
    bool speak_character(const std::string& utf8) override {
        const std::wstring text = utf16_of(utf8);
        std::lock_guard lock(mutex_);
        return SUCCEEDED(voice_->Speak(text.c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr));
    }

    bool stop() override {
        std::lock_guard lock(mutex_);
        tokens_.clear(); // the stop has said them
        return SUCCEEDED(voice_->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr));
    }

private:
    void wait_for_ends(HANDLE events) {
        const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HANDLE handles[] = {quit_, events};
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            SPEVENT event{};
            ULONG fetched = 0;
            for (;;) {
                std::uint64_t token = 0;
                {
                    std::lock_guard lock(mutex_);
                    if (voice_->GetEvents(1, &event, &fetched) != S_OK || fetched == 0) {
                        break;
                    }
                    if (event.eEventId == SPEI_END_INPUT_STREAM) {
                        if (const auto found = tokens_.find(event.ulStreamNum);
                            found != tokens_.end()) {
                            token = found->second;
                            tokens_.erase(found);
                        }
                    }
                }
                if (token != 0) {
                    said_(token);
                }
            }
        }
        if (SUCCEEDED(init)) {
            CoUninitialize();
        }
    }

    ISpVoice* voice_ = nullptr;
    SaidReport said_;
    std::mutex mutex_;
    std::unordered_map<ULONG, std::uint64_t> tokens_; // the streams not yet ended
    HANDLE quit_ = nullptr;
    std::thread waiter_;
};

} // namespace

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return std::make_unique<SapiSpeechEngine>();
}

} // namespace zv::host
