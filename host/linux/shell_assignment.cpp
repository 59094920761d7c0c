/*
 * Reads one line from left to right with a single index: optional export, name, '=', word, then
 * blanks or a comment. The word loop builds the value while tracking the open quote, and asks
 * home_after_dollar() about each '$' that is neither escaped nor in single quotes. Whatever would
 * need a real shell ends the reading with no assignment, never with a partial value.
 */
#include "host/linux/shell_assignment.hpp"

namespace zv::host {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

bool name_start(char c) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool name_char(char c) {
    return name_start(c) || (c >= '0' && c <= '9');
}

// After a '$': the length of a HOME that follows ("HOME" or "{HOME}"), 0 for a '$' that stands
// for itself, nothing for another expansion (a variable, a parameter, a command's output).
std::optional<std::size_t> home_after_dollar(std::string_view rest) {
    if (rest.starts_with("{HOME}")) {
        return 6;
    }
    // The character after HOME must end the name: $HOME/x matches, while $HOME2 is another
    // variable and is refused below.
    if (rest.starts_with("HOME") && (rest.size() == 4 || !name_char(rest[4]))) {
        return 4;
    }
    if (!rest.empty() && (name_char(rest[0]) ||
                          std::string_view("{(?!#@*$-").find(rest[0]) != std::string_view::npos)) {
        return std::nullopt;
    }
    // A '$' at the end of the line or before a character such as '/' is plain text.
    return 0;
}

} // namespace

std::optional<ShellAssignment> shell_assignment(std::string_view line,
                                                const std::optional<std::string>& home) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < line.size() && blank(line[i])) {
            ++i;
        }
    };
    skip_blanks();
    constexpr std::string_view export_word = "export";
    // The blank is required, so `export=1` is read as a variable named export.
    if (line.substr(i).starts_with(export_word) && i + export_word.size() < line.size() &&
        blank(line[i + export_word.size()])) {
        i += export_word.size();
        skip_blanks();
    }
    const std::size_t name_begin = i;
    if (i == line.size() || !name_start(line[i])) {
        return std::nullopt;
    }
    while (i < line.size() && name_char(line[i])) {
        ++i;
    }
    if (i == line.size() || line[i] != '=') {
        return std::nullopt;
    }
    ShellAssignment assignment{std::string(line.substr(name_begin, i - name_begin)), {}};
    std::string& value = assignment.value;
    const std::size_t word_begin = ++i;
    char quote = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        // Comes before the tests for backslash, '$' and backquote, which are plain characters in
        // single quotes.
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                value += c;
            }
            continue;
        }
        if (c == '\\') {
            if (i + 1 == line.size()) {
                return std::nullopt; // the word goes on on the next line
            }
            // Inside double quotes a backslash escapes only $ ` " and itself.
            const char next = line[i + 1];
            // With this, "a\$b" gives a$b, but "a\nb" keeps its backslash, and the n is read in
            // the next pass.
            if (quote == '"' && std::string_view("$`\"\\").find(next) == std::string_view::npos) {
                value += c;
            } else {
                value += next;
                ++i;
            }
            continue;
        }
        if (c == '$') {
            const auto home_length = home_after_dollar(line.substr(i + 1));
            if (!home_length || (*home_length > 0 && !home)) {
                return std::nullopt;
            }
            if (*home_length == 0) {
                value += c;
            } else {
                value += *home;
                // Stops on the last character of the HOME text, and the loop's own step passes it:
                // for $HOME/x, i moves from '$' to 'E', then to '/'.
                i += *home_length;
            }
            continue;
        }
        if (c == '`') {
            return std::nullopt; // a command's output
        }
        if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else {
                value += c;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            // With the home /home/ana, ~/Desktop gives /home/ana/Desktop. A quoted, escaped or
            // later '~' stays as it is.
            quote = c;
        } else if (c == '~' && i == word_begin &&
                   (i + 1 == line.size() || line[i + 1] == '/' || blank(line[i + 1]))) {
            if (!home) {
                return std::nullopt;
            }
            value += *home;
        } else if (blank(c)) {
            break;
        } else if (std::string_view(";&|<>()").find(c) != std::string_view::npos) {
            return std::nullopt; // more than an assignment
        } else {
            value += c;
        }
    }
    if (quote != 0) {
        return std::nullopt;
    }
    skip_blanks();
    // The loop stops only at a blank or the end, so a '#' found here follows a blank: A=b #c gives
    // b, while A=b#c gives b#c.
    if (i < line.size() && line[i] != '#') {
        return std::nullopt; // `NAME=WORD command`: the value is the command's, not the shell's
    }
    return assignment;
}

} // namespace zv::host
