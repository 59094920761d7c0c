/*
 * Checks how a records line gets into RECORDS.TXT, from the choice of write position to the error
 * numbers reported. The position is tested alone on strings in memory, while the fixture's tests
 * run append_records_line on real files in a temporary folder and read the bytes back. Success is
 * std::nullopt; a RecordsFailure holds an error number and the step that failed. For a write that
 * fails on demand, a FaultyRecordsFile is put around the PosixRecordsFile.
 */
#include "host/posix/posix_records_file.hpp"
#include "host/scripted/faulty_records_file.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace zv::host {
namespace {

namespace fs = std::filesystem;

class RecordsFileTest : public ::testing::Test {
protected:
    fs::path file() const { return folder_ / "RECORDS.TXT"; }
    void write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    // A missing file reads as empty here, so a test that must tell the two apart has to ask the
    // file system.
    std::string read() const { return testing::read_file(file()).value_or(""); }

    testing::TempFolder folder_{"records"};
};

TEST(RecordsWritePosition, FirstMarkAmongTheLast256Bytes) {
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t position;
    };
    // Marks at offsets 10 and 13; the first one wins, so the position is 10.
    const std::string marks = std::string(10, 'a') + "\x1A" + "bb" + "\x1A" + "c";
    // The two window cases differ by one byte: with 256 bytes the tail is the whole file and its
    // mark gives 0, with 257 the tail starts at offset 1, misses the mark and gives the file's
    // size.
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
        // The tail is what a caller would read from the end of the file; the min keeps the start
        // offset from wrapping below zero for files shorter than 256 bytes.
        const std::string_view all = c.file;
        const std::string_view tail =
            all.substr(all.size() - std::min<std::size_t>(all.size(), 256));
        EXPECT_EQ(records_write_position(tail, all.size()), c.position) << c.name;
    }
}

TEST_F(RecordsFileTest, CreatesTheFileWithOneLine) {
    EXPECT_EQ(append_records_line(folder_.path(), "\"Ana\",150,\"01-01-2000\"\r\n"), std::nullopt);
    EXPECT_EQ(read(), "\"Ana\",150,\"01-01-2000\"\r\n");
    EXPECT_EQ(append_records_line(folder_.path(), "two\r\n"), std::nullopt);
    EXPECT_EQ(read(), "\"Ana\",150,\"01-01-2000\"\r\ntwo\r\n");
}

TEST_F(RecordsFileTest, WritesFromTheEndOfFileMarkWithoutTruncating) {
    // The literal is split because the digits after \x1A would otherwise be taken as part of the
    // hex escape.
    write("old\r\n\x1A"
          "0123456789");
    EXPECT_EQ(append_records_line(folder_.path(), "new\r\n"), std::nullopt);
    // The mark is at offset 5, so the five bytes of the new line replace the mark and 0123; the
    // rest of the old file stays after it.
    EXPECT_EQ(read(), "old\r\nnew\r\n456789");
}

TEST_F(RecordsFileTest, MarkBeforeTheLast256BytesIsIgnored) {
    // The file has 301 bytes, so the last 256 begin at offset 45 and the mark at 0 is not among
    // them.
    const std::string old = "\x1A" + std::string(300, 'x');
    write(old);
    EXPECT_EQ(append_records_line(folder_.path(), "L\r\n"), std::nullopt);
    EXPECT_EQ(read(), old + "L\r\n");
}

TEST_F(RecordsFileTest, MissingFolderIsError76AtOpen) {
    const auto failure = append_records_line(folder_ / "missing", "x");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, (RecordsFailure{76, RecordsStep::open}));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(RecordsFileTest, RecordsFileThatIsAFolderIsError75) {
    fs::create_directory(file());
    const auto failure = append_records_line(folder_.path(), "x");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->error_number, 75);
    EXPECT_TRUE(fs::is_directory(file()));
}

// A failed write over a mark near the end (the line goes past the old end) is undone by a copy
// renamed over the file only where that keeps what the user sees of it: its mode, its other
// names, a link to it. Elsewhere the undo is made in place. Either way: the old bytes, nothing
// left beside.
TEST_F(RecordsFileTest, AFailedWriteOverAMarkNearTheEndIsUndoneKeepingTheFilesNamesAndMode) {
    // The mark is at offset 24 of 27 bytes and the new line has 26, so the write would end at 50:
    // an undo has to restore three bytes and also remove the 23 added past the old end.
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
             fs::create_hard_link(file(), elsewhere / "second");
         },
         elsewhere / "second"},
        {"a link to a file elsewhere",
         [&] {
             std::ofstream(elsewhere / "target", std::ios::binary) << old;
             fs::create_symlink(elsewhere / "target", file());
         },
         elsewhere / "target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        // This removes a link itself, not its target, even when the target is already gone;
        // create_symlink would throw if the name were still taken.
        fs::remove(file());
        c.make();
        // status follows a link, so for the third case this is the target's mode, while is_symlink
        // looks at the name itself.
        const auto mode = fs::status(file()).permissions();
        const bool link = fs::is_symlink(file());
        PosixRecordsFile records(folder_.path());
        FaultyRecordsFile faulty(records, {RecordsStep::write, 61});
        EXPECT_EQ(append_records_line(faulty, "\"Marta\",171,\"01-01-2000\"\r\n"),
                  (RecordsFailure{61, RecordsStep::write}));
        EXPECT_EQ(read(), old);
        EXPECT_EQ(fs::status(file()).permissions(), mode);
        EXPECT_EQ(fs::is_symlink(file()), link);
        // A copy renamed over file() would leave a second hard link on the overwritten data, which
        // only a read through that other name shows.
        if (!c.also.empty()) {
            EXPECT_EQ(testing::read_file(c.also), old);
        }
        // Only RECORDS.TXT may remain next to the elsewhere folder; a temporary copy left by the
        // undo would make the count 2.
        std::size_t names = 0;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names += entry.path() != elsewhere ? 1u : 0u;
        }
        EXPECT_EQ(names, 1u) << "something left beside the file";
    }
}

TEST(RecordsErrorNumber, MapsOperatingSystemErrors) {
    EXPECT_EQ(records_error_number(ENOENT), 76);
    EXPECT_EQ(records_error_number(ENOTDIR), 76);
    EXPECT_EQ(records_error_number(EACCES), 75);
    EXPECT_EQ(records_error_number(EROFS), 75);
    EXPECT_EQ(records_error_number(EPERM), 75);
    EXPECT_EQ(records_error_number(ENOSPC), 61);
    EXPECT_EQ(records_error_number(EDQUOT), 61);
}

} // namespace
} // namespace zv::host
