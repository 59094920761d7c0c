#include "host/linux/records_folder.hpp"

#include <gtest/gtest.h>

namespace {

using zv::host::desktop_dir_of;
using zv::host::records_folder_for;
using zv::host::user_dirs_file;

const std::string home = "/home/ana";

TEST(RecordsFolder, DesktopOfTheUserDirsFile) {
    struct Case {
        const char* text;
        const char* folder;
    };
    const Case cases[] = {
        // As xdg-user-dirs-update writes it, localised.
        {"# This file is written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n"
         "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n",
         "/home/ana/Escritorio"},
        {"XDG_DESKTOP_DIR=\"/srv/desk top\"\n", "/srv/desk top"}, // absolute, with a blank
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ana"},             // the home folder itself
        {"  XDG_DESKTOP_DIR = \"${HOME}/Bureau\"  # comment\n", "/home/ana/Bureau"},
        {"XDG_DESKTOP_DIR='$HOME/Schreibtisch'\n", "/home/ana/Schreibtisch"},
        {"XDG_DESKTOP_DIR=$HOME/Plain\r\n", "/home/ana/Plain"}, // unquoted, CRLF
        {"XDG_DESKTOP_DIR=\"$HOME/Say \\\"hi\\\"\"\n", "/home/ana/Say \"hi\""},
        {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "/home/ana/B"}, // last wins
        {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"relative\"\n", "/home/ana/A"},
        {"XDG_DESKTOP_DIR=\"$HOME/D\"", "/home/ana/D"}, // no final line end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records_folder_for(home, std::string(c.text)), std::filesystem::path(c.folder))
            << c.text;
    }
}

TEST(RecordsFolder, FallsBackToDesktopInHome) {
    const char* none[] = {
        "",
        "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
        "# XDG_DESKTOP_DIR=\"$HOME/Commented\"\n",
        "XDG_DESKTOP_DIRS=\"$HOME/Other\"\n",
        "XDG_DESKTOP_DIR=\"\"\n",
        "XDG_DESKTOP_DIR=\"Escritorio\"\n", // relative: not allowed
        "XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n",
    };
    for (const char* text : none) {
        EXPECT_EQ(desktop_dir_of(text, home), std::nullopt) << text;
        EXPECT_EQ(records_folder_for(home, std::string(text)), "/home/ana/Desktop") << text;
    }
    EXPECT_EQ(records_folder_for(home, std::nullopt), "/home/ana/Desktop"); // no file
    // A NUL byte in the value would cut the path short: the line is not valid.
    constexpr char with_nul[] = "XDG_DESKTOP_DIR=\"/srv\0/x\"\n";
    EXPECT_EQ(desktop_dir_of(std::string_view(with_nul, sizeof with_nul - 1), home), std::nullopt);
}

TEST(RecordsFolder, WithoutAHome) {
    // No home: "$HOME/..." names nothing, an absolute desktop folder still counts, and there is
    // no fallback folder at all (never one relative to the working folder or the root).
    struct Case {
        std::optional<std::string> text;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DESKTOP_DIR=\"$HOME/D\"\n", "/srv/desk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records_folder_for(std::nullopt, c.text), c.folder) << c.text.value_or("none");
    }
    EXPECT_EQ(user_dirs_file(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(user_dirs_file(std::nullopt, std::string("relative")), std::nullopt);
    EXPECT_EQ(user_dirs_file(std::nullopt, std::string("/etc/cfg")), "/etc/cfg/user-dirs.dirs");
}

TEST(RecordsFolder, UserDirsFileFollowsXdgConfigHome) {
    EXPECT_EQ(user_dirs_file(home, std::nullopt), "/home/ana/.config/user-dirs.dirs");
    EXPECT_EQ(user_dirs_file(home, std::string("")), "/home/ana/.config/user-dirs.dirs");
    EXPECT_EQ(user_dirs_file(home, std::string("/etc/cfg")), "/etc/cfg/user-dirs.dirs");
    EXPECT_EQ(user_dirs_file(home, std::string("cfg")), "/home/ana/.config/user-dirs.dirs");
}

} // namespace
