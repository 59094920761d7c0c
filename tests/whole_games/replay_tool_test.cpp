// The replay tool as other programs use it: its exit statuses, its error messages and its log.
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Starts the replay tool through the shell, as another program would, and checks its exit status,
// its log on standard output and its messages on standard error. Most tests go through one helper
// that feeds the script on standard input, sends both output streams to files in a temporary
// folder and returns their contents in a Result. The test of script paths builds its own command,
// because there the script is named as an argument. Runs share nothing except what a test passes
// in, such as a records folder, so the tests can run in any order.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the replay tool with `arguments`, the script given on standard input.
Result replay(const std::string& arguments, const std::string& script) {
    const zv::testing::TempFolder dir("replay");
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the shell opens it.
    std::ofstream(dir / "script.txt") << script;
    // The arguments go in unquoted so that the shell splits "--start-tick 100" into two words; a
    // path with a blank in it would be split too.
    const std::string command = std::string(ZV_REPLAY_TOOL) + " " + arguments + " - < " +
                                (dir / "script.txt").string() + " > " + (dir / "out").string() +
                                " 2> " + (dir / "err").string();
    const int raw = std::system(command.c_str());
    Result result;
    // std::system returns a wait status, not the exit code, so the code has to be extracted. A
    // shell that did not exit normally gives -1, which no test expects.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = zv::testing::read_file(dir / "out").value_or("");
    result.err = zv::testing::read_file(dir / "err").value_or("");
    return result;
}

TEST(ReplayTool, QuitOnTheTitleScreenExitsWithStatus0) {
    const Result r = replay("", "key j\n");
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 matches only at the start, so this must be the log's first event. The
    // text stops inside the screen array, leaving the later rows unchecked. Here qt is 32 times
    // tick: 786520 * 32 = 25168640.
    EXPECT_EQ(r.out.rfind("{\"event\":\"read\",\"n\":1,\"reader\":\"key\",\"tick\":786520,"
                          "\"qt\":25168640,\"cursor\":[3,1],\"screen\":[\"\",\"",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\n{\"event\":\"exit\",\"status\":0,\"tick\":786520}\n"),
              std::string::npos);
}

TEST(ReplayTool, ScriptWithoutEnoughKeysEndsWithStatus3) {
    // The script has a wait but no key, so the first key read uses it up. Starting from tick 100,
    // the 18 whole ticks give the 118 expected below.
    const Result r = replay("--start-tick 100", "wait 1\n");
    EXPECT_EQ(r.status, 3);
    // The wait passes after the read: 583 queue ticks are 18 whole clock ticks.
    EXPECT_NE(r.out.find("{\"event\":\"end\",\"tick\":118}"), std::string::npos) << r.out;
}

TEST(ReplayTool, BadScriptLineStopsBeforeTheGameWithStatus2) {
    const Result r = replay("", "key j\n\nkey jj\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(ReplayTool, ScriptThatCannotBeReadStopsWithStatus2) {
    // A folder, an endless device and a missing file are refused before the game starts; a
    // FIFO with a writer is read to its end like a pipe.
    const zv::testing::TempFolder dir("replay-script");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {dir.path().string(), 2, "Is a directory"},
        {"/dev/zero", 2, "larger than 64 MiB"},
        {(dir / "missing").string(), 2, "No such file"},
        {(dir / "fifo").string(), 0, ""},
    };
    for (const Case& c : cases) {
        // Opening a FIFO for writing blocks until someone opens it for reading, so the writer runs
        // in the background and the tool can start.
        const std::string command = "(echo 'key j' > " + (dir / "fifo").string() + " &) ; " +
                                    ZV_REPLAY_TOOL + " " + c.script + " > " +
                                    (dir / "out").string() + " 2> " + (dir / "err").string();
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.script;
        const std::string err = zv::testing::read_file(dir / "err").value_or("");
        // The empty message of the successful case is found in any text, so that case is judged by
        // its status alone.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << ": " << err;
        // A refused script leaves this round's writer blocked, and its key could otherwise turn up
        // in the later FIFO case.
        if (c.status != 0) {
            EXPECT_NE(err.find("cannot read script"), std::string::npos) << err;
            // The writer of the FIFO is still waiting for a reader: give it one.
            std::ifstream(dir / "fifo") >> std::noskipws;
        }
    }
}

TEST(ReplayTool, BadOptionsStopWithStatus2) {
    for (const char* arguments :
         {"--start-tick 1573040", "--start-tick -1", "--date 13-01-2000", "--date 1-1-2000",
          "--frobnicate 1", "--shots", "--records-fault write", "--records-fault write:62",
          "--records-fault flush:61", "--records-fault open:076", "--records-fault :75",
          "--records-fault"}) {
        // The script itself is valid, so status 2 can only come from the options.
        const Result r = replay(arguments, "key j\n");
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
    }
}

TEST(ReplayTool, RecordsFaultIsAcceptedForEveryStepAndNumber) {
    // Three pairs cover each step and each number once, not all nine combinations. The game quits
    // at the title screen, so the fault is accepted but never strikes.
    for (const char* fault : {"open:76", "write:75", "close:61"}) {
        const Result r = replay(std::string("--records-fault ") + fault, "key j\n");
        EXPECT_EQ(r.status, 0) << fault << r.err;
    }
}

// The committed top-band game, with --records-fault at every step: the report on standard error
// and in the log, status 1, and the records file as it was.
TEST(ReplayTool, RecordsFaultFailsTheTopBandGamesWriteAndLeavesTheFileAsItWas) {
    const auto script = zv::testing::read_file(ZV_TOP_BAND_SCRIPT);
    ASSERT_TRUE(script);
    const zv::testing::TempFolder records("replay-records");
    const std::string before = "\"Old\",150,\"01-01-1995\"\r\n\x1A";
    // The number after pgm-ctr follows the step (open 5, write 6, close 7), while the error number
    // is the one given in the option.
    for (const auto& [fault, report] : {std::pair{"open:76", "Error 76 at pgm-ctr: 5"},
                                        std::pair{"write:61", "Error 61 at pgm-ctr: 6"},
                                        std::pair{"close:75", "Error 75 at pgm-ctr: 7"}}) {
        std::ofstream(records / "RECORDS.TXT", std::ios::binary) << before;
        const Result r = replay(
            "--records-dir " + records.path().string() + " --records-fault " + fault, *script);
        EXPECT_EQ(r.status, 1) << fault;
        EXPECT_EQ(r.err, std::string(report) + "\n") << fault;
        EXPECT_NE(r.out.find(std::string("{\"event\":\"error\",\"report\":\"") + report + "\"}"),
                  std::string::npos)
            << fault;
        // read_file returns an optional, so a missing file fails this comparison as well as a
        // changed one.
        EXPECT_EQ(zv::testing::read_file(records / "RECORDS.TXT"), before) << fault;
    }
}

TEST(ReplayTool, SayAddsTheSpokenTextAndNothingElse) {
    // Both runs get the same script and the same default start, so their logs can be compared byte
    // for byte.
    const Result quiet = replay("", "key x\nkey 5\nkey j\n");
    const Result said = replay("--say", "key x\nkey 5\nkey j\n");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(said.status, 0);
    EXPECT_EQ(quiet.out.find("\"event\":\"say\""), std::string::npos);
    EXPECT_NE(said.out.find("{\"event\":\"say\",\"n\":0,\"kind\":\"line\",\"tick\":786520,"
                            "\"qt\":25168640,\"text\":\"                         "
                            "¿ZELVORANTIQUEMBRASOL?\"}\n"),
              std::string::npos)
        << said.out.substr(0, 400);
    std::string less_say;
    std::size_t at = 0;
    // Each slice keeps its newline, so the lines that are not say events join up again into an
    // exact log.
    while (at < said.out.size()) {
        const std::size_t end = said.out.find('\n', at) + 1;
        const std::string line = said.out.substr(at, end - at);
        if (line.rfind("{\"event\":\"say\"", 0) != 0) {
            less_say += line;
        }
        at = end;
    }
    EXPECT_EQ(less_say, quiet.out);
}

TEST(ReplayTool, ShotsAreWrittenBeforeEveryKeyReadAndAtTheEnd) {
    const zv::testing::TempFolder folder("shots");
    const fs::path shots = folder / "shots";
    const Result r = replay("--shots " + shots.string(), "key j\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(shots / "0001.png"));
    EXPECT_TRUE(fs::exists(shots / "final.png"));
    std::ifstream png(shots / "0001.png", std::ios::binary);
    // Zero-filled, so a file that is too short fails the comparison instead of leaving stray bytes
    // in it.
    std::array<char, 8> magic{};
    png.read(magic.data(), magic.size());
    EXPECT_EQ(std::string(magic.data(), 4), "\x89PNG");
}

} // namespace
