// Any bytes as typed text: the keys are exactly what an independent reading gives (well-formed
// UTF-8 sequences, each character that code page 850 holds as one key, a byte that starts no
// well-formed sequence skipped alone), and any printable code page 850 text, sent as UTF-8,
// comes back as the same bytes.
//
// Input: the typed text.
#include "host/cp850.hpp"
#include "host/typed_text.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zv::host;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "typed text fuzzer: %s\n", what);
        std::abort();
    }
}

bool printable(std::uint8_t byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0x80;
}

// Code point to byte, from the byte-to-code-point table.
const std::map<char32_t, std::uint8_t>& byte_of() {
    static const auto table = [] {
        std::map<char32_t, std::uint8_t> map;
        for (int byte = 0; byte < 256; ++byte) {
            if (printable(static_cast<std::uint8_t>(byte))) {
                map.emplace(cp850_to_unicode(static_cast<std::uint8_t>(byte)),
                            static_cast<std::uint8_t>(byte));
            }
        }
        return map;
    }();
    return table;
}

// The well-formed UTF-8 byte sequences, as ranges of each byte: a lead byte range, then the
// ranges of its continuation bytes.
struct Form {
    std::uint8_t lead_low, lead_high;
    std::vector<std::array<std::uint8_t, 2>> next;
};
const Form forms[] = {
    {0x00, 0x7F, {}},
    {0xC2, 0xDF, {{0x80, 0xBF}}},
    {0xE0, 0xE0, {{0xA0, 0xBF}, {0x80, 0xBF}}},
    {0xE1, 0xEC, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xED, 0xED, {{0x80, 0x9F}, {0x80, 0xBF}}},
    {0xEE, 0xEF, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF0, 0xF0, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF1, 0xF3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF4, 0xF4, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
};

// The length of the well-formed sequence at the start of `text` and its code point, or 0.
std::size_t well_formed(std::string_view text, char32_t& code_point) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    for (const Form& form : forms) {
        if (lead < form.lead_low || lead > form.lead_high) {
            continue;
        }
        if (text.size() < 1 + form.next.size()) {
            return 0;
        }
        const int lead_bits = form.next.empty() ? 7 : 6 - static_cast<int>(form.next.size());
        code_point = lead & ((1u << lead_bits) - 1);
        for (std::size_t i = 0; i < form.next.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(text[i + 1]);
            if (byte < form.next[i][0] || byte > form.next[i][1]) {
                return 0;
            }
            code_point = (code_point << 6) | (byte & 0x3Fu);
        }
        return 1 + form.next.size();
    }
    return 0;
}

std::vector<KeyEvent> expected_keys(std::string_view text) {
    std::vector<KeyEvent> keys;
    while (!text.empty()) {
        char32_t code_point = 0;
        const std::size_t length = well_formed(text, code_point);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(length);
        if (const auto found = byte_of().find(code_point); found != byte_of().end()) {
            keys.push_back(KeyEvent::of_char(found->second));
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<KeyEvent> keys = keys_of_typed_text(text);
    check(keys == expected_keys(text), "keys differ from the independent reading");
    for (const KeyEvent key : keys) {
        check(key.key == Key::character && printable(key.code), "a key that is no character");
    }

    // The input's printable bytes read as code page 850 text come back unchanged.
    std::string cp850;
    for (const char c : text) {
        if (printable(static_cast<std::uint8_t>(c))) {
            cp850 += c;
        }
    }
    const std::vector<KeyEvent> back = keys_of_typed_text(cp850_to_utf8(cp850));
    check(back.size() == cp850.size(), "code page 850 text lost or gained characters");
    for (std::size_t i = 0; i < back.size(); ++i) {
        check(back[i] == KeyEvent::of_char(static_cast<std::uint8_t>(cp850[i])),
              "code page 850 text changed on its way");
    }
    return 0;
}
