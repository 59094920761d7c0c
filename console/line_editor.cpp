/*
 * Turns key events into a line of text while keeping the screen in step with it, and cuts the
 * first field out of a finished line. Each pass of the loop shows the block cursor, waits for one
 * key, removes the cursor and then acts on the key. Text and screen change together, one cell per
 * character, so erasing walks back over exactly what was typed.
 */
#include "console/line_editor.hpp"

namespace zv::console {

namespace {
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t backspace = 8;

// Takes the last character back off the screen: the cursor steps back and the cell is blanked.
void erase_last(Screen& screen, std::string& line) {
    line.pop_back();
    screen.step_back();
    screen.erase_at_cursor();
}
} // namespace

std::string edit_line(Screen& screen, const std::function<host::KeyEvent()>& next_key,
                      const std::function<void(std::string_view, LineEdit)>& edited) {
    const auto tell = [&edited](std::string_view text, LineEdit edit) {
        if (edited && !text.empty()) {
            edited(text, edit);
        }
    };
    std::string line;
    for (;;) {
        screen.invert_at_cursor();
        host::KeyEvent key;
        try {
            key = next_key();
        } catch (...) {
            // A second inversion restores the cell, so no cursor stays behind when the wait
            // throws.
            screen.invert_at_cursor();
            throw;
        }
        screen.invert_at_cursor();

        if (key.key == host::Key::left ||
            (key.key == host::Key::character && key.code == backspace)) {
            if (!line.empty()) {
                const std::string erased(1, line.back());
                erase_last(screen, line);
                tell(erased, LineEdit::erased_character);
            }
        } else if (key.key != host::Key::character) {
            // Other keys without a character are ignored.
        } else if (key.code == enter) {
            screen.new_line();
            return line;
        } else if (key.code == escape) {
            // Copied first, because the loop empties the line before the erased text is reported.
            const std::string erased = line;
            while (!line.empty()) {
                erase_last(screen, line);
            }
            tell(erased, LineEdit::erased_line);
        } else if (key.code < 0x20) {
            // Tab and the other control characters are ignored.
        } else if (line.size() < line_editor_limit) {
            // At 255 characters further typing is dropped, while Enter and the erasing keys still
            // work.
            line += static_cast<char>(key.code);
            screen.put_char(key.code);
            tell(std::string_view(line).substr(line.size() - 1), LineEdit::typed);
        }
    }
}

// Without a closing quote or a comma, find gives npos and substr takes the rest. A typed Ann, Bob
// gives Ann, but "Ann, Bob" in quotes gives Ann, Bob.
std::string first_field(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() &&
           (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
        ++start;
    }
    line.remove_prefix(start);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        return std::string(line.substr(0, line.find('"')));
    }
    return std::string(line.substr(0, line.find(',')));
}

} // namespace zv::console
