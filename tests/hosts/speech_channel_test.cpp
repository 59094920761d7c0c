// The desktop hosts' speech channel with a fake speech engine: what reaches the engine, in which
// order, on which thread, when it connects, what a missing service prints, and that a hung
// service never holds up the end of the program.
#include "host/speech/speech_channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zv::host {
namespace {

using namespace std::chrono_literals;

// What the engine was asked, one entry a call: "connect", "stop", or the text spoken.
struct Calls {
    // Shared by the test and the channel's worker. The flags that steer the fake are set before
    // the channel is made; speaks in particular is read without this lock.
    std::mutex mutex;
    // Signals both ways: to the test that a call came in, and to a hanging connect that it may go
    // on.
    std::condition_variable changed;
    std::vector<std::string> seen;
    bool connects = true;
    bool speaks = true;
    bool hang = false; // connect waits until released
    bool released = false;
    bool reports_ends = false;
    SpeechEngine::SaidReport said;     // how the engine reports an end, once connected
    std::vector<std::uint64_t> tokens; // of the texts spoken, in order
    // The threads of prepare_thread and connect, and how many calls came before the first.
    std::thread::id prepared_on, connected_on;
    // Stays 0 only if no call was recorded before prepare_thread ran.
    std::size_t calls_before_prepare = 0;
    int prepared = 0;

    // Takes the mutex itself, and std::mutex cannot be locked twice by one thread, so callers must
    // not hold it.
    void add(std::string call) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(call));
        changed.notify_all();
    }
    // Gives up after two seconds and returns a copy of what there is, so a missing call shows as a
    // failed comparison and not as a hung test. Calls beyond count are returned too.
    std::vector<std::string> wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 2s, [&] { return seen.size() >= count; });
        return seen;
    }
};

// Records into a Calls that it shares with the test, so the record outlives the channel, and a
// worker left behind still has it to wait on.
class FakeEngine final : public SpeechEngine {
public:
    explicit FakeEngine(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
    void prepare_thread() override {
        std::lock_guard lock(calls_->mutex);
        calls_->prepared_on = std::this_thread::get_id();
        calls_->calls_before_prepare = calls_->seen.size();
        ++calls_->prepared;
    }
    // The call is recorded before the wait, so a test can tell that the worker is inside a hanging
    // connect. The wait lets go of the mutex meanwhile. The reason is filled in even on success.
    bool connect(std::string& why) override {
        calls_->add("connect");
        std::unique_lock lock(calls_->mutex);
        calls_->connected_on = std::this_thread::get_id();
        calls_->changed.wait(lock, [&] { return !calls_->hang || calls_->released; });
        why = "refused";
        return calls_->connects;
    }
    // Keeps the callback whatever it answers; false tells the channel that no ends will be
    // reported.
    bool report_ends(SaidReport said) override {
        std::lock_guard lock(calls_->mutex);
        calls_->said = std::move(said);
        return calls_->reports_ends;
    }
    // The token goes in before the text, so once wait_for has seen a text its token is there as
    // well. The inner block drops the lock before add takes it again.
    bool speak(const std::string& utf8, std::uint64_t token) override {
        {
            std::lock_guard lock(calls_->mutex);
            calls_->tokens.push_back(token);
        }
        calls_->add(utf8);
        return calls_->speaks;
    }
    // No token is recorded, so positions in tokens count whole texts only.
    bool speak_character(const std::string& utf8) override {
        calls_->add("char " + utf8);
        return calls_->speaks;
    }
    bool stop() override {
        calls_->add("stop");
        return true;
    }

private:
    std::shared_ptr<Calls> calls_;
};

// A stream for the channel's messages, read back as text.
struct Messages {
    // These two must be declared before file: members are initialised in order, and open_memstream
    // is given their addresses.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    // The stream uses the buffer until it is closed, so closing comes first; freeing the buffer is
    // then left to the caller. A channel writing here must be gone by then, which is why tests
    // declare Messages before it.
    ~Messages() {
        std::fclose(file);
        std::free(buffer);
    }
    // open_memstream brings buffer and size up to date only on a flush or close.
    std::string text() {
        std::fflush(file);
        return {buffer, size};
    }
};

// The console's events, with the screen's text as it stands after each.
Speech line(std::string_view text, std::string_view screen) {
    return {SpeechKind::line, text, false, screen, text};
}
Speech prompt(std::string_view text, std::string_view screen) {
    return {SpeechKind::prompt, text, false, screen, text};
}
// With stops true this is the clear that follows a player's key, with false one the game makes by
// itself.
Speech clear(bool stops) {
    return {SpeechKind::clear, {}, stops, {}, {}};
}
// Carries the same stop flag as a clear after a key, so typing cuts off what is being said.
Speech echo(std::string_view text, std::string_view screen) {
    return {SpeechKind::echo, text, true, screen, text};
}

// The list is read after the channel has gone, so a call made while it shuts down would be caught
// too.
TEST(SpeechChannel, OffSaysNothingAndDoesNotConnect) {
    auto calls = std::make_shared<Calls>();
    {
        SpeechChannel channel(std::make_unique<FakeEngine>(calls), false);
        channel.say(line("uno", "uno"));
        channel.say(clear(true));
        channel.say(prompt("dos", "dos"));
        channel.repeat();
    }
    EXPECT_TRUE(calls->seen.empty());
}

TEST(SpeechChannel, SwitchingOnSpeaksTheScreenThenWhatComes) {
    auto calls = std::make_shared<Calls>();
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), false);
    channel.say(line("antes", "antes"));
    channel.say(clear(true));
    channel.say(line("  HAS LOGRADO : 150  PUNTOS", "  HAS LOGRADO : 150  PUNTOS"));
    channel.say(prompt("   NOMBRE:", "  HAS LOGRADO : 150  PUNTOS\n   NOMBRE:"));
    channel.switch_to(true);
    EXPECT_TRUE(channel.on());
    // While off, the channel still follows the screen: "antes" was cleared and is not heard, and
    // the two lines left are spoken one by one after the announcement.
    std::vector<std::string> all = {"connect", "stop", "Voz activada",
                                    "  HAS LOGRADO : 150  PUNTOS", "   NOMBRE:"};
    EXPECT_EQ(calls->wait_for(all.size()), all);
    // Typing: each character stops what is said and is said as a character.
    channel.say(echo("A", "  HAS LOGRADO : 150  PUNTOS\n   NOMBRE:       A"));
    // The list keeps growing and is compared whole each time, so an extra or misplaced call
    // anywhere fails the next check.
    all.insert(all.end(), {"stop", "char A"});
    EXPECT_EQ(calls->wait_for(all.size()), all);
    channel.say(line("   NOMBRE:       Ana", "  HAS LOGRADO : 150  PUNTOS\n   NOMBRE:       Ana"));
    all.push_back("   NOMBRE:       Ana");
    EXPECT_EQ(calls->wait_for(all.size()), all);
    // Hearing it again: the screen as the console last gave it.
    channel.repeat();
    all.insert(all.end(), {"stop", "  HAS LOGRADO : 150  PUNTOS", "   NOMBRE:       Ana"});
    EXPECT_EQ(calls->wait_for(all.size()), all);
    channel.say(clear(true));
    channel.say(line("QUE TENGAS UN BUEN DÍA", "QUE TENGAS UN BUEN DÍA"));
    all.insert(all.end(), {"stop", "QUE TENGAS UN BUEN DÍA"});
    EXPECT_EQ(calls->wait_for(all.size()), all);
    // The engine is still used once after the switch, to announce it.
    channel.switch_to(false);
    all.insert(all.end(), {"stop", "Voz desactivada"});
    EXPECT_EQ(calls->wait_for(all.size()), all);
    channel.say(line("nada", "nada"));
    channel.repeat();
    std::this_thread::sleep_for(50ms);
    // Asks for one call more than expected, so a pass waits out the full two seconds in which a
    // stray call could arrive.
    EXPECT_EQ(calls->wait_for(all.size() + 1), all);
}

TEST(SpeechChannel, KnowsWhenAllItWasGivenHadBeenSaidWhereTheServiceReportsEnds) {
    auto calls = std::make_shared<Calls>();
    calls->reports_ends = true;
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), true);
    // Plays the service reporting the end of the text at that position. It runs under the fake's
    // mutex, so the report must not call the engine on this thread.
    const auto said = [&](std::size_t text) {
        std::lock_guard lock(calls->mutex);
        calls->said(calls->tokens.at(text));
    };
    channel.say(line("pregunta", "pregunta"));
    channel.say(line("opciones", "pregunta\nopciones"));
    // One connect and two texts; before that the tokens used below may not exist.
    calls->wait_for(3);
    EXPECT_EQ(channel.progress().hearing, Hearing::with_end);
    EXPECT_FALSE(channel.progress().said_to_end) << "nothing said yet";
    said(0);
    EXPECT_FALSE(channel.progress().said_to_end) << "the options are still being said";
    const auto before = std::chrono::steady_clock::now();
    said(1);
    const auto end = channel.progress().said_to_end;
    ASSERT_TRUE(end);
    EXPECT_GE(*end, before);
    said(1); // a report twice, or late, changes nothing
    EXPECT_EQ(channel.progress().said_to_end, end);

    // A typed character is not waited for; a text is, until the player's key stops it.
    channel.say(echo("A", "A"));
    EXPECT_EQ(channel.progress().said_to_end, end);
    channel.say(line("BIEN, MUY BIEN", "BIEN, MUY BIEN"));
    // Nothing is waited for between the say and this check, so say itself must withdraw the old
    // end before it returns.
    EXPECT_FALSE(channel.progress().said_to_end);
    const auto key = std::chrono::steady_clock::now();
    channel.say(clear(true));
    // No report was sent for this text: the clear itself counts as the end and gives it its time.
    ASSERT_TRUE(channel.progress().said_to_end);
    EXPECT_GE(*channel.progress().said_to_end, key);

    channel.switch_to(false);
    EXPECT_EQ(channel.progress().hearing, Hearing::none);
}

TEST(SpeechChannel, WithoutReportedEndsNoEndIsKnownAndWithoutAServiceNothingIsHeard) {
    for (const bool connects : {true, false}) {
        auto calls = std::make_shared<Calls>();
        calls->connects = connects;
        Messages messages;
        SpeechChannel channel(std::make_unique<FakeEngine>(calls), true, messages.file);
        channel.say(line("pregunta", "pregunta"));
        calls->wait_for(connects ? 2 : 1);
        // Until the connect is over the channel waits for an end; the worker notes it after.
        const Hearing expected = connects ? Hearing::without_end : Hearing::none;
        // Polls for up to two seconds, 200 times 10 ms, since the fake records its call before the
        // channel learns the outcome.
        for (int i = 0; i < 200 && channel.progress().hearing != expected; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(channel.progress().hearing, expected);
        EXPECT_FALSE(channel.progress().said_to_end);
    }
}

TEST(SpeechChannel, TheEngineReadiesTheWorkerThreadOnceBeforeItsFirstCall) {
    auto calls = std::make_shared<Calls>();
    // A refused connect makes the next switch-on try again, which gives the second connect this
    // test needs.
    calls->connects = false;
    Messages messages;
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), true, messages.file);
    channel.say(line("uno", "uno"));
    calls->wait_for(1);
    channel.switch_to(false);
    channel.switch_to(true); // connects again, on the same thread
    calls->wait_for(2);
    std::lock_guard lock(calls->mutex);
    EXPECT_EQ(calls->prepared, 1);
    EXPECT_EQ(calls->calls_before_prepare, 0u);
    EXPECT_EQ(calls->prepared_on, calls->connected_on);
    EXPECT_NE(calls->prepared_on, std::this_thread::get_id());
}

TEST(SpeechChannel, OnlyTheClearAfterAKeyDropsWhatWasNotYetSaid) {
    auto calls = std::make_shared<Calls>();
    calls->hang = true; // everything queues behind the connect
    SpeechChannel channel(std::make_unique<FakeEngine>(calls), true);
    channel.say(line("pregunta", "pregunta"));
    // Makes sure the worker has already taken "pregunta", so the clear below can no longer drop
    // it.
    calls->wait_for(1);
    channel.say(line("opciones", "pregunta\nopciones"));
    channel.say(clear(true)); // the player's answer
    channel.say(line("BIEN, MUY BIEN", "BIEN, MUY BIEN"));
    channel.say(clear(false)); // the game moves on by itself
    channel.say(line("otra pregunta", "otra pregunta"));
    {
        std::lock_guard lock(calls->mutex);
        calls->released = true;
        calls->changed.notify_all();
    }
    // "opciones" was still queued at the key's clear and is gone, with a single stop in its place.
    // The second clear adds no stop and drops nothing.
    const std::vector<std::string> expected = {"connect", "pregunta", "stop", "BIEN, MUY BIEN",
                                               "otra pregunta"};
    EXPECT_EQ(calls->wait_for(expected.size()), expected);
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
        Messages messages;
        {
            SpeechChannel channel(c.has_engine ? std::make_unique<FakeEngine>(calls) : nullptr,
                                  true, messages.file);
            // The pauses let the worker meet the failure between lines, so a message repeated for
            // each line would show up in the text.
            for (int i = 0; i < 5; ++i) {
                channel.say(line("una línea", "una línea"));
                std::this_thread::sleep_for(10ms);
            }
            channel.switch_to(false);
            channel.switch_to(true);
            channel.say(line("otra", "otra"));
            // Gives the worker time to fail a second time before the channel ends.
            std::this_thread::sleep_for(50ms);
        }
        const std::string text = messages.text();
        const std::string line = "zelvorantiquembrasol: speech: " + std::string(c.message) +
                                 "; the game goes on without it\n";
        // Exactly two messages, one for being on from the start and one for the later switch-on,
        // despite six lines said.
        EXPECT_EQ(text, line + line) << c.message;
    }
}

TEST(SpeechChannel, HungServiceDoesNotHoldUpTheEnd) {
    auto calls = std::make_shared<Calls>();
    calls->hang = true;
    const auto start = std::chrono::steady_clock::now();
    {
        SpeechChannel channel(std::make_unique<FakeEngine>(calls), true);
        channel.say(line("hola", "hola"));
        // Without this the channel could end before the worker reached the hanging connect, and
        // the test would prove nothing.
        calls->wait_for(1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The engine's shared_ptr keeps Calls alive for that worker after the test's own pointer is
    // gone.
    std::lock_guard lock(calls->mutex);
    calls->released = true; // the left-behind worker now finishes on its own
    calls->changed.notify_all();
}

} // namespace
} // namespace zv::host
