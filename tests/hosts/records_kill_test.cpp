// Games killed (SIGKILL) at random instants of their records write and its undo: the file is
// always the old one, or the old one with the whole line. A probe appends over and over, each
// append failing at its write or its close and undoing itself, and is killed after a random
// time; every kill is one instant of the write or the undo, whichever it was in.
//
// ZV_RECORDS_KILLS sets the kills of each old file and failing step (default 25, 200 in all); the
// long run: ZV_RECORDS_KILLS=500 build/test/tests/records_kill_test (4,000 kills).
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

const std::string line = "\"Marta\",171,\"01-01-2000\"\r\n";
const std::string old_line = "\"Old\",150,\"01-01-1995\"\r\n";

int kills_each() {
    const char* text = std::getenv("ZV_RECORDS_KILLS");
    return text != nullptr ? std::max(1, std::atoi(text)) : 25;
}

// The file with the line: from the first mark among the last 256 bytes, or the end.
std::string with_line(const std::string& old) {
    const std::size_t from = old.size() > 256 ? old.size() - 256 : 0;
    const std::size_t mark = old.find('\x1A', from);
    const std::size_t position = mark == std::string::npos ? old.size() : mark;
    std::string after = old.substr(0, position) + line;
    if (after.size() < old.size()) {
        after += old.substr(after.size());
    }
    return after;
}

// Starts the probe on `folder` and waits until it says it is ready; its pid.
pid_t start_probe(const fs::path& folder, const char* step) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string dir = folder.string();
    const char* argv[] = {ZV_RECORDS_KILL_PROBE, dir.c_str(), step, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, ZV_RECORDS_KILL_PROBE, &actions, nullptr, const_cast<char**>(argv),
                    environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char ready[6];
    const bool started = ::read(fds[0], ready, sizeof ready) == sizeof ready;
    ::close(fds[0]);
    return started ? pid : -1;
}

TEST(RecordsKill, AKillAtAnyInstantOfTheWriteOrTheUndoLeavesWholeLinesOnly) {
    struct Fixture {
        const char* name;
        std::optional<std::string> old;
    };
    const Fixture fixtures[] = {
        {"no mark", old_line},
        {"a mark with a long tail", old_line + '\x1A' + std::string(40, 'z')},
        {"a mark with a short tail", old_line + "\x1Azz"},
        {"no file", std::nullopt},
    };
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> microseconds(0, 3000);
    TempFolder folder("kill");
    const fs::path file = folder / "RECORDS.TXT";
    int kills = 0;
    for (const Fixture& f : fixtures) {
        for (const char* step : {"write", "close"}) {
            for (int k = 0; k < kills_each(); ++k) {
                fs::remove_all(folder.path());
                fs::create_directory(folder.path());
                if (f.old) {
                    std::ofstream(file, std::ios::binary) << *f.old;
                }
                const pid_t probe = start_probe(folder.path(), step);
                ASSERT_GT(probe, 0);
                std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
                ::kill(probe, SIGKILL);
                int status = 0;
                ASSERT_EQ(::waitpid(probe, &status, 0), probe);
                ASSERT_TRUE(WIFSIGNALED(status)) << "the probe ended by itself";
                const std::optional<std::string> now = read_file(file);
                const bool whole = now == f.old || now == with_line(f.old.value_or("")) ||
                                   (!f.old && now == std::string());
                ASSERT_TRUE(whole) << f.name << ", failing at its " << step << ": the file holds "
                                   << ::testing::PrintToString(now);
                ++kills;
            }
        }
    }
    std::printf("%d kills, whole lines only\n", kills);
}

} // namespace
} // namespace zv::testing
