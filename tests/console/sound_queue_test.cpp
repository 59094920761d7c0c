/*
 * Checks when queued tones start and how long callers are held up, using a host whose clock stands
 * still until a test sets it or a wait moves it. SoundQueue and MusicPlayer hand their entries to
 * play and pass time through wait_for_sound and sleep_until, and the fake records all three. Start
 * times are therefore exact, and the recorded waits show whether a call blocked and until when.
 * Order matters within a test, since one wait can move the clock on for the next call.
 */
#include "console/host_closed.hpp"
#include "console/music_player.hpp"
#include "console/sound_queue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zv::console {
namespace {

using host::SoundEntry;

// A virtual clock that jumps to the end of every wait, recording waits and entries.
class FakeHost : public host::Host {
public:
    QueueTicks clock = 0;
    std::vector<QueueTicks> sound_waits; // the `until` of every wait_for_sound
    std::vector<QueueTicks> sleeps;      // the `until` of every sleep_until
    std::vector<SoundEntry> entries;
    // Makes both kinds of wait report false, which the queue turns into HostClosed.
    bool closed = false;

    QueueTicks now() override { return clock; }
    void show(const host::Frame&) override {}
    std::optional<host::KeyEvent> read_key(host::KeyReader) override { return std::nullopt; }
    bool wait_for_sound(QueueTicks until) override {
        sound_waits.push_back(until);
        // A wait for a moment already past is recorded but does not turn the clock back.
        clock = std::max(clock, until);
        return !closed;
    }
    bool sleep_until(QueueTicks until) override {
        sleeps.push_back(until);
        clock = std::max(clock, until);
        return !closed;
    }
    void play(const SoundEntry& entry) override { entries.push_back(entry); }
    host::Date today() override { return {}; }
    host::RecordsOutcome append_records_line(std::string_view, std::string_view) override {
        return host::RecordsSaved{};
    }
    void close_display() override {}
    void report_error(std::string_view) override {}
};

// An entry as {start, divisor, sound ticks, silent ticks}, for comparing.
using Row = std::array<QueueTicks, 4>;

Row row(const SoundEntry& e) {
    return {e.start, e.divisor, e.sound_ticks, e.silent_ticks};
}

// Comparing whole lists checks the number and order of the entries as well as their values.
std::vector<Row> rows(const std::vector<SoundEntry>& entries) {
    std::vector<Row> result;
    for (const SoundEntry& e : entries) {
        result.push_back(row(e));
    }
    return result;
}

// An entry starts at the end of the one before it or now, whichever is later: 1000 + 100 = 1100,
// then 1100 + 50 = 1150. That one ends at 1175, so the tone added at 5000 starts at 5000.
TEST(SoundQueue, EntriesFollowBackToBack) {
    FakeHost host;
    host.clock = 1000;
    SoundQueue queue(host);
    queue.add({500, 90, 10});
    queue.add({0, 0, 50});
    host.clock = 1120; // the first has ended, the pause sounds
    queue.add({600, 20, 5});
    host.clock = 5000; // all over: the next starts when added
    queue.add({700, 8, 0});

    const std::vector<QueueTicks> starts = {1000, 1100, 1150, 5000};
    ASSERT_EQ(host.entries.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(host.entries[i].start, starts[i]) << i;
    }
    EXPECT_EQ(row(host.entries[1]), (Row{1100, 0, 0, 50}));
    EXPECT_EQ(row(host.entries[2]), (Row{1150, 600, 20, 5}));
    EXPECT_TRUE(host.sound_waits.empty());
}

TEST(SoundQueue, FullQueueWaitsForTheOldestToStart) {
    FakeHost host;
    host.clock = 64;
    SoundQueue queue(host);
    // The first entry sounds at once; 32 more wait; each further one waits for a start.
    for (int i = 0; i < 40; ++i) {
        queue.add({1000, 90, 10});
    }
    // Entry i starts at 64 + 100 * i. The 34th tone finds 32 waiting and is held until the second
    // starts at 164, the 35th until 264, and so on: seven waits for 40 tones.
    const std::vector<QueueTicks> expected = {164, 264, 364, 464, 564, 664, 764};
    EXPECT_EQ(host.sound_waits, expected);
    ASSERT_EQ(host.entries.size(), 40u);
    for (std::size_t i = 0; i < host.entries.size(); ++i) {
        EXPECT_EQ(host.entries[i].start, 64 + 100 * static_cast<QueueTicks>(i)) << i;
    }
}

// The wait ends ten ticks before the last entry does, but not before that entry starts. The entry
// of 7 + 1 ticks ends at 208, and 198 would be too early, so the wait runs to 200; the pause of 11
// ticks gives 211 - 10 = 201.
TEST(SoundQueue, ForegroundReturnsWithTenTicksLeft) {
    struct Case {
        Tone last;
        QueueTicks until; // entry starts at 200
    };
    for (const Case c : {Case{{1000, 255, 36}, 200 + 291 - 10}, Case{{1000, 7, 1}, 200},
                         Case{{0, 0, 10}, 200}, Case{{0, 0, 11}, 201}}) {
        FakeHost host;
        host.clock = 100;
        SoundQueue queue(host);
        queue.add({1000, 90, 10});
        queue.add(c.last);
        queue.wait_foreground();
        EXPECT_EQ(host.sound_waits, (std::vector<QueueTicks>{c.until}));
        EXPECT_EQ(host.clock, c.until);
    }
}

TEST(SoundQueue, ForegroundWithNothingLeftDoesNotWait) {
    FakeHost host;
    SoundQueue queue(host);
    queue.wait_foreground();
    queue.add({1000, 90, 10});
    // The tone runs from 0 to 100, so the moment to return, 90, has already passed.
    host.clock = 95;
    queue.wait_foreground();
    EXPECT_TRUE(host.sound_waits.empty());
}

// A clock tick is 32 queue ticks, and the part of it already gone counts towards the wait. 992,
// 1000 and 1023 all lie in tick 31, so all three wait until 39 * 32 = 1248.
TEST(SoundQueue, ClockTickWaitCountsFromTheCurrentTick) {
    for (const QueueTicks start : {QueueTicks{1000}, QueueTicks{992}, QueueTicks{1023}}) {
        FakeHost host;
        host.clock = start;
        SoundQueue queue(host);
        queue.wait_clock_ticks(8);
        EXPECT_EQ(host.sound_waits, (std::vector<QueueTicks>{(31 + 8) * 32})) << start;
    }
}

TEST(SoundQueue, PlayOutSleepsToTheEnd) {
    FakeHost host;
    SoundQueue queue(host);
    queue.play_out();
    EXPECT_TRUE(host.sleeps.empty());
    host.clock = 40;
    queue.add({1000, 90, 10});
    queue.add({0, 0, 30});
    queue.play_out();
    // 40 + 100 + 30: the silent entry is slept through as well, with no ten ticks held back.
    EXPECT_EQ(host.sleeps, (std::vector<QueueTicks>{170}));
    EXPECT_TRUE(host.sound_waits.empty());
    queue.play_out(); // already over
    EXPECT_EQ(host.sleeps.size(), 1u);
}

TEST(SoundQueue, ClosedHostThrows) {
    FakeHost host;
    host.closed = true;
    SoundQueue queue(host);
    // One tone sounding and a full queue behind it need no wait, so the closed host goes unnoticed
    // until the next add.
    for (std::size_t i = 0; i < SoundQueue::capacity + 1; ++i) {
        queue.add({1000, 90, 10});
    }
    EXPECT_THROW(queue.add({1000, 90, 10}), HostClosed);
    // Must come before play_out: the fake clock moves even when closed, and this wait leaves the
    // last ten ticks for play_out to sleep through. The other way round nothing would be left to
    // wait for here.
    EXPECT_THROW(queue.wait_foreground(), HostClosed);
    EXPECT_THROW(queue.play_out(), HostClosed);
    EXPECT_THROW(queue.wait_clock_ticks(8), HostClosed);
}

TEST(MusicPlayer, StartsInForegroundAtTempo120) {
    FakeHost host;
    MusicPlayer player(host);
    EXPECT_EQ(player.state(), (MusicState{false, 120, 4, 4, Articulation::normal}));
}

TEST(MusicPlayer, ForegroundStringWaitsForItsNotes) {
    FakeHost host;
    host.clock = 500;
    MusicPlayer player(host);
    const MusicVariable variables[] = {{"note", "D"}};
    // Length and octave carry over from one play call to the next. These two strings queue no
    // note, so they return without a wait.
    player.play("L10", variables);
    player.play("O 0", variables);
    EXPECT_TRUE(host.sound_waits.empty());
    player.play("Xnote;", variables);
    // At tempo 120 a tenth of a whole note is 116 ticks, split into 102 sounding and 14 silent.
    // One octave up, below, the divisor halves from 16070 to 8035.
    EXPECT_EQ(rows(host.entries), (std::vector<Row>{{500, 16070, 102, 14}}));
    EXPECT_EQ(host.sound_waits, (std::vector<QueueTicks>{500 + 116 - 10}));
    player.play("O 1", variables);
    player.play("Xnote;", variables);
    EXPECT_EQ(row(host.entries.back()), (Row{616, 8035, 102, 14}));
    EXPECT_EQ(host.sound_waits.back(), 616 + 116 - 10);
}

TEST(MusicPlayer, FanfareSwitchesToBackgroundForGood) {
    FakeHost host;
    host.clock = 3200;
    MusicPlayer player(host);
    player.play("MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D", {});
    EXPECT_TRUE(host.sound_waits.empty());
    // Pauses are entries too: four of them and eight notes. Twelve fit in the queue, so nothing
    // waits.
    ASSERT_EQ(host.entries.size(), 12u);
    // The fanfare lasts 1972 ticks in all and its last half note 388, hence the start.
    EXPECT_EQ(row(host.entries.back()), (Row{3200 + 1972 - 388, 4017, 340, 48}));
    EXPECT_TRUE(player.state().background);
    EXPECT_EQ(player.state().tempo, 180);
    EXPECT_EQ(player.state().octave, 2);

    // A feedback figure afterwards queues behind the fanfare and returns at once.
    const MusicVariable variables[] = {{"note", "A"}};
    player.play("L12", variables);
    player.play("O 0", variables);
    player.play("Xnote;", variables);
    EXPECT_TRUE(host.sound_waits.empty());
    // Tempo 180 is still in force: a twelfth of a whole note is 56 + 8 = 64 ticks.
    EXPECT_EQ(row(host.entries.back()), (Row{3200 + 1972, 10847, 56, 8}));
}

TEST(MusicPlayer, BackgroundStringWaitsOnlyForRoom) {
    FakeHost host;
    MusicPlayer player(host);
    std::string forty = "MBL8";
    for (int i = 0; i < 40; ++i) {
        forty += "C";
    }
    player.play(forty, {});
    // L8 at T120: 145 ticks a note; notes 34 to 40 each wait for one more start.
    const std::vector<QueueTicks> expected = {145, 290, 435, 580, 725, 870, 1015};
    EXPECT_EQ(host.sound_waits, expected);
    EXPECT_EQ(host.entries.size(), 40u);
    // The call returns when the last note gets its place, long before the tune ends at 40 * 145 =
    // 5800.
    EXPECT_EQ(host.clock, 1015);
}

TEST(MusicPlayer, BeepWaitsEightClockTicksInEitherMode) {
    FakeHost host;
    host.clock = 1000;
    MusicPlayer player(host);
    player.beep();
    EXPECT_EQ(rows(host.entries), (std::vector<Row>{{1000, 1492, 144, 0}}));
    // The beep itself is over at 1144; the wait is counted in clock ticks from 1000, which lies in
    // tick 31.
    EXPECT_EQ(host.sound_waits, (std::vector<QueueTicks>{39 * 32}));

    // In the background, behind a queued tune: the beep follows it, the wait starts now.
    player.play("MBT120L1CC", {});
    // The first beep's wait left the clock at 1248, and a whole note at tempo 120 takes 1165
    // ticks.
    EXPECT_EQ(host.entries.back().start, 1248 + 1165);
    player.beep();
    EXPECT_EQ(row(host.entries.back()), (Row{1248 + 2 * 1165, 1492, 144, 0}));
    // 1248 is exactly tick 39, so the wait ends at 47 * 32 = 1504, well before this beep starts at
    // 3578.
    EXPECT_EQ(host.sound_waits.back(), (1248 / 32 + 8) * 32);
    player.play_out();
    EXPECT_EQ(host.sleeps, (std::vector<QueueTicks>{1248 + 2 * 1165 + 144}));
}

TEST(MusicPlayer, RejectedStringQueuesNothingAndKeepsTheState) {
    FakeHost host;
    MusicPlayer player(host);
    const MusicVariable variables[] = {{"note", "D"}};
    const MusicState before = player.state();
    // The first string sets mode, tempo and octave and has three good notes before the bad letter,
    // so it shows that nothing takes effect until the whole string is accepted.
    for (const char* text : {"MBT180O2CDEQ", "T31", "O7", "L0", "L65", "CXnope;", "MLCX"}) {
        try {
            player.play(text, variables);
            ADD_FAILURE() << text << " accepted";
        } catch (const MusicRejected& rejected) {
            EXPECT_FALSE(rejected.error.reason.empty());
        }
        EXPECT_EQ(player.state(), before) << text;
    }
    EXPECT_TRUE(host.entries.empty());
    EXPECT_TRUE(host.sound_waits.empty());
}

} // namespace
} // namespace zv::console
