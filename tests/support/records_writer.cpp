// zv_records_writer: games' records writes on demand, one program built for each system over
// that system's records file (SystemRecordsFile), so that tests can set the Linux and the Windows
// programs on one folder at once. Its commands (FOLDER holds RECORDS.TXT; a line is that of player
// NAME):
//
//   append FOLDER NAME [write|close]   one append, failing at that step when asked; prints
//                                      "saved" or "failed ERROR STEP"
//   loop FOLDER NAME SECONDS           appends "NAME-1", "NAME-2", ... as fast as it can for that
//                                      long, one in 7 failing at its write and one in 11 at its
//                                      close; prints "saved NAME-N" or "failed NAME-N ERROR STEP"
//                                      for each
//   together FOLDER NAME               3 rounds of 16 threads appending "NAME-rRgGG" at once,
//                                      game 0 failing at its close and game 1 at its write;
//                                      prints as loop does
//   hold FOLDER SECONDS                takes the records lock as a game does, prints "held",
//                                      keeps it that long and lets it go
#include "host/scripted/faulty_records_file.hpp"
#include "host/system_records_file.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zv::testing {
namespace {

using host::RecordsFailure;
using host::RecordsStep;
using namespace std::chrono_literals;

std::string line_of(const std::string& player) {
    return "\"" + player + "\",150,\"01-02-2003\"\r\n";
}

// One append of `player`'s line, failing at `fault` when one is given (with error 61): its
// failure, or none when the line is saved.
std::optional<RecordsFailure> append(const std::filesystem::path& folder, const std::string& player,
                                     std::optional<RecordsStep> fault = std::nullopt,
                                     std::chrono::milliseconds limit = 5s) {
    const auto file = std::make_unique<host::SystemRecordsFile>(folder);
    host::LockWait wait(limit);
    host::FaultyRecordsFile faulty(
        *file, {fault.value_or(RecordsStep::open), host::RecordsError::disk_full});
    const auto outcome = fault ? host::append_under_lock(faulty, line_of(player), wait)
                               : host::append_under_lock(*file, line_of(player), wait);
    if (const auto* failure = std::get_if<RecordsFailure>(&outcome)) {
        return *failure;
    }
    return std::nullopt;
}

void report(const std::string& player, const std::optional<RecordsFailure>& result) {
    if (!result) {
        std::printf("saved %s\n", player.c_str());
    } else {
        std::printf("failed %s %d %d\n", player.c_str(), host::error_number(result->error),
                    static_cast<int>(result->step));
    }
}

// The fault of the n-th append of a loop: one in 7 at its write, one in 11 at its close.
std::optional<RecordsStep> loop_fault(long n) {
    if (n % 7 == 3) {
        return RecordsStep::write;
    }
    if (n % 11 == 5) {
        return RecordsStep::close;
    }
    return std::nullopt;
}

int loop(const std::filesystem::path& folder, const std::string& name, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (long n = 1; std::chrono::steady_clock::now() < end; ++n) {
        const std::string player = name + "-" + std::to_string(n);
        // A rival may hold the lock for long: a limit no test reaches.
        report(player, append(folder, player, loop_fault(n), 60s));
    }
    return 0;
}

int together(const std::filesystem::path& folder, const std::string& name) {
    constexpr int rounds = 3;
    constexpr int games = 16;
    std::mutex output;
    for (int round = 0; round < rounds; ++round) {
        std::latch start(games);
        std::vector<std::thread> threads;
        for (int game = 0; game < games; ++game) {
            threads.emplace_back([&, game] {
                char player[64];
                std::snprintf(player, sizeof player, "%s-r%dg%02d", name.c_str(), round, game);
                std::optional<RecordsStep> fault;
                if (game < 2) {
                    fault = game == 0 ? RecordsStep::close : RecordsStep::write;
                }
                start.arrive_and_wait();
                const auto result = append(folder, player, fault, 10s);
                const std::lock_guard<std::mutex> hold(output);
                report(player, result);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    return 0;
}

int hold(const std::filesystem::path& folder, double seconds) {
    const auto file = std::make_unique<host::SystemRecordsFile>(folder);
    const auto opened = file->open();
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    bool locked = false;
    while (!opened.failed() && opened.value() != host::RecordsOpening::busy &&
           std::chrono::steady_clock::now() < give_up) {
        const auto lock = file->try_lock();
        if (lock.failed()) {
            break;
        }
        if (lock.value() == host::RecordsLocking::locked) {
            locked = true;
            break;
        }
        std::this_thread::sleep_for(host::lock_poll_step);
    }
    if (!locked) {
        std::fprintf(stderr, "cannot lock %s\n", file->path().c_str());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    file->release();
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: zv_records_writer append FOLDER NAME [write|close]\n"
                         "       zv_records_writer loop FOLDER NAME SECONDS\n"
                         "       zv_records_writer together FOLDER NAME\n"
                         "       zv_records_writer hold FOLDER SECONDS\n");
    return 2;
}

} // namespace
} // namespace zv::testing

int main(int argc, char** argv) {
    using namespace zv;
    using namespace zv::testing;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    int status = 2;
    if (args.size() >= 3 && args.size() <= 4 && args[0] == "append") {
        std::optional<RecordsStep> fault;
        if (args.size() == 4) {
            if (args[3] != "write" && args[3] != "close") {
                return usage();
            }
            fault = args[3] == "write" ? RecordsStep::write : RecordsStep::close;
        }
        const auto result = append(argv[2], argv[3], fault);
        if (!result) {
            std::printf("saved\n");
        } else {
            std::printf("failed %d %d\n", host::error_number(result->error),
                        static_cast<int>(result->step));
        }
        status = 0;
    } else if (args.size() == 4 && args[0] == "loop") {
        status = loop(argv[2], argv[3], std::atof(argv[4]));
    } else if (args.size() == 3 && args[0] == "together") {
        status = together(argv[2], argv[3]);
    } else if (args.size() == 3 && args[0] == "hold") {
        status = hold(argv[2], std::atof(argv[3]));
    } else {
        return usage();
    }
    std::fflush(stdout);
    return status;
}
