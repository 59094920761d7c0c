#include "tests/support/records_writer.hpp"

#include "host/scripted/faulty_records_file.hpp"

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

// One append of `player`'s line, failing at `fault` when one is given (with error 61).
std::optional<RecordsFailure> append(const RecordsFileMaker& make_file,
                                     const std::filesystem::path& folder, const std::string& player,
                                     std::optional<RecordsStep> fault = std::nullopt,
                                     std::chrono::milliseconds limit = 5s) {
    const auto file = make_file(folder);
    host::LockWait wait(limit);
    if (!fault) {
        return host::append_records_line(*file, line_of(player), wait);
    }
    host::FaultyRecordsFile faulty(*file, {*fault, host::error_disk_full});
    return host::append_records_line(faulty, line_of(player), wait);
}

void report(const std::string& player, const std::optional<RecordsFailure>& result) {
    if (!result) {
        std::printf("saved %s\n", player.c_str());
    } else {
        std::printf("failed %s %d %d\n", player.c_str(), result->error_number,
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

int loop(const RecordsFileMaker& make_file, const std::filesystem::path& folder,
         const std::string& name, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (long n = 1; std::chrono::steady_clock::now() < end; ++n) {
        const std::string player = name + "-" + std::to_string(n);
        // A rival may hold the lock for long: a limit no test reaches.
        report(player, append(make_file, folder, player, loop_fault(n), 60s));
    }
    return 0;
}

int together(const RecordsFileMaker& make_file, const std::filesystem::path& folder,
             const std::string& name) {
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
                const auto result = append(make_file, folder, player, fault, 10s);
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

int hold(const RecordsFileMaker& make_file, const std::filesystem::path& folder, double seconds) {
    const auto file = make_file(folder);
    bool created = false;
    int result = file->open(created);
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (result == 0 && (result = file->try_lock()) == host::records_busy &&
           std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(host::lock_poll_step);
    }
    if (result != 0) {
        std::fprintf(stderr, "cannot lock %s: %d\n", file->path().c_str(), result);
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

int records_writer_main(int argc, char** argv, const RecordsFileMaker& make_file) {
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
        const auto result = append(make_file, argv[2], argv[3], fault);
        if (!result) {
            std::printf("saved\n");
        } else {
            std::printf("failed %d %d\n", result->error_number, static_cast<int>(result->step));
        }
        status = 0;
    } else if (args.size() == 4 && args[0] == "loop") {
        status = loop(make_file, argv[2], argv[3], std::atof(argv[4]));
    } else if (args.size() == 3 && args[0] == "together") {
        status = together(make_file, argv[2], argv[3]);
    } else if (args.size() == 3 && args[0] == "hold") {
        status = hold(make_file, argv[2], std::atof(argv[3]));
    } else {
        return usage();
    }
    std::fflush(stdout);
    return status;
}

} // namespace zv::testing
