// Faults of the records file at the end of a top-band game: the error report, the exit status,
// and the file's bytes compared before and after. Read-only and full disks are small tmpfs
// mounts, so these tests need root (as in CI); elsewhere they are skipped with a message.
#include "tests/support/game_planner.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

const std::string& top_band_game() {
    static const std::string script = plan_game(answer_counts(19, 0)) +
                                      "key x\nkey x\ntype Ana\nkey enter\nkey x\nkey x\nkey n\n";
    return script;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool run_command(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

class RecordsFaultsTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (mounted_) {
            run_command("umount " + folder_.path().string());
        }
    }

    // Mounts a tmpfs of `kilobytes` on the folder; skips the test when that is not allowed.
    bool mount_tmpfs(int kilobytes) {
        if (::geteuid() != 0 ||
            !run_command("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " +
                         folder_.path().string() + " 2>/dev/null")) {
            return false;
        }
        mounted_ = true;
        return true;
    }
    void remount_read_only() {
        ASSERT_TRUE(run_command("mount -o remount,ro " + folder_.path().string()));
    }
    // Fills the tmpfs with another file until it is full.
    void fill_disk() {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(512, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        filler.close();
        // Top up byte by byte what the block writes left.
        std::FILE* f = std::fopen((folder_ / "filler").c_str(), "ab");
        if (f) {
            std::setvbuf(f, nullptr, _IONBF, 0);
            while (std::fputc('f', f) != EOF) {
            }
            std::fclose(f);
        }
    }

    RecordedRun play(std::optional<host::RecordsFault> fault = std::nullopt) const {
        host::ScriptedOptions options;
        options.records_dir = folder_.path();
        options.records_fault = fault;
        return run_script(top_band_game(), options);
    }

    void expect_report(const RecordedRun& run, const std::string& report) const {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.stderr_text, report + "\n");
        ASSERT_EQ(run.events("error").size(), 1u);
        EXPECT_NE(run.events("error")[0].find(report), std::string::npos);
        // No credits and no replay prompt after the report.
        EXPECT_EQ(frame_row(run.last, 17), "");
    }

    fs::path file() const { return folder_ / "RECORDS.TXT"; }

    TempFolder folder_{"faults"};
    bool mounted_ = false;
};

#define REQUIRE_TMPFS(kb)                                                                          \
    if (!mount_tmpfs(kb)) {                                                                        \
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): fault test not run";              \
    }

TEST_F(RecordsFaultsTest, FolderMissingIsError76) {
    fs::remove_all(folder_.path());
    expect_report(play(), "Error 76 at pgm-ctr: 5");
    EXPECT_FALSE(fs::exists(folder_.path()));
}

TEST_F(RecordsFaultsTest, RecordsFileThatIsAFolderIsError75) {
    fs::create_directory(file());
    expect_report(play(), "Error 75 at pgm-ctr: 5");
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(RecordsFaultsTest, ReadOnlyFileIsError75) {
    REQUIRE_TMPFS(64);
    const std::string before = "\"Old\",150,\"01-01-1995\"\r\n";
    write_bytes(file(), before);
    remount_read_only();
    expect_report(play(), "Error 75 at pgm-ctr: 5");
    EXPECT_TRUE(read_file(file()) == before) << "the file changed";
}

TEST_F(RecordsFaultsTest, ReadOnlyFolderWithoutFileIsError75) {
    REQUIRE_TMPFS(64);
    remount_read_only();
    expect_report(play(), "Error 75 at pgm-ctr: 5");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(RecordsFaultsTest, DiskFullBeforeTheWriteIsError61AndLeavesNoFile) {
    REQUIRE_TMPFS(16);
    fill_disk();
    expect_report(play(), "Error 61 at pgm-ctr: 6");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(RecordsFaultsTest, DiskFullInTheMiddleOfTheLineRestoresTheFile) {
    REQUIRE_TMPFS(16);
    // The line is written from the mark at byte 4080; the file's page ends at 4096, and the
    // full disk cuts the line there.
    std::string before(4086, 'x');
    before[4080] = '\x1A';
    write_bytes(file(), before);
    fill_disk();
    expect_report(play(), "Error 61 at pgm-ctr: 6");
    EXPECT_TRUE(read_file(file()) == before) << "the file was not restored";
}

// Every step and every error number, on a folder without the file and on a file with a mark in
// its last 256 bytes: the report, and the folder exactly as it was.
TEST_F(RecordsFaultsTest, InjectedFaultsAtEveryStepLeaveTheFolderAsItWas) {
    const std::optional<std::string> befores[] = {
        std::nullopt, "\"Old\",150,\"01-01-1995\"\r\n\x1A" + std::string(40, 'z')};
    for (const auto& before : befores) {
        for (const auto step :
             {host::RecordsStep::open, host::RecordsStep::write, host::RecordsStep::close}) {
            for (const host::RecordsError error :
                 {host::RecordsError::path_not_found, host::RecordsError::access_refused,
                  host::RecordsError::disk_full}) {
                const int number = host::error_number(error);
                const std::string name = std::string(before ? "file" : "no file") + ", step " +
                                         std::to_string(static_cast<int>(step)) + ", error " +
                                         std::to_string(number);
                fs::remove(file());
                if (before) {
                    write_bytes(file(), *before);
                }
                const RecordedRun run = play(host::RecordsFault{step, error});
                SCOPED_TRACE(name);
                expect_report(run, "Error " + std::to_string(number) +
                                       " at pgm-ctr: " + std::to_string(static_cast<int>(step)));
                EXPECT_EQ(read_file(file()), before);
                EXPECT_EQ(
                    std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()),
                    before ? 1 : 0);
            }
        }
    }
}

TEST_F(RecordsFaultsTest, AFaultHitsOnlyTheNextWrite) {
    // Two top-band games in one run: the first write fails, so the second game is never
    // reached; a run without a fault then writes normally.
    expect_report(play(host::RecordsFault{host::RecordsStep::write, host::RecordsError::disk_full}),
                  "Error 61 at pgm-ctr: 6");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(play().status, 0);
    EXPECT_TRUE(read_file(file()).value_or("").starts_with("\"Ana\","));
}

TEST_F(RecordsFaultsTest, ALockHeldTooLongIsError75AndTheFileIsUnchanged) {
    const std::string before = "\"Old\",150,\"01-01-1995\"\r\n";
    write_bytes(file(), before);
    // Another game holds the lock for longer than the write waits (a few seconds).
    const int other = ::open(file().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    expect_report(play(), "Error 75 at pgm-ctr: 5");
    ::close(other);
    EXPECT_EQ(read_file(file()), before);
}

TEST_F(RecordsFaultsTest, MarksAtTheFirstAndLastByte) {
    struct Case {
        const char* name;
        std::string before;
        std::size_t position;
    };
    const Case cases[] = {
        {"256 bytes, mark first", "\x1A" + std::string(255, 'a'), 0},
        {"256 bytes, mark last", std::string(255, 'a') + "\x1A", 255},
        {"10 bytes, mark first", "\x1A" + std::string(9, 'a'), 0},
        {"10 bytes, mark last", std::string(9, 'a') + "\x1A", 9},
        {"257 bytes, mark first", "\x1A" + std::string(256, 'a'), 257},
    };
    for (const Case& c : cases) {
        write_bytes(file(), c.before);
        const RecordedRun run = play();
        EXPECT_EQ(run.status, 0) << c.name;
        const std::string after = read_file(file()).value_or("");
        EXPECT_EQ(after.substr(0, c.position), c.before.substr(0, c.position)) << c.name;
        EXPECT_EQ(after.substr(c.position, 6), "\"Ana\",") << c.name;
        const std::size_t line_end = after.find("\r\n", c.position) + 2;
        // What the line did not overwrite stays.
        if (line_end < c.before.size()) {
            EXPECT_EQ(after.substr(line_end), c.before.substr(line_end)) << c.name;
        } else {
            EXPECT_EQ(after.size(), line_end) << c.name;
        }
    }
}

} // namespace
} // namespace zv::testing
