// The run-ahead of a real-time host: the game's time line after early sound waits, and the
// pictures handed over meanwhile shown at their time.
#include "host/run_ahead.hpp"

#include <gtest/gtest.h>

namespace zv::host {
namespace {

Frame frame_of(std::uint64_t generation) {
    Frame f;
    f.generation = generation;
    // The first pixel repeats the low byte of the generation, so a test can tell that a stored
    // picture kept its pixels along with its number.
    f.pixels[0] = static_cast<std::uint8_t>(generation);
    return f;
}

TEST(RunAhead, ASoundWaitEndsTheLeadEarlyAndTheTimeLineStandsAtItsEnd) {
    RunAhead run(87);
    // The wait ends early by the lead: 1000 - 87 = 913. Once 1000 is reached, the time line gives
    // the later of the real clock and 1000.
    EXPECT_EQ(run.sound_wait_end(1000), 913);
    EXPECT_EQ(run.now(913), 913);
    run.reached(1000);
    EXPECT_EQ(run.now(913), 1000);
    EXPECT_EQ(run.now(1001), 1001) << "the real clock past the wait";
    run.reached(990); // never back
    EXPECT_EQ(run.caught_up_at(), 1000);
}

TEST(RunAhead, PicturesHandedOverAheadAreShownAtTheirTime) {
    RunAhead run(87);
    const Frame title = frame_of(1);
    // Comparing addresses shows that the caller's own frame comes back, with no copy kept.
    ASSERT_EQ(run.picture(title, 100), &title) << "not ahead: shown at once";
    run.reached(200);
    const Frame verdict = frame_of(2);
    EXPECT_EQ(run.picture(verdict, 150), nullptr) << "the title stays until tick 200";
    EXPECT_EQ(run.next_picture_due(), 200);
    run.reached(260);
    const Frame next = frame_of(3);
    // This picture is due at 260, but even the verdict, due at 200, is still too early at 199.
    EXPECT_EQ(run.picture(next, 199), nullptr);
    // Handing over the same generation again queues it only once: the verdict comes out now and
    // this picture at 260, after which nothing is due.
    const Frame* shown = run.picture(next, 200);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->generation, 2u);
    EXPECT_EQ(shown->pixels[0], 2);
    EXPECT_EQ(run.next_picture_due(), 260);
    shown = run.picture(next, 400);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->generation, 3u);
    EXPECT_FALSE(run.next_picture_due());
    const Frame later = frame_of(4);
    EXPECT_EQ(run.picture(later, 401), &later) << "caught up: shown at once again";
}

TEST(RunAhead, WithoutLeadNothingIsEverAhead) {
    RunAhead run(0);
    // With a lead of 0 the wait ends at 500 itself, so the time line never passes the real clock.
    run.reached(run.sound_wait_end(500));
    const Frame f = frame_of(7);
    EXPECT_EQ(run.picture(f, 500), &f);
    EXPECT_EQ(run.now(500), 500);
}

} // namespace
} // namespace zv::host
