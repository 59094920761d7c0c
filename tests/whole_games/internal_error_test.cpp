// How every program ends a run of the game: its own status when it finishes, the program's given
// status when the host closes, and for a music string the game should never play one line and
// status 70, instead of a crash.
#include "app/run_game.hpp"
#include "console/host_closed.hpp"
#include "host/scripted/scripted_host.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using zv::app::GameEnd;

int finishes_with_1(zv::console::Console&) {
    return 1;
}

int host_closes(zv::console::Console&) {
    throw zv::console::HostClosed{};
}

// A host with an empty script; its log goes to a scratch file.
struct QuietHost {
    std::FILE* log = std::tmpfile();
    zv::host::ScriptedHost host{{}, {}, log};
    ~QuietHost() { std::fclose(log); }
};

// The music player's own rejection of a string with a command it does not know.
int plays_a_bad_tune(zv::console::Console& console) {
    console.play("T120L4CQ");
    return 0;
}

TEST(RunGame, EachWayTheGameEndsHasItsStatus) {
    struct Case {
        const char* name;
        zv::app::GameFlow flow;
        GameEnd::Way way;
        int status;
    };
    for (const Case& c : {Case{"finished", finishes_with_1, GameEnd::Way::finished, 1},
                          Case{"host closed", host_closes, GameEnd::Way::host_closed, 3},
                          Case{"bad tune", plays_a_bad_tune, GameEnd::Way::internal_error, 70}}) {
        SCOPED_TRACE(c.name);
        QuietHost quiet;
        zv::console::Console console(quiet.host);
        const GameEnd end = zv::app::run_game(console, "zelvorantiquembrasol", 3, c.flow);
        EXPECT_EQ(end.way, c.way);
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.line.empty(), c.way != GameEnd::Way::internal_error);
    }
}

TEST(InternalError, ARejectedMusicStringIsOneLineAndStatus70) {
    QuietHost quiet;
    zv::console::Console console(quiet.host);
    const GameEnd end = zv::app::run_game(console, "zelvorantiquembrasol", 0, plays_a_bad_tune);
    EXPECT_EQ(end.status, 70);
    // The same line on the web page (tests/web/internal_error.test.mjs).
    EXPECT_EQ(end.line, "zelvorantiquembrasol: internal error: a music string was rejected at "
                        "byte 7 (unknown command)");
}

} // namespace
