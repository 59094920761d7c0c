/*
 * Picks the Spanish phrase for an erase from the edit kind and, unless the whole line went, the
 * first erased character.
 */
#include "console/spoken_cues.hpp"

#include "host/cp850.hpp"

#include <cstdint>

namespace zv::console {

namespace {

// A letter of Latin script, accented ones included.
bool is_letter(char cp850) {
    // Where char is signed, codes from 0x80 up are negative, so the cast comes before the lookup.
    const char32_t c = host::cp850_to_unicode(static_cast<std::uint8_t>(cp850));
    // U+00D7 and U+00F7, the multiplication and division signs, lie inside the accented range but
    // are not letters.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'\u00B5' ||
           (c >= U'\u00C0' && c <= U'\u024F' && c != U'\u00D7' && c != U'\u00F7');
}

} // namespace

std::string erased_cue(std::string_view erased, LineEdit edit) {
    if (edit == LineEdit::erased_line) {
        return "borrado el nombre";
    }
    // Empty text is treated as a blank, which also keeps front() from being called on an empty
    // view.
    const char c = erased.empty() ? ' ' : erased.front();
    if (is_letter(c)) {
        return "borrada la " + std::string(1, c);
    }
    if (c >= '0' && c <= '9') {
        return "borrado el " + std::string(1, c);
    }
    if (c == ' ') {
        return "borrado el espacio";
    }
    return "borrado el signo " + std::string(1, c);
}

} // namespace zv::console
