// Speech for a desktop host: the text the console hands on is spoken by a speech engine on a
// worker thread, so the game never waits for it. Each text is queued after the one before, so
// the lines of a screen are heard whole and in order; only what the console marks as stopping
// (the player's key) stops what is still being said. While off there is no thread and no
// connection; the engine is connected the first time there is something to say while on. Where
// the service reports the end of each text, the channel knows when all it was given has been
// said (for the time charge, host.hpp's SpeechProgress).
#pragma once

#include "host/host.hpp"
#include "host/speech/speech_engine.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zv::host {

class SpeechChannel {
public:
    // `engine` may be null (a build without speech): switching on then says so. Problems are
    // reported once per switch-on, as one line on `errors`.
    SpeechChannel(std::unique_ptr<SpeechEngine> engine, bool on, std::FILE* errors = stderr);
    ~SpeechChannel();
    SpeechChannel(const SpeechChannel&) = delete;
    SpeechChannel& operator=(const SpeechChannel&) = delete;

    bool on() const { return on_; }
    // Switching on says "Voz activada" and then the screen's text again; switching off stops and
    // says "Voz desactivada".
    void switch_to(bool on);
    // While on: stops and speaks the screen's text again.
    void repeat();
    void say(const Speech& speech);

    // How far what was given has been heard: `none` while off or once the service is gone;
    // `without_end` where the service reports no ends; otherwise when all of it had been said
    // (or stopped by the player's key), nothing while some of it is still to be said. The typed
    // characters of the name are not counted.
    struct Progress {
        Hearing hearing = Hearing::none;
        std::optional<std::chrono::steady_clock::time_point> said_to_end;
    };
    Progress progress() const;

    static constexpr const char* switched_on_words = "Voz activada";
    static constexpr const char* switched_off_words = "Voz desactivada";

private:
    struct State; // shared with the worker thread, which may outlive the channel at exit
    void post(bool stop, std::string text, bool character = false);
    // Posts the lines of the screen's text, each as its own text.
    void post_screen();

    bool on_;
    // The screen's text as the console last gave it, kept while off for switching on.
    std::string screen_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace zv::host
