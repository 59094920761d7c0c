// The system speech service on Windows: SAPI 5's voice (ISpVoice), a COM object of the system,
// made on the speech worker's thread. Every text is spoken asynchronously, queued after the one
// before; a stop purges what is being said and what is queued.
#include "host/speech/speech_engine.hpp"

#include <windows.h>

#include <initguid.h> // the GUIDs of sapi.h, defined here

#include <sapi.h>

#include <string>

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

class SapiSpeechEngine final : public SpeechEngine {
public:
    ~SapiSpeechEngine() override {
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
        return true;
    }

    bool speak(const std::string& utf8) override {
        const std::wstring text = utf16_of(utf8);
        return SUCCEEDED(voice_->Speak(text.c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr));
    }

    // A character is spoken as a text of its own; the voice names a lone character.
    bool speak_character(const std::string& utf8) override { return speak(utf8); }

    bool stop() override {
        return SUCCEEDED(voice_->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr));
    }

private:
    ISpVoice* voice_ = nullptr;
};

} // namespace

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return std::make_unique<SapiSpeechEngine>();
}

} // namespace zv::host
