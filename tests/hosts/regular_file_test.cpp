// Reading small outside files: only regular files within the limit are read; FIFOs (with or
// without a writer), devices, folders and huge sparse files count as missing, at once.
#include "host/posix/regular_file.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t limit = 100;

// A read that blocks ends the whole test program (SIGALRM) instead of hanging it.
class RegularFile : public ::testing::Test {
protected:
    void SetUp() override { ::alarm(20); }
    void TearDown() override { ::alarm(0); }

    std::string write(const char* name, const std::string& text) const {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    testing::TempFolder folder_{"regular-file"};
};

TEST_F(RegularFile, ReadsRegularFilesUpToTheLimit) {
    EXPECT_EQ(read_regular_file(write("empty", ""), limit), "");
    EXPECT_EQ(read_regular_file(write("small", "on\n"), limit), "on\n");
    const std::string full(limit, 'x');
    EXPECT_EQ(read_regular_file(write("full", full), limit), full);
    EXPECT_EQ(read_regular_file(write("over", full + "x"), limit), std::nullopt);
    // A link to a regular file is followed (settings kept by a dotfile manager).
    fs::create_symlink(folder_ / "small", folder_ / "link");
    EXPECT_EQ(read_regular_file((folder_ / "link").string(), limit), "on\n");
}

TEST_F(RegularFile, EverythingElseCountsAsMissing) {
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder");
    fs::create_symlink("/dev/zero", folder_ / "zero");
    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
    for (const fs::path& path : {folder_ / "missing", fifo, folder_ / "folder",
                                 fs::path("/dev/null"), folder_ / "zero", folder_ / "dangling"}) {
        const auto start = Clock::now();
        EXPECT_EQ(read_regular_file(path.string(), limit), std::nullopt) << path;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << path;
    }
    // A FIFO with a writer that never writes.
    const int writer_side = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer_side, 0);
    EXPECT_EQ(read_regular_file(fifo.string(), limit), std::nullopt);
    ::close(writer_side);
}

TEST_F(RegularFile, HugeSparseFileIsNotRead) {
    const fs::path huge = folder_ / "huge";
    std::ofstream(huge) << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    std::error_code error;
    fs::resize_file(huge, std::uint64_t{4} << 30, error);
    if (error) {
        GTEST_SKIP() << "no sparse 4 GB file here: " << error.message();
    }
    const auto start = Clock::now();
    EXPECT_EQ(read_regular_file(huge.string(), 64 * 1024), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

} // namespace
} // namespace zv::host
