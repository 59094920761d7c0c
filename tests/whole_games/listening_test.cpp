// Whole games with speech on: the time spent hearing each question and its options, up to the
// end of their saying as the host reports it (or up to the key when it came first), is left out
// of the time charged at the end; with speech off the whole time is charged.
#include "app/run_game.hpp"
#include "console/clock.hpp"
#include "console/console.hpp"
#include "tests/support/forwarding_host.hpp"
#include "tests/support/game_planner.hpp"
#include "tests/support/screen_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zv::testing {
namespace {

using host::Hearing;

// A speech service as a host reports it: each text handed on takes `per_text` queue ticks to
// say, one after the other; the player's key stops what is being said.
class ListeningHost final : public ForwardingHost {
public:
    ListeningHost(host::Host& inner, Hearing hearing, QueueTicks per_text)
        : ForwardingHost(inner), hearing_(hearing), per_text_(per_text) {}

    void say(const host::Speech& speech) override {
        if (speech.stops) {
            said_until_ = now();
        }
        if (speech.kind != host::SpeechKind::clear && !speech.text.empty()) {
            said_until_ = std::max(said_until_, now()) + per_text_;
        }
        ForwardingHost::say(speech);
    }
    host::SpeechProgress speech_progress() override {
        if (hearing_ != Hearing::with_end) {
            return {hearing_, std::nullopt};
        }
        return {hearing_, now() >= said_until_ ? std::optional(said_until_) : std::nullopt};
    }
    std::optional<host::KeyEvent> read_key(host::KeyReader reader) override {
        reads.push_back(frame()); // the picture shown last
        read_times.push_back(now());
        return ForwardingHost::read_key(reader);
    }

    std::vector<host::Frame> reads;
    std::vector<QueueTicks> read_times;

private:
    Hearing hearing_;
    QueueTicks per_text_;
    QueueTicks said_until_ = 0;
};

// A whole game answered right, each answer `wait` clock ticks after its question is shown.
std::string game_answered_after(int wait) {
    return plan_game([wait](const questions::QuestionRecord& record, int) {
               return "ticks " + std::to_string(wait) + "\n" + right_answer(record);
           }) +
           "key x\n";
}

struct Ending {
    float score = 0;
    QueueTicks at = 0; // when the score line was shown
};

// How a game ends: its score line's score, and when it was shown.
Ending game_end(const std::string& script, Hearing hearing, QueueTicks per_text) {
    auto items = std::get<std::vector<host::ScriptItem>>(host::parse_script(script));
    host::ScriptedHost scripted({}, std::move(items), nullptr);
    ListeningHost listening(scripted, hearing, per_text);
    console::Console console(listening);
    (void)app::run_game(console, "listening_test", 3);
    for (std::size_t i = 0; i < listening.reads.size(); ++i) {
        const std::string row = frame_row(listening.reads[i], 8);
        if (row.rfind(score_prefix, 0) == 0) {
            return {std::stof(row.substr(score_prefix.size())), listening.read_times[i]};
        }
    }
    ADD_FAILURE() << "no score line";
    return {};
}

// The score of 19 right answers when the game, begun at the replay tool's default start,
// ends at `end` and `left_out` of its time is not charged.
float score_charged(QueueTicks end, QueueTicks left_out) {
    const float start = console::clock_seconds(host::ScriptedOptions{}.start_tick);
    const float charged_end = console::clock_seconds(clock_tick_of_day(end - left_out));
    return 190.0f - std::floor(charged_end - start);
}

constexpr QueueTicks clock_ticks(int n) {
    return n * queue_ticks_per_clock_tick;
}

TEST(Listening, TheTimeUntilTheReportedEndOfTheOptionsIsNotCharged) {
    // Eight seconds (146 clock ticks) on each question; the question and its options take 27
    // clock ticks each to say: 54 ticks of each wait are not charged.
    const std::string slow = game_answered_after(146);
    const Ending off = game_end(slow, Hearing::none, 0);
    EXPECT_EQ(off.score, score_charged(off.at, 0));
    const Ending on = game_end(slow, Hearing::with_end, clock_ticks(27));
    EXPECT_EQ(on.at, off.at); // the game's time line is the same
    EXPECT_EQ(on.score, score_charged(off.at, 19 * clock_ticks(54)));
}

TEST(Listening, AnAnswerTheMomentTheOptionsEndOrBeforeIsNotChargedForTheWait) {
    const std::string slow = game_answered_after(146);
    const Ending off = game_end(slow, Hearing::none, 0);
    const float whole_wait_left_out = score_charged(off.at, 19 * clock_ticks(146));
    // Ends at the key; still being said at the key.
    EXPECT_EQ(game_end(slow, Hearing::with_end, clock_ticks(73)).score, whole_wait_left_out);
    EXPECT_EQ(game_end(slow, Hearing::with_end, clock_ticks(100)).score, whole_wait_left_out);
    // What is left is the game's own time, its tunes above all, as in an instant game.
    EXPECT_NEAR(whole_wait_left_out, game_end(game_answered_after(0), Hearing::none, 0).score, 1);
    EXPECT_GE(whole_wait_left_out, 150.0f);
}

TEST(Listening, WithSpeechOffTheWholeTimeIsCharged) {
    const std::string slow = game_answered_after(146);
    const Ending off = game_end(slow, Hearing::none, clock_ticks(73));
    EXPECT_EQ(off.score, score_charged(off.at, 0));
    EXPECT_LT(off.score, game_end(game_answered_after(0), Hearing::none, 0).score - 19 * 7);
}

TEST(Listening, WithoutAnEndTheSpeakingAllowanceOfTheQuestionIsNotCharged) {
    // A question and its options take 5 to 12 s at a normal rate: less than a minute's wait,
    // more than nothing.
    const std::string slow = game_answered_after(1092); // 60 s
    const float off = game_end(slow, Hearing::none, 0).score;
    const float allowed = game_end(slow, Hearing::without_end, 0).score;
    EXPECT_GE(allowed, off + 19 * 4);
    EXPECT_LE(allowed, off + 19 * 13);
}

} // namespace
} // namespace zv::testing
