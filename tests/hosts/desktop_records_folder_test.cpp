// The desktop host's records folder, looked up from a temporary home, and what a top-band game's
// line does there: written when the folder exists, error 76 when it does not.
#include "host/linux/records_folder.hpp"
#include "host/system_records_file.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {
namespace {

namespace fs = std::filesystem;

RecordsOutcome append(const fs::path& folder, std::string_view line) {
    SystemRecordsFile file(folder);
    LockWait wait;
    return append_under_lock(file, line, wait);
}

class DesktopRecordsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_ / ".config");
        saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", home_.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { ::setenv("HOME", saved_home_.c_str(), 1); }
    void user_dirs(const std::string& text) const {
        std::ofstream(home_ / ".config" / "user-dirs.dirs") << text;
    }

    testing::TempFolder home_{"home"};
    std::string saved_home_;
};

TEST_F(DesktopRecordsFolder, LocalisedDesktopFromUserDirs) {
    user_dirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
    EXPECT_EQ(desktop_records_folder(), home_ / "Escritorio");

    // Missing folder: error 76 at the open, and the folder is not created.
    EXPECT_EQ(append(*desktop_records_folder(), "x\r\n"),
              RecordsOutcome(RecordsFailure{RecordsError::path_not_found, RecordsStep::open}));
    EXPECT_FALSE(fs::exists(home_ / "Escritorio"));

    fs::create_directory(home_ / "Escritorio");
    EXPECT_EQ(append(*desktop_records_folder(), "x\r\n"), RecordsOutcome(RecordsSaved{}));
    EXPECT_TRUE(fs::exists(home_ / "Escritorio" / "RECORDS.TXT"));
}

TEST_F(DesktopRecordsFolder, FallsBackToDesktopInHome) {
    EXPECT_EQ(desktop_records_folder(), home_ / "Desktop");
}

TEST_F(DesktopRecordsFolder, ConfigHomeFromTheEnvironment) {
    const fs::path config = home_ / "elsewhere";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"" << (home_ / "Mesa").string() << "\"\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(desktop_records_folder(), home_ / "Mesa");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(DesktopRecordsFolder, SpecialOrHugeUserDirsCountsAsMissing) {
    // Whatever the file names, a user-dirs.dirs that is a FIFO, a folder or larger than the
    // limit is not read: the desktop is HOME/Desktop, found at once.
    const fs::path file = home_ / ".config" / "user-dirs.dirs";
    const std::string names_elsewhere = "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n";
    ::alarm(20); // a lookup that blocks ends the test program
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(desktop_records_folder(), home_ / "Desktop");
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(desktop_records_folder(), home_ / "Desktop");
    fs::remove(file);
    user_dirs(names_elsewhere + std::string(user_dirs_file_limit, '#'));
    EXPECT_EQ(desktop_records_folder(), home_ / "Desktop");
    std::error_code error;
    fs::resize_file(file, std::uint64_t{4} << 30, error); // sparse
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(desktop_records_folder(), home_ / "Desktop");
    ::alarm(0);
    user_dirs(names_elsewhere);
    EXPECT_EQ(desktop_records_folder(), home_ / "Escritorio");
}

TEST_F(DesktopRecordsFolder, RelativeHomeIsNoHome) {
    // A HOME that is not absolute is not used; the user database's home stands in (this
    // process's user has one wherever the tests run).
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_TRUE(entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/');
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1); // no user-dirs.dirs there
    for (const char* home : {"relative-home", ""}) {
        ::setenv("HOME", home, 1);
        EXPECT_EQ(desktop_records_folder(), fs::path(entry->pw_dir) / "Desktop") << home;
    }
    ::unsetenv("HOME");
    EXPECT_EQ(desktop_records_folder(), fs::path(entry->pw_dir) / "Desktop");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace zv::host
