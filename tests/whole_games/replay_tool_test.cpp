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

// What one finished run of the tool leaves: its exit status and the whole text of both output
// streams. replay() fills it after the process has ended, so the tests compare plain strings and
// never read a live pipe. The -1 stands for a run without a normal exit.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the replay tool with `arguments`, the script given on standard input.
Result replay(const std::string& arguments, const std::string& script) {
    const zv::testing::TempFolder dir("replay");
    // The stream is a temporary, closed at the end of this statement, so the script is wholly on
    // disk before the shell opens it.
    std::ofstream(dir / "script.txt") << script;
    // The arguments go into the shell command unquoted, so one string can carry several options; a
    // value with odd bytes must bring its own quotes. The lone - comes after them and makes the
    // tool read the script from standard input.
    const std::string command = std::string(ZV_REPLAY_TOOL) + " " + arguments + " - < " +
                                (dir / "script.txt").string() + " > " + (dir / "out").string() +
                                " 2> " + (dir / "err").string();
    const int raw = std::system(command.c_str());
    Result result;
    // std::system returns a wait status, not the exit code, so it is unpacked here. Anything but a
    // normal exit becomes -1, which no test expects.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = zv::testing::read_file(dir / "out").value_or("");
    result.err = zv::testing::read_file(dir / "err").value_or("");
    return result;
}

TEST(ReplayTool, QuitOnTheTitleScreenExitsWithStatus0) {
    const Result r = replay("", "key j\n");
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 tests for a prefix: nothing may come before the first read event. The
    // two times agree, as qt counts 32 to a tick: 786520 * 32 = 25168640.
    EXPECT_EQ(r.out.rfind("{\"event\":\"read\",\"n\":1,\"reader\":\"key\",\"tick\":786520,"
                          "\"qt\":25168640,\"cursor\":[3,1],\"screen\":[\"\",\"",
                          0),
              0u)
        << r.out;
    // The newlines on both sides make this match a whole log line. Its tick is that of the first
    // read, so quitting takes no clock time.
    EXPECT_NE(r.out.find("\n{\"event\":\"exit\",\"status\":0,\"tick\":786520}\n"),
              std::string::npos);
}

TEST(ReplayTool, ScriptWithoutEnoughKeysEndsWithStatus3) {
    // The script has a wait but no key, so the title screen's read runs out of input. The end is
    // at 100 + 18 = 118.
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

TEST(ReplayTool, ScriptThatCannotBeReadStopsAtOnceWithStatus2) {
    // A folder, a device, a FIFO (with no writer, which would hold the tool for ever), a file
    // beyond 64 MiB and a missing file are refused before the game starts; a FIFO or a pipe is
    // read on standard input, as -.
    const zv::testing::TempFolder dir("replay-script");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // resize_file needs an existing file, so an empty one is made first. It then grows to 67108865
    // bytes, one more than the limit.
    std::ofstream(dir / "huge");
    fs::resize_file(dir / "huge", 64 * 1024 * 1024 + 1);
    struct Case {
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {dir.path().string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {(dir / "fifo").string(), "not a regular file"},
        {(dir / "huge").string(), "larger than 64 MiB"},
        {(dir / "missing").string(), "No such file"},
    };
    for (const Case& c : cases) {
        // replay() would add the - for standard input, so the command is built here with the path
        // as the script. If the tool hangs on the FIFO or the device, timeout ends it with status
        // 124, and the check for 2 fails instead of blocking the suite.
        const std::string command = "timeout 10 " + std::string(ZV_REPLAY_TOOL) + " " + c.script +
                                    " > " + (dir / "out").string() + " 2> " +
                                    (dir / "err").string();
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.script;
        const std::string err = zv::testing::read_file(dir / "err").value_or("");
        EXPECT_NE(err.find("cannot read script '" + c.script + "': " + c.message),
                  std::string::npos)
            << c.script << ": " << err;
    }
    // Opening a FIFO for writing blocks until a reader opens it, so echo runs in the background
    // while the shell goes on to open the reading end for the tool. When echo closes its end, the
    // tool sees the end of the script.
    const std::string through_stdin = "(echo 'key j' > " + (dir / "fifo").string() + " &) ; " +
                                      ZV_REPLAY_TOOL + " - < " + (dir / "fifo").string() +
                                      " > /dev/null";
    const int raw = std::system(through_stdin.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
}

TEST(ReplayTool, HelpPrintsTheUsageAndExits0) {
    // The last case puts a valid option first: the help must still be printed, and no game log may
    // come before it.
    for (const char* arguments : {"--help", "-h", "--date 01-01-2000 --help"}) {
        const Result r = replay(arguments, "key j\n");
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_TRUE(r.out.starts_with("usage: zelvorantiquembrasol-replay [--start-tick N]"))
            << r.out;
        EXPECT_NE(r.out.find("--records-fault STEP:NUM"), std::string::npos) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

TEST(ReplayTool, DatesAreDatesOfTheCalendar) {
    struct Case {
        const char* date;
        int status;
    };
    // The years cover the leap year rule: 2004 divides by 4, 1900 by 100 but not by 400, and 2000
    // by 400, so only 1900 and 2001 refuse February 29. The rest step just outside a month's days
    // or the range of months.
    const Case cases[] = {
        {"02-28-2001", 0}, {"02-29-2000", 0}, {"02-29-2004", 0}, {"12-31-1999", 0},
        {"02-29-2001", 2}, {"02-29-1900", 2}, {"02-30-2000", 2}, {"04-31-2000", 2},
        {"06-31-2000", 2}, {"09-31-2000", 2}, {"11-31-2000", 2}, {"01-32-2000", 2},
        {"00-10-2000", 2}, {"01-00-2000", 2},
    };
    for (const Case& c : cases) {
        const Result r = replay(std::string("--date ") + c.date, "key j\n");
        EXPECT_EQ(r.status, c.status) << c.date << ": " << r.err;
    }
}

// A bad item is shown in the message readable and short: never the whole of a huge line, never
// a raw control byte.
TEST(ReplayTool, MessagesShowAnExcerptOfABadItem) {
    // Ten million bytes fit in a script file but not in a command line, so the option below uses
    // only 5000. Its single quotes keep the control byte inside one shell word.
    const Result line = replay("", "key j\ntype " + std::string(10'000'000, 'x') + "\x01\n");
    EXPECT_EQ(line.status, 2);
    EXPECT_LT(line.err.size(), 400u);
    EXPECT_NE(line.err.find("line 2"), std::string::npos) << line.err;
    const Result option = replay(std::string("--date '") + std::string(5000, '1') + "\x02'", "");
    EXPECT_EQ(option.status, 2);
    EXPECT_LT(option.err.size(), 400u) << option.err;
    for (const Result* r : {&line, &option}) {
        for (const char c : r->err) {
            // Where char is signed, bytes from 0x80 up are negative and would fail the comparison
            // without the cast.
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r->err;
        }
    }
}

TEST(ReplayTool, AScriptWithAByteOrderMarkIsRead) {
    // These three bytes are the UTF-8 byte order mark. The last hex escape ends at the k, which is
    // no hex digit; a word starting with a to f would be drawn into it.
    const Result r = replay("", "\xEF\xBB\xBFkey j\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ReplayTool, BadOptionsStopWithStatus2) {
    // The script is valid, so only the options can cause status 2. An option listed without its
    // value is followed directly by the - that replay() adds.
    for (const char* arguments :
         {"--start-tick 1573040", "--start-tick -1", "--date 13-01-2000", "--date 1-1-2000",
          "--frobnicate 1", "--shots", "--records-fault write", "--records-fault write:62",
          "--records-fault flush:61", "--records-fault open:076", "--records-fault :75",
          "--records-fault"}) {
        const Result r = replay(arguments, "key j\n");
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_FALSE(r.err.empty()) << arguments;
    }
}

TEST(ReplayTool, RecordsFaultIsAcceptedForEveryStepAndNumber) {
    // Each step and each number appears once, not all nine pairs. The game quits at the title
    // screen, so this checks that the option is accepted, not that the fault strikes.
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
    // The number after "Error" comes from the option, while the pgm-ctr value follows the step: 5
    // for open, 6 for write, 7 for close.
    for (const auto& [fault, report] : {std::pair{"open:76", "Error 76 at pgm-ctr: 5"},
                                        std::pair{"write:61", "Error 61 at pgm-ctr: 6"},
                                        std::pair{"close:75", "Error 75 at pgm-ctr: 7"}}) {
        // Written anew for each fault, so that every pass starts from the same bytes; binary mode
        // keeps them exact.
        std::ofstream(records / "RECORDS.TXT", std::ios::binary) << before;
        const Result r = replay(
            "--records-dir " + records.path().string() + " --records-fault " + fault, *script);
        EXPECT_EQ(r.status, 1) << fault;
        EXPECT_EQ(r.err, std::string(report) + "\n") << fault;
        EXPECT_NE(r.out.find(std::string("{\"event\":\"error\",\"report\":\"") + report + "\"}"),
                  std::string::npos)
            << fault;
        // read_file gives an optional, so a deleted file also fails this comparison.
        EXPECT_EQ(zv::testing::read_file(records / "RECORDS.TXT"), before) << fault;
    }
}

TEST(ReplayTool, SayAddsTheSpokenTextAndNothingElse) {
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
    while (at < said.out.size()) {
        // One past the newline, so each line keeps its own and the joined rest can equal the quiet
        // log byte for byte.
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
    // The test does not make the shots folder, so the files below also show that the tool creates
    // it.
    const Result r = replay("--shots " + shots.string(), "key j\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(shots / "0001.png"));
    EXPECT_TRUE(fs::exists(shots / "final.png"));
    std::ifstream png(shots / "0001.png", std::ios::binary);
    // Zero-filled, so a file too short for the signature fails the comparison instead of reading
    // unset bytes.
    std::array<char, 8> magic{};
    png.read(magic.data(), magic.size());
    EXPECT_EQ(std::string(magic.data(), 4), "\x89PNG");
}

// Shots that cannot be written fail the run with status 2, after a log that is whole: a folder
// that cannot be made stops it at once, one where no file can be written at its end.
TEST(ReplayTool, ShotsThatCannotBeWrittenEndWithStatus2) {
    const zv::testing::TempFolder folder("shots");
    // A plain file in the place of a parent folder makes creating the shots folder fail even for
    // root.
    std::ofstream(folder / "a-file");
    const Result not_a_folder =
        replay("--shots " + (folder / "a-file" / "shots").string(), "key j\n");
    EXPECT_EQ(not_a_folder.status, 2);
    EXPECT_TRUE(not_a_folder.out.empty());
    EXPECT_NE(not_a_folder.err.find("cannot make the shots folder"), std::string::npos)
        << not_a_folder.err;
    // This folder exists, so the run starts, but no file can be created in it, not even by root.
    // The game's own exit event still says 0; only the tool's status becomes 2.
    const Result unwritable = replay("--shots /proc/self", "key j\n");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.out.find("{\"event\":\"exit\",\"status\":0,"), std::string::npos)
        << unwritable.out;
    EXPECT_NE(unwritable.err.find("cannot write shot '/proc/self/0001.png'"), std::string::npos)
        << unwritable.err;
}

} // namespace
