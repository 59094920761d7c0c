// One line of a file written for the shell to read with `. FILE`, as the XDG user-dirs.dirs is:
// `NAME=WORD` or `export NAME=WORD`, the word read by the shell's rules (single quotes keep
// everything, double quotes and backslashes as the shell takes them, $HOME and ${HOME} expanded
// outside single quotes, a leading ~ outside quotes), then blanks and a comment at most.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv::host {

struct ShellAssignment {
    std::string name;
    std::string value;
    friend bool operator==(const ShellAssignment&, const ShellAssignment&) = default;
};

// The assignment `line` makes, or nothing when it makes none the game can know: not an
// assignment, a command after it (the value is then that command's alone), another variable or
// a command's output in the word, $HOME without a home, a quote left open or a line continued on
// the next. A carriage return at the end (a file saved on Windows) is not part of the word.
std::optional<ShellAssignment> shell_assignment(std::string_view line,
                                                const std::optional<std::string>& home);

} // namespace zv::host
