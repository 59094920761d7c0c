// The desktop hosts' speech channel with a fake speech engine: what reaches the engine, in which
// order, when it connects, what a missing service prints, and that a hung service never holds
// up the end of the program.
#include "host/speech/speech_channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace zv::host {
namespace {

using namespace std::chrono_literals;

// What the engine was asked, one entry a call: "connect", "stop", or the text spoken.
struct Calls {
    // Guards the list and the release, which the test and the channel's worker both use. The other
    // flags are set before the channel exists.
    std::mutex mutex;
    // Signals both ways: to the test that a call has come in, and to a hanging connect that it may
    // go on.
    std::condition_variable changed;
    std::vector<std::string> seen;
    bool connects = true;
    bool speaks = true;
    bool hang = false; // connect waits until released
    bool released = false;

    void add(std::string call) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(call));
        changed.notify_all();
    }
    std::vector<std::string> wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        // After 2 s the list is returned as it stands, so a missing call fails the comparison
        // instead of hanging the test. The list may also be longer than count, so an extra call
        // already made is caught too.
        changed.wait_for(lock, 2s, [&] { return seen.size() >= count; });
        return seen;
    }
};

class FakeEngine final : public SpeechEngine {
public:
    explicit FakeEngine(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    bool connect(std::string& why) override {
        // Recorded before the hang, so a test can wait for the moment when the worker is stuck. It
        // must also come before the lock below, since add takes the same mutex.
        calls_->add("connect");
        std::unique_lock lock(calls_->mutex);
        calls_->changed.wait(lock, [&] { return !calls_->hang || calls_->released; });
        // Set even when connect succeeds; the channel's message shows it only after a failure.
        why = "refused";
        return calls_->connects;
    }
    bool speak(const std::string& utf8) override {
        calls_->add(utf8);
        return calls_->speaks;
    }
    bool stop() override {
        calls_->add("stop");
        return true;
    }

private:
    // Shared with the test, because a worker left behind in connect may still use it after the
    // channel is gone.
    std::shared_ptr<Calls> calls_;
};

// A stream for the channel's messages, read back as text.
struct Messages {
    char* buffer = nullptr;
    std::size_t size = 0;
    // Must stay below buffer and size, whose initialisers would otherwise run after open_memstream
    // had been given their addresses.
    std::FILE* file = open_memstream(&buffer, &size);
    ~Messages() {
        // Closing comes first, because it still writes to the buffer, and the buffer is ours to
        // free only afterwards.
        std::fclose(file);
        std::free(buffer);
    }
    std::string text() {
        // buffer and size are up to date only after a flush.
        std::fflush(file);
        return {buffer, size};
    }
};

TEST(SpeechChannel, OffSaysNothingAndDoesNotConnect) {
    auto calls = std::make_shared<Calls>();
    {
        SpeechChannel channel(std::make_unique<FakeEngine>(calls), false);
        channel.say(SpeechKind::line, "uno");
        channel.say(SpeechKind::clear, "");
        channel.say(SpeechKind::prompt, "dos");
    }
    EXPECT_TRUE(calls->seen.empty());
}

TEST(SpeechChannel, SwitchingOnSpeaksTheScreenThenWhatComes) {
    auto calls = std::make_shared<Calls>();
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), false);
    // The clear that follows removes this line from the screen, so switching on must not speak it.
    channel.say(SpeechKind::line, "antes");
    channel.say(SpeechKind::clear, "");
    channel.say(SpeechKind::line, "  HAS LOGRADO : 150  PUNTOS");
    channel.say(SpeechKind::prompt, "   NOMBRE:");
    channel.switch_to(true);
    EXPECT_TRUE(channel.on());
    // Switching on connects, silences the engine and then speaks the two lines since the last
    // clear, with their spaces unchanged.
    const std::vector<std::string> first = {"connect", "stop", "  HAS LOGRADO : 150  PUNTOS",
                                            "   NOMBRE:"};
    EXPECT_EQ(calls->wait_for(4), first);
    channel.say(SpeechKind::line, "   NOMBRE:       Ana");
    std::vector<std::string> all = first;
    all.push_back("   NOMBRE:       Ana");
    EXPECT_EQ(calls->wait_for(5), all);
    channel.say(SpeechKind::clear, "");
    channel.say(SpeechKind::line, "QUE TENGAS UN BUEN DÍA");
    all.insert(all.end(), {"stop", "QUE TENGAS UN BUEN DÍA"});
    EXPECT_EQ(calls->wait_for(7), all);
    channel.switch_to(false);
    all.push_back("stop");
    EXPECT_EQ(calls->wait_for(8), all);
    channel.say(SpeechKind::line, "nada");
    // Eight calls are already there, so the next wait_for returns at once; the pause gives a wrong
    // ninth call time to appear.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls->wait_for(8), all);
}

TEST(SpeechChannel, ClearDropsWhatWasNotYetSaid) {
    auto calls = std::make_shared<Calls>();
    calls->hang = true; // everything queues behind the connect
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), true);
    channel.say(SpeechKind::line, "pregunta");
    // Once connect is recorded, the worker has already taken "pregunta", so the clear cannot drop
    // it. "opciones" comes later, is still queued at the clear and is never spoken.
    calls->wait_for(1);
    channel.say(SpeechKind::line, "opciones");
    channel.say(SpeechKind::clear, "");
    channel.say(SpeechKind::line, "BIEN, MUY BIEN");
    {
        std::lock_guard lock(calls->mutex);
        calls->released = true;
        calls->changed.notify_all();
    }
    const std::vector<std::string> expected = {"connect", "pregunta", "stop", "BIEN, MUY BIEN"};
    EXPECT_EQ(calls->wait_for(4), expected);
}

TEST(SpeechChannel, MissingServiceIsReportedOncePerSwitchOn) {
    struct Case {
        bool has_engine;
        bool connects;
        bool speaks;
        const char* message;
    };
    const Case cases[] = {
        {false, true, true, "this build has no speech service"},
        {true, false, true, "no speech service answers: refused"},
        {true, true, false, "the speech service stopped answering"},
    };
    for (const Case& c : cases) {
        auto calls = std::make_shared<Calls>();
        calls->connects = c.connects;
        calls->speaks = c.speaks;
        // Outlives the channel in the block below, which writes to its file, and is read only
        // after the channel has ended.
        Messages messages;
        {
            SpeechChannel channel(c.has_engine ? std::make_unique<FakeEngine>(calls) : nullptr,
                                  true, messages.file);
            // The pauses let the first line fail before the next ones come, so the later lines
            // meet a service already known to be missing and must print nothing.
            for (int i = 0; i < 5; ++i) {
                channel.say(SpeechKind::line, "una línea");
                std::this_thread::sleep_for(10ms);
            }
            channel.switch_to(false);
            // Switching on again allows one more try and one more message, hence the same line
            // twice in the expected text.
            channel.switch_to(true);
            channel.say(SpeechKind::line, "otra");
            std::this_thread::sleep_for(50ms);
        }
        const std::string text = messages.text();
        const std::string line = "zelvorantiquembrasol: speech: " + std::string(c.message) +
                                 "; the game goes on without it\n";
        EXPECT_EQ(text, line + line) << c.message;
    }
}

TEST(SpeechChannel, HungServiceDoesNotHoldUpTheEnd) {
    auto calls = std::make_shared<Calls>();
    calls->hang = true;
    const auto start = std::chrono::steady_clock::now();
    {
        SpeechChannel channel(std::make_unique<FakeEngine>(calls), true);
        channel.say(SpeechKind::line, "hola");
        // Makes sure that the worker really hangs in connect before the channel is destroyed.
        calls->wait_for(1);
    }
    // The time includes the channel's destructor, which must give up on the stuck worker instead
    // of joining it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    std::lock_guard lock(calls->mutex);
    calls->released = true; // the left-behind worker now finishes on its own
    calls->changed.notify_all();
}

} // namespace
} // namespace zv::host
