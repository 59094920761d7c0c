#include "host/linux/records_folder.hpp"
#include "host/linux/shell_assignment.hpp"

#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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
        {"  XDG_DESKTOP_DIR=\"${HOME}/Bureau\"  # comment\n", "/home/ana/Bureau"},
        {"export XDG_DESKTOP_DIR=\"$HOME/Exportado\"\n", "/home/ana/Exportado"},
        {"XDG_DESKTOP_DIR='/srv/$HOME'\n", "/srv/$HOME"},       // single quotes keep everything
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
        "XDG_DESKTOP_DIR='$HOME/Schreibtisch'\n", // single quotes: "$HOME/..." is relative
        "XDG_DESKTOP_DIR = \"$HOME/Spaced\"\n",   // no assignment for the shell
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

// What X holds once /bin/sh has read `file` with HOME set to `home`.
std::optional<std::string> value_by_shell(const std::filesystem::path& file) {
    const std::string command =
        "HOME=" + home + " /bin/sh -c '. \"$0\"; printf %s \"$X\"' '" + file.string() + "'";
    FILE* shell = ::popen(command.c_str(), "r");
    if (shell == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, shell)) {
        out.append(buffer, n);
    }
    return ::pclose(shell) == 0 ? std::optional(out) : std::nullopt;
}

// A line of user-dirs.dirs is read as the shell reads it.
TEST(ShellAssignment, ReadsTheWordAsTheShellDoes) {
    struct Case {
        const char* line;
        std::optional<std::string> value; // of X; nothing: no assignment the game can know
    };
    const Case cases[] = {
        {"X=/plain", "/plain"},
        {"  export\tX=/exported  ", "/exported"},
        {"X=\"/double $HOME ${HOME}\"", "/double /home/ana /home/ana"},
        {"X='/single $HOME \\ \"'", "/single $HOME \\ \""},
        {"X=\"/a\"'/b'/c", "/a/b/c"},                       // one word of three parts
        {"X=/back\\ slash\\\"", "/back slash\""},           // unquoted: any one character
        {"X=\"/in \\q \\$ \\\" \\\\\"", "/in \\q $ \" \\"}, // quoted: only $ ` \" \\ escape
        {"X=/a#b", "/a#b"},                                 // '#' inside a word
        {"X=/a # a comment", "/a"},
        {"X=/cost$", "/cost$"}, // a lone '$'
        {"X=~/Desk", "/home/ana/Desk"},
        {"X=~", "/home/ana"},
        {"X=\"~/Desk\"", "~/Desk"}, // quoted: no ~
        {"X=/crlf\r", "/crlf"},
        {"X=", ""},
        {"X=/a b", std::nullopt},    // a command run with X set, X itself stays
        {"X = /a", std::nullopt},    // the command X
        {"X=$USER/x", std::nullopt}, // another variable
        {"X=\"$HOMEWORK\"", std::nullopt},
        {"X=/$(whoami)", std::nullopt}, // a command's output
        {"X=\"/`whoami`\"", std::nullopt},
        {"X=${PWD}", std::nullopt},
        {"X=\"/open", std::nullopt}, // the word goes on on the next line
        {"X=/continued\\", std::nullopt},
        {"X=/a;rm x", std::nullopt},
        {"# X=/a", std::nullopt},
        {"1X=/a", std::nullopt},
    };
    zv::testing::TempFolder folder("shell");
    for (const Case& c : cases) {
        const auto assignment = zv::host::shell_assignment(c.line, home);
        EXPECT_EQ(assignment ? std::optional(assignment->value) : std::nullopt, c.value) << c.line;
        if (assignment) {
            EXPECT_EQ(assignment->name, "X") << c.line;
        }
        // The system's shell reads a line of a value the same (the others might run commands).
        if (c.value && !std::string_view(c.line).ends_with('\r')) {
            std::ofstream(folder / "dirs", std::ios::binary) << c.line << '\n';
            EXPECT_EQ(value_by_shell(folder / "dirs"), c.value) << c.line;
        }
    }
    EXPECT_EQ(zv::host::shell_assignment("X=\"$HOME/d\"", std::nullopt), std::nullopt);
    EXPECT_EQ(zv::host::shell_assignment("X=~/d", std::nullopt), std::nullopt);
    EXPECT_EQ(zv::host::shell_assignment("X='$HOME/d'", std::nullopt)->value, "$HOME/d");
    EXPECT_EQ(zv::host::shell_assignment("exportX=/a", home)->name, "exportX");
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
