// The two feedback routines on their own: verdict, frame and face, the notes they queue, and
// the moment the score moves relative to the notes.
#include "console/console.hpp"
#include "game/stages.hpp"
#include "host/scripted/scripted_host.hpp"
#include "tests/support/forwarding_host.hpp"
#include "tests/support/recorded_run.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zv::game {
namespace {

// A scripted host that also notes the score at every tone handed to the sound output.
class ScoreWatchingHost final : public testing::ForwardingHost {
public:
    ScoreWatchingHost(host::Host& inner, const GameState& state)
        : ForwardingHost(inner), state_(state) {}

    // Keeps a frame only when the wait is for a later tick, so the size of `waits` counts real
    // waits. The frame is taken before forwarding and shows what is on the screen as the wait
    // begins.
    bool wait_for_sound(QueueTicks until) override {
        if (until > now()) {
            waits.push_back(frame());
        }
        return ForwardingHost::wait_for_sound(until);
    }
    // Entry and score are stored together, so scores[i] is the score when entries[i] was handed
    // over.
    void play(const host::SoundEntry& entry) override {
        entries.push_back(entry);
        scores.push_back(state_.score);
        ForwardingHost::play(entry);
    }

    std::vector<host::SoundEntry> entries;
    std::vector<float> scores;
    std::vector<host::Frame> waits;

private:
    // A reference, not a copy: it must follow the score as the routine changes it.
    const GameState& state_;
};

// Members are built in this order, and the later ones hold on to the earlier: the watching host
// needs the state and the scripted host, and the console needs the watching host.
struct Feedback {
    GameState state;
    host::ScriptedHost scripted{{}, {}, nullptr};
    ScoreWatchingHost host{scripted, state};
    console::Console console{host};
};

// Each D halves the divisor of the one before, an octave higher: 16070, 8035, 4017, 2008. Each
// takes 116 ticks, 102 sounding and 14 silent.
TEST(AnswerFeedback, WrongAnswerLowersTheScoreBeforeItsFourDs) {
    Feedback f;
    f.state.score = 0;
    wrong_answer_routine(f.state, f.console);
    EXPECT_EQ(f.state.score, -10);
    // Stops the test here on a wrong count, as the loop indexes the entries.
    ASSERT_EQ(f.host.entries.size(), 4u);
    for (std::size_t octave = 0; octave < 4; ++octave) {
        const auto& e = f.host.entries[octave];
        EXPECT_EQ(e.divisor, 16070 >> octave);
        EXPECT_EQ(e.sound_ticks + e.silent_ticks, 116);
        EXPECT_EQ(e.sound_ticks, 102);
        EXPECT_EQ(f.host.scores[octave], -10); // already lowered when the first note sounds
        if (octave > 0) {
            EXPECT_EQ(e.start, f.host.entries[octave - 1].end()); // back to back
        }
    }
    EXPECT_EQ(f.state.note_string, "D");
    EXPECT_EQ(f.console.music_state().length, 10);
    // Octave and length stay as the last note left them: 3 is the last of octaves 0 to 3.
    EXPECT_EQ(f.console.music_state().octave, 3);
}

// The score starts at -10 so that a rise made too early would show as 0 in the recorded scores.
// The lengths agree with the other routine's: a whole note of 1164 ticks gives 1164 / 12 = 97 here
// and floor(1164 / 10) = 116 there.
TEST(AnswerFeedback, RightAnswerRaisesTheScoreAfterItsSixAs) {
    Feedback f;
    f.state.score = -10;
    right_answer_routine(f.state, f.console);
    EXPECT_EQ(f.state.score, 0);
    ASSERT_EQ(f.host.entries.size(), 6u);
    for (std::size_t octave = 0; octave < 6; ++octave) {
        const auto& e = f.host.entries[octave];
        EXPECT_EQ(e.divisor, 10847 >> octave);
        EXPECT_EQ(e.sound_ticks + e.silent_ticks, 97);
        EXPECT_EQ(f.host.scores[octave], -10); // raised only after the last note
    }
    EXPECT_EQ(f.state.note_string, "A");
    EXPECT_EQ(f.console.music_state().length, 12);
    EXPECT_EQ(f.console.music_state().octave, 5);
}

// Reads the frame of the first wait, so the verdict must already be drawn when the first note is
// waited for. The 24 leading blanks put it at column 25.
TEST(AnswerFeedback, VerdictsStandOnRow7FromColumn25) {
    Feedback wrong;
    wrong_answer_routine(wrong.state, wrong.console);
    const host::Frame& w = wrong.host.waits.at(0);
    EXPECT_EQ(testing::frame_row(w, 7), "                        MAL, MUY MAL");
    Feedback right;
    right_answer_routine(right.state, right.console);
    const host::Frame& r = right.host.waits.at(0);
    EXPECT_EQ(testing::frame_row(r, 7), "                        BIEN, MUY BIEN");
    for (int row : {1, 2, 3, 4, 5, 6, 8}) {
        EXPECT_EQ(testing::frame_row(w, row), "");
        EXPECT_EQ(testing::frame_row(r, row), "");
    }
}

// The points with colour 0 matter as much as the others. (490, 365) is empty on the wrong face and
// drawn on the right one, and (490, 370) the other way round, so the two mouths cannot be swapped
// unnoticed. (500, 350), the middle of the circle through (470, 350), (530, 350) and (500, 320),
// shows that the face is not filled.
TEST(AnswerFeedback, FramesAndFacesInTheirColours) {
    struct Pixel {
        int x, y, colour;
    };
    Feedback wrong;
    wrong_answer_routine(wrong.state, wrong.console);
    const Pixel wrong_pixels[] = {
        {20, 20, 6},   {600, 20, 6},  {600, 400, 6}, {20, 400, 6},  {300, 20, 6},
        {530, 350, 6}, {470, 350, 6}, {500, 320, 6}, {495, 340, 6}, {505, 340, 6},
        {490, 370, 6}, {500, 370, 6}, {510, 370, 6}, {490, 365, 0}, {500, 350, 0},
    };
    for (const Pixel& p : wrong_pixels) {
        EXPECT_EQ(wrong.host.waits.at(0).pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    Feedback right;
    right_answer_routine(right.state, right.console);
    const Pixel right_pixels[] = {
        {20, 20, 2},   {600, 400, 2}, {530, 350, 2}, {495, 340, 2}, {515, 340, 2},
        {495, 370, 2}, {505, 370, 2}, {490, 365, 2}, {510, 365, 2}, {490, 370, 0},
    };
    for (const Pixel& p : right_pixels) {
        EXPECT_EQ(right.host.waits.at(0).pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(AnswerFeedback, EachNoteIsWaitedForInForeground) {
    Feedback f;
    const QueueTicks start = f.host.now();
    wrong_answer_routine(f.state, f.console);
    // Foreground: each one-note string returns when 10 ticks of it remain.
    EXPECT_EQ(f.host.waits.size(), 4u);
    // The four notes last 4 * 116 = 464 ticks and the last string returns 10 early, at 454 = 3 *
    // 116 + 106. The early returns do not add up, because each note starts where the one before
    // ends: the first string returns at 106, the second at 222.
    EXPECT_EQ(f.host.now(), start + 3 * 116 + 106);
}

// MB puts the music in the background and T180 sets the tempo, and both outlast the string that
// set them. The routine therefore queues its notes without waiting, and the score rises while the
// clock stands still.
TEST(AnswerFeedback, AfterTheFanfareTheRoutinesReturnAtOnce) {
    Feedback f;
    f.console.play("MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D");
    // Taken after the fanfare, so that a wait or tick spent on it does not count against the
    // routine.
    const std::size_t before = f.host.waits.size();
    const QueueTicks start = f.host.now();
    right_answer_routine(f.state, f.console);
    EXPECT_EQ(f.host.waits.size(), before);
    EXPECT_EQ(f.host.now(), start);
    EXPECT_EQ(f.state.score, 10);
    // At tempo 180 a twelfth lasts floor(776 / 12) = 64 ticks.
    EXPECT_EQ(f.host.entries.back().sound_ticks + f.host.entries.back().silent_ticks, 64);
}

} // namespace
} // namespace zv::game
