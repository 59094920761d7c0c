// zv_windows_records_check: the Windows records file, run under Wine (or on Windows) in a
// scratch folder given as its one argument. Appending through the Windows file API keeps the
// end-of-file mark rule; a missing folder is error 76 and is not created; a file another
// handle has locked or holds unshared is waited for, then error 75 with the file unchanged; the
// Windows error codes map to 76, 75 and 61. Given two more folders, on a full and on a
// read-only file system, a full disk is 61 and the file gets its bytes back, and a write-protected
// one is 75. Prints one line a case and "N passed, N failed".
//
// zv_windows_records_check --together FOLDER NAME: games finishing together in this process,
// each a thread with its own handles: ROUNDS rounds of GAMES appends of "NAME-rRgGG" at once,
// game 0 failing at its close and game 1 at its write. Prints each line it reported as saved.
#include "host/scripted/faulty_records_file.hpp"
#include "host/windows/windows_records_file.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zv::host::RecordsFailure;
using zv::host::RecordsStep;
using namespace std::chrono_literals;

int passed = 0;
int failed = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    (ok ? passed : failed) += 1;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::optional<RecordsFailure> append(const std::filesystem::path& folder, std::string_view line,
                                     std::chrono::milliseconds wait = 2s) {
    zv::host::WindowsRecordsFile file(folder);
    zv::host::LockWait lock_wait(wait);
    return zv::host::append_records_line(file, line, lock_wait);
}

// A second handle on the file, as another game or program would hold it.
struct OtherHandle {
    HANDLE handle;
    OtherHandle(const std::filesystem::path& file, DWORD share)
        : handle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherHandle() { release(); }
    bool lock(DWORD flags = 0) {
        OVERLAPPED whole{};
        return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, MAXDWORD, MAXDWORD, &whole) !=
               0;
    }
    void release() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }
};

const std::string line = "\"Begoña\",150,\"01-02-2003\"\r\n";
const std::string old_records = "\"Ana\",160,\"12-31-1999\"\r\n";

// A folder on a small file system: RECORDS.TXT holds a line and the rest of the space is
// taken, so that the new line cannot be written.
void check_full_disk(const std::filesystem::path& folder) {
    const auto file = folder / "RECORDS.TXT";
    put(file, old_records + "\x1A");
    {
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
        }
    }
    check(append(folder, line + std::string(8192, ' ')) == RecordsFailure{61, RecordsStep::write} &&
              contents(file) == old_records + "\x1A",
          "a full disk is error 61 at the write, the file given back its bytes");
}

// A folder on a file system mounted read-only, RECORDS.TXT in it.
void check_read_only(const std::filesystem::path& folder) {
    const auto file = folder / "RECORDS.TXT";
    const std::string before = contents(file);
    check(!before.empty() && append(folder, line) == RecordsFailure{75, RecordsStep::open} &&
              contents(file) == before,
          "a write-protected file system is error 75, the file unchanged");
}

// Games finishing together: see the top of the file.
int append_together(const std::filesystem::path& folder, const std::string& name) {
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
                const std::string records_line =
                    std::string("\"") + player + "\",150,\"01-02-2003\"\r\n";
                zv::host::WindowsRecordsFile file(folder);
                zv::host::LockWait wait(10s);
                start.arrive_and_wait();
                std::optional<RecordsFailure> result;
                if (game < 2) {
                    zv::host::FaultyRecordsFile faulty(
                        file, {game == 0 ? RecordsStep::close : RecordsStep::write, 61});
                    result = zv::host::append_records_line(faulty, records_line, wait);
                } else {
                    result = zv::host::append_records_line(file, records_line, wait);
                }
                const std::lock_guard<std::mutex> hold(output);
                if (!result) {
                    std::printf("saved %s\n", player);
                } else {
                    std::printf("failed %s %d %d\n", player, result->error_number,
                                static_cast<int>(result->step));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--together") {
        return append_together(argv[2], argv[3]);
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: zv_windows_records_check SCRATCH_FOLDER [FULL READ_ONLY]\n");
        return 2;
    }
    const std::filesystem::path scratch = argv[1];
    const std::filesystem::path file = scratch / "RECORDS.TXT";

    const auto missing = scratch / "no such folder";
    check(append(missing, line) == RecordsFailure{76, RecordsStep::open},
          "a missing folder is error 76 at the open");
    check(!std::filesystem::exists(missing), "the missing folder is not created");

    check(!append(scratch, line) && contents(file) == line, "a new file holds the line");
    put(file, old_records + "\x1A\x1A");
    check(!append(scratch, line) && contents(file) == old_records + line,
          "the line takes the place of the first end-of-file mark");

    put(file, old_records);
    {
        OtherHandle other(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        check(other.lock(), "another handle takes the lock");
        const auto start = std::chrono::steady_clock::now();
        const auto result = append(scratch, line, 300ms);
        const auto waited = std::chrono::steady_clock::now() - start;
        check(result == RecordsFailure{75, RecordsStep::open}, "a lock held on is error 75");
        check(waited >= 300ms && waited < 3s, "the lock is waited for as long as allowed");
        check(contents(file) == old_records, "the locked file is unchanged");

        std::thread release([&] {
            std::this_thread::sleep_for(200ms);
            other.release();
        });
        const auto after_release = append(scratch, line, 3s);
        release.join();
        check(!after_release && contents(file) == old_records + line,
              "the line is written once the other handle lets go");
    }

    put(file, old_records);
    {
        zv::host::WindowsRecordsFile records(scratch);
        bool created = true;
        const bool locked = records.open(created) == 0 && records.try_lock() == 0;
        const bool closed = records.close() == 0;
        OtherHandle other(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        check(locked && closed && !other.lock(LOCKFILE_FAIL_IMMEDIATELY),
              "the lock stays held when the handle the line went through is closed");
        std::string bytes(old_records.size(), '\0');
        check(records.write(old_records.size(), line) == 0 && records.flush() == 0 &&
                  records.read(0, bytes) == 0 && bytes == old_records,
              "the file can still be read and written for an undo");
        records.release();
        check(other.lock(LOCKFILE_FAIL_IMMEDIATELY), "release() lets the lock go");
        check(contents(file) == old_records + line, "what went through the lock's handle is kept");
    }

    // A failed write over a mark near the end: the old file is rebuilt beside and put in place.
    put(file, old_records + "\x1Azz");
    {
        zv::host::WindowsRecordsFile records(scratch);
        zv::host::FaultyRecordsFile faulty(records, {RecordsStep::write, 61});
        check(zv::host::append_records_line(faulty, line) ==
                      RecordsFailure{61, RecordsStep::write} &&
                  contents(file) == old_records + "\x1Azz",
              "a failed write over the mark near the end is undone");
        bool left_over = false;
        for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
            left_over = left_over || entry.path().filename() != "RECORDS.TXT";
        }
        check(!left_over, "nothing is left beside the file");
    }

    put(file, old_records);
    std::optional<RecordsFailure> unshared_result;
    {
        OtherHandle unshared(file, 0);
        unshared_result = append(scratch, line, 300ms);
    }
    check(unshared_result == RecordsFailure{75, RecordsStep::open} && contents(file) == old_records,
          "a file another program holds unshared is error 75, unchanged");

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    check(append(scratch, line) == RecordsFailure{75, RecordsStep::open},
          "a folder named RECORDS.TXT is error 75");
    std::filesystem::remove(file);

    struct Mapping {
        unsigned long windows_error;
        int error_number;
    };
    const Mapping mappings[] = {
        {ERROR_FILE_NOT_FOUND, 76},
        {ERROR_PATH_NOT_FOUND, 76},
        {ERROR_INVALID_DRIVE, 76},
        {ERROR_BAD_NETPATH, 76},
        {ERROR_ACCESS_DENIED, 75},
        {ERROR_SHARING_VIOLATION, 75},
        {ERROR_LOCK_VIOLATION, 75},
        {ERROR_WRITE_PROTECT, 75},
        {ERROR_DISK_FULL, 61},
        {ERROR_HANDLE_DISK_FULL, 61},
        {1295, 61}, // ERROR_DISK_QUOTA_EXCEEDED
    };
    bool all_mapped = true;
    for (const Mapping& m : mappings) {
        all_mapped =
            all_mapped && zv::host::records_error_number(m.windows_error) == m.error_number;
    }
    check(all_mapped, "Windows error codes map to 76, 75 and 61");

    if (argc == 4) {
        check_full_disk(argv[2]);
        check_read_only(argv[3]);
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
