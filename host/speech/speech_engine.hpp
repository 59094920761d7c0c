// A speech service of the system, as the speech channel drives it. Every call may block (it talks
// to another process), so only the channel's worker thread makes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zv::host {

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Called once on the worker thread, before any other call there: readies the thread for the
    // service (the speech-dispatcher engine keeps a closed socket from ending the program).
    virtual void prepare_thread() {}

    // Connects to the service; false, with the reason in `why`, when none answers.
    virtual bool connect(std::string& why) = 0;
    // Called, on any thread, with the token of a text given to speak() once the service has said
    // it to its end or stopped it.
    using SaidReport = std::function<void(std::uint64_t token)>;
    // Asks the connected service to report the end of each text through `said`, which the
    // engine keeps for as long as it lives; false where the service cannot report ends.
    virtual bool report_ends(SaidReport said) {
        (void)said;
        return false;
    }
    // Queues one text (UTF-8) after what is being said and what is queued, never dropping or
    // cutting them; its end is reported with `token` where ends are. False when the service is
    // gone.
    virtual bool speak(const std::string& utf8, std::uint64_t token) = 0;
    // Queues one typed character (UTF-8) the same way, said as a character ("espacio" for a
    // blank). False when the service is gone.
    virtual bool speak_character(const std::string& utf8) = 0;
    // Stops what is being said and drops what is queued. False when the service is gone.
    virtual bool stop() = 0;
};

// The speech service this build knows for the desktop, or nullptr when it was built without one.
std::unique_ptr<SpeechEngine> make_system_speech_engine();

} // namespace zv::host
