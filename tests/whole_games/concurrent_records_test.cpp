// Many games finishing at once on one records folder: every line of a game that saved it lands
// exactly once, whole, also while other games fail at their write or their close and undo it.
// Each replay tool reads its whole script from a pipe before the game starts, so closing all the
// pipes together starts all the games together and they reach their records write together.
#include "tests/support/game_planner.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

constexpr int games_at_once = 64;
constexpr int rounds = 3;

std::string player(int round, int game) {
    char name[16];
    std::snprintf(name, sizeof name, "R%dG%02d", round, game);
    return name;
}

struct Game {
    pid_t pid = -1;
    int script_pipe = -1;
};

// Starts one replay tool on `folder` that waits for its script on standard input; `fault` is
// its --records-fault, if any.
Game start_game(const fs::path& folder, const char* fault = nullptr) {
    int fds[2];
    // Close-on-exec, so that no other game holds this pipe open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (fault != nullptr) {
        // Its error report is expected.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const std::string records_dir = folder.string();
    std::vector<const char*> argv = {ZV_REPLAY_TOOL, "--records-dir", records_dir.c_str()};
    if (fault != nullptr) {
        argv.insert(argv.end(), {"--records-fault", fault});
    }
    argv.insert(argv.end(), {"-", nullptr});
    Game game;
    if (posix_spawn(&game.pid, ZV_REPLAY_TOOL, &actions, nullptr, const_cast<char**>(argv.data()),
                    environ) != 0) {
        game.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    game.script_pipe = fds[1];
    return game;
}

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
}

// The faults of the games of a round, by game number; the others save their line.
using Faults = std::map<int, const char*>;

// Plays `rounds` rounds of `games_at_once` top-band games on `folder`: those without a fault end
// with status 0, those with one with status 1.
void play_rounds(const fs::path& folder, const Faults& faults = {}) {
    const std::string game_plan = plan_game(answer_counts(19, 0)) + "key x\nkey x\n";
    for (int round = 0; round < rounds; ++round) {
        std::vector<Game> games;
        for (int g = 0; g < games_at_once; ++g) {
            const auto fault = faults.find(g);
            games.push_back(start_game(folder, fault == faults.end() ? nullptr : fault->second));
            ASSERT_GT(games.back().pid, 0);
            // A script shorter than the pipe's buffer: written now, the game starts at the close.
            write_all(games.back().script_pipe, game_plan + "type " + player(round, g) +
                                                    "\nkey enter\nkey x\nkey x\nkey n\n");
        }
        // Every tool is started and waits on its pipe before the scripts are let go at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const Game& game : games) {
            ::close(game.script_pipe);
        }
        for (int g = 0; g < games_at_once; ++g) {
            int status = 0;
            ASSERT_EQ(::waitpid(games[static_cast<std::size_t>(g)].pid, &status, 0),
                      games[static_cast<std::size_t>(g)].pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (faults.contains(g) ? 1 : 0))
                << player(round, g) << " ended with " << status;
        }
    }
}

// Checks that `lines` (the file less what stood before the games) holds the line of every game
// without a fault once, and nothing else.
void expect_every_line_once(const std::string& lines, const Faults& faults = {}) {
    static const std::regex line("\"(R[0-9]G[0-9]{2})\",[0-9]+,\"01-01-2000\"\r\n");
    std::set<std::string> seen;
    std::size_t whole = 0;
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), line);
         it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(seen.insert((*it)[1]).second) << "twice: " << (*it)[1];
        EXPECT_FALSE(faults.contains(std::stoi((*it)[1].str().substr(3))))
            << "a failed game's line stayed: " << (*it)[1];
        whole += static_cast<std::size_t>(it->length());
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(rounds) * (games_at_once - faults.size()))
        << "lines lost";
    EXPECT_EQ(whole, lines.size()) << "bytes outside whole lines";
}

class ConcurrentRecords : public ::testing::Test {
protected:
    TempFolder folder_{"concurrent"};
};

TEST_F(ConcurrentRecords, GamesFinishingTogetherOnAFileThatStartsEmptyKeepEveryLine) {
    play_rounds(folder_.path());
    expect_every_line_once(read_file(folder_ / "RECORDS.TXT").value_or(""));
}

TEST_F(ConcurrentRecords, GamesFinishingTogetherOnAFileWithAMarkKeepEveryLine) {
    const std::string old_line = "\"Old\",150,\"01-01-1995\"\r\n";
    std::ofstream(folder_ / "RECORDS.TXT", std::ios::binary) << old_line << '\x1A' << "zz";
    play_rounds(folder_.path());
    const std::string after = read_file(folder_ / "RECORDS.TXT").value_or("");
    ASSERT_TRUE(after.starts_with(old_line));
    expect_every_line_once(after.substr(old_line.size()));
}

// A game that fails at its close undoes its write while it still holds the lock, so it never
// takes away a line that another game wrote meanwhile and reported as saved.
TEST_F(ConcurrentRecords, GamesFailingAtCloseAndAtWriteAmongThemTakeNoOtherGamesLine) {
    const Faults faults = {{0, "close:61"}, {1, "write:61"}, {31, "close:75"}, {32, "write:75"}};
    play_rounds(folder_.path(), faults);
    expect_every_line_once(read_file(folder_ / "RECORDS.TXT").value_or(""), faults);
}

TEST_F(ConcurrentRecords, GamesFailingAtCloseAndAtWriteOnAFileWithAMarkTakeNoOtherGamesLine) {
    const std::string old_line = "\"Old\",150,\"01-01-1995\"\r\n";
    std::ofstream(folder_ / "RECORDS.TXT", std::ios::binary) << old_line << '\x1A' << "zz";
    const Faults faults = {{0, "close:61"}, {1, "write:61"}, {31, "close:75"}, {32, "write:75"}};
    play_rounds(folder_.path(), faults);
    const std::string after = read_file(folder_ / "RECORDS.TXT").value_or("");
    ASSERT_TRUE(after.starts_with(old_line));
    expect_every_line_once(after.substr(old_line.size()), faults);
}

} // namespace
} // namespace zv::testing
