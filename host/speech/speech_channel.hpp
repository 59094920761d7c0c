// Speech for a desktop host: the text the console hands on is spoken by a speech engine on a
// worker thread, so the game never waits for it. While off there is no thread and no connection;
// the engine is connected the first time there is something to say while on. A clear stops what
// is still being said.
#pragma once

#include "host/host.hpp"
#include "host/speech/speech_engine.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    // Switching on speaks the screen's text since the last clear again; switching off stops.
    void switch_to(bool on);
    void say(SpeechKind kind, std::string_view utf8);

private:
    struct State; // shared with the worker thread, which may outlive the channel at exit
    void post(bool stop, std::string text);

    bool on_;
    // The screen's text since the last clear, kept while off for switching on.
    std::vector<std::string> screen_lines_;
    std::optional<std::string> prompt_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace zv::host
