// The Windows records file, run under Wine (or on Windows): the contract of every RecordsFile
// (the typed records suite), and what is Windows' own: a missing folder is error 76 and is not
// created; a file another program holds unshared, or locks, is waited for, then error 75 with
// the file unchanged; the Windows error codes map to 76, 75 and 61; the next write removes the
// copies that killed games left beside the file, and nothing else. With ZV_FULL_FOLDER and
// ZV_READ_ONLY_FOLDER naming folders on a full and on a read-only file system, a full disk is
// 61 with the file given back its bytes, and a write-protected one is 75.
// "--sleep" and "--exit" make it a process that sleeps until it is ended, or ends at once (the
// leftovers test needs a running and an ended process).
#include "host/records_copy_name.hpp"
#include "host/windows/windows_records_file.hpp"
#include "tests/support/records_file_suite.hpp"
#include "tests/support/system_records_place.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using host::RecordsError;
using host::RecordsFailure;
using host::RecordsOutcome;
using host::RecordsStep;

// What the typed records suite needs to know of Windows.
struct Windows {
    static constexpr std::string_view copy_ending = host::windows_copy_ending;
    // Wine renames nothing over a file that is open, the game's own handles included.
    static constexpr bool may_refuse_replace = true;
    // Far above any process number the system gives.
    static std::uint32_t gone_process(int n) {
        return 4000000000u + 4 * static_cast<std::uint32_t>(n);
    }
    // Shared for writing and deletion, as the games share the file.
    static std::optional<std::string> read(const fs::path& path) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        std::string bytes;
        char part[4096];
        DWORD got = 0;
        while (ReadFile(file, part, sizeof part, &got, nullptr) && got > 0) {
            bytes.append(part, got);
        }
        CloseHandle(file);
        return bytes;
    }
    static bool rename_over(const fs::path& from, const fs::path& to) {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Windows, RecordsFileContract,
                               ::testing::Types<SystemRecordsPlace<Windows>>);

namespace {

const std::string line = "\"Bego\xA4"
                         "a\",150,\"01-02-2003\"\r\n";
const std::string old_records = "\"Ana\",160,\"12-31-1999\"\r\n";

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

RecordsOutcome append(const fs::path& folder, std::string_view records_line,
                      std::chrono::milliseconds wait = 2s) {
    host::SystemRecordsFile file(folder);
    host::LockWait lock_wait(wait);
    return host::append_under_lock(file, records_line, lock_wait);
}

RecordsOutcome failed(RecordsError error, RecordsStep step) {
    return RecordsFailure{error, step};
}

const RecordsOutcome saved = host::RecordsSaved{};

// A second handle on the file, as another game or program would hold it.
struct OtherHandle {
    HANDLE handle;
    OtherHandle(const fs::path& file, DWORD share)
        : handle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherHandle() { release(); }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;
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

class WindowsRecordsFile : public ::testing::Test {
protected:
    fs::path file() const { return folder_ / "RECORDS.TXT"; }
    std::string contents() const { return read_file(file()).value_or(""); }

    TempFolder folder_{"windows-records"};
};

TEST_F(WindowsRecordsFile, AMissingFolderIsError76AndIsNotCreated) {
    const auto missing = folder_ / "no such folder";
    EXPECT_EQ(append(missing, line), failed(RecordsError::path_not_found, RecordsStep::open));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(WindowsRecordsFile, AFolderNamedRecordsTxtIsError75) {
    fs::create_directory(file());
    EXPECT_EQ(append(folder_.path(), line),
              failed(RecordsError::access_refused, RecordsStep::open));
}

// Another program's LockFileEx lock over the file is the games' lock: waited for as long as
// allowed, then 75 with the file unchanged; the line goes in once it is let go.
TEST_F(WindowsRecordsFile, AnotherProgramsLockIsWaitedFor) {
    put(file(), old_records);
    OtherHandle other(file(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(other.lock());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(append(folder_.path(), line, 300ms),
              failed(RecordsError::access_refused, RecordsStep::open));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    EXPECT_EQ(contents(), old_records);
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        other.release();
    });
    EXPECT_EQ(append(folder_.path(), line, 3s), saved);
    release.join();
    EXPECT_EQ(contents(), old_records + line);
}

// The game's own lock refuses another program's, also once the handle the line went through is
// closed.
TEST_F(WindowsRecordsFile, TheGamesLockIsALockFileExLockOverTheWholeFile) {
    put(file(), old_records);
    host::SystemRecordsFile records(folder_.path());
    ASSERT_FALSE(records.open().failed());
    ASSERT_EQ(records.try_lock(), host::RecordsLocking::locked);
    ASSERT_EQ(records.close(), host::RecordsDone{});
    OtherHandle other(file(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_FALSE(other.lock(LOCKFILE_FAIL_IMMEDIATELY));
    records.release();
    EXPECT_TRUE(other.lock(LOCKFILE_FAIL_IMMEDIATELY));
}

TEST_F(WindowsRecordsFile, AFileAnotherProgramHoldsUnsharedIsError75Unchanged) {
    put(file(), old_records);
    RecordsOutcome result;
    {
        OtherHandle unshared(file(), 0);
        result = append(folder_.path(), line, 300ms);
    }
    EXPECT_EQ(result, failed(RecordsError::access_refused, RecordsStep::open));
    EXPECT_EQ(contents(), old_records);
}

TEST(WindowsRecordsErrors, WindowsErrorCodesMapTo76And75And61) {
    struct Mapping {
        unsigned long windows_error;
        RecordsError error;
    };
    const Mapping mappings[] = {
        {ERROR_FILE_NOT_FOUND, RecordsError::path_not_found},
        {ERROR_PATH_NOT_FOUND, RecordsError::path_not_found},
        {ERROR_INVALID_DRIVE, RecordsError::path_not_found},
        {ERROR_BAD_NETPATH, RecordsError::path_not_found},
        {ERROR_FILENAME_EXCED_RANGE, RecordsError::path_not_found},
        {ERROR_CANT_RESOLVE_FILENAME, RecordsError::path_not_found},
        {ERROR_ACCESS_DENIED, RecordsError::access_refused},
        {ERROR_SHARING_VIOLATION, RecordsError::access_refused},
        {ERROR_LOCK_VIOLATION, RecordsError::access_refused},
        {ERROR_WRITE_PROTECT, RecordsError::access_refused},
        {ERROR_DISK_FULL, RecordsError::disk_full},
        {ERROR_HANDLE_DISK_FULL, RecordsError::disk_full},
        {1295, RecordsError::disk_full}, // ERROR_DISK_QUOTA_EXCEEDED
    };
    for (const Mapping& m : mappings) {
        EXPECT_EQ(host::records_error(m.windows_error), m.error) << m.windows_error;
    }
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
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
};

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What an undo killed while it built its copy left beside the file goes at the next write,
// under the lock: only copies of Windows games whose process has ended (or had this process's
// number), plain files with one name that no one has open. Nothing else is touched, and while
// another game holds the lock, nothing is.
TEST_F(WindowsRecordsFile, TheNextWriteRemovesOnlyTheCopiesThatKilledGamesLeft) {
    const fs::path& folder = folder_.path();
    const auto copy_of = [](std::uint32_t process,
                            std::string_view ending = host::windows_copy_ending) {
        return host::records_copy_name(host::records_file_name, process, ending);
    };
    int next_gone = 0;
    const auto gone = [&] { return copy_of(Windows::gone_process(next_gone++)); };
    const Child ended(false);
    const Child running(true);
    put(file(), old_records);
    put(folder / "player.txt", old_records);
    const std::set<std::string> removed = {gone(), copy_of(ended.process.dwProcessId),
                                           copy_of(GetCurrentProcessId())};
    std::set<std::string> kept = {"RECORDS.TXT",
                                  "player.txt",
                                  copy_of(running.process.dwProcessId),
                                  copy_of(Windows::gone_process(100), host::posix_copy_ending),
                                  "RECORDS.TXT.1.win.new",
                                  ".RECORDS.TXT.04.win.new"};
    for (const auto& name : removed) {
        put(folder / name, old_records);
    }
    for (const auto& name : kept) {
        if (!fs::exists(folder / name)) {
            put(folder / name, old_records);
        }
    }
    const std::string open_copy = gone(); // another program has it open
    put(folder / open_copy, old_records);
    const std::string second_name = gone(); // the player's file under a second name
    CreateHardLinkW((folder / second_name).c_str(), (folder / "player.txt").c_str(), nullptr);
    const std::string inner_folder = gone();
    fs::create_directory(folder / inner_folder);
    put(folder / inner_folder / "inside", old_records);
    kept.insert({open_copy, second_name, inner_folder});
    const std::string link = gone(); // leads to the player's file
    // Some systems (Wine) report success without making the link.
    const bool linked =
        CreateSymbolicLinkW((folder / link).c_str(), (folder / "player.txt").c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
        fs::is_symlink(folder / link);
    if (linked) {
        kept.insert(link);
    }
    std::set<std::string> all = kept;
    all.insert(removed.begin(), removed.end());
    OtherHandle holder(folder / open_copy, 0);
    {
        OtherHandle rival(file(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(rival.lock());
        EXPECT_EQ(append(folder, line, 100ms),
                  failed(RecordsError::access_refused, RecordsStep::open));
        EXPECT_EQ(names_in(folder), all) << "something went while another game held the lock";
    }
    EXPECT_EQ(append(folder, line), saved);
    EXPECT_EQ(contents(), old_records + line);
    EXPECT_EQ(names_in(folder), kept);
    EXPECT_EQ(read_file(folder / "player.txt"), old_records);
    EXPECT_EQ(read_file(folder / inner_folder / "inside"), old_records);
    if (!linked) {
        std::printf("note: no symbolic link could be made here: that row is left out\n");
    }
}

// A folder named by the environment variable `name`, or a skip.
std::optional<fs::path> folder_of(const char* name) {
    const char* folder = std::getenv(name);
    if (folder == nullptr || *folder == '\0') {
        return std::nullopt;
    }
    return fs::path(folder);
}

// A folder on a small file system: RECORDS.TXT holds a line and the rest of the space is taken,
// so that the new line cannot be written.
TEST(WindowsRecordsDisks, AFullDiskIsError61AtTheWriteAndTheFileGetsItsBytesBack) {
    const auto folder = folder_of("ZV_FULL_FOLDER");
    if (!folder) {
        GTEST_SKIP() << "ZV_FULL_FOLDER names no folder on a full file system";
    }
    const auto file = *folder / "RECORDS.TXT";
    put(file, old_records + "\x1A");
    {
        std::ofstream filler(*folder / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
        }
    }
    EXPECT_EQ(append(*folder, line + std::string(8192, ' ')),
              failed(RecordsError::disk_full, RecordsStep::write));
    EXPECT_EQ(read_file(file), old_records + "\x1A");
}

TEST(WindowsRecordsDisks, AWriteProtectedFileSystemIsError75AndTheFileUnchanged) {
    const auto folder = folder_of("ZV_READ_ONLY_FOLDER");
    if (!folder) {
        GTEST_SKIP() << "ZV_READ_ONLY_FOLDER names no folder on a read-only file system";
    }
    const auto before = read_file(*folder / "RECORDS.TXT");
    ASSERT_TRUE(before && !before->empty());
    EXPECT_EQ(append(*folder, line), failed(RecordsError::access_refused, RecordsStep::open));
    EXPECT_EQ(read_file(*folder / "RECORDS.TXT"), before);
}

} // namespace
} // namespace zv::testing

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--exit") {
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--sleep") {
        Sleep(INFINITE);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
