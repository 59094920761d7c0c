// The system speech service on Linux: speech-dispatcher, through its client library. The library
// is loaded when speech first connects, so a game that never speaks neither loads it nor its
// dependencies, and the game runs where it is not installed. The address is the library's
// default (SPEECHD_ADDRESS, or the user's own socket); the service is started on demand as for
// any of its clients.
#include "host/speech/speech_engine.hpp"

#include "host/speech/shared_library.hpp"

#include <libspeechd.h>

#include <pthread.h>

#include <csignal>
#include <cstdlib>

namespace zv::host {

namespace {

// The functions of the client library that the game calls.
struct ClientLibrary {
    decltype(&spd_open2) open2 = nullptr;
    decltype(&spd_set_language) set_language = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_char) say_character = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_close) close = nullptr;
    SharedLibrary library;
    bool ready = false; // loaded, with every function found

    bool load(std::string& why) {
        if (!library.load("libspeechd.so.2", why)) {
            return false;
        }
        ready = library.find(open2, "spd_open2") &&
                library.find(set_language, "spd_set_language") && library.find(say, "spd_say") &&
                library.find(say_character, "spd_char") && library.find(cancel, "spd_cancel") &&
                library.find(close, "spd_close");
        if (!ready) {
            why = "libspeechd.so.2 lacks a function the game needs";
        }
        return ready;
    }
};

class SpeechDispatcherEngine final : public SpeechEngine {
public:
    ~SpeechDispatcherEngine() override {
        if (connection_ != nullptr) {
            library_.close(connection_);
        }
    }

    // A service that goes away must not end the game: a write to its closed socket fails with
    // EPIPE on this thread instead of raising SIGPIPE.
    void prepare_thread() override {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    }

    bool connect(std::string& why) override {
        if (!library_.ready && !library_.load(why)) {
            return false;
        }
        char* error = nullptr;
        connection_ = library_.open2("zelvorantiquembrasol", "game", nullptr, SPD_MODE_SINGLE,
                                     nullptr, 1, &error);
        if (connection_ == nullptr) {
            why = error != nullptr ? error : "no connection";
            std::free(error);
            return false;
        }
        library_.set_language(connection_, "es"); // the game's texts are Spanish
        return true;
    }

    // At the message priority the server queues each text after the last one of this client;
    // at the text priority a new text would drop or cut the one before it.
    bool speak(const std::string& utf8) override {
        return library_.say(connection_, SPD_MESSAGE, utf8.c_str()) >= 0;
    }

    bool speak_character(const std::string& utf8) override {
        return library_.say_character(connection_, SPD_MESSAGE, utf8.c_str()) == 0;
    }

    bool stop() override { return library_.cancel(connection_) == 0; }

private:
    ClientLibrary library_;
    SPDConnection* connection_ = nullptr;
};

} // namespace

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return std::make_unique<SpeechDispatcherEngine>();
}

} // namespace zv::host
