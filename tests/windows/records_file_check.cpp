// zv_windows_records_check: the Windows records file, run under Wine (or on Windows) in a
// scratch folder given as its one argument. Appending through the Windows file API keeps the
// end-of-file mark rule; a missing folder is error 76 and is not created; a file another
// handle has locked or holds unshared is waited for, then error 75 with the file unchanged; the
// Windows error codes map to 76, 75 and 61; the next write removes the copies that killed games
// left beside the file, and nothing else. Given two more folders, on a full and on a
// read-only file system, a full disk is 61 and the file gets its bytes back, and a write-protected
// one is 75. Prints one line a case and "N passed, N failed".
#include "host/records_copy_name.hpp"
#include "host/scripted/faulty_records_file.hpp"
#include "host/windows/windows_records_file.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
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

// A process of this program that sleeps until it is ended, or that ends at once.
struct Child {
    PROCESS_INFORMATION process{};
    explicit Child(bool sleeps) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command =
            std::wstring(L"\"") + self + L"\" " + (sleeps ? L"--sleep" : L"--exit");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process);
        if (!sleeps) {
            WaitForSingleObject(process.hProcess, INFINITE);
        }
    }
    ~Child() {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
};

std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What an undo killed while it built its copy left beside the file goes at the next write,
// under the lock: only copies of Windows games whose process has ended (or had this process's
// number), plain files with one name that no one has open. Nothing else is touched, and while
// another game holds the lock, nothing is.
void check_leftovers(const std::filesystem::path& scratch) {
    const auto folder = scratch / "leftovers";
    std::filesystem::create_directory(folder);
    const auto copy_of = [](std::uint32_t process,
                            std::string_view ending = zv::host::windows_copy_ending) {
        return zv::host::records_copy_name(zv::host::records_file_name, process, ending);
    };
    // Process numbers that no process has: far above any the system gives.
    std::uint32_t next_gone = 4000000000u;
    const auto gone = [&] {
        next_gone += 4;
        return copy_of(next_gone);
    };
    const Child ended(false);
    const Child running(true);
    put(folder / "RECORDS.TXT", old_records);
    put(folder / "player.txt", old_records);
    const std::set<std::string> removed = {gone(), copy_of(ended.process.dwProcessId),
                                           copy_of(GetCurrentProcessId())};
    std::set<std::string> kept = {"RECORDS.TXT",
                                  "player.txt",
                                  copy_of(running.process.dwProcessId),
                                  copy_of(next_gone + 4, zv::host::posix_copy_ending),
                                  "RECORDS.TXT.1.win.new",
                                  ".RECORDS.TXT.04.win.new"};
    for (const auto& name : removed) {
        put(folder / name, old_records);
    }
    for (const auto& name : kept) {
        if (!std::filesystem::exists(folder / name)) {
            put(folder / name, old_records);
        }
    }
    const std::string open_copy = gone(); // another program has it open
    put(folder / open_copy, old_records);
    const std::string second_name = gone(); // the player's file under a second name
    CreateHardLinkW((folder / second_name).c_str(), (folder / "player.txt").c_str(), nullptr);
    const std::string inner_folder = gone();
    std::filesystem::create_directory(folder / inner_folder);
    put(folder / inner_folder / "inside", old_records);
    kept.insert({open_copy, second_name, inner_folder});
    const std::string link = gone(); // leads to the player's file
    // Some systems (Wine) report success without making the link.
    const bool linked =
        CreateSymbolicLinkW((folder / link).c_str(), (folder / "player.txt").c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
        std::filesystem::is_symlink(folder / link);
    if (linked) {
        kept.insert(link);
    }
    std::set<std::string> all = kept;
    all.insert(removed.begin(), removed.end());
    OtherHandle holder(folder / open_copy, 0);

    {
        OtherHandle rival(folder / "RECORDS.TXT",
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        check(rival.lock() &&
                  append(folder, line, 100ms) == RecordsFailure{75, RecordsStep::open} &&
                  names_in(folder) == all,
              "while another game holds the lock, nothing beside the file goes");
    }
    check(!append(folder, line) && contents(folder / "RECORDS.TXT") == old_records + line,
          "the next write is done");
    const auto now = names_in(folder);
    check(now == kept, "it removes the copies of ended games only, nothing else beside the file");
    check(contents(folder / "player.txt") == old_records &&
              contents(folder / inner_folder / "inside") == old_records,
          "what links and folders of those names hold is untouched");
    if (!linked) {
        std::printf("note: no symbolic link could be made here: that row is left out\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--exit") {
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--sleep") {
        Sleep(INFINITE);
        return 0;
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
        {ERROR_FILENAME_EXCED_RANGE, 76},
        {ERROR_CANT_RESOLVE_FILENAME, 76},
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

    check_leftovers(scratch);

    if (argc == 4) {
        check_full_disk(argv[2]);
        check_read_only(argv[3]);
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
