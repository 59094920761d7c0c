// The system speech service on Linux: speech-dispatcher, through its client library. The
// address is the library's default (SPEECHD_ADDRESS, or the user's own socket); the service is
// started on demand as for any of its clients.
#include "host/speech/speech_engine.hpp"

#include <libspeechd.h>

#include <cstdlib>

namespace zv::host {

namespace {

class SpeechDispatcherEngine final : public SpeechEngine {
public:
    ~SpeechDispatcherEngine() override {
        if (connection_ != nullptr) {
            spd_close(connection_);
        }
    }

    bool connect(std::string& why) override {
        char* error = nullptr;
        connection_ =
            spd_open2("zelvorantiquembrasol", "game", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
        if (connection_ == nullptr) {
            why = error != nullptr ? error : "no connection";
            std::free(error);
            return false;
        }
        spd_set_language(connection_, "es"); // the game's texts are Spanish
        return true;
    }

    bool speak(const std::string& utf8) override {
        return spd_say(connection_, SPD_TEXT, utf8.c_str()) >= 0;
    }

    bool stop() override { return spd_cancel(connection_) == 0; }

private:
    SPDConnection* connection_ = nullptr;
};

} // namespace

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return std::make_unique<SpeechDispatcherEngine>();
}

} // namespace zv::host
