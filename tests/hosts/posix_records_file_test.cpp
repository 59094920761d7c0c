/*
 * Runs the records file against real folders and real locks: where a line is written, how a failed
 * write is undone, which leftover copies are removed, and how long a rival's lock is waited for.
 * Most tests arrange a folder, send a line through append_under_lock() and then compare both the
 * outcome and what is left on disk. The naming of copies, the write position and the error mapping
 * are tested as plain functions. At the end the shared contract suite is run on the same
 * implementation.
 */
#include "host/posix/posix_records_file.hpp"
#include "host/records_copy_name.hpp"
#include "host/scripted/faulty_records_file.hpp"
#include "tests/support/records_file_suite.hpp"
#include "tests/support/system_records_place.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace zv::host {
namespace {

namespace fs = std::filesystem;

const RecordsOutcome saved = RecordsSaved{};

RecordsOutcome failed(RecordsError error, RecordsStep step) {
    return RecordsFailure{error, step};
}

// Appends `line` to RECORDS.TXT in `folder`, or through `file`.
RecordsOutcome append(const fs::path& folder, std::string_view line) {
    // A new file object and a new wait for each call, so that nothing but the disk links one
    // append to the next.
    SystemRecordsFile file(folder);
    LockWait wait;
    return append_under_lock(file, line, wait);
}
// For tests that bring their own wait, to shorten it or to count its pauses.
RecordsOutcome append(RecordsFile& file, std::string_view line, LockWait& wait) {
    return append_under_lock(file, line, wait);
}
RecordsOutcome append(RecordsFile& file, std::string_view line) {
    LockWait wait;
    return append_under_lock(file, line, wait);
}

class RecordsFileTest : public ::testing::Test {
protected:
    fs::path file() const { return folder_ / "RECORDS.TXT"; }
    // The stream truncates a file that exists but keeps it the same file, and it is closed at the
    // end of the statement, so the bytes are on view before the next step.
    void write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    // A missing file reads as "" just as an empty one does; tests that care about the difference
    // must look at the folder.
    std::string read() const { return testing::read_file(file()).value_or(""); }

    testing::TempFolder folder_{"records"};
};

TEST(RecordsWritePosition, FirstMarkAmongTheLast256Bytes) {
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t position;
    };
    // The marks are at offsets 10 and 13 of 15 bytes; the earlier one wins.
    const std::string marks = std::string(10, 'a') + "\x1A" + "bb" + "\x1A" + "c";
    const Case cases[] = {
        {"empty", "", 0},
        {"no mark", "abc", 3},
        {"mark at the end", "abc\x1A", 3},
        {"mark at the start",
         "\x1A"
         "abc",
         0},
        {"first of two marks", marks, 10},
        {"mark just inside the window", "\x1A" + std::string(255, 'x'), 0},
        {"mark just outside the window", "\x1A" + std::string(256, 'x'), 257},
        {"exactly 256 bytes with mark last", std::string(255, 'x') + "\x1A", 255},
    };
    for (const Case& c : cases) {
        const std::string_view all = c.file;
        // Taking the smaller of the two sizes keeps the subtraction from wrapping for short files:
        // "abc" gives 3 - 3 = 0, the whole file. With 257 bytes the tail starts at offset 1, which
        // leaves a mark at offset 0 out of sight.
        const std::string_view tail =
            all.substr(all.size() - std::min<std::size_t>(all.size(), 256));
        // The position counts from the start of the file, not of the tail, which is why the full
        // size is passed as well.
        EXPECT_EQ(records_write_position(tail, all.size()), c.position) << c.name;
    }
}

TEST_F(RecordsFileTest, CreatesTheFileWithOneLine) {
    EXPECT_EQ(append(folder_.path(), "\"Ana\",150,\"01-01-2000\"\r\n"), saved);
    EXPECT_EQ(read(), "\"Ana\",150,\"01-01-2000\"\r\n");
    EXPECT_EQ(append(folder_.path(), "two\r\n"), saved);
    EXPECT_EQ(read(), "\"Ana\",150,\"01-01-2000\"\r\ntwo\r\n");
}

TEST_F(RecordsFileTest, WritesFromTheEndOfFileMarkWithoutTruncating) {
    // The literal is split because the digits after \x1A would otherwise be read as part of the
    // escape. The mark is at offset 5, and the five bytes of the new line replace it and "0123",
    // so "456789" stays.
    write("old\r\n\x1A"
          "0123456789");
    EXPECT_EQ(append(folder_.path(), "new\r\n"), saved);
    EXPECT_EQ(read(), "old\r\nnew\r\n456789");
}

TEST_F(RecordsFileTest, MarkBeforeTheLast256BytesIsIgnored) {
    // 301 bytes in all: the tail starts at offset 45, so the mark at offset 0 is not found and the
    // line goes to the end.
    const std::string old = "\x1A" + std::string(300, 'x');
    write(old);
    EXPECT_EQ(append(folder_.path(), "L\r\n"), saved);
    EXPECT_EQ(read(), old + "L\r\n");
}

TEST_F(RecordsFileTest, MissingFolderIsError76AtOpen) {
    EXPECT_EQ(append(folder_ / "missing", "x"),
              failed(RecordsError::path_not_found, RecordsStep::open));
    // The append must not create the folder on its way to the file.
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(RecordsFileTest, RecordsFileThatIsAFolderIsError75) {
    fs::create_directory(file());
    EXPECT_EQ(append(folder_.path(), "x"), failed(RecordsError::access_refused, RecordsStep::open));
    EXPECT_TRUE(fs::is_directory(file()));
}

// A failed write over a mark near the end (the line goes past the old end) is undone by a copy
// renamed over the file only where that keeps what the user sees of it: its mode, its other
// names, a link to it. Elsewhere the undo is made in place. Either way: the old bytes, nothing
// left beside.
TEST_F(RecordsFileTest, AFailedWriteOverAMarkNearTheEndIsUndoneKeepingTheFilesNamesAndMode) {
    // The mark is at offset 24 of 27 bytes and Marta's line has 26, so a full write would end at
    // offset 50. An undo therefore has both to restore overwritten bytes and to bring back the old
    // length.
    const std::string old = "\"Old\",150,\"01-01-1995\"\r\n\x1Azz";
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path also; // another name that must show the old bytes
    };
    const Case cases[] = {
        {"a plain file of mode 0600",
         [&] {
             write(old);
             fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
         },
         {}},
        {"a file with a second name",
         [&] {
             write(old);
             // Renaming a copy over one name would leave the other name on the old file, so the
             // two would no longer be the same file.
             fs::create_hard_link(file(), elsewhere / "second");
         },
         elsewhere / "second"},
        {"a file with extended attributes",
         [&] {
             write(old);
             ASSERT_EQ(::setxattr(file().c_str(), "user.zv.note", "kept", 4, 0), 0)
                 << "no extended attributes on this file system";
         },
         {}},
        {"a link to a file elsewhere",
         [&] {
             std::ofstream(elsewhere / "target", std::ios::binary) << old;
             fs::create_symlink(elsewhere / "target", file());
         },
         elsewhere / "target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the second name or the link's target that the case before left here.
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        // Removes the name alone: if it is a link, its target is not touched.
        fs::remove(file());
        c.make();
        // The mode is read through a link, from the target, whereas is_symlink() looks at the name
        // itself. Both are taken before the append so that a lost mode or a link turned into a
        // plain file shows up afterwards.
        const auto mode = fs::status(file()).permissions();
        const bool link = fs::is_symlink(file());
        SystemRecordsFile records(folder_.path());
        // Wraps the real file and makes the write step report a full disk, so the undo runs on the
        // real disk without having to fill it.
        FaultyRecordsFile faulty(records, {RecordsStep::write, RecordsError::disk_full});
        EXPECT_EQ(append(faulty, "\"Marta\",171,\"01-01-2000\"\r\n"),
                  failed(RecordsError::disk_full, RecordsStep::write));
        EXPECT_EQ(read(), old);
        EXPECT_EQ(fs::status(file()).permissions(), mode);
        EXPECT_EQ(fs::is_symlink(file()), link);
        if (!c.also.empty()) {
            EXPECT_EQ(testing::read_file(c.also), old);
        }
        // The attribute was stored as four bytes with no terminator; the zeroed buffer supplies
        // the one that the string comparison needs.
        char note[8] = {};
        if (c.name == std::string("a file with extended attributes")) {
            EXPECT_EQ(::getxattr(file().c_str(), "user.zv.note", note, sizeof note), 4);
            EXPECT_STREQ(note, "kept");
        }
        // Counts what is in the folder apart from "elsewhere": one entry, the records file, means
        // that no copy was left.
        std::size_t names = 0;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names += entry.path() != elsewhere ? 1u : 0u;
        }
        EXPECT_EQ(names, 1u) << "something left beside the file";
    }
}

TEST(RecordsCopyName, OnlyTheExactNamesOfCopiesGiveAProcess) {
    EXPECT_EQ(records_copy_name(records_file_name, 4242, posix_copy_ending),
              ".RECORDS.TXT.4242.new");
    EXPECT_EQ(records_copy_name(records_file_name, 4242, windows_copy_ending),
              ".RECORDS.TXT.4242.win.new");
    struct Case {
        const char* name;
        std::string_view ending;
        std::optional<std::uint32_t> process;
    };
    // The number must be written just as the game writes it: decimal, not zero, with no sign,
    // space or leading zero, and no greater than 4294967295, the largest 32-bit value. Since
    // 4294967296 is refused and not wrapped to 0, no odd name can stand for some other process.
    const Case cases[] = {
        {".RECORDS.TXT.4242.new", posix_copy_ending, 4242},
        {".RECORDS.TXT.4294967295.new", posix_copy_ending, 4294967295u},
        {".RECORDS.TXT.4242.win.new", windows_copy_ending, 4242},
        {".RECORDS.TXT.4242.win.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.4242.new", windows_copy_ending, std::nullopt},
        {"RECORDS.TXT", posix_copy_ending, std::nullopt},
        {"RECORDS.TXT.4242.new", posix_copy_ending, std::nullopt},
        {".records.txt.4242.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT..new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.04242.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.0.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.-42.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.4294967296.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.42949672950.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.4242.new~", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.4242.new.new", posix_copy_ending, std::nullopt},
        {".RECORDS.TXT.42 42.new", posix_copy_ending, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records_copy_process(records_file_name, c.name, c.ending), c.process) << c.name;
    }
    // A bank's records file has copies of its own name, and only those.
    EXPECT_EQ(records_copy_name("RECORDS-CINE.TXT", 42, posix_copy_ending),
              ".RECORDS-CINE.TXT.42.new");
    EXPECT_EQ(
        records_copy_process("RECORDS-CINE.TXT", ".RECORDS-CINE.TXT.42.new", posix_copy_ending),
        42u);
    // The records name is matched too, so a game that writes one bank's file does not take another
    // bank's copies for its own.
    EXPECT_EQ(records_copy_process("RECORDS-CINE.TXT", ".RECORDS.TXT.42.new", posix_copy_ending),
              std::nullopt);
    EXPECT_EQ(
        records_copy_process(records_file_name, ".RECORDS-CINE.TXT.42.new", posix_copy_ending),
        std::nullopt);
}

// What an undo killed while it built its copy leaves beside the file goes at the next write,
// under the lock: only copies of this system's games whose process has ended (or had this
// process's number), plain files of this user with one name. Nothing else in the folder, nor
// what a link leads to, is touched; while another game holds the lock, nothing is.
TEST_F(RecordsFileTest, TheNextWriteRemovesOnlyTheCopiesThatKilledGamesLeft) {
    // Process numbers that no process has: above the system's highest.
    std::uint32_t highest = 4194304;
    // If this file cannot be opened, the extraction leaves the number set above as it is.
    std::ifstream("/proc/sys/kernel/pid_max") >> highest;
    std::uint32_t next_gone = highest + 1;
    // A fresh number at each call, so no two names made here are the same.
    const auto gone = [&] {
        return records_copy_name(records_file_name, next_gone++, posix_copy_ending);
    };
    const auto plain = [&](const fs::path& path) {
        std::ofstream(path, std::ios::binary) << "\"Old\",150,\"01-01-1995\"\r\n";
    };
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    plain(elsewhere / "player.txt");

    const std::string old = "\"Old\",150,\"01-01-1995\"\r\n";
    write(old);
    // Two copies of ended processes and one with this process's own number. The last must be a
    // leftover as well, since this process is not building a copy when the write begins.
    const std::set<std::string> removed = {gone(), gone(),
                                           records_copy_name(records_file_name,
                                                             static_cast<std::uint32_t>(::getpid()),
                                                             posix_copy_ending)};
    for (const std::string& name : removed) {
        plain(folder_ / name);
    }
    // Names that come close to a removable copy but fail one condition each, next to the records
    // file and the subfolder. The parent process is alive, so its copy may still be in use.
    // next_gone is read here without being advanced, because the endings and the extra characters
    // already keep these names apart.
    std::set<std::string> kept = {
        "RECORDS.TXT",
        "elsewhere",
        records_copy_name(records_file_name, static_cast<std::uint32_t>(::getppid()),
                          posix_copy_ending),                                 // running
        records_copy_name(records_file_name, next_gone, windows_copy_ending), // Windows'
        "." + records_copy_name(records_file_name, next_gone, posix_copy_ending),
        records_copy_name(records_file_name, next_gone, posix_copy_ending) + "~",
        "RECORDS.TXT.1.new",
    };
    for (const std::string& name : kept) {
        // The records file and the subfolder are there already and must not be overwritten.
        if (!fs::exists(folder_ / name)) {
            plain(folder_ / name);
        }
    }
    const std::string link = gone(); // leads to a player's file
    fs::create_symlink(elsewhere / "player.txt", folder_ / link);
    // Its name and owner would pass; only the count of two names shows that the bytes belong to
    // something else as well.
    const std::string hard_link = gone(); // a player's file under a second name
    fs::create_hard_link(elsewhere / "player.txt", folder_ / hard_link);
    const std::string folder = gone();
    fs::create_directory(folder_ / folder);
    // Makes the folder non-empty, so that line by line removal of its contents would be noticed
    // too.
    plain(folder_ / folder / "inside");
    kept.insert({link, hard_link, folder});
    // Only root may give a file to another user, so this case is left out in an ordinary run.
    if (::geteuid() == 0) {
        const std::string others = gone();
        plain(folder_ / others);
        ASSERT_EQ(::chown((folder_ / others).c_str(), 65534, 65534), 0);
        kept.insert(others);
    }
    const auto names = [&] {
        std::set<std::string> now;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            now.insert(entry.path().filename().string());
        }
        return now;
    };
    // Everything there before the first append; the same set must be found after the append that
    // fails to get the lock.
    std::set<std::string> all = kept;
    all.insert(removed.begin(), removed.end());

    // Another game holds the lock: it gives up, and nothing goes.
    {
        // flock(2) locks belong to the open file, not to the process, so this separate open is a
        // true rival even though the test holds it itself.
        const int rival = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(rival, LOCK_EX), 0);
        SystemRecordsFile records(folder_.path());
        // A short limit, so that the append gives up after about 50 ms while the rival keeps the
        // lock.
        LockWait short_wait(std::chrono::milliseconds(50));
        EXPECT_EQ(append(records, "\"Eva\",160,\"01-01-2000\"\r\n", short_wait),
                  failed(RecordsError::access_refused, RecordsStep::open));
        ::close(rival);
    }
    EXPECT_EQ(names(), all);

    EXPECT_EQ(append(folder_.path(), "\"Eva\",160,\"01-01-2000\"\r\n"), saved);
    EXPECT_EQ(read(), old + "\"Eva\",160,\"01-01-2000\"\r\n");
    // The second append gets the lock and saves its line; the three names in "removed" are gone
    // and the rest are still there.
    EXPECT_EQ(names(), kept);
    // Neither the symbolic link nor the hard link may have been used to change or empty the file
    // behind it.
    EXPECT_EQ(testing::read_file(elsewhere / "player.txt"), old);
    EXPECT_EQ(testing::read_file(folder_ / folder / "inside"), old);
}

// A lock's wait that counts its pauses.
class CountingWait final : public LockWait {
public:
    int pauses = 0;
    bool pause(std::chrono::milliseconds step) override {
        ++pauses;
        // The base class still does the waiting and decides when to give up; this class only
        // counts.
        return LockWait::pause(step);
    }
};

// A file that cannot be opened for a cause that is no other game's is reported at once, with
// the number of that cause, and nothing is made.
TEST_F(RecordsFileTest, EveryCauseThatIsNoRivalIsReportedAtOnce) {
    struct Case {
        const char* name;
        // Sets the scene and returns the folder to append in, which need not exist.
        std::function<fs::path()> folder;
        RecordsError error;
    };
    const auto in_folder = [&](std::function<void()> make) {
        // "make" is captured by value because the returned function runs after in_folder() has
        // ended and its parameter is gone.
        return [this, make] {
            make();
            return folder_.path();
        };
    };
    const Case cases[] = {
        {"a link that leads nowhere",
         in_folder([&] { fs::create_symlink(folder_ / "nowhere" / "RECORDS.TXT", file()); }),
         RecordsError::path_not_found},
        {"links that lead round in a circle", in_folder([&] {
             // Each link names the other, so following either one never reaches a file.
             fs::create_symlink("loop", file());
             fs::create_symlink("RECORDS.TXT", folder_ / "loop");
         }),
         RecordsError::path_not_found},
        {"a missing folder", [&] { return folder_ / "missing"; }, RecordsError::path_not_found},
        {"a folder path longer than the system takes",
         [&] {
             fs::path deep = folder_.path();
             // Fifty parts of 99 characters with their separators add 5000 characters, more than
             // the 4096 that Linux takes in a path, while each part alone is short enough for a
             // file name.
             for (int part = 0; part < 50; ++part) {
                 deep /= std::string(99, 'd');
             }
             return deep;
         },
         RecordsError::path_not_found},
        {"a file in the place of the folder",
         [&] {
             write("x");
             return file();
         },
         RecordsError::path_not_found},
        {"a folder whose file system makes no files", [] { return fs::path("/proc/self"); },
         RecordsError::access_refused},
        {"RECORDS.TXT is a folder", in_folder([&] { fs::create_directory(file()); }),
         RecordsError::access_refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, since the earlier ones leave links, files or
        // folders under the same names.
        fs::remove_all(folder_.path());
        fs::create_directory(folder_.path());
        const fs::path folder = c.folder();
        const auto what_is_there = [&] {
            std::error_code error;
            // Looks at the name without following it, so a link that leads nowhere still counts as
            // a link. The error argument keeps the overlong path from throwing.
            return fs::symlink_status(folder / "RECORDS.TXT", error).type();
        };
        const auto before = what_is_there();
        SystemRecordsFile records(folder);
        CountingWait wait;
        EXPECT_EQ(append(records, "\"Eva\",160,\"01-01-2000\"\r\n", wait),
                  failed(c.error, RecordsStep::open));
        // No pause at all: waiting is for a lock that may be released, and none of these causes
        // would pass by waiting.
        EXPECT_EQ(wait.pauses, 0);
        EXPECT_EQ(what_is_there(), before);
    }
}

// Another game holds the lock, of whatever kind its program takes: a process's record lock
// (what Wine takes for the Windows program), an open-file lock or an flock(2) lock (earlier
// builds of this game). The append waits for it, and gives up with the file unchanged.
TEST_F(RecordsFileTest, ARivalsLockOfEveryKindIsWaitedFor) {
    struct Case {
        const char* name;
        std::function<bool(int)> lock;
    };
    // Builds a function that asks for a write lock with the given fcntl command: F_SETLK ties the
    // lock to the process, F_OFD_SETLK to the open file.
    const auto record_lock = [](int command) {
        return [command](int fd) {
            // "struct" is needed because the function flock() has the same name. The zeroed fields
            // matter: a start and length of 0 cover the whole file however far it grows, and
            // F_OFD_SETLK requires l_pid to be 0.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            return ::fcntl(fd, command, &whole) == 0;
        };
    };
    const Case cases[] = {
        {"a process's record lock", record_lock(F_SETLK)},
        {"an open-file lock", record_lock(F_OFD_SETLK)},
        {"an flock(2) lock", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }},
    };
    const std::string old = "\"Old\",150,\"01-01-1995\"\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a saved line, so the old content is put back first.
        write(old);
        // Opened for writing as well, which fcntl demands for a write lock. The rival is in this
        // same process, whose own record locks do not conflict with each other, so the first case
        // passes only if the append meets such a lock in some other way than by F_SETLK alone.
        const int rival = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(c.lock(rival));
        SystemRecordsFile records(folder_.path());
        LockWait short_wait(std::chrono::milliseconds(50));
        EXPECT_EQ(append(records, "\"Eva\",160,\"01-01-2000\"\r\n", short_wait),
                  failed(RecordsError::access_refused, RecordsStep::open));
        EXPECT_EQ(read(), old);
        ::close(rival);
        // With the rival closed the same append succeeds, which shows that the lock was all that
        // stood in its way.
        EXPECT_EQ(append(folder_.path(), "\"Eva\",160,\"01-01-2000\"\r\n"), saved);
    }
}

// Several system errors share one number of the game: a missing path is path_not_found, a refusal
// by permission or by a read-only disk is access_refused, and a used-up quota counts as a full
// disk.
TEST(RecordsErrorNumber, MapsOperatingSystemErrors) {
    EXPECT_EQ(records_error(ENOENT), RecordsError::path_not_found);
    EXPECT_EQ(records_error(ENOTDIR), RecordsError::path_not_found);
    EXPECT_EQ(records_error(EACCES), RecordsError::access_refused);
    EXPECT_EQ(records_error(EROFS), RecordsError::access_refused);
    EXPECT_EQ(records_error(EPERM), RecordsError::access_refused);
    EXPECT_EQ(records_error(ENOSPC), RecordsError::disk_full);
    EXPECT_EQ(records_error(EDQUOT), RecordsError::disk_full);
}

} // namespace
} // namespace zv::host

namespace zv::testing {
namespace {

// What the typed records suite needs to know of POSIX systems.
struct Posix {
    static constexpr std::string_view copy_ending = host::posix_copy_ending;
    static constexpr bool may_refuse_replace = false;
    // Above the system's highest process number.
    static std::uint32_t gone_process(int n) {
        std::uint32_t highest = 4194304;
        std::ifstream("/proc/sys/kernel/pid_max") >> highest;
        // n keeps the numbers of one test apart: with a highest number of 4194304, n = 0 gives
        // 4194305 and n = 1 gives 4194306.
        return highest + 1 + static_cast<std::uint32_t>(n);
    }
    static std::optional<std::string> read(const std::filesystem::path& path) {
        return read_file(path);
    }
    // Replaces a file that already has the target name. A failure throws, so the result is true
    // whenever the call returns.
    static bool rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::rename(from, to);
        return true;
    }
};

} // namespace

// Runs the shared contract tests on real files, with Posix supplying the copy ending, the unused
// process numbers and the file operations.
INSTANTIATE_TYPED_TEST_SUITE_P(Posix, RecordsFileContract,
                               ::testing::Types<SystemRecordsPlace<Posix>>);

} // namespace zv::testing
