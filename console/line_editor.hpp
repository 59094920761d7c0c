// The line editor of the name prompt: echo with a block cursor, Backspace or Left erase one
// character, Esc erases all, at most 255 characters, Enter ends the line.
#pragma once

#include "console/screen.hpp"
#include "host/key_event.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace zv::console {

inline constexpr std::size_t line_editor_limit = 255;

// What a key did to the line: a character typed, the last one erased (Backspace, Left), or the
// whole line erased (Esc).
enum class LineEdit { typed, erased_character, erased_line };

// Reads keys from `next_key` until Enter and returns the typed line (without the Enter). The
// caller has printed the prompt; the echo starts at the cursor. `edited` hears each character as
// it is put on the screen and what each Backspace, Left or Esc erased; an erase of nothing is not
// heard.
std::string edit_line(Screen& screen, const std::function<host::KeyEvent()>& next_key,
                      const std::function<void(std::string_view, LineEdit)>& edited = {});

// The first field of a typed line: leading blanks, tabs and line feeds skipped; a leading double
// quote takes the text up to the next double quote (or the end); otherwise the text up to the
// first comma (or the end).
std::string first_field(std::string_view line);

} // namespace zv::console
