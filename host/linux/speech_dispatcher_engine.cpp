// The system speech service on Linux: speech-dispatcher, through its client library. The library
// is loaded when speech first connects, so a game that never speaks neither loads it nor its
// dependencies, and the game runs where it is not installed. The address is the library's
// default (SPEECHD_ADDRESS, or the user's own socket); the service is started on demand as for
// any of its clients.
#include "host/speech/speech_engine.hpp"

#include "host/linux/shared_library.hpp"

#include <libspeechd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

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
    decltype(&spd_set_notification_on) notify = nullptr;
    SharedLibrary library;
    bool ready = false; // loaded, with every function found

    bool load(std::string& why) {
        if (!library.load("libspeechd.so.2", why)) {
            return false;
        }
        ready = library.find(open2, "spd_open2") &&
                library.find(set_language, "spd_set_language") && library.find(say, "spd_say") &&
                library.find(say_character, "spd_char") && library.find(cancel, "spd_cancel") &&
                library.find(close, "spd_close") && library.find(notify, "spd_set_notification_on");
        if (!ready) {
            why = "libspeechd.so.2 lacks a function the game needs";
        }
        return ready;
    }
};

// The engine whose connection reports ends: the library calls back without a context.
class SpeechDispatcherEngine;
std::atomic<SpeechDispatcherEngine*> reporting_engine{nullptr};

class SpeechDispatcherEngine final : public SpeechEngine {
public:
    ~SpeechDispatcherEngine() override {
        if (connection_ != nullptr) {
            library_.close(connection_); // its thread, which reports ends, stops first
        }
        SpeechDispatcherEngine* self = this;
        reporting_engine.compare_exchange_strong(self, nullptr);
    }

    // A service that goes away must not end the game: a write to its closed socket fails with
    // EPIPE on this thread instead of raising SIGPIPE. The library's own thread inherits it.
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
        // Threaded: the library reads the service's reports of ends on a thread of its own.
        connection_ = library_.open2("zelvorantiquembrasol", "game", nullptr, SPD_MODE_THREADED,
                                     nullptr, 1, &error);
        if (connection_ == nullptr) {
            why = error != nullptr ? error : "no connection";
            std::free(error);
            return false;
        }
        library_.set_language(connection_, "es"); // the game's texts are Spanish
        return true;
    }

    // The service reports the end of each message, and each message its key stopped or dropped.
    bool report_ends(SaidReport said) override {
        said_ = std::move(said);
        SpeechDispatcherEngine* none = nullptr;
        if (!reporting_engine.compare_exchange_strong(none, this) && none != this) {
            return false; // another engine reports already
        }
        connection_->callback_end = &on_report;
        connection_->callback_cancel = &on_report;
        return library_.notify(connection_, SPD_END) == 0 &&
               library_.notify(connection_, SPD_CANCEL) == 0;
    }

    // At the message priority the server queues each text after the last one of this client;
    // at the text priority a new text would drop or cut the one before it.
    bool speak(const std::string& utf8, std::uint64_t token) override {
        {
            std::lock_guard lock(mutex_);
            saying_ = true;
        }
        const int id = library_.say(connection_, SPD_MESSAGE, utf8.c_str());
        bool ended = false;
        {
            std::lock_guard lock(mutex_);
            saying_ = false;
            // Its end may have been read on the library's thread before the id came back here.
            ended = std::find(early_.begin(), early_.end(), id) != early_.end();
            early_.clear();
            if (id > 0 && !ended) {
                tokens_[id] = token;
            }
        }
        if (id > 0 && ended && said_) {
            said_(token);
        }
        return id >= 0;
    }

    bool speak_character(const std::string& utf8) override {
        return library_.say_character(connection_, SPD_MESSAGE, utf8.c_str()) == 0;
    }

    bool stop() override {
        const bool stopped = library_.cancel(connection_) == 0;
        std::lock_guard lock(mutex_);
        tokens_.clear(); // their ends come, but the stop has said them already
        return stopped;
    }

private:
    static void on_report(std::size_t id, std::size_t, SPDNotificationType) {
        if (SpeechDispatcherEngine* engine = reporting_engine.load()) {
            engine->reported(static_cast<int>(id));
        }
    }

    void reported(int id) {
        std::uint64_t token = 0;
        {
            std::lock_guard lock(mutex_);
            if (const auto found = tokens_.find(id); found != tokens_.end()) {
                token = found->second;
                tokens_.erase(found);
            } else if (saying_) {
                early_.push_back(id);
            }
        }
        if (token != 0 && said_) {
            said_(token);
        }
    }

    ClientLibrary library_;
    SPDConnection* connection_ = nullptr;
    SaidReport said_;
    std::mutex mutex_;
    std::unordered_map<int, std::uint64_t> tokens_; // the message ids not yet ended
    std::vector<int> early_; // ids reported while a text was on its way to the service
    bool saying_ = false;
};

} // namespace

std::unique_ptr<SpeechEngine> make_system_speech_engine() {
    return std::make_unique<SpeechDispatcherEngine>();
}

} // namespace zv::host
